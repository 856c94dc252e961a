#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>

// Small widget kinds of our own on top of Qt. Besides adding a click signal they tell
// ScaleControls which kind a control is (pictures and colour boxes look like labels and
// combo boxes to Qt, but are scaled differently).

// A label that reports clicks.
class TKlickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TKlickLabel(const QString& text = {}, QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A panel with its own colour and a raised bevel; reports clicks, including clicks on
// child labels (they pass their mouse presses on to the panel).
// A panel that takes the keyboard focus (the step buttons of the connection screen) is
// pressed with Space or Enter as well and shows a focus frame.
class TKlickPanel : public QFrame {
    Q_OBJECT
public:
    explicit TKlickPanel(QWidget* parent = nullptr);
    void setFarbe(const QColor& farbe);
    QColor farbe() const;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A picture. Keeps its font when scaled.
class TBild : public QLabel {
    Q_OBJECT
public:
    explicit TBild(QWidget* parent = nullptr);
};

// A round status lamp (green or red) drawn in place of a bitmap.
class TLampe : public TBild {
    Q_OBJECT
public:
    TLampe(const QColor& farbe, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor FFarbe;
};

// A drop-down list of colours. Unlike other combo boxes, its font is scaled. Each entry holds
// its colour as item data. Closed, the box shows the chosen colour as a swatch (a name would
// not fit beside the arrow); open, the list shows swatch and name, as wide as the names need.
class TFarbBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFarbBox(QWidget* parent = nullptr);
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A label whose text always shows whole: word-wrapped and, where a word or the lines would
// not fit, drawn in the largest smaller font that fits (down to 6 points). The label's own
// font is the largest size used.
class TPassendesLabel : public QLabel {
    Q_OBJECT
public:
    explicit TPassendesLabel(const QString& text = {}, QWidget* parent = nullptr);
    // The font the text is drawn in at the label's current size.
    QFont passendeSchrift() const;
    // The text as drawn: CR LF line breaks count as one.
    QString anzeigeText() const;
    // Alignment, and word wrap where the label wraps.
    int textFlags() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A surface the program paints on itself. Keeps its font when scaled.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);
};

// A vertical strip at a screen's edge that switches to another screen on a click, or when
// the mouse moves over it with Ctrl held.
class TSeitenleiste : public TKlickPanel {
    Q_OBJECT
public:
    TSeitenleiste(const QString& beschriftung, const QColor& farbe, QWidget* parent = nullptr);
    QLabel* beschriftung() const { return FBeschriftung; }
signals:
    void mitStrgUeberfahren();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    TPassendesLabel* FBeschriftung;
};

namespace Velmor {
// Helpers for the absolutely placed screens: create, name, place.
QLabel* neuesLabel(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                   int punkt = 0, bool fett = false);
// A button panel with a centred label, as the program draws its buttons.
TKlickPanel* neuerKnopf(QWidget* parent, const QString& name, const QString& labelName,
                        const QString& text, const QRect& r, const QColor& farbe, int punkt = 11);
void setzeSchrift(QWidget* w, int punkt, bool fett = false);
void setzeHintergrund(QWidget* w, const QColor& farbe);
// Exit checks of edit fields run only when the focus moves to another control of the same
// window: not when the window is deactivated (a file dialog, another program) or a menu or
// pop-up opens.
bool fokusWechseltImFenster(Qt::FocusReason grund);
} // namespace Velmor

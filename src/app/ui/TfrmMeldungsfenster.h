#pragma once

#include <QWidget>

class QLabel;

// The wait window shown centred while a long step runs; the caller sets its text.
class TfrmMeldungsfenster : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMeldungsfenster(QWidget* parent = nullptr);
    QLabel* Label() const { return FLabel; }
    // Sets the text, centres the window on the screen, shows it and paints it at once.
    // The long step that follows blocks the UI thread, so the window waits (briefly) until the
    // window system has mapped it and paints it before returning.
    void zeigen(const QString& text);
    // How often the window has been painted (a wait window that was never painted is
    // invisible to the operator).
    int anzahlGemalt() const { return FGemalt; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* FLabel;
    int FGemalt = 0;
};

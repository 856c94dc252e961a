/*
 * Qt widget kinds with click signals, drawn lamps, colour swatches and self-fitting text, plus
 * helpers that create and place labels and buttons on absolutely laid-out screens. A panel's
 * colour lives in the palette's Window role, which setzeHintergrund sets and farbe reads back.
 * TPassendesLabel works out its fitting font again on each repaint, starting from its own font, so
 * that font stays the upper size.
 */
#include "common/ui/VelmorWidgets.h"

#include <QAbstractItemView>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

TKlickLabel::TKlickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TKlickLabel::mousePressEvent(QMouseEvent* e) {
    // Accepting the left press keeps it from reaching the parent, so a click label lying on a
    // click panel does not press the panel too.
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QLabel::mousePressEvent(e);
}

void TKlickLabel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

TKlickPanel::TKlickPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void TKlickPanel::setFarbe(const QColor& farbe) {
    Velmor::setzeHintergrund(this, farbe);
}

QColor TKlickPanel::farbe() const {
    return palette().color(QPalette::Window);
}

// Accepted so that this panel, not its parent, receives the release.
void TKlickPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QFrame::mousePressEvent(e);
}

void TKlickPanel::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    // Keys press only a panel whose focus policy includes tab focus.
    if ((focusPolicy() & Qt::TabFocus) &&
        (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(e);
}

void TKlickPanel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (hasFocus()) {
        QPainter p(this);
        QPen stift(QColor(30, 30, 30), 1, Qt::DotLine);
        p.setPen(stift);
        // A 1-pixel pen draws one pixel past a rectangle's right and bottom edge, hence -5 there:
        // on a 100x30 panel the frame runs from (4,4) to (95,25).
        p.drawRect(rect().adjusted(4, 4, -5, -5));
    }
}

void TKlickPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(e);
        return;
    }
    // Taken here: passed on, a panel lying on another panel (a button on a screen) would
    // click that one too.
    e->accept();
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

TBild::TBild(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

TLampe::TLampe(const QColor& farbe, QWidget* parent) : TBild(parent), FFarbe(farbe) {}

void TLampe::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two pixels less than the shorter side leave room for the outline; a 20x14 lamp gets d = 12
    // and a circle starting at (4, 1).
    const int d = std::min(width(), height()) - 2;
    const QRectF kreis((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    QRadialGradient verlauf(kreis.center() - QPointF(d / 5.0, d / 5.0), d * 0.7);
    verlauf.setColorAt(0, FFarbe.lighter(170));
    verlauf.setColorAt(1, FFarbe.darker(115));
    p.setPen(QPen(FFarbe.darker(170), 1));
    p.setBrush(verlauf);
    p.drawEllipse(kreis);
}

TFarbBox::TFarbBox(QWidget* parent) : QComboBox(parent) {}

void TFarbBox::showPopup() {
    // The list may be wider than the closed box: every name shows whole.
    int breite = width();
    const QFontMetrics fm(font());
    for (int i = 0; i < count(); ++i)
        breite = std::max(breite, fm.horizontalAdvance(itemText(i)) + fm.height() * 2 + 24);
    view()->setMinimumWidth(breite);
    QComboBox::showPopup();
}

void TFarbBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style draws only frame and arrow; the swatch is painted in
    // afterwards.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect feld =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this)
            .adjusted(1, 3, -2, -3);
    // With no entry chosen, or no room left after the insets, nothing more is drawn.
    if (currentIndex() < 0 || feld.width() < 2)
        return;
    if (currentIndex() == 0) {
        // Entry 0 is "no colour": an empty white field with a thin dash.
        p.fillRect(feld, Qt::white);
        p.setPen(QColor(150, 150, 150));
        const int y = feld.center().y();
        p.drawLine(feld.left() + feld.width() / 4, y, feld.right() - feld.width() / 4, y);
    } else {
        p.fillRect(feld, currentData().value<QColor>());
    }
    p.setPen(QColor(120, 120, 120));
    p.drawRect(feld.adjusted(0, 0, -1, -1));
}

TPassendesLabel::TPassendesLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QFont TPassendesLabel::passendeSchrift() const {
    QFont f = font();
    const QRect r = contentsRect();
    const QString t = anzeigeText();
    const QStringList woerter =
        t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const bool punkte = f.pointSizeF() > 0;
    double groesse = punkte ? f.pointSizeF() : f.pixelSize();
    const double kleinste = punkte ? 6 : 8;
    // Down to the smallest size itself; where even that does not fit, it is the best there is.
    for (;; groesse = std::max(kleinste, groesse - 0.5)) {
        if (punkte)
            f.setPointSizeF(groesse);
        else
            f.setPixelSize(int(groesse));
        if (groesse <= kleinste)
            return f;
        const QFontMetrics fm(f);
        bool passt = true;
        // Without wrap the whole text must fit on one line; with wrap each word must, since a
        // wider word would be cut, and then the wrapped lines must fit in height.
        for (const QString& w : wordWrap() ? woerter : QStringList{t})
            passt = passt && fm.horizontalAdvance(w) <= r.width();
        if (passt && fm.boundingRect(r, textFlags(), t).height() <= r.height())
            return f;
    }
}

int TPassendesLabel::textFlags() const {
    return int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
}

QString TPassendesLabel::anzeigeText() const {
    QString t = text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

void TPassendesLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn here rather than by QLabel, so the label's own font is never replaced by the fitted
    // one.
    p.setFont(passendeSchrift());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), textFlags(), anzeigeText());
}

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

TSeitenleiste::TSeitenleiste(const QString& beschriftung, const QColor& farbe, QWidget* parent)
    : TKlickPanel(parent), FBeschriftung(new TPassendesLabel(beschriftung, this)) {
    setFarbe(farbe);
    // Tracking lets move events arrive with no button held, which the Ctrl check needs.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    FBeschriftung->setAlignment(Qt::AlignCenter);
    FBeschriftung->setMouseTracking(true);
    Velmor::setzeSchrift(FBeschriftung, 10, true);
    QPalette pal = FBeschriftung->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    FBeschriftung->setPalette(pal);
}

void TSeitenleiste::mouseMoveEvent(QMouseEvent* e) {
    if (e->modifiers() & Qt::ControlModifier)
        emit mitStrgUeberfahren();
    TKlickPanel::mouseMoveEvent(e);
}

namespace Velmor {

void setzeSchrift(QWidget* w, int punkt, bool fett) {
    QFont f = w->font();
    // A size of 0 or less changes only the weight.
    if (punkt > 0)
        f.setPointSize(punkt);
    f.setBold(fett);
    w->setFont(f);
}

bool fokusWechseltImFenster(Qt::FocusReason grund) {
    return grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason &&
           grund != Qt::MenuBarFocusReason;
}

void setzeHintergrund(QWidget* w, const QColor& farbe) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, farbe);
    w->setPalette(pal);
    // Without auto-fill the palette's Window colour is not painted.
    w->setAutoFillBackground(true);
}

QLabel* neuesLabel(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                   int punkt, bool fett) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    // With neither size nor bold given, the label keeps the font it inherits.
    if (punkt > 0 || fett)
        setzeSchrift(l, punkt, fett);
    return l;
}

TKlickPanel* neuerKnopf(QWidget* parent, const QString& name, const QString& labelName,
                        const QString& text, const QRect& r, const QColor& farbe, int punkt) {
    auto* p = new TKlickPanel(parent);
    p->setObjectName(name);
    p->setGeometry(r);
    p->setFarbe(farbe);
    p->setCursor(Qt::PointingHandCursor);
    auto* l =
        neuesLabel(p, labelName, text, QRect(2, 2, r.width() - 4, r.height() - 4), punkt, true);
    l->setAlignment(Qt::AlignCenter);
    return p;
}

} // namespace Velmor

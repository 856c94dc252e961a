#include "common/ui/VelmorWidgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

TKlickLabel::TKlickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TKlickLabel::mousePressEvent(QMouseEvent* e) {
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

void TKlickPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QFrame::mousePressEvent(e);
}

void TKlickPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(e);
}

TBild::TBild(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

TLampe::TLampe(const QColor& farbe, QWidget* parent) : TBild(parent), FFarbe(farbe) {}

void TLampe::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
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

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

TSeitenleiste::TSeitenleiste(const QString& beschriftung, const QColor& farbe, QWidget* parent)
    : TKlickPanel(parent), FBeschriftung(new QLabel(beschriftung, this)) {
    setFarbe(farbe);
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
    if (punkt > 0)
        f.setPointSize(punkt);
    f.setBold(fett);
    w->setFont(f);
}

void setzeHintergrund(QWidget* w, const QColor& farbe) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, farbe);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QLabel* neuesLabel(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                   int punkt, bool fett) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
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

/*
 * Builds the splash window from a 520×260 pixmap painted once in code: a dark-blue vertical
 * gradient, two half-circle arcs in orange and light blue, the program name, a subtitle and the
 * version text. The pixmap goes into a label that fills a margin-free layout, and the window takes
 * exactly the pixmap's size. `zeigen` then centres the window on its screen, shows it and paints
 * it straight away.
 */
#include "app/ui/Teroeffnungsbildschirm.h"

#include "common/core/VelmorVersion.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPixmap begruessungsBild() {
    QPixmap bild(520, 260);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verlauf(0, 0, 0, bild.height());
    verlauf.setColorAt(0, QColor(24, 76, 140));
    verlauf.setColorAt(1, QColor(12, 40, 80));
    p.fillRect(bild.rect(), verlauf);
    // A stylised heat exchanger: warm and cold circuit.
    p.setPen(QPen(QColor(255, 150, 60), 6, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree. The orange arc starts at 30° and runs 180° to 210°;
    // the blue one starts at 210° and runs back to 30°, so together they close one circle.
    p.drawArc(QRect(40, 70, 120, 120), 30 * 16, 180 * 16);
    p.setPen(QPen(QColor(110, 190, 255), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRect(40, 70, 120, 120), 210 * 16, 180 * 16);
    p.setPen(Qt::white);
    QFont titel(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(titel);
    p.drawText(QRect(190, 70, 320, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmor"));
    QFont klein(QStringLiteral("DejaVu Sans"), 12);
    p.setFont(klein);
    p.drawText(QRect(192, 140, 320, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Wärmepumpe über Modbus TCP"));
    p.setPen(QColor(200, 215, 235));
    p.drawText(QRect(192, 170, 320, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Version ") + Velmor::versionText());
    return bild;
}
} // namespace

Teroeffnungsbildschirm::Teroeffnungsbildschirm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Teroeffnungsbildschirm"));
    setWindowTitle(QStringLiteral("Velmor wird aufgerufen..."));
    auto* bild = new QLabel(this);
    bild->setObjectName(QStringLiteral("imgBegruessung"));
    bild->setPixmap(begruessungsBild());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bild);
    setFixedSize(bild->pixmap().size());
}

void Teroeffnungsbildschirm::zeigen() {
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    show();
    // repaint() paints at once instead of queueing a paint event as update() would, so the picture
    // appears even if no event loop runs before the next step.
    repaint();
}

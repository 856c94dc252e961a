/*
 * Builds the red alarm panel and the bell-off button on the main window and applies
 * TAlarmZustand's blink state to them on each clock tick. TMeldungsWarteschlange shows queued
 * messages one box at a time. melde queues a text and schedules zeigeNächste for after the current
 * event. zeigeNächste then works through the queue, and m_offen keeps a second pass from starting
 * while a box is open.
 */
#include "alarm/ui/TAlarmAnzeige.h"

#include "alarm/core/TAlarmZustand.h"
#include "common/core/TMeldungen.h"
#include "common/ui/VelmorWidgets.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

using namespace Velmor;

namespace {
// A crossed-out bell, drawn instead of a bitmap.
QPixmap glockeAus(int g) {
    QPixmap pm(g, g);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All sizes are fractions of g, so the drawing scales: at g = 36 the outline pen is 2.25 px
    // and the red stroke 3.6 px.
    p.setPen(QPen(Qt::black, g / 16.0));
    p.setBrush(QColor(250, 210, 60));
    QPainterPath glocke;
    glocke.moveTo(g * 0.2, g * 0.72);
    glocke.cubicTo(g * 0.3, g * 0.6, g * 0.25, g * 0.18, g * 0.5, g * 0.16);
    glocke.cubicTo(g * 0.75, g * 0.18, g * 0.7, g * 0.6, g * 0.8, g * 0.72);
    glocke.closeSubpath();
    p.drawPath(glocke);
    p.drawEllipse(QPointF(g * 0.5, g * 0.8), g * 0.07, g * 0.07);
    p.setPen(QPen(QColor(200, 0, 0), g / 10.0));
    p.drawLine(QPointF(g * 0.15, g * 0.12), QPointF(g * 0.85, g * 0.88));
    return pm;
}
} // namespace

// Below the clock, right of every screen's buttons: the device name in the title row stays
// readable while an alarm blinks.
constexpr int kAlarmLinks = 1440;

TAlarmAnzeige::TAlarmAnzeige(QWidget* parent, TAlarmZustand& alarm,
                             const std::atomic<bool>& FAppClosing)
    : QObject(parent), m_alarm(alarm), m_FAppClosing(FAppClosing) {
    pnlAlarm = neuerKnopf(parent, QStringLiteral("pnlAlarm"), QStringLiteral("lblAlarm"),
                          QStringLiteral("Alarm ()  "), QRect(kAlarmLinks, 60, 230, 40),
                          QColor(220, 0, 0), 14);
    // neuerKnopf creates the label inside the panel, and it is looked up again by its object name.
    lblAlarm = pnlAlarm->findChild<QLabel*>(QStringLiteral("lblAlarm"));
    lblAlarm->setStyleSheet(QStringLiteral("color: white;"));
    pnlAlarm->hide();
    pnlGlockeAus = new TKlickPanel(parent);
    pnlGlockeAus->setObjectName(QStringLiteral("pnlGlockeAus"));
    // The panel starts at kAlarmLinks and is 230 wide, so the bell sits 10 px to its right.
    pnlGlockeAus->setGeometry(kAlarmLinks + 240, 60, 44, 40);
    pnlGlockeAus->setCursor(Qt::PointingHandCursor);
    pnlGlockeAus->setToolTip(QStringLiteral("Alarmton aus"));
    imgGlockeAus = new TBild(pnlGlockeAus);
    imgGlockeAus->setObjectName(QStringLiteral("imgGlockeAus"));
    imgGlockeAus->setGeometry(4, 2, 36, 36);
    imgGlockeAus->setPixmap(glockeAus(36));
    imgGlockeAus->setScaledContents(true);
    pnlGlockeAus->hide();
    connect(pnlGlockeAus, &TKlickPanel::clicked, this, &TAlarmAnzeige::imgGlockeAusClick);
}

void TAlarmAnzeige::timerSekundenUhrTimer() {
    // Once closing has begun, no widget is touched.
    if (m_FAppClosing.load())
        return;
    const TAlarmZustand::TBlinkBild b = m_alarm.timerSekundenUhrTimer();
    lblAlarm->setText(b.text);
    pnlAlarm->setVisible(b.panelSichtbar);
    // Raised each tick so other widgets of the current screen in the same place cannot cover it.
    if (b.panelSichtbar)
        pnlAlarm->raise();
    pnlGlockeAus->setVisible(b.glockeSichtbar);
    if (b.glockeSichtbar)
        pnlGlockeAus->raise();
    if (b.piepen)
        QApplication::beep();
    emit linienSichtbar(b.linienSichtbar);
}

void TAlarmAnzeige::imgGlockeAusClick() {
    m_alarm.imgGlockeAusClick();
    // Hidden at once rather than on the next tick.
    pnlGlockeAus->hide();
}

TMeldungsWarteschlange::TMeldungsWarteschlange(TMeldungen& meldungen, QObject* parent)
    : QObject(parent), m_meldungen(meldungen) {}

void TMeldungsWarteschlange::melde(const QString& text) {
    // The shown text is dequeued only after its box closes, so a repeat of the text on screen is
    // dropped as well.
    if (m_warte.contains(text))
        return;
    m_warte.enqueue(text);
    if (!m_offen)
        QMetaObject::invokeMethod(this, &TMeldungsWarteschlange::zeigeNächste,
                                  Qt::QueuedConnection);
}

void TMeldungsWarteschlange::zeigeNächste() {
    // Guards against a second call that arrives while the box's own event loop is running.
    if (m_offen)
        return;
    m_offen = true;
    while (!m_warte.isEmpty()) {
        const QString text = m_warte.head();
        // While the box is open, newer texts only join the queue.
        m_meldungen.zeigeMeldung(text);
        m_warte.dequeue();
    }
    m_offen = false;
}

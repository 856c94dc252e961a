#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <atomic>

class QLabel;
class QWidget;
class TAlarmZustand;
class TKlickPanel;
class TMeldungen;

// The alarm display of the main window: the red panel "Alarm (1,3)" that blinks, the beep
// and the bell-off button.
class TAlarmAnzeige : public QObject {
    Q_OBJECT
public:
    TAlarmAnzeige(QWidget* parent, TAlarmZustand& alarm, const std::atomic<bool>& FAppClosing);

    void timerSekundenUhrTimer();
    void imgGlockeAusClick();

    TKlickPanel* pnlAlarm;
    QLabel* lblAlarm;
    TKlickPanel* pnlGlockeAus;
    QLabel* imgGlockeAus;

signals:
    // Blink phase: the red lines of the alarmed orders follow it.
    void linienSichtbar(bool sichtbar);

private:
    TAlarmZustand& m_alarm;
    const std::atomic<bool>& m_FAppClosing;
};

// Messages that arrive while nobody may be at the station (SMS results, alarm file
// failures): one box at a time, the rest wait their turn; a text already waiting is not
// queued twice, so unattended alarms never pile boxes on top of each other.
class TMeldungsWarteschlange : public QObject {
    Q_OBJECT
public:
    TMeldungsWarteschlange(TMeldungen& meldungen, QObject* parent = nullptr);
    // Shows the text after the current event has been handled.
    void melde(const QString& text);
    int wartend() const { return int(m_warte.size()); }

private:
    void zeigeNächste();

    TMeldungen& m_meldungen;
    QQueue<QString> m_warte;
    bool m_offen = false;
};

#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

// The raised alarms of the orders: which orders are alarmed (by frame index, in the order
// of raising), the blink phase, the sound switch, and an empty indicator file per alarm
// beside the program for scripts that watch the station.
class TAlarmZustand : public QObject {
    Q_OBJECT
public:
    // `ordner`: the program folder; `präfix` gives the current device file prefix.
    TAlarmZustand(QString ordner, std::function<QString()> präfix, QObject* parent = nullptr);

    const QList<int>& AlarmNummern() const { return m_nummern; }
    bool blinkAn() const { return m_blinkAn; }
    bool AlarmSound() const { return m_sound; }
    bool erhoben(int index) const { return m_nummern.contains(index); }

    // The indicator file of order number n (index + 1) of the current device.
    QString alarmDatei(int auftragsNr) const;

    // Raises the alarm of order `index`. Returns the file system's complaint when the
    // indicator file could not be made (the alarm is raised all the same).
    QString erheben(int index, bool sound);
    // Clears the alarm of one order and deletes its own indicator file only.
    void aufheben(int index);
    // An order was removed from the list: later indices move down by one.
    void auftragEntfernt(int index);
    // Disconnect and program end: every alarm and every indicator file of the device go.
    void alleAufheben();
    // Deletes every indicator file of the current device (names compared literally).
    void LöscheAlleAlarmDateien();

    // What one blink tick shows.
    struct TBlinkBild {
        bool panelSichtbar = false;
        bool glockeSichtbar = false;
        bool piepen = false;
        bool linienSichtbar = false; // the red lines of the alarmed orders
        QString text;                // "Alarm (1,3)"
    };
    TBlinkBild timerSekundenUhrTimer();
    void imgGlockeAusClick() { m_sound = false; }

    // "Alarm (" + order numbers + ")".
    QString alarmText() const;

signals:
    // The first alarm was raised: the blink timer must run.
    void alarmErhoben();
    void geaendert();

private:
    QString m_ordner;
    std::function<QString()> m_präfix;
    QList<int> m_nummern;
    QMap<int, QString> m_dateien; // index -> indicator file made when it was raised
    bool m_blinkAn = false;
    bool m_sound = false;
};

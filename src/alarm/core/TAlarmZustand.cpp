/*
 * Keeps the alarmed orders as frame indices in raising order and, for each alarm, the path of an
 * empty indicator file made in the program folder. Raising records the index, signals, then
 * creates the file; clearing and removing orders keep the index list and the file map in step. The
 * one-second blink tick turns this state into what the window shows.
 */
#include "alarm/core/TAlarmZustand.h"

#include <QDir>
#include <QFile>

TAlarmZustand::TAlarmZustand(QString ordner, std::function<QString()> präfix, QObject* parent)
    : QObject(parent), m_ordner(std::move(ordner)), m_präfix(std::move(präfix)) {}

QString TAlarmZustand::alarmDatei(int auftragsNr) const {
    // The prefix is asked for on every call, so a device change alters the names of files made
    // afterwards.
    const QString p = m_präfix ? m_präfix() : QString();
    return QDir(m_ordner).filePath(p + QStringLiteral("Alarm-") + QString::number(auftragsNr) +
                                   QStringLiteral(".ind"));
}

QString TAlarmZustand::erheben(int index, bool sound) {
    // Raising an order that is already alarmed keeps its place in the list but overwrites the
    // sound switch and the file path.
    if (!m_nummern.contains(index))
        m_nummern.append(index);
    m_sound = sound;
    const QString pfad = alarmDatei(index + 1);
    m_dateien[index] = pfad;
    // The signals go out before the file is made, so a failed create still leaves the alarm raised
    // and shown.
    emit alarmErhoben();
    emit geaendert();
    QFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Die Alarmdatei \"%1\" konnte nicht angelegt werden: %2")
            .arg(QDir::toNativeSeparators(pfad), datei.errorString());
    return {};
}

void TAlarmZustand::aufheben(int index) {
    m_nummern.removeAll(index);
    // The file keeps the number the order had when it was raised.
    const QString pfad = m_dateien.take(index);
    if (!pfad.isEmpty())
        QFile::remove(pfad);
    emit geaendert();
}

void TAlarmZustand::auftragEntfernt(int index) {
    m_nummern.removeAll(index);
    QMap<int, QString> dateien;
    // Rebuilds the map: the removed index's entry is dropped without deleting its file, and later
    // keys move down by one. Example: keys {1, 4} with index 2 removed become {1, 3}.
    for (auto it = m_dateien.cbegin(); it != m_dateien.cend(); ++it)
        if (it.key() != index)
            dateien.insert(it.key() > index ? it.key() - 1 : it.key(), it.value());
    m_dateien = dateien;
    for (int& n : m_nummern)
        if (n > index)
            --n;
    emit geaendert();
}

void TAlarmZustand::alleAufheben() {
    m_nummern.clear();
    m_dateien.clear();
    LöscheAlleAlarmDateien();
    emit geaendert();
}

void TAlarmZustand::LöscheAlleAlarmDateien() {
    // Literal names only: a device name may hold characters a wildcard would read.
    const QString anfang = (m_präfix ? m_präfix() : QString()) + QStringLiteral("Alarm-");
    const QString ende = QStringLiteral(".ind");
    const QDir ordner(m_ordner);
    for (const QString& name : ordner.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.startsWith(anfang) || !name.endsWith(ende))
            continue;
        // The part between prefix and suffix must be a non-empty run of ASCII digits. With an
        // empty prefix, Alarm-12.ind is deleted, while Alarm-.ind and Alarm-1a.ind are kept.
        const QString nr = name.mid(anfang.size(), name.size() - anfang.size() - ende.size());
        bool ziffern = !nr.isEmpty();
        for (QChar c : nr)
            ziffern = ziffern && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (ziffern)
            QFile::remove(ordner.filePath(name));
    }
}

TAlarmZustand::TBlinkBild TAlarmZustand::timerSekundenUhrTimer() {
    TBlinkBild b;
    b.text = alarmText();
    // With no alarm left, the tick resets sound and phase, so the next alarm starts in the visible
    // phase.
    if (m_nummern.isEmpty()) {
        m_sound = false;
        m_blinkAn = false;
        return b;
    }
    m_blinkAn = !m_blinkAn;
    if (m_blinkAn) {
        b.panelSichtbar = true;
        b.piepen = m_sound;
        b.glockeSichtbar = m_sound;
        b.linienSichtbar = true;
    } else {
        // The bell stays where it is until it is clicked or the alarms are gone.
        b.glockeSichtbar = m_sound;
    }
    return b;
}

QString TAlarmZustand::alarmText() const {
    QStringList nr;
    for (int i : m_nummern)
        nr << QString::number(i + 1);
    return QStringLiteral("Alarm (") + nr.join(QLatin1Char(',')) + QStringLiteral(")");
}

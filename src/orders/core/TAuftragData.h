#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// One order's settings, as the order file stores them (field order of the file).
struct TAuftragData {
    QString Auftragsname = QStringLiteral("Auftragsname");
    bool BedingungUhrZeit = false;
    bool BedingungDatum = false;
    QString BezA, BezB;             // quantity names as listed ("" = no choice)
    QString VergleichA, VergleichB; // "=", "<", ">" or ""
    QString WertA, WertB;           // thresholds as typed
    QString BezSendenA, BezSendenB; // setpoint register names as listed
    QString SollwertSendenA, SollwertSendenB;
    QDate Datum;
    QTime Uhrzeit;
    QString SendeWiederholung = QStringLiteral("keine Wiederholung");
    QString SendeWiederholungAnzahl = QStringLiteral("0");
    QString SMStext = QStringLiteral("Zusätzlicher SMS-Text");

    bool operator==(const TAuftragData&) const = default;
};

namespace Velmor {
inline const QString kBitteAuswählen = QStringLiteral("Bitte auswählen...");
inline const QString kAuftragsnameLeer = QStringLiteral("Auftragsname");
inline const QString kSMSTextLeer = QStringLiteral("Zusätzlicher SMS-Text");
// The repetition choices; index 0 means none.
inline const QStringList kSendeWiederholungen{
    QStringLiteral("keine Wiederholung"), QStringLiteral("jede Minute"),
    QStringLiteral("alle 10 Min."),       QStringLiteral("alle 20 Min."),
    QStringLiteral("alle 30 Min."),       QStringLiteral("alle 60 Min.")};
inline const QStringList kVergleiche{QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">")};

// A quantity or register list that names a real row (not the prompt, not the empty line).
inline bool bezGewählt(const QString& bez) {
    return !bez.isEmpty() && bez != kBitteAuswählen;
}

// The initial values of a reset order (frame 0 after deleting the last order).
inline TAuftragData anfangsAuftrag() {
    TAuftragData d;
    d.Datum = QDate(2026, 1, 1);
    d.Uhrzeit = QTime(12, 0);
    d.BezA = d.BezB = d.BezSendenA = d.BezSendenB = kBitteAuswählen;
    d.SMStext.clear();
    return d;
}
} // namespace Velmor

/*
 * Builds each file the program writes in two clearly different versions: settings, orders, button
 * layout, checkbox selection, diagram data and alarm credentials. schreibArten() maps a name, as
 * taken by velmor-schreibschleife, to a function that writes version 0 or 1 to a path. Writers
 * whose save reports failure as a return value turn it into a thrown TFehler, so every entry fails
 * the same way. The map is built once, on the first call.
 */
#pragma once

// The files the program writes, each in two clearly different versions, for the test that
// kills a writer at random moments. A new file format joins with one entry in
// schreibArten(): a name and a function that writes version 0 or 1 of it to a path.

#include "alarm/core/TTwilioZugangsdaten.h"
#include "common/core/TFehler.h"
#include "diagram/core/TDiagrammDatei.h"
#include "measure/core/TCheckboxAuswahlDatei.h"
#include "orders/core/TAuftragsDatei.h"
#include "quickbuttons/core/TButtonDatei.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QString>

#include <functional>
#include <map>

using TSchreibFunktion = std::function<void(const QString& pfad, int version)>;

// Version 1 has 30 devices and version 0 has 12. Each device repeats the top-level IP, port and
// control file, and the first device's name becomes GeräteAnfangsItemText.
inline TEinstellungen einstellungenVersion(int version) {
    TEinstellungen e;
    e.excelDateiname = version ? QStringLiteral("C:/Anlage/Wärmepumpe Keller.xlsx")
                               : QStringLiteral("register.xls");
    e.IP = version ? QStringLiteral("192.168.178.20") : QStringLiteral("127.0.0.1");
    e.Port = version ? QStringLiteral("502") : QStringLiteral("5020");
    e.AutomatischLadenUndVerbinden = version;
    // Many devices make the file large enough that a kill can land inside a write.
    const int anzahl = version ? 30 : 12;
    for (int i = 0; i < anzahl; ++i) {
        TGeräte& g = e.geräte.Ger[std::size_t(i)];
        g.name = QStringLiteral("Gerät %1 %2").arg(i + 1).arg(version ? "Süd" : "Nord");
        g.slaveNr = QString::number(i + 1);
        g.IP = e.IP;
        g.Port = e.Port;
        g.excelDateiname = e.excelDateiname;
    }
    e.geräte.VorhandeneGeräte = anzahl;
    e.GeräteAnfangsItemText = e.geräte.Ger[0].name;
    return e;
}

// Day 1 + i % 28 keeps every December date valid; for example i = 29 gives day 2. Minute i % 60
// stays within 0…59.
inline QList<TAuftragData> auftraegeVersion(int version) {
    QList<TAuftragData> liste;
    for (int i = 0; i < (version ? 30 : 8); ++i) {
        TAuftragData a;
        a.Auftragsname = QStringLiteral("Nachtabsenkung %1 %2").arg(i + 1).arg(version ? "ü" : "a");
        a.BezA = QStringLiteral("Vorlauftemperatur");
        a.VergleichA = QStringLiteral(">");
        a.WertA = QString::number(40 + i);
        a.BezSendenA = QStringLiteral("Heizkurve Sollwert");
        a.SollwertSendenA = QString::number(20 + version);
        a.Datum = QDate(2026, 12, 1 + i % 28);
        a.Uhrzeit = QTime(22, i % 60);
        liste << a;
    }
    return liste;
}

// Every row gets a title, and every button but the last is filled. The setpoint index cycles 1…5:
// button i = 7 gets index 3 and "Sollwert 3".
inline TButtonBelegung buttonsVersion(int version) {
    TButtonBelegung b;
    for (std::size_t r = 0; r < b.titel.size(); ++r)
        b.titel[r] = QStringLiteral("Reihe %1 %2").arg(r + 1).arg(version ? "Süd" : "Nord");
    for (std::size_t i = 0; i + 1 < b.buttons.size(); ++i) {
        auto& k = b.buttons[i];
        k.Beschriftung = QStringLiteral("Knopf %1 %2").arg(i + 1).arg(version);
        k.indexSollwertBez = int(i % 5) + 1;
        k.SollwertBez = QStringLiteral("Sollwert %1").arg(i % 5 + 1);
        k.SollWert = QString::number(20 + int(i) + version);
    }
    return b;
}

// A function-local static is initialised once, and that first initialisation is thread-safe under
// C++11.
inline const std::map<QString, TSchreibFunktion>& schreibArten() {
    static const std::map<QString, TSchreibFunktion> arten{
        {QStringLiteral("einstellungen"),
         [](const QString& pfad, int version) {
             TEinstellungsDatei::schreiben(pfad, einstellungenVersion(version));
         }},
        {QStringLiteral("aufträge"),
         [](const QString& pfad, int version) {
             TAuftragsDatei::schreiben(pfad, auftraegeVersion(version));
         }},
        {QStringLiteral("buttons"),
         [](const QString& pfad, int version) {
             // An empty text means saved; anything else is thrown as the write's failure.
             const QString fehler = TButtonDatei::speichern(pfad, buttonsVersion(version));
             if (!fehler.isEmpty())
                 throw TFehler(fehler);
         }},
        {QStringLiteral("checkbox-auswahl"),
         [](const QString& pfad, int version) {
             TCheckboxAuswahl a;
             // Version 1 has 28 entries and version 0 has 5; for example i = 18 gives {54, 1}.
             for (int i = 1; i <= (version ? 28 : 5); ++i)
                 a.lese << TAuswahlEintrag{i * 3, i % 18 + 1};
             if (!TCheckboxAuswahlDatei::speichern(pfad, a))
                 throw TFehler(QStringLiteral("nicht gespeichert"));
         }},
        {QStringLiteral("diagramm-daten"),
         [](const QString& pfad, int version) {
             // A day of points is large: the kill lands inside the write.
             QByteArray bytes;
             // 20000 lines are written, and the line suffix alone tells the versions apart.
             for (int i = 0; i < 20000; ++i)
                 bytes += QByteArray::number(i) + (version ? ";21,5;1\r\n" : ";19,0;0\r\n");
             if (!TDiagrammDatei::speichern(pfad, bytes))
                 throw TFehler(QStringLiteral("nicht gespeichert"));
         }},
        {QStringLiteral("twilio-zugangsdaten"),
         [](const QString& pfad, int version) {
             TTwilioFelder f;
             // Only the SID and token differ between versions; both numbers stay the same.
             f.edtAccountSID = version ? QStringLiteral("AC11112222") : QStringLiteral("AC3333");
             f.edtAuthToken = version ? QStringLiteral("tokenEins") : QStringLiteral("tokenZwei");
             f.edtFromNumber = QStringLiteral("+4915112345678");
             f.edtToNumber = QStringLiteral("+4917698765432");
             TTwilioZugangsdaten().TwilioDatenSpeichern(pfad, f);
         }},
    };
    return arten;
}

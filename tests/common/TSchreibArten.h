#pragma once

// The files the program writes, each in two clearly different versions, for the test that
// kills a writer at random moments. A new file format joins with one entry in
// schreibArten(): a name and a function that writes version 0 or 1 of it to a path.

#include "settings/core/TEinstellungsDatei.h"

#include <QString>

#include <functional>
#include <map>

using TSchreibFunktion = std::function<void(const QString& pfad, int version)>;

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

inline const std::map<QString, TSchreibFunktion>& schreibArten() {
    static const std::map<QString, TSchreibFunktion> arten{
        {QStringLiteral("einstellungen"),
         [](const QString& pfad, int version) {
             TEinstellungsDatei::schreiben(pfad, einstellungenVersion(version));
         }},
    };
    return arten;
}

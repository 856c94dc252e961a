#pragma once

#include "catalogue/core/ExcelImport.h"

#include <QList>
#include <QMap>
#include <QString>

// Catalogue tables written row by row in a test, each row as field name → text.
using KatalogZeile = QMap<QString, QString>;

inline void fuelleKatalog(TKatalogTabelle& t, const QList<KatalogZeile>& zeilen) {
    for (const KatalogZeile& z : zeilen) {
        t.append();
        for (auto it = z.begin(); it != z.end(); ++it)
            t.setFeld(it.key(), it.value());
        t.post();
    }
}

// The read-write half both the poll pass and the writer are tested on: five setpoint rows at
// holding registers 100 … 104, one for each kind of scaling the writer must undo.
inline QList<KatalogZeile> sollwertZeilen() {
    return {
        {{"Bezeichnung", "Temperaturen"}},
        {{"Adr", "100"},
         {"Bezeichnung", "Soll HK"},
         {"Typ", "uint16"},
         {"Skal", "0,1"},
         {"Kennung", "SOLL_HK"}},
        {{"Adr", "101"},
         {"Bezeichnung", "Hysterese"},
         {"Typ", "uint16"},
         {"Skal", "* 10"},
         {"Kennung", "HYST"}},
        {{"Adr", "102"},
         {"Bezeichnung", "Durchfluss"},
         {"Typ", "uint16"},
         {"Skal", "0,001"},
         {"Kennung", "DURCHFL"}},
        {{"Adr", "103"},
         {"Bezeichnung", "Faktor"},
         {"Typ", "uint16"},
         {"Skal", "2"},
         {"Kennung", "FAKTOR"}},
        {{"Adr", "104"}, {"Bezeichnung", "Modus"}, {"Typ", "uint16"}, {"Kennung", "MODUS"}},
        {{"Bezeichnung", "Ende"}},
    };
}

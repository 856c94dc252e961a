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

#pragma once

// A plan of a large control file for the measurement-screen benchmarks: 20 modules with 50
// read and 50 read-write rows each, both tables listing the same modules in the same order
// and closed by an "Ende" row. Every tenth row is two-state (min 0, max 1) so the markers are
// built as well.

#include "modbus/core/TAbfragePlan.h"

#include <memory>

namespace MessPlan {

constexpr int kModule = 20;
constexpr int kJeModul = 50;

inline TAbfrageZeile kopf(const QString& bezeichnung, int modulNr) {
    TAbfrageZeile z;
    z.art = TAbfrageZeile::Art::Modulkopf;
    z.bezeichnung = bezeichnung;
    z.modulNr = modulNr;
    return z;
}

inline std::shared_ptr<const TAbfragePlan> erzeuge() {
    auto p = std::make_shared<TAbfragePlan>();
    for (int tabelle = 1; tabelle <= 2; ++tabelle) {
        const bool lesen = tabelle == 1;
        QList<TAbfrageZeile>& zeilen = lesen ? p->lese : p->schreib;
        int& anzahl = lesen ? p->anzLese : p->anzSchreib;
        for (int m = 1; m <= kModule; ++m) {
            zeilen << kopf(QStringLiteral("Modul %1").arg(m), m);
            for (int j = 0; j < kJeModul; ++j) {
                TAbfrageZeile z;
                z.art = TAbfrageZeile::Art::Wert;
                z.zeilenNr = ++anzahl;
                z.modulNr = m;
                z.kennung = (lesen ? QStringLiteral("L%1") : QStringLiteral("S%1")).arg(anzahl);
                z.bezeichnung =
                    (lesen ? QStringLiteral("Messwert %1") : QStringLiteral("Sollwert %1"))
                        .arg(anzahl);
                z.typ = QStringLiteral("int16");
                z.skal = QStringLiteral("0,1");
                z.einh = QStringLiteral("°C");
                z.min = QStringLiteral("0");
                z.max = j % 10 == 0 ? QStringLiteral("1") : QStringLiteral("100");
                z.bem1 = QStringLiteral("Erläuterung zu Wert %1").arg(anzahl);
                z.adr = anzahl;
                z.anzReg = 1;
                if (!lesen)
                    p->schreibIndex.insert(z.kennung, int(zeilen.size()));
                zeilen << z;
            }
        }
        zeilen << kopf(QStringLiteral("Ende"), kModule);
    }
    return p;
}

} // namespace MessPlan

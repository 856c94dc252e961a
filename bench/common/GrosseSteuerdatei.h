/*
 * Builds the in-memory sheets of the large control file. blatt gives one table: a header row of
 * column names, then `module` blocks, each made of a row carrying only "Modul m" in Bezeichnung
 * followed by kJeModul data rows, and finally a row holding only "Ende". schreibe puts both
 * tables, read first and read-write second, into one .xlsx through XlsxTest.
 */
#pragma once

// A control file of 1000 read and 1000 read-write rows in 20 modules, for the benchmarks
// that import it or poll it. make_bench_data.py writes the same rows as .xls.

#include "catalogue/XlsxTestDatei.h"

namespace GrosseSteuerdatei {

constexpr int kModule = 20;
constexpr int kJeModul = 50;

// `module` modules of kJeModul rows per table.
inline XlsxTest::Blatt blatt(bool lesen, int module = kModule) {
    // The read table has 14 columns and the read-write table 11; cells are set by column name, so
    // this order only fixes the sheet's layout.
    const QStringList spalten =
        lesen
            ? QStringList{"Nr",   "Adr",  "AnzReg", "Bezeichnung", "Typ",       "min",     "max",
                          "Einh", "Skal", "Bem1",   "Bem2",        "abVersion", "Kennung", "Formel"}
            : QStringList{"Nr",   "Adr",  "Bezeichnung", "Typ",       "min",    "max",
                          "Einh", "Skal", "Bem",         "abVersion", "Kennung"};
    XlsxTest::Blatt b{lesen ? QStringLiteral("LeseRegister")
                            : QStringLiteral("LeseSchreibRegister"),
                      {XlsxTest::texte(spalten)}};
    // Module and end rows fill only this column; their other cells stay null QVariants.
    const int bez = int(spalten.indexOf("Bezeichnung"));
    // n keeps counting across modules, so with the defaults Nr, Adr and the label numbers run 1 to
    // 1000, and module m holds rows 50(m-1)+1 to 50m.
    int n = 0;
    for (int m = 1; m <= module; ++m) {
        QVariantList kopf(spalten.size());
        kopf[bez] = QStringLiteral("Modul %1").arg(m);
        b.zeilen << kopf;
        for (int j = 0; j < kJeModul; ++j) {
            ++n;
            QVariantList z(spalten.size());
            // Each name passed must be a column of this table: AnzReg and Bem1 exist only in the
            // read table and Bem only in the read-write one, hence the branch below.
            const auto setze = [&](const char* s, const QVariant& v) {
                z[spalten.indexOf(QLatin1String(s))] = v;
            };
            setze("Nr", n);
            setze("Adr", n);
            setze("Bezeichnung",
                  (lesen ? QStringLiteral("Messwert %1") : QStringLiteral("Sollwert %1")).arg(n));
            setze("Typ", QStringLiteral("int16"));
            setze("min", 0);
            setze("max", 100);
            setze("Einh", QStringLiteral("°C"));
            setze("Skal", 0.1);
            setze("abVersion", QStringLiteral("V1.0"));
            setze("Kennung", (lesen ? QStringLiteral("L%1") : QStringLiteral("S%1")).arg(n));
            if (lesen) {
                setze("AnzReg", 1);
                // The remark holds a line break, so the import meets multi-line cells.
                setze("Bem1", QStringLiteral("Erläuterung zu Wert %1\nzweite Zeile").arg(n));
            } else {
                setze("Bem", QStringLiteral("0 Aus\n1 Ein"));
            }
            b.zeilen << z;
        }
    }
    QVariantList ende(spalten.size());
    ende[bez] = QStringLiteral("Ende");
    b.zeilen << ende;
    return b;
}

// Writes the file as .xlsx; false when it cannot be written.
inline bool schreibe(const QString& pfad, int module = kModule) {
    return XlsxTest::schreibeXlsx(pfad, {blatt(true, module), blatt(false, module)});
}

} // namespace GrosseSteuerdatei

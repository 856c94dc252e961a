/*
 * Turns the two catalogue tables into a plan of plain rows. Each row is read column by column,
 * sorted into module header, value row or computed row, and numbered. Read-write rows are also
 * indexed by Kennung. The module and row counters start again for each table.
 */
#include "modbus/core/TAbfragePlan.h"

#include "catalogue/core/TKatalogTabelle.h"

namespace {

// Accepts only a decimal integer from 0 to 65535. Empty text, negative numbers and larger numbers
// all give -1.
int alsAdresse(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= 0 && v <= 0xFFFF ? v : -1;
}

TAbfrageZeile leseZeile(const TKatalogTabelle& t, int r) {
    TAbfrageZeile z;
    z.kennung = t.textAt(r, QStringLiteral("Kennung"));
    z.bezeichnung = t.textAt(r, QStringLiteral("Bezeichnung"));
    z.typ = t.textAt(r, QStringLiteral("Typ"));
    z.skal = t.textAt(r, QStringLiteral("Skal"));
    z.einh = t.textAt(r, QStringLiteral("Einh"));
    z.formel = t.textAt(r, QStringLiteral("Formel"));
    z.adr = alsAdresse(t.textAt(r, QStringLiteral("Adr")));
    z.min = t.textAt(r, QStringLiteral("min"));
    z.max = t.textAt(r, QStringLiteral("max"));
    return z;
}

} // namespace

namespace {
// Sorts a row into its kind and numbers it: data rows count from 1 per table, modules from 1
// at every header whose name is not "Ende".
void einordnen(TAbfrageZeile& z, bool formelErlaubt, int& zeilen, int& modul) {
    // An empty Typ makes the row a header, whatever its other columns hold. Unnamed headers and
    // "Ende" leave the module number unchanged, so the headers "A", "Ende", "B" give modules 1, 1
    // and 2.
    if (z.typ.isEmpty()) {
        z.art = TAbfrageZeile::Art::Modulkopf;
        if (!z.bezeichnung.isEmpty() && z.bezeichnung != QLatin1String("Ende"))
            ++modul;
    } else if (!z.kennung.isEmpty()) {
        z.art = TAbfrageZeile::Art::Wert;
        z.zeilenNr = ++zeilen;
    } else if (formelErlaubt && !z.formel.isEmpty()) {
        z.art = TAbfrageZeile::Art::Berechnet;
        z.zeilenNr = ++zeilen;
    }
    z.modulNr = modul;
}
} // namespace

TAbfragePlan TAbfragePlan::ausTabellen(const TKatalogTabelle& cdsRead,
                                       const TKatalogTabelle& cdsReadWrite) {
    TAbfragePlan plan;
    int modul = 0;
    for (int r = 0; r < cdsRead.recordCount(); ++r) {
        TAbfrageZeile z = leseZeile(cdsRead, r);
        z.anzReg = cdsRead.textAt(r, QStringLiteral("AnzReg")).toInt();
        z.bem1 = cdsRead.textAt(r, QStringLiteral("Bem1"));
        z.bem2 = cdsRead.textAt(r, QStringLiteral("Bem2"));
        einordnen(z, true, plan.anzLese, modul);
        plan.lese.append(z);
    }
    modul = 0;
    for (int r = 0; r < cdsReadWrite.recordCount(); ++r) {
        TAbfrageZeile z = leseZeile(cdsReadWrite, r);
        z.anzReg = 1; // a read-write row is always one holding register
        // Clearing the formula keeps a read-write row from ever becoming Berechnet.
        z.formel.clear();
        z.bem1 = cdsReadWrite.textAt(r, QStringLiteral("Bem"));
        einordnen(z, false, plan.anzSchreib, modul);
        // Only the first row with a given Kennung is indexed; later duplicates stay in schreib but
        // are never found by schreibZeile. The index counts every row of schreib, headers
        // included, not zeilenNr.
        if (z.art == TAbfrageZeile::Art::Wert && !plan.schreibIndex.contains(z.kennung))
            plan.schreibIndex.insert(z.kennung, int(plan.schreib.size()));
        plan.schreib.append(z);
    }
    return plan;
}

const TAbfrageZeile* TAbfragePlan::schreibZeile(const QString& kennung) const {
    const auto it = schreibIndex.constFind(kennung);
    // The pointer refers into the plan's own list, so it is valid only while that plan exists
    // unchanged.
    return it == schreibIndex.constEnd() ? nullptr : &schreib.at(*it);
}

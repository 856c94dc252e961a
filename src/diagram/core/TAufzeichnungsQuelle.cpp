/*
 * Turns the rows a source selects into diagram series and feeds their current values into those
 * series, passing each value with its table and row number.
 */
#include "diagram/core/TAufzeichnungsQuelle.h"

#include "diagram/core/TDiagrammManager.h"

namespace Velmor {

void reihenAusZeilenAufbauen(TDiagrammManager& manager, TAufzeichnungsQuelle& quelle) {
    // The store is emptied first, so calling this again rebuilds the series rather than adding to
    // them.
    manager.ClearMessreihen();
    for (const TAufzeichnungsZeile& z : quelle.ausgewaehlteZeilen()) {
        const TReihenGrenzen g = reihenGrenzen(z.min, z.max);
        const int i = manager.AddMessreihe(z.kennung, z.bez, z.einh, z.bem, z.farbe, z.dual, g.min,
                                           g.max, z.schnitt);
        TMessreihe* r = manager.reihe(i);
        r->quelleTabelle = z.tabelle;
        r->quelleZeile = z.zeile;
    }
}

void messwerteZufuehren(TDiagrammManager& manager, const TAufzeichnungsQuelle& quelle) {
    if (!manager.IstAufzeichnungAktiv())
        return;
    for (const TZeilenWert& w : quelle.aktuelleWerte())
        manager.AddMesswertFuerZeile(w.tabelle, w.zeile, deutscheZahl(w.text).value_or(0.0));
}

} // namespace Velmor

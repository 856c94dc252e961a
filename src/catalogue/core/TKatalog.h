#pragma once

#include "catalogue/core/TKatalogTabelle.h"
#include "common/core/TFehler.h"

#include <QString>

// A loaded control file: both catalogue tables and their data-row counts. The loader builds a
// fresh one; the owner swaps it in only when loading succeeded, so a refused file changes
// nothing.
struct TKatalog {
    TKatalogTabelle cdsRead;
    TKatalogTabelle cdsReadWrite;
    int AnzahlExcelZeilenRead = 0;      // read rows with a Kennung or a Formel
    int AnzahlExcelZeilenReadWrite = 0; // read-write rows with a Kennung
};

// A repeated Kennung or Bezeichnung. The file is refused like any other; the program goes on.
class TDoppelterEintragFehler : public TFehler {
public:
    using TFehler::TFehler;
};

// Walks `tabelle` from its first row; a text already seen in `spalte` (letter case ignored,
// empty texts never count) raises TDoppelterEintragFehler with the operator's message.
// `blatt` is the sheet name the message names.
void prüfenAufDoppelEinträgeInSpalte(TKatalogTabelle& tabelle, const QString& spalte,
                                     const QString& blatt);

// Data rows of sheet 1 (read) or 2 (read-write); the table is left on its first row. Any
// other sheet number gives 0.
int anzExcelZeilen(TKatalog& katalog, int blatt);

// Makes sure a table can be walked; raises the operator texts when it cannot.
void EnsureClientDataSetReady(TKatalogTabelle* table);

// Refuses a catalogue the measurement screen and the polling cycle cannot use: rows with a
// Kennung or Formel but no Typ, data rows outside a module, a read module that the
// read-write sheet lacks (modules pair by position), an Adr that is no register address, a Kennung
// that is no identifier, more than 1000 data rows or 30 modules in a table. Raises TFehler naming
// sheet, row and reason.
void prüfeKatalogAufbau(const TKatalog& katalog);

// A Kennung can name an edit: letters, digits and underscores, not beginning with a digit.
bool istGueltigeKennung(const QString& kennung);

// The whole load of a control file: import into fresh tables, duplicate check of Kennung and
// then Bezeichnung per table, structure checks, row counts, tables ready and on their first
// rows. Throws TDoppelterEintragFehler for a duplicate and TFehler for every other refusal.
TKatalog KatalogLaden(const QString& dateiName);

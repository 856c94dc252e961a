#pragma once

#include "catalogue/core/TKatalogTabelle.h"

#include <QString>

class TMeldungen;

// Control file import into the two catalogue tables. Failures raise TFehler.
// (Signatures fixed here so other subsystems can build against them.)

void SetupReadCDS(TKatalogTabelle* table);      // the 14 columns of cdsRead, open and empty
void SetupReadWriteCDS(TKatalogTabelle* table); // the 12 columns of cdsReadWrite, open and empty
void LoadFromExcelOLE(const QString& AFileName, TKatalogTabelle* AReadCDS,
                      TKatalogTabelle* AReadWriteCDS, TMeldungen* meldungen = nullptr);
void LoadFromCSV(const QString& AFileName, TKatalogTabelle* AReadCDS,
                 TKatalogTabelle* AReadWriteCDS);
// Chooses the loader by the lower-case extension (.xlsx, .xls, .csv).
void LoadModbusSheets(const QString& AFileName, TKatalogTabelle* AReadCDS,
                      TKatalogTabelle* AReadWriteCDS, TMeldungen* meldungen = nullptr);

#pragma once

#include "catalogue/core/TKatalogTabelle.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TArbeitsblatt;
class TArbeitsmappe;

// Control file import into the two catalogue tables. Failures raise TFehler with a German
// text naming the file, sheet, row or column. The loaders fill fresh tables and hand them
// over only when the whole file was read, so a failed import leaves the targets as they were.

// Sheet names and column maps of the workbook (position k of a map feeds field k).
inline const QString kBlattLesen = QStringLiteral("LeseRegister");
inline const QString kBlattLesenSchreiben = QStringLiteral("LeseSchreibRegister");
QStringList spaltenLesen();          // Nr, Adr, AnzReg, ... Kennung, Formel (14)
QStringList spaltenLesenSchreiben(); // Nr, Adr, Bezeichnung, ... Kennung (11)

void SetupReadCDS(TKatalogTabelle* table);      // the 14 columns of cdsRead, open and empty
void SetupReadWriteCDS(TKatalogTabelle* table); // the 12 columns of cdsReadWrite, open and empty
// Appends one record per sheet row; a column of the map the sheet lacks fails before anything
// is appended.
void AppendADOToCDS(const TArbeitsblatt& sheet, TKatalogTabelle* table, const QStringList& map);
// Workbook (.xls binary format, every other name the XML format). The failure text for a
// workbook without sheets begins with the line "Keine Excel-Sheets gefunden". Opens no dialog:
// the caller shows what failed.
void LoadFromExcelOLE(const QString& AFileName, TKatalogTabelle* AReadCDS,
                      TKatalogTabelle* AReadWriteCDS);
// Both sheets of an opened workbook into the two tables (they change only on success).
void LoadFromWorkbook(TArbeitsmappe& mappe, TKatalogTabelle* AReadCDS,
                      TKatalogTabelle* AReadWriteCDS);
// Semicolon text file standing in for the read sheet; the first line is a header. The
// read-write table gets its columns and no rows, so no setpoint of an earlier file survives.
// Encoding: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), otherwise
// Windows-1252.
// A file whose first line does not name the columns (empty, only a byte-order mark, binary)
// is refused like a workbook without its sheets.
void LoadFromCSV(const QString& AFileName, TKatalogTabelle* AReadCDS,
                 TKatalogTabelle* AReadWriteCDS);
// The same from the file's bytes; `anzeigeName` names the file in messages.
void LoadFromCSVBytes(const QByteArray& inhalt, const QString& anzeigeName,
                      TKatalogTabelle* AReadCDS, TKatalogTabelle* AReadWriteCDS);
// Chooses the loader by the lower-case extension (.xlsx, .xls, .csv).
void LoadModbusSheets(const QString& AFileName, TKatalogTabelle* AReadCDS,
                      TKatalogTabelle* AReadWriteCDS);

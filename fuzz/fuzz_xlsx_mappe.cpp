// The .xlsx reader on the raw container: zip structure, relationships, every part.
#include "FuzzEinstieg.h"

#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TXlsxMappe.h"
#include "common/core/TFehler.h"

void velmorFuzzEinstieg(const QByteArray& daten) {
    TKatalogTabelle lesen, schreiben;
    try {
        TXlsxMappe mappe(daten, QStringLiteral("fuzz.xlsx"));
        LoadFromWorkbook(mappe, &lesen, &schreiben);
    } catch (const TFehler& f) {
        if (f.text().size() > 600)
            velmorFuzzBefund("Meldung zitiert zu viel aus der Datei");
        throw;
    }
}

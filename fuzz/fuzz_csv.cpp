// The CSV control file: any bytes load or are refused; a refused file leaves the tables that
// were loaded before exactly as they were.
#include "FuzzEinstieg.h"

#include "catalogue/core/ExcelImport.h"
#include "common/core/TFehler.h"

namespace {
QStringList inhalt(const TKatalogTabelle& t) {
    QStringList zeilen;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList z;
        for (int c = 0; c < t.feldDefs().size(); ++c)
            z << t.textAt(r, c);
        zeilen << z.join(QLatin1Char('|'));
    }
    return zeilen;
}
} // namespace

void velmorFuzzEinstieg(const QByteArray& daten) {
    TKatalogTabelle lesen, schreiben;
    LoadFromCSVBytes("Nr;Adr;AnzReg;Bezeichnung;Typ;min;max;Einh;Skal;Bem1;Bem2;abVersion;"
                     "Kennung;Formel\r\n1;;;Modul;;;;;;;;;;\r\n2;7;1;Wert;int16;;;;0,1;;;;W1;\r\n",
                     QStringLiteral("vorher.csv"), &lesen, &schreiben);
    const QStringList vorher = inhalt(lesen);
    try {
        LoadFromCSVBytes(daten, QStringLiteral("fuzz.csv"), &lesen, &schreiben);
    } catch (const TFehler& f) {
        if (inhalt(lesen) != vorher)
            velmorFuzzBefund("eine abgelehnte Datei hat die Tabelle verändert");
        if (f.text().size() > 600)
            velmorFuzzBefund("Meldung zitiert zu viel aus der Datei");
        throw;
    }
}

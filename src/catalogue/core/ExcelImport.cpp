/*
 * Imports a control file into the two catalogue tables, from either a workbook or a
 * semicolon-separated text file. LoadModbusSheets picks the loader from the extension. Workbook
 * sheets are read into TArbeitsblatt objects, and AppendADOToCDS copies them into tables laid out
 * by SetupReadCDS and SetupReadWriteCDS, matching columns by name. The CSV path decodes the bytes,
 * splits them into lines, checks the header, and checks that the integer columns hold integers.
 * Every loader builds local tables and moves them into the caller's targets only at the end, so a
 * TFehler thrown on the way leaves the targets untouched.
 */
#include "catalogue/core/ExcelImport.h"

#include "catalogue/core/TArbeitsblatt.h"
#include "catalogue/core/TArbeitsmappe.h"
#include "common/core/TFehler.h"
#include "common/core/Windows1252.h"
#include "common/core/Zitat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// Position k names the sheet column that feeds field k of SetupReadCDS, so the two lists must keep
// the same order.
QStringList spaltenLesen() {
    return {QStringLiteral("Nr"),          QStringLiteral("Adr"),   QStringLiteral("AnzReg"),
            QStringLiteral("Bezeichnung"), QStringLiteral("Typ"),   QStringLiteral("min"),
            QStringLiteral("max"),         QStringLiteral("Einh"),  QStringLiteral("Skal"),
            QStringLiteral("Bem1"),        QStringLiteral("Bem2"),  QStringLiteral("abVersion"),
            QStringLiteral("Kennung"),     QStringLiteral("Formel")};
}

// This list has 11 entries, but SetupReadWriteCDS defines 12 fields, so AppendADOToCDS never sets
// the twelfth field, Formel, of the read-write table.
QStringList spaltenLesenSchreiben() {
    return {QStringLiteral("Nr"),        QStringLiteral("Adr"),    QStringLiteral("Bezeichnung"),
            QStringLiteral("Typ"),       QStringLiteral("min"),    QStringLiteral("max"),
            QStringLiteral("Einh"),      QStringLiteral("Skal"),   QStringLiteral("Bem"),
            QStringLiteral("abVersion"), QStringLiteral("Kennung")};
}

void SetupReadCDS(TKatalogTabelle* table) {
    if (!table)
        throw TFehler(QStringLiteral(
            "SetupReadCDS: Ziel-TClientDataSet ist nil. Erstelle das CDS vor dem Aufruf."));
    // The third value is the length of a text field; it is 0 for integer and long-text fields.
    table->setFeldDefs({{QStringLiteral("Nr"), TFeldTyp::Ganzzahl, 0},
                        {QStringLiteral("Adr"), TFeldTyp::Text, 50},
                        {QStringLiteral("AnzReg"), TFeldTyp::Ganzzahl, 0},
                        {QStringLiteral("Bezeichnung"), TFeldTyp::Text, 200},
                        {QStringLiteral("Typ"), TFeldTyp::Text, 50},
                        {QStringLiteral("min"), TFeldTyp::Text, 20},
                        {QStringLiteral("max"), TFeldTyp::Text, 20},
                        {QStringLiteral("Einh"), TFeldTyp::Text, 50},
                        {QStringLiteral("Skal"), TFeldTyp::Text, 50},
                        {QStringLiteral("Bem1"), TFeldTyp::LangText, 0},
                        {QStringLiteral("Bem2"), TFeldTyp::LangText, 0},
                        {QStringLiteral("abVersion"), TFeldTyp::Text, 50},
                        {QStringLiteral("Kennung"), TFeldTyp::Text, 10},
                        {QStringLiteral("Formel"), TFeldTyp::Text, 50}});
    table->erzeugeLeer();
}

void SetupReadWriteCDS(TKatalogTabelle* table) {
    if (!table)
        throw TFehler(QStringLiteral(
            "SetupReadWriteCDS: Ziel-TClientDataSet ist nil. Erstelle das CDS vor dem Aufruf."));
    table->setFeldDefs({{QStringLiteral("Nr"), TFeldTyp::Ganzzahl, 0},
                        {QStringLiteral("Adr"), TFeldTyp::Text, 50},
                        {QStringLiteral("Bezeichnung"), TFeldTyp::Text, 200},
                        {QStringLiteral("Typ"), TFeldTyp::Text, 50},
                        {QStringLiteral("min"), TFeldTyp::Text, 50},
                        {QStringLiteral("max"), TFeldTyp::Text, 50},
                        {QStringLiteral("Einh"), TFeldTyp::Text, 50},
                        {QStringLiteral("Skal"), TFeldTyp::Text, 50},
                        {QStringLiteral("Bem"), TFeldTyp::LangText, 0},
                        {QStringLiteral("abVersion"), TFeldTyp::Text, 50},
                        {QStringLiteral("Kennung"), TFeldTyp::Text, 10},
                        {QStringLiteral("Formel"), TFeldTyp::Text, 50}});
    table->erzeugeLeer();
}

// All mapped names are resolved before any record is appended, so a missing column fails with the
// table unchanged. For example, the map {"Nr","Adr"} against the header "Adr;Nr" gives quelle =
// {1,0}, and the row {"0x10","5"} then sets field 0 to "5" and field 1 to "0x10". An empty map
// entry keeps -1, and its field is never set.
void AppendADOToCDS(const TArbeitsblatt& sheet, TKatalogTabelle* table, const QStringList& map) {
    if (!table)
        throw TFehler(QStringLiteral("Ziel-ClientDataSets müssen gesetzt sein"));
    QList<int> quelle(map.size(), -1);
    for (int k = 0; k < map.size(); ++k) {
        if (map[k].isEmpty())
            continue;
        quelle[k] = sheet.spalte(map[k]);
        if (quelle[k] < 0)
            throw TFehler(QStringLiteral("Auf dem Tabellenblatt %1 fehlt die Spalte %2.")
                              .arg(sheet.name(), map[k]));
    }
    for (const QStringList& zellen : sheet.zeilen()) {
        table->append();
        for (int k = 0; k < map.size(); ++k) {
            const int s = quelle[k];
            // Rows lose their trailing empty cells in TArbeitsblatt, so a short row simply leaves
            // the later fields at their defaults.
            if (s >= 0 && s < zellen.size() && !zellen[s].isEmpty())
                table->setFeld(k, zellen[s]);
        }
        table->post();
    }
}

void LoadFromExcelOLE(const QString& AFileName, TKatalogTabelle* AReadCDS,
                      TKatalogTabelle* AReadWriteCDS) {
    if (!AReadCDS)
        throw TFehler(QStringLiteral("AReadCDS ist nil"));
    if (!AReadWriteCDS)
        throw TFehler(QStringLiteral("AReadWriteCDS ist nil"));
    // The workbook is owned by the unique_ptr, which releases it whether LoadFromWorkbook returns
    // or throws.
    std::unique_ptr<TArbeitsmappe> mappe = TArbeitsmappe::oeffnen(AFileName);
    LoadFromWorkbook(*mappe, AReadCDS, AReadWriteCDS);
}

void LoadFromWorkbook(TArbeitsmappe& mappe, TKatalogTabelle* AReadCDS,
                      TKatalogTabelle* AReadWriteCDS) {
    // When the workbook reports no sheet names, the read sheet is still tried once. Only if that
    // read fails does the error text get the line "Keine Excel-Sheets gefunden" put in front of
    // it.
    if (mappe.blattNamen().isEmpty()) {
        try {
            TArbeitsblatt blatt(kBlattLesen, true);
            mappe.liesBlatt(kBlattLesen, blatt);
        } catch (const TFehler& f) {
            throw TFehler(QStringLiteral("Keine Excel-Sheets gefunden\n") + f.text());
        }
    }

    // The local tables receive both sheets first; a failure on the second sheet therefore leaves
    // both targets as they were.
    TKatalogTabelle lesen;
    TKatalogTabelle lesenSchreiben;
    SetupReadCDS(&lesen);
    SetupReadWriteCDS(&lesenSchreiben);
    {
        TArbeitsblatt blatt(kBlattLesen, true);
        mappe.liesBlatt(kBlattLesen, blatt);
        AppendADOToCDS(blatt, &lesen, spaltenLesen());
    }
    {
        // false: on the read-write sheet, only a filled Kennung makes a row a data row.
        TArbeitsblatt blatt(kBlattLesenSchreiben, false);
        mappe.liesBlatt(kBlattLesenSchreiben, blatt);
        AppendADOToCDS(blatt, &lesenSchreiben, spaltenLesenSchreiben());
    }
    *AReadCDS = std::move(lesen);
    *AReadWriteCDS = std::move(lesenSchreiben);
}

namespace {

// UTF-8 when the bytes are valid UTF-8 (with or without byte-order mark), else Windows-1252:
// a German text saved by an older spreadsheet program is never valid UTF-8 once it holds an
// umlaut, and pure ASCII reads the same either way.
QString csvText(const QByteArray& bytes) {
    QByteArrayView rest(bytes);
    // The byte-order mark is skipped only for the UTF-8 attempt; the Windows-1252 fallback decodes
    // the original bytes, mark included.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    // With a stateless decoder, an incomplete sequence at the end counts as an error instead of
    // being held back for a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(rest);
    if (!utf8.hasError())
        return text;
    return Velmor::vonWindows1252(bytes);
}

// Calls `zeile` for every line (CR LF, LF or a lone CR ends one) without keeping them all.
template <typename F> void fuerJedeZeile(const QString& text, F&& zeile) {
    // Every terminator ends a numbered line, so empty lines get numbers too. For example,
    // "a\r\nb\r\rc\n" yields 0 "a", 1 "b", 2 "", 3 "c". A text that ends in a terminator adds no
    // empty last line, because anfang then equals the size.
    qsizetype anfang = 0;
    int nr = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        zeile(nr++, QStringView(text).sliced(anfang, i - anfang));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        anfang = i + 1;
    }
    if (anfang < text.size())
        zeile(nr, QStringView(text).sliced(anfang));
}

// The header names the read table's columns; a file without it is no control file.
bool istKopfzeile(QStringView zeile) {
    bool adr = false;
    bool kennung = false;
    // Both names must appear, in any position and in any case, with spaces around them ignored;
    // "nr; ADR ;kennung" passes.
    for (const QStringView teil : zeile.split(QLatin1Char(';'))) {
        const QStringView t = teil.trimmed();
        adr = adr || t.compare(QLatin1String("Adr"), Qt::CaseInsensitive) == 0;
        kennung = kennung || t.compare(QLatin1String("Kennung"), Qt::CaseInsensitive) == 0;
    }
    return adr && kennung;
}

} // namespace

void LoadFromCSV(const QString& AFileName, TKatalogTabelle* AReadCDS,
                 TKatalogTabelle* AReadWriteCDS) {
    const QString anzeigeName = QDir::toNativeSeparators(AFileName);
    QFile datei(AFileName);
    // isFile() is false both for a missing path and for a directory.
    if (!QFileInfo(AFileName).isFile())
        throw TFehler(QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(anzeigeName));
    if (datei.size() > KatalogGrenzen::kMaxDateiBytes)
        throw TFehler(QStringLiteral("Die Datei „%1“ ist größer als %2 MB und keine Steuerdatei.")
                          .arg(anzeigeName)
                          .arg(KatalogGrenzen::kMaxDateiBytes / (1024 * 1024)));
    if (!datei.open(QIODevice::ReadOnly))
        throw TFehler(QStringLiteral("Die Datei „%1“ lässt sich nicht lesen: %2")
                          .arg(anzeigeName, datei.errorString()));
    // The read is capped at the same bound as the size check above.
    LoadFromCSVBytes(datei.read(KatalogGrenzen::kMaxDateiBytes), anzeigeName, AReadCDS,
                     AReadWriteCDS);
}

void LoadFromCSVBytes(const QByteArray& inhalt, const QString& anzeigeName,
                      TKatalogTabelle* AReadCDS, TKatalogTabelle* AReadWriteCDS) {
    if (!AReadCDS)
        throw TFehler(QStringLiteral("AReadCDS ist nil"));
    const QString text = csvText(inhalt);

    // The columns come by position, so the sheet is given the read table's names.
    TArbeitsblatt blatt(kBlattLesen, true);
    const QStringList spalten = spaltenLesen();
    // Row 0 is given the fixed names, so the file's own header is only checked and never used for
    // mapping: field k takes the k-th semicolon part.
    blatt.zeileAnfuegen(0, spalten);
    bool kopf = false;
    // File line i becomes sheet row i, so blank lines become empty gap rows and row numbers match
    // line numbers.
    fuerJedeZeile(text, [&](int i, QStringView zeile) {
        if (i == 0) {
            kopf = istKopfzeile(zeile);
            return;
        }
        // This check runs for every line, blank ones included, which TArbeitsblatt drops before
        // its own limit check. At most 65536 lines are accepted, counting the header.
        if (i >= KatalogGrenzen::kMaxBlattZeilen)
            throw TFehler(QStringLiteral("Die CSV-Datei „%1“ hat mehr als %2 Zeilen und ist "
                                         "keine Steuerdatei.")
                              .arg(anzeigeName)
                              .arg(KatalogGrenzen::kMaxBlattZeilen));
        QStringList teile;
        // Quotes are not interpreted: every semicolon splits. Parts beyond the fourteenth are
        // dropped.
        for (const QStringView teil : zeile.split(QLatin1Char(';'))) {
            if (teile.size() == spalten.size())
                break;
            teile.append(teil.toString());
        }
        blatt.zeileAnfuegen(i, std::move(teile));
    });
    if (!kopf)
        throw TFehler(QStringLiteral("Die Datei „%1“ ist keine Steuerdatei: Ihre erste Zeile "
                                     "nennt nicht die Spalten (%2).")
                          .arg(anzeigeName, spalten.join(QLatin1Char(';'))));

    TKatalogTabelle lesen;
    SetupReadCDS(&lesen);
    const int nrFeld = lesen.feldIndex(QStringLiteral("Nr"));
    const int anzRegFeld = lesen.feldIndex(QStringLiteral("AnzReg"));
    int zeilenNr = 0;
    // Gap rows arrive as empty lists and become records with every field at its default.
    for (const QStringList& teile : blatt.zeilen()) {
        ++zeilenNr;
        lesen.append();
        for (int k = 0; k < teile.size(); ++k) {
            if (teile[k].isEmpty())
                continue; // an empty integer part stays 0
            // The value is only validated; setFeld receives the untrimmed text, so " 12 " passes
            // and is stored as it is.
            if (k == nrFeld || k == anzRegFeld) {
                bool ok = false;
                teile[k].trimmed().toInt(&ok, 10);
                if (!ok)
                    throw TFehler(QStringLiteral("Die CSV-Datei „%1“ enthält in Zeile %2 in der "
                                                 "Spalte %3 den Text „%4“; erwartet wird eine "
                                                 "ganze Zahl.")
                                      .arg(anzeigeName)
                                      .arg(zeilenNr + 1)
                                      .arg(spalten[k], Velmor::zitat(teile[k])));
            }
            lesen.setFeld(k, teile[k]);
        }
        lesen.post();
    }
    *AReadCDS = std::move(lesen);
    // The read-write rows of an earlier file must not stay behind: setpoints would go to that
    // file's addresses.
    if (AReadWriteCDS)
        SetupReadWriteCDS(AReadWriteCDS);
}

void LoadModbusSheets(const QString& AFileName, TKatalogTabelle* AReadCDS,
                      TKatalogTabelle* AReadWriteCDS) {
    if (!AReadCDS || !AReadWriteCDS)
        throw TFehler(QStringLiteral("Ziel-ClientDataSets müssen gesetzt sein"));
    const QString name = QFileInfo(AFileName).fileName();
    // The dot is searched in the file name only, so a dot in a directory name does not count.
    // "Daten.CSV" gives ".csv"; a name without a dot gives an empty extension and the message
    // "Unbekanntes Dateiformat: ".
    const int punkt = int(name.lastIndexOf(QLatin1Char('.')));
    const QString ext = punkt < 0 ? QString() : name.mid(punkt).toLower();
    if (ext == QLatin1String(".xlsx") || ext == QLatin1String(".xls"))
        LoadFromExcelOLE(AFileName, AReadCDS, AReadWriteCDS);
    else if (ext == QLatin1String(".csv"))
        LoadFromCSV(AFileName, AReadCDS, AReadWriteCDS);
    else
        throw TFehler(QStringLiteral("Unbekanntes Dateiformat: ") + ext);
}

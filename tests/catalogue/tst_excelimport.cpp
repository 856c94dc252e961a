/*
 * Tests LoadModbusSheets and the setup functions around it on fixture files, on the shipped
 * examples, and on workbooks and text files built at run time in m_tmp. Most cases first load a
 * good file into a read table and a read-write TKatalogTabelle. They snapshot the rows with
 * inhalt, run the load under test through fehlerText, and then compare against the snapshot, so a
 * refused file must leave both tables as they were. An empty fehlerText result means the call
 * threw no TFehler. Generated workbooks come from XlsxTest, with single parts replaced through
 * setze or by index to build broken or hostile files.
 */
#include "catalogue/XlsxTestDatei.h"
#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TArbeitsblatt.h"
#include "common/core/TFehler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Both paths are built by literal concatenation, so VELMOR_FIXTURES_DIR and VELMOR_SOURCE_DIR must
// be defined as string literals at compile time.
QString fixture(const QString& name) {
    return QStringLiteral(VELMOR_FIXTURES_DIR "/catalogue/") + name;
}
QString beispiel(const QString& name) {
    return QStringLiteral(VELMOR_SOURCE_DIR "/examples/") + name;
}

// Every row of a table as one line, for comparing whole tables.
QStringList inhalt(const TKatalogTabelle& t) {
    // Each record becomes its textAt values joined by '|' in column order. Two tables compare
    // equal only when their record counts and their cell texts agree.
    QStringList zeilen;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList z;
        for (int c = 0; c < t.feldDefs().size(); ++c)
            z << t.textAt(r, c);
        zeilen << z.join(QLatin1Char('|'));
    }
    return zeilen;
}

// Only TFehler is caught, so any other exception ends the test. The empty result stands for a call
// that finished without TFehler, which the tests compare against QString().
QString fehlerText(const std::function<void()>& f) {
    try {
        f();
    } catch (const TFehler& e) {
        return e.text();
    }
    return QString();
}

// The 14 read columns in sheet order. csv() expects a read table loaded from a text file to have
// exactly this many fields.
const QStringList kLeseSpalten{"Nr",   "Adr",       "AnzReg",  "Bezeichnung", "Typ",
                               "min",  "max",       "Einh",    "Skal",        "Bem1",
                               "Bem2", "abVersion", "Kennung", "Formel"};
// The 11 read-write columns. blatt() maps werteZeile onto these positions.
const QStringList kSchreibSpalten{"Nr",   "Adr",  "Bezeichnung", "Typ",       "min",    "max",
                                  "Einh", "Skal", "Bem",         "abVersion", "Kennung"};

// A read row with a Kennung, Typ and address; `n` makes it unique.
QVariantList werteZeile(int n) {
    // Thirteen cells in kLeseSpalten order: Nr and Adr are n, AnzReg is 1, Bezeichnung is Wert n,
    // Typ is int16, min through abVersion are absent, and Kennung is W<n>. Formel has no cell. For
    // n=3 this gives 3, 3, 1, Wert 3, int16, then seven gaps, then W3.
    return {n,
            n,
            1,
            QStringLiteral("Wert %1").arg(n),
            QStringLiteral("int16"),
            QVariant(),
            QVariant(),
            QVariant(),
            QVariant(),
            QVariant(),
            QVariant(),
            QVariant(),
            QStringLiteral("W%1").arg(n)};
}

XlsxTest::Blatt blatt(const QString& name, const QStringList& spalten, int werteZeilen) {
    // Row 0 is the header made from the column names. werteZeilen 0 gives a sheet with only its
    // header.
    XlsxTest::Blatt b{name, {XlsxTest::texte(spalten)}};
    for (int n = 1; n <= werteZeilen; ++n) {
        QVariantList z = werteZeile(n);
        // The read-write sheet has other columns, so the row is rebuilt in kSchreibSpalten order:
        // Nr, Adr, Bezeichnung from z[3], Typ from z[4], six empty cells, and Kennung from z[12],
        // eleven cells in all.
        if (name == kBlattLesenSchreiben)
            z = {n,          n,          z[3],       z[4],       QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), z[12]};
        b.zeilen << z;
    }
    return b;
}

} // namespace

class TestExcelImport : public QObject {
    Q_OBJECT

private slots:
    // Every generated file goes into m_tmp, so the whole run depends on it being created.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    void dateien_data();
    void dateien();
    void zellwerte_data();
    void zellwerte();
    void xlsUndXlsxGleich_data();
    void xlsUndXlsxGleich();
    void xlsxTeile();
    void csv_data();
    void csv();
    void csvLeertLeseSchreibTabelle();
    void beispielCsvWieArbeitsmappe();
    void grenzen_data();
    void grenzen();
    void mappeOhneBlaetter();
    void fehlendeTabellen();
    void feindlicheXlsx_data();
    void feindlicheXlsx();
    void beschaedigterTeil();
    void ferneZellenKostenNichts();
    void csvOhneKopf_data();
    void csvOhneKopf();
    void langerZellTextKurzZitiert();

private:
    // Holds the generated files. QTemporaryDir removes the directory and its contents when the
    // test object is destroyed.
    QTemporaryDir m_tmp;
};

// Whether a file loads, and the exact or partial failure text. A failed load leaves the
// tables it was given exactly as they were.
void TestExcelImport::dateien_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("fehler"); // empty: loads
    // true compares the whole message; false only requires fehler as a substring.
    QTest::addColumn<bool>("exakt");

    QTest::newRow("upper-case extension loads as workbook")
        << fixture("Register.XLSX") << "" << true;
    QTest::newRow(".xls loads") << fixture("basis.xls") << "" << true;
    QTest::newRow(".txt refused") << fixture("Register.txt") << "Unbekanntes Dateiformat: .txt"
                                  << true;
    // With no extension, the message ends right after the colon.
    QTest::newRow("no extension refused")
        << fixture("Register") << "Unbekanntes Dateiformat: " << true;
    QTest::newRow("missing workbook")
        << fixture("nichtda.xlsx") << "wurde nicht gefunden." << false;
    QTest::newRow("missing csv") << fixture("nichtda.csv") << "wurde nicht gefunden." << false;
    QTest::newRow("text file named .xlsx")
        << fixture("keine_mappe.xlsx") << "ist keine lesbare Excel-Arbeitsmappe (.xlsx)" << false;
    QTest::newRow("truncated zip")
        << fixture("abgeschnitten.xlsx") << "ist keine lesbare Excel-Arbeitsmappe (.xlsx)" << false;
    QTest::newRow("garbage named .xls")
        << fixture("keine_mappe.xls") << "ist keine lesbare Excel-Arbeitsmappe (.xls)" << false;
    QTest::newRow("workbook without the catalogue sheets")
        << fixture("ohne_katalogblaetter.xlsx") << "hat kein Tabellenblatt LeseRegister." << false;
    QTest::newRow("read sheet without Formel column")
        << fixture("lesen_ohne_formel.xlsx")
        << "Auf dem Tabellenblatt LeseRegister fehlt die Spalte Formel." << true;
    QTest::newRow("non-integer AnzReg in csv")
        << fixture("anzreg_abc.csv") << "in Zeile 3 in der Spalte AnzReg den Text „abc“" << false;
}

void TestExcelImport::dateien() {
    QFETCH(QString, datei);
    QFETCH(QString, fehler);
    QFETCH(bool, exakt);

    TKatalogTabelle lesen, schreiben;
    // The example is loaded first so the tables hold data that a failed load could damage.
    LoadModbusSheets(beispiel("waermepumpe.xlsx"), &lesen, &schreiben);
    const QStringList vorherLesen = inhalt(lesen);
    const QStringList vorherSchreiben = inhalt(schreiben);

    const QString text = fehlerText([&] { LoadModbusSheets(datei, &lesen, &schreiben); });
    // Both loading rows expect these counts, so Register.XLSX and basis.xls each hold 8 read and 5
    // read-write records.
    if (fehler.isEmpty()) {
        QCOMPARE(text, QString());
        QCOMPARE(lesen.recordCount(), 8);
        QCOMPARE(schreiben.recordCount(), 5);
        return;
    }
    if (exakt)
        QCOMPARE(text, fehler);
    else
        QVERIFY2(text.contains(fehler), qPrintable(text));
    // Every failing row also checks that both tables kept their records unchanged.
    QCOMPARE(inhalt(lesen), vorherLesen);
    QCOMPARE(inhalt(schreiben), vorherSchreiben);
}

// Cell texts as the tables hold them: numbers with the decimal comma, integer columns 0 for
// anything that is no integer, texts cut to their column width.
void TestExcelImport::zellwerte_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<int>("tabelle"); // 1 read, 2 read-write
    // zeile is the zero-based record index passed to textAt.
    QTest::addColumn<int>("zeile");
    QTest::addColumn<QString>("spalte");
    QTest::addColumn<QString>("text");

    const QString basis = fixture("basis.xlsx");
    QTest::newRow("number 0.1 gets a decimal comma") << basis << 1 << 1 << "Skal"
                                                     << "0,1";
    QTest::newRow("negative number") << basis << 1 << 1 << "min"
                                     << "-30";
    QTest::newRow("integer column") << basis << 1 << 2 << "AnzReg"
                                    << "2";
    QTest::newRow("line break in remark kept") << basis << 1 << 1 << "Bem1"
                                               << "Fühler Nordseite\nin Zehntel Grad";
    // Record 4 comes from an empty sheet row, and its integer column Nr reads as 0.
    QTest::newRow("empty sheet row is an empty record") << basis << 1 << 4 << "Nr"
                                                        << "0";
    QTest::newRow("text scale") << basis << 2 << 3 << "Skal"
                                << "* 10";
    QTest::newRow("read-write Formel stays empty") << basis << 2 << 1 << "Formel"
                                                   << "";
    QTest::newRow("12-character Kennung cut to 10")
        << fixture("kennung12.xlsx") << 1 << 1 << "Kennung"
        << "ABCDEFGHIJ";
    QTest::newRow("abc in AnzReg of a workbook gives 0")
        << fixture("anzreg_abc.xlsx") << 1 << 1 << "AnzReg"
        << "0";
    QTest::newRow("Kennung of the example read sheet")
        << beispiel("waermepumpe.xlsx") << 1 << 1 << "Kennung"
        << "T_AUSSEN";
    QTest::newRow("0.001 scale of the example") << beispiel("waermepumpe.xls") << 2 << 11 << "Skal"
                                                << "0,001";
}

void TestExcelImport::zellwerte() {
    QFETCH(QString, datei);
    QFETCH(int, tabelle);
    QFETCH(int, zeile);
    QFETCH(QString, spalte);
    QFETCH(QString, text);

    TKatalogTabelle lesen, schreiben;
    LoadModbusSheets(datei, &lesen, &schreiben);
    const TKatalogTabelle& t = tabelle == 1 ? lesen : schreiben;
    // The column is checked first so that a misspelt name fails here instead of showing up as a
    // wrong text.
    QVERIFY(t.feldIndex(spalte) >= 0);
    QCOMPARE(t.textAt(zeile, spalte), text);
}

void TestExcelImport::xlsUndXlsxGleich_data() {
    QTest::addColumn<QString>("xls");
    QTest::addColumn<QString>("xlsx");
    QTest::newRow("fixture") << fixture("basis.xls") << fixture("basis.xlsx");
    QTest::newRow("example") << beispiel("waermepumpe.xls") << beispiel("waermepumpe.xlsx");
}

void TestExcelImport::xlsUndXlsxGleich() {
    QFETCH(QString, xls);
    QFETCH(QString, xlsx);
    TKatalogTabelle l1, s1, l2, s2;
    LoadModbusSheets(xls, &l1, &s1);
    LoadModbusSheets(xlsx, &l2, &s2);
    // Guards against both loads yielding empty tables, which would also compare equal.
    QVERIFY(l1.recordCount() > 0);
    QCOMPARE(inhalt(l1), inhalt(l2));
    QCOMPARE(inhalt(s1), inhalt(s2));
}

// Parts as spreadsheet programs write them: shared strings with rich-text runs and phonetic
// hints, prefixed element names, cells without references, sparse rows and columns.
void TestExcelImport::xlsxTeile() {
    // The read sheet starts empty and is replaced below. The read-write sheet has only its header.
    XlsxTest::Eintraege e = XlsxTest::mappenEintraege(
        {{kBlattLesen, {}}, {kBlattLesenSchreiben, {XlsxTest::texte(kSchreibSpalten)}}});
    // Shared strings use a prefixed namespace. Index 0 is Kennung, index 2 is Bezeichnung, and
    // index 1 is a rich-text entry of two runs plus a phonetic hint whose PHON text must not
    // become part of the string.
    XlsxTest::setze(e, "xl/sharedStrings.xml",
                    "<?xml version=\"1.0\"?><x:sst "
                    "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                    "<x:si><x:t>Kennung</x:t></x:si>"
                    "<x:si><x:r><x:t>Außen</x:t></x:r><x:r><x:rPr/><x:t>temperatur</x:t></x:r>"
                    "<x:rPh><x:t>PHON</x:t></x:rPh></x:si>"
                    "<x:si><x:t>Bezeichnung</x:t></x:si></x:sst>");
    // The header cells carry no r attribute, so their columns follow from their order. Kennung and
    // Bezeichnung point to shared strings 0 and 2; the other names are inline.
    QByteArray kopf;
    for (int c = 0; c < kLeseSpalten.size(); ++c) {
        const QString s = kLeseSpalten[c];
        if (s == QLatin1String("Kennung"))
            kopf += "<x:c t=\"s\"><x:v>0</x:v></x:c>";
        else if (s == QLatin1String("Bezeichnung"))
            kopf += "<x:c t=\"s\"><x:v>2</x:v></x:c>";
        else
            kopf += "<x:c t=\"inlineStr\"><x:is><x:t>" + s.toUtf8() + "</x:t></x:is></x:c>";
    }
    // Sheet rows 2 and 3 are absent and row 4 is sparse. D4 is shared string 1 (Bezeichnung), E4
    // is a formula with cached text (Typ), F4 is a boolean (min), G4 is an error (max), I4 is a
    // number (Skal), and M4 is inline (Kennung).
    XlsxTest::setze(
        e, "xl/worksheets/sheet1.xml",
        "<?xml version=\"1.0\"?><x:worksheet "
        "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
        "<x:row>" +
            kopf +
            "</x:row>"
            "<x:row r=\"4\"><x:c r=\"D4\" t=\"s\"><x:v>1</x:v></x:c>"
            "<x:c r=\"E4\" t=\"str\"><x:f>A1</x:f><x:v>int16</x:v></x:c>"
            "<x:c r=\"F4\" t=\"b\"><x:v>1</x:v></x:c>"
            "<x:c r=\"G4\" t=\"e\"><x:v>#DIV/0!</x:v></x:c>"
            "<x:c r=\"I4\"><x:v>1.0000000000000001E-3</x:v></x:c>"
            "<x:c r=\"M4\" t=\"inlineStr\"><x:is><x:t>T1</x:t></x:is></x:c></x:row>"
            "</x:sheetData></x:worksheet>");
    const QString pfad = m_tmp.filePath("teile.xlsx");
    QVERIFY(XlsxTest::schreibeZip(pfad, e));

    TKatalogTabelle lesen, schreiben;
    LoadModbusSheets(pfad, &lesen, &schreiben);
    QCOMPARE(lesen.recordCount(), 3); // rows 2 and 3 are empty records
    QCOMPARE(lesen.textAt(0, "Bezeichnung"), QString());
    QCOMPARE(lesen.textAt(2, "Bezeichnung"), QStringLiteral("Außentemperatur"));
    QCOMPARE(lesen.textAt(2, "Typ"), QStringLiteral("int16"));
    // The boolean true reads as 1, and the error cell in max reads as empty.
    QCOMPARE(lesen.textAt(2, "min"), QStringLiteral("1"));
    QCOMPARE(lesen.textAt(2, "max"), QString());
    // The exponent form parses to 0.001, which is shown with the decimal comma.
    QCOMPARE(lesen.textAt(2, "Skal"), QStringLiteral("0,001"));
    QCOMPARE(lesen.textAt(2, "Kennung"), QStringLiteral("T1"));
}

void TestExcelImport::csv_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("zeile");
    QTest::addColumn<QString>("spalte");
    QTest::addColumn<QString>("text");

    // Rows with an empty spalte only check the record count.
    QTest::newRow("header only gives an empty table") << fixture("nur_kopf.csv") << 0 << 0 << ""
                                                      << "";
    // The same content in three encodings: UTF-8 with a byte-order mark, plain UTF-8, and cp1252.
    // Each must give the same umlaut and degree sign, and a first column that does not start with
    // the mark.
    for (const char* k : {"utf8_bom", "utf8", "cp1252"}) {
        const QString datei = fixture(QStringLiteral("kodierung_%1.csv").arg(k));
        QTest::addRow("%s: umlaut", k) << datei << 2 << 1 << "Bezeichnung"
                                       << "Außentemperatur";
        QTest::addRow("%s: degree sign", k) << datei << 2 << 1 << "Einh"
                                            << "°C";
        QTest::addRow("%s: first column free of byte-order mark", k) << datei << 2 << 0 << "Nr"
                                                                     << "1";
    }
    // zeilenenden.csv gives three records. Its rows check mixed line ends, a short line, and
    // fields past the 14th column.
    const QString enden = fixture("zeilenenden.csv");
    QTest::newRow("CR and LF line ends") << enden << 3 << 2 << "Bezeichnung"
                                         << "Ende";
    QTest::newRow("short line fills the first columns") << enden << 3 << 0 << "Bezeichnung"
                                                        << "Temperaturen";
    QTest::newRow("parts beyond the 14 columns ignored") << enden << 3 << 1 << "Formel"
                                                         << "";
    QTest::newRow("Kennung in its column") << enden << 3 << 1 << "Kennung"
                                           << "T1";
}

void TestExcelImport::csv() {
    QFETCH(QString, datei);
    QFETCH(int, zeilen);
    QFETCH(int, zeile);
    QFETCH(QString, spalte);
    QFETCH(QString, text);

    TKatalogTabelle lesen, schreiben;
    LoadModbusSheets(datei, &lesen, &schreiben);
    QCOMPARE(lesen.recordCount(), zeilen);
    QCOMPARE(lesen.feldDefs().size(), 14);
    if (!spalte.isEmpty())
        QCOMPARE(lesen.textAt(zeile, spalte), text);
}

// Setpoints of an earlier workbook must not stay behind a text file's read rows.
void TestExcelImport::csvLeertLeseSchreibTabelle() {
    TKatalogTabelle lesen, schreiben;
    LoadModbusSheets(fixture("basis.xlsx"), &lesen, &schreiben);
    QCOMPARE(schreiben.recordCount(), 5);
    // The text file has only read rows, so the read-write table from basis.xlsx must end up empty
    // but open, with its 12 field definitions.
    LoadModbusSheets(fixture("kodierung_utf8.csv"), &lesen, &schreiben);
    QCOMPARE(schreiben.recordCount(), 0);
    QVERIFY(schreiben.istOffen());
    QCOMPARE(schreiben.feldDefs().size(), 12);

    TKatalogTabelle nieGeladen; // a first load from a text file
    LoadModbusSheets(fixture("kodierung_utf8.csv"), &lesen, &nieGeladen);
    QVERIFY(nieGeladen.istOffen());
}

void TestExcelImport::beispielCsvWieArbeitsmappe() {
    TKatalogTabelle ausCsv, leer, ausMappe, schreiben;
    // The text file fills only the read table; leer takes the read-write side.
    LoadModbusSheets(beispiel("waermepumpe.csv"), &ausCsv, &leer);
    LoadModbusSheets(beispiel("waermepumpe.xlsx"), &ausMappe, &schreiben);
    QCOMPARE(ausCsv.recordCount(), ausMappe.recordCount());
    for (int r = 0; r < ausMappe.recordCount(); ++r) {
        // Fields are compared by name, using the workbook's field definitions.
        for (const TFeldDef& f : ausMappe.feldDefs()) {
            if (f.typ == TFeldTyp::LangText) // remarks: a text line has no line breaks
                continue;
            QCOMPARE(ausCsv.textAt(r, f.name), ausMappe.textAt(r, f.name));
        }
    }
}

// Oversized files are refused while they are read, by a bound, and change nothing.
void TestExcelImport::grenzen_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("fehler"); // empty: loads
    // art picks how grenzen builds the file. fehler is matched as a substring, and the one row
    // that loads expects exactly 1000 records.
    QTest::newRow("1000 read rows load") << "lesen1000"
                                         << "";
    QTest::newRow("1001 read rows")
        << "lesen1001"
        << "Das Tabellenblatt LeseRegister hat zu viele Datenzeilen (Zeile 1001): erlaubt sind "
           "höchstens 1000 Zeilen mit Kennung oder Formel.";
    // 100000 rows fail at the same row 1001 as 1001 rows, so the bound stops reading early instead
    // of counting at the end.
    QTest::newRow("100000 read rows") << "lesen100000"
                                      << "zu viele Datenzeilen (Zeile 1001)";
    QTest::newRow("1001 read-write rows")
        << "schreiben1001"
        << "Das Tabellenblatt LeseSchreibRegister hat zu viele Datenzeilen (Zeile 1001): erlaubt "
           "sind höchstens 1000 Zeilen mit Kennung.";
    QTest::newRow("100000 csv lines") << "csv100000"
                                      << "zu viele Datenzeilen (Zeile 1001)";
    QTest::newRow("cell far below the sheet")
        << "fernezeile"
        << "Das Tabellenblatt LeseRegister hat mehr als 65536 Zeilen.";
    QTest::newRow("huge shared strings") << "geteilteTexte"
                                         << "„xl/sharedStrings.xml“ ist größer als 16 MB.";
    QTest::newRow("entry inflating beyond the bound")
        << "zipbombe"
        << "„xl/worksheets/sheet1.xml“ ist größer als 64 MB.";
    QTest::newRow("60000 empty csv lines after a data row")
        << "csvLeerzeilen"
        << "hat mehr als 65536 Zeilen und ist keine Steuerdatei.";
}

void TestExcelImport::grenzen() {
    QFETCH(QString, art);
    QFETCH(QString, fehler);

    // Builds a workbook with the given numbers of value rows on the read sheet and on the
    // read-write sheet.
    const auto mappe = [](int lesen, int schreiben) {
        return XlsxTest::mappenEintraege({blatt(kBlattLesen, kLeseSpalten, lesen),
                                          blatt(kBlattLesenSchreiben, kSchreibSpalten, schreiben)});
    };
    QString pfad = m_tmp.filePath(art + ".xlsx");
    XlsxTest::Eintraege e;
    // lesen1000, lesen1001 and lesen100000 take their read row count from the text after the
    // five-letter prefix. Their read-write sheet gets one row.
    if (art.startsWith(QLatin1String("lesen")))
        e = mappe(art.mid(5).toInt(), 1);
    else if (art == QLatin1String("schreiben1001"))
        e = mappe(1, 1001);
    else if (art == QLatin1String("fernezeile")) {
        e = mappe(1, 1);
        // Index 5 is sheet1, the read sheet, because mappenEintraege puts five package parts
        // first. Row 70000 lies past the 65536-row bound.
        QByteArray& xml = e[5].second; // sheet1
        xml.replace("</sheetData>",
                    "<row r=\"70000\"><c r=\"A70000\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                    "</sheetData>");
    } else if (art == QLatin1String("geteilteTexte")) {
        // About 17 MB of 1000-character strings, above the 16 MB bound for this part.
        e = mappe(1, 1);
        QByteArray sst = "<?xml version=\"1.0\"?><sst>";
        const QByteArray si = "<si><t>" + QByteArray(1000, 'x') + "</t></si>";
        while (sst.size() < 17 * 1024 * 1024)
            sst += si;
        XlsxTest::setze(e, "xl/sharedStrings.xml", sst + "</sst>");
    } else if (art == QLatin1String("zipbombe")) {
        // 70 MB of identical comments compress to a small entry but inflate past the 64 MB bound.
        // Reserving once avoids regrowing the buffer on every append.
        e = mappe(1, 1);
        QByteArray& xml = e[5].second;
        QByteArray kommentar = "<!--" + QByteArray(1000, ' ') + "-->";
        QByteArray viele;
        viele.reserve(70 * 1024 * 1024 + 2048);
        while (viele.size() < 70 * 1024 * 1024)
            viele += kommentar;
        xml.replace("</sheetData>", viele + "</sheetData>");
    } else if (art == QLatin1String("csv100000")) {
        // The text-file cases switch pfad to .csv and leave e empty, so no zip is written for
        // them.
        pfad = m_tmp.filePath(art + ".csv");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kLeseSpalten.join(';').toUtf8() + "\r\n");
        // Each line carries a Kennung W<n>, so every line counts toward the 1000-row bound.
        for (int n = 1; n <= 100000; ++n)
            f.write(QStringLiteral("%1;%1;1;Wert %1;int16;;;;;;;;W%1;\r\n").arg(n).toUtf8());
    } else if (art == QLatin1String("csvLeerzeilen")) {
        pfad = m_tmp.filePath(art + ".csv");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kLeseSpalten.join(';').toUtf8() + "\r\n1;;;Modul;;;;;;;;;;\r\n");
        f.write(QByteArray(70000, '\n') + "2;0;1;Wert;int16;;;;;;;;W1;\n");
    }
    if (!e.isEmpty())
        QVERIFY(XlsxTest::schreibeZip(pfad, e));

    TKatalogTabelle lesen, schreiben;
    // A failed load must leave the rows of basis.xlsx in lesen.
    LoadModbusSheets(fixture("basis.xlsx"), &lesen, &schreiben);
    const QStringList vorher = inhalt(lesen);
    const QString text = fehlerText([&] { LoadModbusSheets(pfad, &lesen, &schreiben); });
    if (fehler.isEmpty()) {
        QCOMPARE(text, QString());
        QCOMPARE(lesen.recordCount(), 1000);
        return;
    }
    QVERIFY2(text.contains(fehler), qPrintable(text));
    QCOMPARE(inhalt(lesen), vorher);
}

void TestExcelImport::mappeOhneBlaetter() {
    const QString pfad = m_tmp.filePath("ohne_blaetter.xlsx");
    // An empty sheet list still gives the five package parts, with an empty sheets element.
    QVERIFY(XlsxTest::schreibeXlsx(pfad, {}));
    TKatalogTabelle lesen, schreiben;
    const QString text = fehlerText([&] { LoadModbusSheets(pfad, &lesen, &schreiben); });
    // The message opens with the no-sheets line and still names the missing read sheet.
    QVERIFY2(text.startsWith("Keine Excel-Sheets gefunden\n"), qPrintable(text));
    QVERIFY2(text.contains("hat kein Tabellenblatt LeseRegister"), qPrintable(text));
}

void TestExcelImport::fehlendeTabellen() {
    TKatalogTabelle t;
    const QString datei = fixture("basis.xlsx");
    // Each call passes one null target and must throw exactly the listed message.
    const QList<QPair<std::function<void()>, QString>> faelle{
        {[&] { LoadModbusSheets(datei, nullptr, &t); }, "Ziel-ClientDataSets müssen gesetzt sein"},
        {[&] { LoadModbusSheets(datei, &t, nullptr); }, "Ziel-ClientDataSets müssen gesetzt sein"},
        {[&] { LoadFromExcelOLE(datei, nullptr, &t); }, "AReadCDS ist nil"},
        {[&] { LoadFromExcelOLE(datei, &t, nullptr); }, "AReadWriteCDS ist nil"},
        {[] { SetupReadCDS(nullptr); },
         "SetupReadCDS: Ziel-TClientDataSet ist nil. Erstelle das CDS vor dem Aufruf."},
        {[] { SetupReadWriteCDS(nullptr); },
         "SetupReadWriteCDS: Ziel-TClientDataSet ist nil. Erstelle das CDS vor dem Aufruf."},
    };
    for (const auto& [aufruf, text] : faelle)
        QCOMPARE(fehlerText(aufruf), text);
}

// Parts a workbook never has: each is refused by its bound before it can cost minutes or
// gigabytes, and the tables loaded before stay as they were.
void TestExcelImport::feindlicheXlsx_data() {
    QTest::addColumn<QString>("teil");
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("fehler");
    // A DTD declaring a 4000-byte entity. Refusal must follow from the DTD itself, even when the
    // entity is only used inside an element the reader ignores.
    const QByteArray dtd =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
    QTest::newRow("DTD with an entity in an ignored element")
        << "xl/worksheets/sheet1.xml"
        << dtd + "<worksheet><sheetData/><ignoriert>&e;&e;&e;</ignoriert></worksheet>"
        << "„xl/worksheets/sheet1.xml“ enthält eine Dokumenttyp-Definition (DTD).";
    QTest::newRow("DTD in the shared strings")
        << "xl/sharedStrings.xml" << dtd + "<sst><si><t>&e;</t></si></sst>"
        << "„xl/sharedStrings.xml“ enthält eine Dokumenttyp-Definition (DTD).";
    QTest::newRow("2 MB comment in the relationships")
        << "xl/_rels/workbook.xml.rels"
        << "<?xml version=\"1.0\"?><!--" + QByteArray(2 * 1024 * 1024, 'k') + "--><Relationships/>"
        << "„xl/_rels/workbook.xml.rels“ enthält einen Text oder Kommentar über 1 MB.";
    // 1100 KB of '<' with byte 7 turned into '>'. The bound must treat the whole comment as one
    // token and not stop at characters that look like markup.
    QTest::newRow("comment hiding < and > is still one token")
        << "xl/workbook.xml"
        << "<?xml version=\"1.0\"?><!--" + QByteArray(1100 * 1024, '<').replace(7, 1, ">") +
               "--><workbook/>"
        << "„xl/workbook.xml“ enthält einen Text oder Kommentar über 1 MB.";
    // 80000 attributes of at least six bytes each, far above the 64 KB bound for one element.
    QByteArray attribute;
    for (int i = 0; i < 80000; ++i)
        attribute += " a" + QByteArray::number(i) + "=\"\"";
    QTest::newRow("80000 attributes") << "xl/worksheets/sheet1.xml"
                                      << "<worksheet" + attribute + "><sheetData/></worksheet>"
                                      << "enthält ein Element mit mehr als 64 KB Attributen.";
    // 100000 nested elements against the 64-level bound.
    QTest::newRow("deep nesting") << "xl/worksheets/sheet1.xml"
                                  << "<worksheet>" + QByteArray("<a>").repeated(100000) +
                                         QByteArray("</a>").repeated(100000) + "</worksheet>"
                                  << "ist tiefer als 64 Ebenen verschachtelt.";
    // A 20000-byte Target resolves below xl/. The message must quote only its start, and
    // feindlicheXlsx checks that through the message length.
    QTest::newRow("long target quoted short")
        << "xl/_rels/workbook.xml.rels"
        << "<Relationships><Relationship Id=\"rId1\" Target=\"" + QByteArray(20000, 'z') +
               "\"/></Relationships>"
        << "„xl/zzzzzzzz";
}

void TestExcelImport::feindlicheXlsx() {
    QFETCH(QString, teil);
    QFETCH(QByteArray, xml);
    QFETCH(QString, fehler);
    // A valid workbook with two read rows and one read-write row; setze then replaces one of its
    // parts with the hostile XML.
    XlsxTest::Eintraege e = XlsxTest::mappenEintraege(
        {blatt(kBlattLesen, kLeseSpalten, 2), blatt(kBlattLesenSchreiben, kSchreibSpalten, 1)});
    XlsxTest::setze(e, teil, xml);
    const QString pfad = m_tmp.filePath("feindlich.xlsx");
    QVERIFY(XlsxTest::schreibeZip(pfad, e));

    TKatalogTabelle lesen, schreiben;
    LoadModbusSheets(fixture("basis.xlsx"), &lesen, &schreiben);
    const QStringList vorher = inhalt(lesen);
    const QString text = fehlerText([&] { LoadModbusSheets(pfad, &lesen, &schreiben); });
    // Failure output is cut to 300 characters so that a huge quoted text cannot flood the log.
    // Every message must stay under 400 characters.
    QVERIFY2(text.contains(fehler), qPrintable(text.left(300)));
    QVERIFY2(text.size() < 400, qPrintable(QString::number(text.size())));
    QCOMPARE(inhalt(lesen), vorher);
}

// One changed byte in a stored (uncompressed) sheet would load another register address:
// the part's checksum must refuse it, also when the byte lies after the rows that are read.
void TestExcelImport::beschaedigterTeil() {
    XlsxTest::Eintraege e = XlsxTest::mappenEintraege(
        {blatt(kBlattLesen, kLeseSpalten, 2), blatt(kBlattLesenSchreiben, kSchreibSpalten, 1)});
    // An element after sheetData places a byte in sheet1 that lies outside the rows being read.
    e[5].second.replace("</worksheet>", "<ende>9</ende></worksheet>");
    const QString pfad = m_tmp.filePath("beschaedigt.xlsx");
    // Stored entries keep the XML bytes literally in the file, so they can be found and changed
    // below. The untouched file must load.
    QVERIFY(XlsxTest::schreibeZip(pfad, e, true));
    TKatalogTabelle lesen, schreiben;
    QCOMPARE(fehlerText([&] { LoadModbusSheets(pfad, &lesen, &schreiben); }), QString());

    // The first target is B3, the Adr of value row 2, just before C3. The second is the 9 in the
    // added element. Each is a one-byte change of equal length, so sizes stay intact and only the
    // checksum differs.
    for (const QByteArray& alt : {QByteArray("<v>2</v></c><c r=\"C3\""), QByteArray("9</ende>")}) {
        // Each pass starts from the unchanged file, so each copy differs by exactly one byte.
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        QByteArray neu = alt;
        // The first 2 becomes 7, or the first byte when there is no 2: <v>2</v> becomes <v>7</v>,
        // and 9</ende> becomes 7</ende>.
        neu[neu.indexOf('2') >= 0 ? neu.indexOf('2') : 0] = '7';
        const qsizetype stelle = bytes.indexOf(alt);
        QVERIFY2(stelle >= 0, alt.constData());
        const QString kopie = m_tmp.filePath("kopie.xlsx");
        QFile k(kopie);
        QVERIFY(k.open(QIODevice::WriteOnly));
        k.write(bytes.replace(stelle, alt.size(), neu));
        k.close();
        const QString text = fehlerText([&] { LoadModbusSheets(kopie, &lesen, &schreiben); });
        QVERIFY2(text.contains("„xl/worksheets/sheet1.xml“ ist beschädigt"), qPrintable(text));
    }
}

// Cells right of the last named column are never read and must not be kept; a sheet whose
// kept cells exceed what a catalogue could use is refused.
void TestExcelImport::ferneZellenKostenNichts() {
    TArbeitsblatt b(kBlattLesen, true);
    b.zeileAnfuegen(0, kLeseSpalten);
    // Rows of 200 cells with only column 199 filled, far to the right of the 14 named columns.
    QStringList fern(200);
    fern[199] = QStringLiteral("x");
    for (int z = 1; z < 1000; ++z)
        b.zeileAnfuegen(z, fern);
    QStringList nah = fern;
    nah[3] = QStringLiteral("Modul");
    // Only column 3 lies within the named columns in this last row, so its kept cells end there,
    // giving 4.
    b.zeileAnfuegen(1000, nah);
    QCOMPARE(b.zeilen().size(), 1000);
    QCOMPARE(b.zeilen().last().size(), 4);

    QStringList breit;
    // Every cell of every row is filled across kMaxSpalten columns, so the filled-cell count must
    // reach its bound while rows are appended.
    for (int s = 0; s < KatalogGrenzen::kMaxSpalten; ++s)
        breit << QStringLiteral("S%1").arg(s);
    TArbeitsblatt voll(kBlattLesen, true);
    voll.zeileAnfuegen(0, breit);
    const QString text = fehlerText([&] {
        for (int z = 1; z < KatalogGrenzen::kMaxBlattZeilen; ++z)
            voll.zeileAnfuegen(z, breit);
    });
    QVERIFY2(text.contains("enthält mehr als 1000000 gefüllte Zellen"), qPrintable(text));
}

void TestExcelImport::csvOhneKopf_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Inputs with no header line: nothing at all, the UTF-8 byte-order mark alone, NUL bytes, and
    // data rows where the header should be.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("1 MB of NUL bytes") << QByteArray(1024 * 1024, '\0');
    QTest::newRow("rows without header")
        << QByteArray("1;;;Temperaturen;;;;;;;;;;\r\n2;0;1;Aussen;int16;;;;;;;;T1;\r\n");
}

// A text file that does not name the columns is no control file: refused, and the loaded
// tables stay.
void TestExcelImport::csvOhneKopf() {
    QFETCH(QByteArray, bytes);
    const QString pfad = m_tmp.filePath("ohne_kopf.csv");
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TKatalogTabelle lesen, schreiben;
    LoadModbusSheets(fixture("basis.xlsx"), &lesen, &schreiben);
    const QStringList vorher = inhalt(lesen);
    // Only the read-write record count is compared, not its cells.
    const int schreibZeilen = schreiben.recordCount();
    const QString text = fehlerText([&] { LoadModbusSheets(pfad, &lesen, &schreiben); });
    QVERIFY2(text.contains("ist keine Steuerdatei: Ihre erste Zeile nennt nicht die Spalten"),
             qPrintable(text));
    QCOMPARE(inhalt(lesen), vorher);
    QCOMPARE(schreiben.recordCount(), schreibZeilen);
}

void TestExcelImport::langerZellTextKurzZitiert() {
    const QString pfad = m_tmp.filePath("langes_feld.csv");
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 5 MB of 'a' fill the AnzReg column, a non-integer like abc in anzreg_abc.csv. The message
    // quotes the text but must stay under 400 characters.
    f.write(kLeseSpalten.join(';').toUtf8() + "\r\n1;0;" + QByteArray(5 * 1024 * 1024, 'a') +
            ";x;int16;;;;;;;;T1;\r\n");
    f.close();
    TKatalogTabelle lesen, schreiben;
    const QString text = fehlerText([&] { LoadModbusSheets(pfad, &lesen, &schreiben); });
    QVERIFY2(text.contains("den Text „aaaa"), qPrintable(text.left(300)));
    QVERIFY2(text.size() < 400, qPrintable(QString::number(text.size())));
}

// Runs the tests with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestExcelImport)
#include "tst_excelimport.moc"

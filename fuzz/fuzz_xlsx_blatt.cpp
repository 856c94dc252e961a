// The .xlsx reader's XML: the input is one part of an otherwise good workbook. The first
// byte chooses the part (read sheet, read-write sheet, shared strings, workbook, its
// relationships), the rest is that part's XML.
#include "FuzzEinstieg.h"
#include "ZipImSpeicher.h"

#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TXlsxMappe.h"
#include "common/core/TFehler.h"

namespace {

// XML declaration put in front of every generated part.
const QByteArray kKopf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Default spreadsheet namespace on the worksheet, shared strings and workbook roots.
const QByteArray kNs = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
// Relationship prefix the workbook needs for the r:id attributes of its sheets.
const QByteArray kRelNs =
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// Common prefix of the relationship Type values; the entries append worksheet, sharedStrings or
// officeDocument to it.
const QByteArray kTyp = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Returns the six parts of a small good workbook in a fixed order: root relationships 0, workbook
// 1, workbook relationships 2, shared strings 3, sheet1 4, sheet2 5.
QList<QPair<QString, QByteArray>> guteMappe() {
    // Read sheet: header row A1 to N1 with D1 taken from shared string 0, a row 2 whose only cell
    // D2 is shared string 1, and a data row 3 mixing numeric cells with inline text.
    const QByteArray lese =
        kKopf + "<worksheet" + kNs + "><sheetData><row r=\"1\">" +
        "<c r=\"A1\" t=\"inlineStr\"><is><t>Nr</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>Adr</t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>AnzReg</t></is></c>"
        "<c r=\"D1\" t=\"s\"><v>0</v></c>"
        "<c r=\"E1\" t=\"inlineStr\"><is><t>Typ</t></is></c>"
        "<c r=\"F1\" t=\"inlineStr\"><is><t>min</t></is></c>"
        "<c r=\"G1\" t=\"inlineStr\"><is><t>max</t></is></c>"
        "<c r=\"H1\" t=\"inlineStr\"><is><t>Einh</t></is></c>"
        "<c r=\"I1\" t=\"inlineStr\"><is><t>Skal</t></is></c>"
        "<c r=\"J1\" t=\"inlineStr\"><is><t>Bem1</t></is></c>"
        "<c r=\"K1\" t=\"inlineStr\"><is><t>Bem2</t></is></c>"
        "<c r=\"L1\" t=\"inlineStr\"><is><t>abVersion</t></is></c>"
        "<c r=\"M1\" t=\"inlineStr\"><is><t>Kennung</t></is></c>"
        "<c r=\"N1\" t=\"inlineStr\"><is><t>Formel</t></is></c></row>"
        "<row r=\"2\"><c r=\"D2\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\"><v>7</v></c><c r=\"C3\"><v>1</v></c>"
        "<c r=\"D3\" t=\"inlineStr\"><is><t>Wert</t></is></c>"
        "<c r=\"E3\" t=\"inlineStr\"><is><t>int16</t></is></c><c r=\"I3\"><v>0.1</v></c>"
        "<c r=\"M3\" t=\"inlineStr\"><is><t>W1</t></is></c></row></sheetData></worksheet>";
    // Read-write sheet: eleven header columns A1 to K1 with C1 from shared string 0, and a row 2
    // whose C2 is shared string 1; it has no data row.
    const QByteArray schreib =
        kKopf + "<worksheet" + kNs + "><sheetData><row r=\"1\">" +
        "<c r=\"A1\" t=\"inlineStr\"><is><t>Nr</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>Adr</t></is></c>"
        "<c r=\"C1\" t=\"s\"><v>0</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>Typ</t></is></c>"
        "<c r=\"E1\" t=\"inlineStr\"><is><t>min</t></is></c>"
        "<c r=\"F1\" t=\"inlineStr\"><is><t>max</t></is></c>"
        "<c r=\"G1\" t=\"inlineStr\"><is><t>Einh</t></is></c>"
        "<c r=\"H1\" t=\"inlineStr\"><is><t>Skal</t></is></c>"
        "<c r=\"I1\" t=\"inlineStr\"><is><t>Bem</t></is></c>"
        "<c r=\"J1\" t=\"inlineStr\"><is><t>abVersion</t></is></c>"
        "<c r=\"K1\" t=\"inlineStr\"><is><t>Kennung</t></is></c></row>"
        "<row r=\"2\"><c r=\"C2\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>";
    // Index 0 is a plain text; index 1 is split into two runs, so the reader must join rich-text
    // runs to get one text.
    const QByteArray texte = kKopf + "<sst" + kNs +
                             "><si><t>Bezeichnung</t></si><si><r><t>Mo</t></r><r><t>dul</t></r>"
                             "</si></sst>";
    // Names the two sheets and ties them to rId1 and rId2 of the workbook relationships.
    const QByteArray mappe = kKopf + "<workbook" + kNs + kRelNs +
                             "><sheets><sheet name=\"LeseRegister\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "<sheet name=\"LeseSchreibRegister\" sheetId=\"2\" r:id=\"rId2\"/>"
                             "</sheets></workbook>";
    // rId1 and rId2 point to the two sheet parts, rId3 to the shared strings.
    const QByteArray mappenRels =
        kKopf +
        "<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        kTyp + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
        kTyp + "worksheet\" Target=\"worksheets/sheet2.xml\"/><Relationship Id=\"rId3\" Type=\"" +
        kTyp + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    // Package root relationship pointing at xl/workbook.xml, where a reader starts.
    const QByteArray wurzel = kKopf +
                              "<Relationships "
                              "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                              "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                              kTyp +
                              "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    // The order of this list is what `teile` indexes; inserting or moving a part shifts those
    // indices.
    return {{QStringLiteral("_rels/.rels"), wurzel},
            {QStringLiteral("xl/workbook.xml"), mappe},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), mappenRels},
            {QStringLiteral("xl/sharedStrings.xml"), texte},
            {QStringLiteral("xl/worksheets/sheet1.xml"), lese},
            {QStringLiteral("xl/worksheets/sheet2.xml"), schreib}};
}

} // namespace

void velmorFuzzEinstieg(const QByteArray& daten) {
    // Built once per process and copied on every run, so each input starts from the same good
    // workbook.
    static const QList<QPair<QString, QByteArray>> gut = guteMappe();
    // Maps the first input byte to a list index; index 0, the root relationships, is never chosen.
    // Example: byte 7 gives 7 % 5 = 2, so list index 3, the shared strings, is replaced.
    static const int teile[] = {4, 5, 3, 1, 2}; // sheet1, sheet2, strings, workbook, rels
    QList<QPair<QString, QByteArray>> eintraege = gut;
    // An empty input leaves the workbook untouched; otherwise the chosen part becomes the input
    // without its selector byte, which may leave the part empty.
    if (!daten.isEmpty())
        eintraege[teile[quint8(daten[0]) % 5]].second = daten.mid(1);
    // Entries are stored, not compressed, so the fuzzed XML reaches the parser byte for byte.
    const QByteArray zip = zipImSpeicher(eintraege);
    TKatalogTabelle lesen, schreiben;
    // A TFehler from opening or loading is not caught here; the driver counts it as a refused
    // input.
    TXlsxMappe mappe(zip, QStringLiteral("fuzz.xlsx"));
    LoadFromWorkbook(mappe, &lesen, &schreiben);
}

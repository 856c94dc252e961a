/*
 * Blatt lists the sheets, mappenEintraege turns them into the named zip parts of a minimal
 * workbook, and blattXml with spaltenName writes each sheet's cells. A test may edit the returned
 * Eintraege before writing them with schreibeZip, either through setze or by index. The order of
 * parts is fixed: five package parts come first and then one part per sheet, so the first sheet is
 * always entry 5. schreibeXlsx chains both steps for an unedited file.
 */
#pragma once

// Writes small .xlsx workbooks for tests and benchmarks with libzip. Cells are QVariants: a
// QString becomes an inline string, a number a number cell, a bool a boolean cell, an invalid
// QVariant no cell at all. Extra or replaced zip entries let a test build broken workbooks.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace XlsxTest {

struct Blatt {
    QString name;
    QList<QVariantList> zeilen; // row 0 = column names
};

using Eintraege = QList<QPair<QString, QByteArray>>;

// toHtmlEscaped escapes &, <, > and double quotes before UTF-8 encoding, so names and texts cannot
// break the element or attribute around them.
inline QByteArray xmlText(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// Converts a zero-based column index to letters in bijective base 26. The loop works on spalte+1
// and takes (s-1)%26 as the next letter from the right. Example: 0 gives A and 25 gives Z. For 26,
// s=27 gives A, then s=1 gives A, so the result is AA. 701 gives ZZ.
inline QByteArray spaltenName(int spalte) {
    QByteArray name;
    for (int s = spalte + 1; s > 0; s = (s - 1) / 26)
        name.prepend(char('A' + (s - 1) % 26));
    return name;
}

inline QByteArray blattXml(const QList<QVariantList>& zeilen) {
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<sheetData>";
    for (int r = 0; r < zeilen.size(); ++r) {
        const QByteArray nr = QByteArray::number(r + 1);
        x += "<row r=\"" + nr + "\">";
        // The column index also advances past skipped cells, so an invalid value at index 1 leaves
        // B out and the next cell is still C.
        for (int c = 0; c < zeilen[r].size(); ++c) {
            const QVariant& v = zeilen[r][c];
            if (!v.isValid())
                continue;
            const QByteArray ref = spaltenName(c) + nr;
            if (v.typeId() == QMetaType::QString)
                x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                     xmlText(v.toString()) + "</t></is></c>";
            else if (v.typeId() == QMetaType::Bool)
                x += "<c r=\"" + ref + "\" t=\"b\"><v>" + (v.toBool() ? "1" : "0") + "</v></c>";
            else
                x += "<c r=\"" + ref + "\"><v>" + QByteArray::number(v.toDouble(), 'g', 17) +
                     "</v></c>";
        }
        x += "</row>";
    }
    x += "</sheetData></worksheet>";
    return x;
}

// The parts of a workbook with these sheets (sheet i in xl/worksheets/sheet<i+1>.xml).
inline Eintraege mappenEintraege(const QList<Blatt>& blaetter) {
    QByteArray typen = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    QByteArray wurzel =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    QByteArray mappe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    Eintraege e;
    // Sheet i gets sheetId and relationship id rId<i+1> both in workbook.xml and in its
    // relationships part, so the two must stay in step.
    for (int i = 0; i < blaetter.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        mappe += "<sheet name=\"" + xmlText(blaetter[i].name) + "\" sheetId=\"" + n +
                 "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        e.append(
            {QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), blattXml(blaetter[i].zeilen)});
    }
    mappe += "</sheets></workbook>";
    // rIdS cannot collide with a numbered sheet relationship.
    rels += "<Relationship Id=\"rIdS\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    // Prepending in reverse gives [Content_Types].xml, _rels/.rels, xl/workbook.xml,
    // xl/_rels/workbook.xml.rels and xl/sharedStrings.xml, then sheet1 at index 5. Tests rely on
    // that index.
    e.prepend({QStringLiteral("xl/sharedStrings.xml"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
               "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>"});
    e.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    e.prepend({QStringLiteral("xl/workbook.xml"), mappe});
    e.prepend({QStringLiteral("_rels/.rels"), wurzel});
    e.prepend({QStringLiteral("[Content_Types].xml"), typen});
    return e;
}

// Replaces an entry of the same name or adds it.
inline void setze(Eintraege& e, const QString& name, const QByteArray& inhalt) {
    // Only the first entry with that name is replaced. A new name is added after the sheets.
    for (auto& p : e) {
        if (p.first == name) {
            p.second = inhalt;
            return;
        }
    }
    e.append({name, inhalt});
}

// `gespeichert`: entries stored uncompressed, so a test can change their bytes in the file.
inline bool schreibeZip(const QString& pfad, const Eintraege& eintraege, bool gespeichert = false) {
    int fehler = 0;
    zip_t* z = zip_open(pfad.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    if (!z)
        return false;
    for (const auto& [name, inhalt] : eintraege) {
        // libzip frees the copy when the archive is written.
        void* daten = std::malloc(size_t(qMax<qsizetype>(inhalt.size(), 1)));
        std::memcpy(daten, inhalt.constData(), size_t(inhalt.size()));
        zip_source_t* q = zip_source_buffer(z, daten, zip_uint64_t(inhalt.size()), 1);
        const zip_int64_t index =
            q ? zip_file_add(z, name.toUtf8().constData(), q, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A source that was not added still belongs to the caller and is freed here.
            // zip_discard then drops the archive without writing it.
            if (q)
                zip_source_free(q);
            zip_discard(z);
            return false;
        }
        if (gespeichert)
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(z) == 0;
}

inline bool schreibeXlsx(const QString& pfad, const QList<Blatt>& blaetter) {
    return schreibeZip(pfad, mappenEintraege(blaetter));
}

// Empty strings become invalid QVariants, which blattXml writes as no cell, so an empty column
// name leaves a gap in the header row.
inline QVariantList texte(const QStringList& l) {
    QVariantList v;
    for (const QString& s : l)
        v.append(s.isEmpty() ? QVariant() : QVariant(s));
    return v;
}

} // namespace XlsxTest

/*
 * Reads the requested sheets of an .xls workbook through libfreexl into a TXlsInhalt, in two
 * passes. The first opens only the workbook info, collects every sheet name by index and adds up
 * the cells each sheet declares, refusing the file above kMaxXlsZellen before a full open would
 * allocate them. The second opens the workbook fully and, for each requested name that blattIndex
 * finds, reads its cells row by row within the catalogue's column and row limits. Each handle is
 * owned by a unique_ptr that closes it on every return path, and any refusal comes back as a
 * TXlsInhalt holding only fehler.
 */
#include "catalogue/helfer/XlsLeser.h"

#include "catalogue/core/TArbeitsblatt.h"
#include "catalogue/core/TArbeitsmappe.h"

#include <QFile>

#include <freexl.h>

#include <memory>

namespace {

struct TSchliesser {
    void operator()(const void* h) const { freexl_close(h); }
};
using THandle = std::unique_ptr<const void, TSchliesser>;

// Returns a fresh TXlsInhalt, so sheet names already gathered are dropped from a refused result.
TXlsInhalt fehler(const QString& grund) {
    TXlsInhalt i;
    i.fehler = grund;
    return i;
}

// Integers are printed as they are, doubles go through zahlAlsText, and the text, date and time
// kinds use the text the library supplies; a null text or any other kind gives an empty string,
// which the caller skips.
QString zellText(const FreeXL_CellValue& zelle) {
    switch (zelle.type) {
    case FREEXL_CELL_INT:
        return QString::number(zelle.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return zahlAlsText(zelle.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return zelle.value.text_value ? QString::fromUtf8(zelle.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

TXlsInhalt LiesXlsDatei(const QString& pfad, const QStringList& blaetter) {
    const QByteArray name = QFile::encodeName(pfad);
    TXlsInhalt inhalt;

    // First the sheets and what they declare, without their cells.
    {
        const void* h = nullptr;
        const int rc = freexl_open_info(name.constData(), &h);
        // The handle is wrapped before rc is checked, so the early return below closes it too.
        THandle info(h);
        if (rc != FREEXL_OK)
            return fehler(QStringLiteral("Das Format wird nicht erkannt (Fehler %1).").arg(rc));
        unsigned int anzahl = 0;
        // If the count cannot be read it is taken as zero, so no names are listed and no cells are
        // counted.
        if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &anzahl) != FREEXL_OK)
            anzahl = 0;
        long long zellen = 0;
        // Every index up to 4096 appends one entry, with an empty name if its name can't be read,
        // so position i in blattNamen stays sheet i for blattIndex.
        for (unsigned int i = 0; i < anzahl && i < 4096; ++i) {
            const char* n = nullptr;
            inhalt.blattNamen.append(freexl_get_worksheet_name(h, unsigned(i), &n) == FREEXL_OK && n
                                         ? QString::fromUtf8(n)
                                         : QString());
            unsigned int zeilen = 0;
            unsigned short spalten = 0;
            if (freexl_select_active_worksheet(h, unsigned(i)) == FREEXL_OK &&
                freexl_worksheet_dimensions(h, &zeilen, &spalten) == FREEXL_OK)
                zellen += (long long)zeilen * spalten;
        }
        if (zellen > kMaxXlsZellen)
            return fehler(QStringLiteral("Die Tabellenblätter geben %1 Zellen an; eine "
                                         "Steuerdatei hat höchstens %2.")
                              .arg(zellen)
                              .arg(kMaxXlsZellen));
    }

    const void* h = nullptr;
    const int rc = freexl_open(name.constData(), &h);
    THandle mappe(h);
    if (rc != FREEXL_OK)
        return fehler(QStringLiteral("Das Format wird nicht erkannt (Fehler %1).").arg(rc));
    for (const QString& gesucht : blaetter) {
        // A requested name that no sheet carries is skipped, so the result simply lacks that
        // sheet.
        const int index = blattIndex(inhalt.blattNamen, gesucht);
        if (index < 0)
            continue;
        unsigned int zeilen = 0;
        unsigned short spalten = 0;
        if (freexl_select_active_worksheet(h, unsigned(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(h, &zeilen, &spalten) != FREEXL_OK)
            return fehler(
                QStringLiteral("Das Tabellenblatt %1 lässt sich nicht lesen.").arg(gesucht));
        TXlsBlatt blatt{gesucht, {}};
        const int nSpalten = qMin(int(spalten), KatalogGrenzen::kMaxSpalten);
        // Reads at most one row beyond kMaxBlattZeilen, so a longer sheet yields more rows than
        // the limit instead of being cut off exactly at it.
        const unsigned int nZeilen = qMin(zeilen, unsigned(KatalogGrenzen::kMaxBlattZeilen) + 1);
        for (unsigned int z = 0; z < nZeilen; ++z) {
            QStringList zellen;
            for (int s = 0; s < nSpalten; ++s) {
                FreeXL_CellValue zelle;
                if (freexl_get_cell_value(h, z, static_cast<unsigned short>(s), &zelle) !=
                    FREEXL_OK)
                    continue;
                const QString text = zellText(zelle);
                if (text.isEmpty())
                    continue;
                // The list grows only up to the last filled column, and gaps stay empty. For
                // example, text in columns 0 and 3 gives four entries, the middle two empty.
                if (zellen.size() <= s)
                    zellen.resize(s + 1);
                zellen[s] = text.left(32767); // the longest text a cell can hold
            }
            // Rows without any text are left out; the zero-based row number z is kept with each
            // row, so positions survive the gaps.
            if (!zellen.isEmpty())
                blatt.zeilen.append(TXlsZeile{int(z), zellen});
        }
        inhalt.blaetter.append(blatt);
    }
    return inhalt;
}

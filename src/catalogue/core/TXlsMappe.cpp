#include "catalogue/core/TXlsMappe.h"

#include "common/core/TFehler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {
QString meldungKeineMappe(const QString& dateiName, const QString& grund) {
    return QStringLiteral("Die Datei „%1“ ist keine lesbare Excel-Arbeitsmappe (.xls). %2")
        .arg(QDir::toNativeSeparators(dateiName), grund);
}
} // namespace

TXlsMappe::TXlsMappe(const QString& dateiName) : m_dateiName(dateiName) {
    const QFileInfo info(dateiName);
    if (!info.isFile())
        throw TFehler(QStringLiteral("Die Datei „%1“ wurde nicht gefunden.")
                          .arg(QDir::toNativeSeparators(dateiName)));
    // The library reads every cell of the workbook into memory when it opens it.
    if (info.size() > KatalogGrenzen::kMaxDateiBytes)
        throw TFehler(
            meldungKeineMappe(dateiName, QStringLiteral("Die Datei ist größer als %1 MB.")
                                             .arg(KatalogGrenzen::kMaxDateiBytes / (1024 * 1024))));
    const int rc = freexl_open(QFile::encodeName(dateiName).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        throw TFehler(meldungKeineMappe(
            dateiName, QStringLiteral("Das Format wird nicht erkannt (Fehler %1).").arg(rc)));
    }
    unsigned int anzahl = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &anzahl) != FREEXL_OK)
        anzahl = 0;
    for (unsigned int i = 0; i < anzahl; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, unsigned(i), &name) == FREEXL_OK && name)
            m_blattNamen.append(QString::fromUtf8(name));
        else
            m_blattNamen.append(QString());
    }
}

TXlsMappe::~TXlsMappe() {
    if (m_handle)
        freexl_close(m_handle);
}

void TXlsMappe::liesBlatt(const QString& name, TArbeitsblatt& blatt) {
    const int index = blattIndex(m_blattNamen, name);
    if (index < 0)
        throw TFehler(meldungBlattFehlt(m_dateiName, name));
    unsigned int zeilen = 0;
    unsigned short spalten = 0;
    if (freexl_select_active_worksheet(m_handle, unsigned(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(m_handle, &zeilen, &spalten) != FREEXL_OK)
        throw TFehler(meldungKeineMappe(
            m_dateiName, QStringLiteral("Das Tabellenblatt %1 lässt sich nicht lesen.").arg(name)));
    const int nSpalten = qMin(int(spalten), KatalogGrenzen::kMaxSpalten);
    for (unsigned int z = 0; z < zeilen; ++z) {
        QStringList zellen;
        for (int s = 0; s < nSpalten; ++s) {
            FreeXL_CellValue zelle;
            QString text;
            if (freexl_get_cell_value(m_handle, z, static_cast<unsigned short>(s), &zelle) ==
                FREEXL_OK) {
                switch (zelle.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(zelle.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = zahlAlsText(zelle.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (zelle.value.text_value)
                        text = QString::fromUtf8(zelle.value.text_value);
                    break;
                default:
                    break;
                }
            }
            if (!text.isEmpty()) {
                if (zellen.size() <= s)
                    zellen.resize(s + 1);
                zellen[s] = text;
            }
        }
        blatt.zeileAnfuegen(int(qMin(z, unsigned(KatalogGrenzen::kMaxBlattZeilen))),
                            std::move(zellen));
    }
}

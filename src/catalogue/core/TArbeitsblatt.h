#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Bounds of a control file. A real catalogue has at most 1000 data rows per sheet; the other
// bounds keep a broken or hostile file from exhausting memory before that limit is seen.
namespace KatalogGrenzen {
constexpr int kMaxDatenZeilen = 1000;
constexpr int kMaxModule = 30;
constexpr int kMaxBlattZeilen = 65536; // rows of a sheet, header included (the .xls limit)
constexpr int kMaxSpalten = 256;       // cells beyond this column are ignored
constexpr qint64 kMaxXmlBytes = 64LL * 1024 * 1024;           // one inflated sheet part
constexpr qint64 kMaxGeteilteTexteBytes = 16LL * 1024 * 1024; // inflated shared strings
constexpr qint64 kMaxDateiBytes = 64LL * 1024 * 1024;         // .xls and .csv files
// Cells kept of one sheet (trailing empty cells of a row not counted): far more than 1000
// data rows need, few enough that a sheet full of far-away cells cannot exhaust memory.
constexpr qint64 kMaxZellen = 1'000'000;
} // namespace KatalogGrenzen

// One worksheet as the import sees it: the first row gives the column names, every later row
// is a record of texts. Rows are handed in one by one so that the data-row limit refuses a
// huge sheet while it is read, not after.
class TArbeitsblatt {
public:
    // `formelZaehlt`: on the read sheet a row with a Formel is a data row as well.
    TArbeitsblatt(QString name, bool formelZaehlt);

    // zeilenNr: 0-based row of the sheet (0 = column names), ascending; gaps are empty rows.
    // Throws TFehler when a limit is exceeded.
    void zeileAnfuegen(int zeilenNr, QStringList zellen);

    const QString& name() const { return m_name; }
    const QStringList& spalten() const { return m_spalten; }
    const QList<QStringList>& zeilen() const { return m_zeilen; }
    int spalte(const QString& name) const; // -1 if the sheet has no such column

private:
    QString m_name;
    bool m_formelZaehlt;
    QStringList m_spalten;
    QList<QStringList> m_zeilen;
    int m_naechsteZeile = 0;
    int m_kennung = -1;
    int m_formel = -1;
    int m_datenZeilen = 0;
    qint64 m_zellen = 0;
};

// Text of a number cell: shortest decimal text with the German decimal comma (0.1 -> "0,1").
QString zahlAlsText(double wert);

// Message when a sheet holds more data rows than the catalogue can take. `zeile` counts the
// table rows from 1 (the first row below the column names is 1).
QString meldungZuVieleDatenZeilen(const QString& blatt, int zeile, bool formelZaehlt);

/*
 * Collects one worksheet row by row. Row 0 becomes the column names, and each later row is kept as
 * a list of texts, with skipped rows filled in as empty ones. The limits on rows, columns, cells
 * and data rows are enforced as each row arrives. The file also turns a number cell into German
 * text and builds the message for too many data rows.
 */
#include "catalogue/core/TArbeitsblatt.h"

#include "common/core/TFehler.h"

#include <QLocale>

#include <cmath>

TArbeitsblatt::TArbeitsblatt(QString name, bool formelZaehlt)
    : m_name(std::move(name)), m_formelZaehlt(formelZaehlt) {}

int TArbeitsblatt::spalte(const QString& name) const {
    for (int i = 0; i < m_spalten.size(); ++i) {
        // Header cells are trimmed and compared without case; when names repeat, the leftmost
        // column wins.
        if (m_spalten[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TArbeitsblatt::zeileAnfuegen(int zeilenNr, QStringList zellen) {
    // m_naechsteZeile starts at 0, so the header may come first; after that, row numbers must
    // strictly ascend.
    if (zeilenNr < m_naechsteZeile)
        throw TFehler(QStringLiteral("Das Tabellenblatt %1 ist beschädigt: Zeile %2 kommt "
                                     "mehrfach oder in falscher Reihenfolge vor.")
                          .arg(m_name)
                          .arg(zeilenNr + 1));
    while (!zellen.isEmpty() && zellen.constLast().isEmpty())
        zellen.removeLast();
    // Empty rows are kept only when something follows them, so formatting that reaches far
    // down a sheet costs nothing.
    if (zellen.isEmpty())
        return;
    if (zeilenNr >= KatalogGrenzen::kMaxBlattZeilen)
        throw TFehler(QStringLiteral("Das Tabellenblatt %1 hat mehr als %2 Zeilen. Eine "
                                     "Steuerdatei hat höchstens %3 Zeilen mit Kennung oder "
                                     "Formel.")
                          .arg(m_name)
                          .arg(KatalogGrenzen::kMaxBlattZeilen)
                          .arg(KatalogGrenzen::kMaxDatenZeilen));
    if (zellen.size() > KatalogGrenzen::kMaxSpalten)
        zellen.resize(KatalogGrenzen::kMaxSpalten);
    // A cell right of the last named column belongs to no column: it is never read.
    if (zeilenNr > 0 && zellen.size() > m_spalten.size()) {
        zellen.resize(m_spalten.size());
        while (!zellen.isEmpty() && zellen.constLast().isEmpty())
            zellen.removeLast();
        if (zellen.isEmpty())
            return;
    }
    // Cells are counted after trimming and truncation.
    m_zellen += zellen.size();
    if (m_zellen > KatalogGrenzen::kMaxZellen)
        throw TFehler(QStringLiteral("Das Tabellenblatt %1 enthält mehr als %2 gefüllte Zellen "
                                     "(Zeile %3) und ist keine Steuerdatei.")
                          .arg(m_name)
                          .arg(KatalogGrenzen::kMaxZellen)
                          .arg(zeilenNr + 1));

    if (zeilenNr == 0) {
        m_spalten = std::move(zellen);
        m_naechsteZeile = 1;
        m_kennung = spalte(QStringLiteral("Kennung"));
        m_formel = m_formelZaehlt ? spalte(QStringLiteral("Formel")) : -1;
        return;
    }
    // Gap rows keep m_zeilen[i-1] equal to sheet row i. For example, after the header and row 1,
    // handing in row 3 appends an empty list for row 2 first.
    while (m_naechsteZeile < zeilenNr) {
        if (m_naechsteZeile > 0)
            m_zeilen.append(QStringList());
        ++m_naechsteZeile;
    }
    const auto gefuellt = [&zellen](int i) {
        return i >= 0 && i < zellen.size() && !zellen[i].isEmpty();
    };
    // The limit is checked before the row is stored, so the 1001st data row throws.
    if (gefuellt(m_kennung) || gefuellt(m_formel)) {
        if (++m_datenZeilen > KatalogGrenzen::kMaxDatenZeilen)
            throw TFehler(meldungZuVieleDatenZeilen(m_name, zeilenNr, m_formelZaehlt));
    }
    m_zeilen.append(std::move(zellen));
    m_naechsteZeile = zeilenNr + 1;
}

// A non-finite value gives an empty text, and zero (including -0) gives "0". Values from 1e-5 up
// to below 1e15 use shortest fixed notation, and all others use shortest exponent notation. For
// example, 1234.5 gives "1234,5" and 2.5e20 gives "2,5E+20".
QString zahlAlsText(double wert) {
    if (!std::isfinite(wert))
        return QString();
    if (wert == 0)
        return QStringLiteral("0");
    const double betrag = std::fabs(wert);
    QString text;
    if (betrag >= 1e-5 && betrag < 1e15)
        text = QString::number(wert, 'f', QLocale::FloatingPointShortest);
    else
        text = QString::number(wert, 'E', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString meldungZuVieleDatenZeilen(const QString& blatt, int zeile, bool formelZaehlt) {
    // The row is inserted as given; zeileAnfuegen passes its 0-based row number, which counts the
    // first row below the header as 1.
    return QStringLiteral("Das Tabellenblatt %1 hat zu viele Datenzeilen (Zeile %2): erlaubt "
                          "sind höchstens %3 Zeilen mit %4.")
        .arg(blatt)
        .arg(zeile)
        .arg(KatalogGrenzen::kMaxDatenZeilen)
        .arg(formelZaehlt ? QStringLiteral("Kennung oder Formel") : QStringLiteral("Kennung"));
}

/*
 * Keeps the catalogue rows as lists of QVariant, one value per defined column, with an int for
 * Ganzzahl columns and a text otherwise; readers convert on the way out. The cursor index is what
 * first, next and eof move and what text, ganzzahl, append and setFeld work on; textAt reads any
 * row by index without it.
 */
#include "catalogue/core/TKatalogTabelle.h"

#include "common/core/TFehler.h"

namespace {
// Integer value of a text the way the catalogue columns take it: an optional sign and digits,
// surrounding blanks allowed; anything else (or out of range) is 0.
int ganzzahlAusText(const QString& text) {
    bool ok = false;
    const int wert = text.trimmed().toInt(&ok, 10);
    return ok ? wert : 0;
}
} // namespace

void TKatalogTabelle::setFeldDefs(const QList<TFeldDef>& defs) {
    m_defs = defs;
    // Closing drops the rows, so no row keeps a value count that differs from the new definitions.
    schliessen();
}

void TKatalogTabelle::erzeugeLeer() {
    m_zeilen.clear();
    m_cursor = 0;
    m_offen = true;
}

void TKatalogTabelle::schliessen() {
    m_zeilen.clear();
    m_cursor = 0;
    m_offen = false;
}

int TKatalogTabelle::feldIndex(const QString& name) const {
    for (int i = 0; i < m_defs.size(); ++i) {
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TKatalogTabelle::first() {
    m_cursor = 0;
}

void TKatalogTabelle::next() {
    // Stops one past the last row, so eof stays true and a further next changes nothing.
    if (m_cursor < m_zeilen.size())
        ++m_cursor;
}

bool TKatalogTabelle::eof() const {
    return m_cursor >= m_zeilen.size();
}

QString TKatalogTabelle::text(const QString& feld) const {
    return textAt(m_cursor, feld);
}

int TKatalogTabelle::ganzzahl(const QString& feld) const {
    const int spalte = feldIndex(feld);
    if (spalte < 0 || m_cursor < 0 || m_cursor >= m_zeilen.size())
        return 0;
    const QVariant& wert = m_zeilen[m_cursor][spalte];
    return m_defs[spalte].typ == TFeldTyp::Ganzzahl ? wert.toInt()
                                                    : ganzzahlAusText(wert.toString());
}

void TKatalogTabelle::append() {
    if (!m_offen)
        throw TFehler(QStringLiteral("Die Tabelle ist nicht geöffnet."));
    QList<QVariant> zeile;
    zeile.reserve(m_defs.size());
    // Each new row gets exactly one default per column, which setFeld and textAt index into.
    for (const TFeldDef& def : m_defs)
        zeile.append(def.typ == TFeldTyp::Ganzzahl ? QVariant(0) : QVariant(QString()));
    m_zeilen.append(std::move(zeile));
    m_cursor = int(m_zeilen.size()) - 1;
}

void TKatalogTabelle::setFeld(int index, const QVariant& wert) {
    if (index < 0 || index >= m_defs.size())
        throw TFehler(QStringLiteral("Feld Nr. %1 gibt es in der Tabelle nicht.").arg(index));
    if (m_cursor < 0 || m_cursor >= m_zeilen.size())
        throw TFehler(QStringLiteral("Die Tabelle steht auf keinem Datensatz."));
    const TFeldDef& def = m_defs[index];
    QVariant& ziel = m_zeilen[m_cursor][index];
    if (def.typ == TFeldTyp::Ganzzahl) {
        // An int is stored as it is; anything else goes through its text: "12" gives 12, "abc"
        // gives 0, and a double 3.7 becomes "3.7" and so 0.
        ziel = (wert.typeId() == QMetaType::Int) ? wert.toInt() : ganzzahlAusText(wert.toString());
        return;
    }
    QString text = wert.toString();
    // Only Text columns with a positive size are cut: size 10 keeps the first 10 of 12 characters;
    // LangText is never cut.
    if (def.typ == TFeldTyp::Text && def.groesse > 0 && text.size() > def.groesse)
        text.truncate(def.groesse);
    ziel = text;
}

void TKatalogTabelle::setFeld(const QString& feld, const QVariant& wert) {
    const int index = feldIndex(feld);
    if (index < 0)
        throw TFehler(QStringLiteral("Feld „%1“ gibt es in der Tabelle nicht.").arg(feld));
    setFeld(index, wert);
}

QString TKatalogTabelle::textAt(int zeile, int spalte) const {
    if (zeile < 0 || zeile >= m_zeilen.size() || spalte < 0 || spalte >= m_defs.size())
        return QString();
    const QVariant& wert = m_zeilen[zeile][spalte];
    // An int column is shown in decimal, so even a fresh row reads "0", never an empty text.
    return m_defs[spalte].typ == TFeldTyp::Ganzzahl ? QString::number(wert.toInt())
                                                    : wert.toString();
}

QString TKatalogTabelle::textAt(int zeile, const QString& feld) const {
    return textAt(zeile, feldIndex(feld));
}

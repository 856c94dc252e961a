#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Kinds of columns of a catalogue table.
enum class TFeldTyp { Ganzzahl, Text, LangText };

struct TFeldDef {
    QString name;
    TFeldTyp typ = TFeldTyp::Text;
    int groesse = 0; // maximum characters of a Text column (longer texts are cut); 0 = unlimited
};

// Small in-memory table with named, typed columns and one cursor, as the catalogue
// tables cdsRead and cdsReadWrite need it. Cursor users (import, load checks, screen
// builder) run on the UI thread; the poll worker reads rows by index through a snapshot
// and never moves the cursor.
class TKatalogTabelle {
public:
    // Structure
    void setFeldDefs(const QList<TFeldDef>& defs); // closes the table and drops all rows
    const QList<TFeldDef>& feldDefs() const { return m_defs; }
    bool hatFeldDefs() const { return !m_defs.isEmpty(); }
    void erzeugeLeer(); // open, no rows
    void schliessen();  // closed, rows dropped, definitions kept
    bool istOffen() const { return m_offen; }
    int feldIndex(const QString& name) const; // -1 if unknown (case-insensitive)

    // Cursor
    void first();
    void next();
    bool eof() const;
    int recNo() const { return m_cursor; } // 0-based
    int recordCount() const { return int(m_zeilen.size()); }
    QString text(const QString& feld) const;       // current row, "" for unknown column
    int ganzzahl(const QString& feld) const;       // current row, 0 for unknown column
    void append();                                 // new empty row at the end, cursor on it
    void setFeld(int index, const QVariant& wert); // text cut to the column size; ints converted
    void setFeld(const QString& feld, const QVariant& wert);
    void post() {} // rows are stored at once; kept for the callers

    // Index access without the cursor
    QString textAt(int zeile, int spalte) const;
    QString textAt(int zeile, const QString& feld) const;

private:
    QList<TFeldDef> m_defs;
    QList<QList<QVariant>> m_zeilen;
    int m_cursor = 0;
    bool m_offen = false;
};

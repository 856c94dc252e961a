#pragma once

#include <QHash>
#include <QList>
#include <QString>

class TKatalogTabelle;

// One catalogue row as the poll pass needs it: plain values, no cursor, so the worker can
// walk it while the UI thread does what it likes with the tables.
struct TAbfrageZeile {
    enum class Art { Modulkopf, Wert, Berechnet, Sonstige };
    Art art = Art::Sonstige;
    int zeilenNr = 0; // 1-based number among the data rows of its table; 0 for the others
    int modulNr = 0;  // module the row belongs to (0 before the first header)
    QString kennung, bezeichnung, typ, skal, einh, formel;
    QString min, max;
    QString bem1, bem2; // read rows: Bem1, Bem2; read-write rows: Bem in bem1
    int adr = -1;       // -1: Adr is no register address (such rows are not read)
    int anzReg = 0;
};

// The two catalogue tables in table order, taken once per load. Row numbering is the one the
// measurement screen uses: data rows counted from 1 per table.
struct TAbfragePlan {
    QList<TAbfrageZeile> lese;
    QList<TAbfrageZeile> schreib;
    int anzLese = 0;
    int anzSchreib = 0;
    // Kennung -> index into `schreib`, so a write never walks a cursor.
    QHash<QString, int> schreibIndex;

    static TAbfragePlan ausTabellen(const TKatalogTabelle& cdsRead,
                                    const TKatalogTabelle& cdsReadWrite);
    const TAbfrageZeile* schreibZeile(const QString& kennung) const;
};

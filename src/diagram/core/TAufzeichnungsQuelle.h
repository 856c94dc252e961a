#pragma once

#include <QList>
#include <QString>
#include <optional>

class TDiagrammManager;

// A measurement row chosen for recording, as a series is built from it.
struct TAufzeichnungsZeile {
    int tabelle = 1; // 1 = read row, 2 = read-write row
    int zeile = 0;
    QString kennung;
    QString bez;
    QString einh;
    QString bem;
    int farbe = 0; // 0x00BBGGRR
    bool dual = false;
    QString min;
    QString max; // normalised by the building, written back by the source
    double schnitt = 0;
};

// The current text of a recorded row's value field.
struct TZeilenWert {
    int tabelle = 1;
    int zeile = 0;
    QString text;
};

// What the diagram needs of the measurement rows. The measurement screen implements it;
// tests can give rows of their own.
class TAufzeichnungsQuelle {
public:
    virtual ~TAufzeichnungsQuelle() = default;
    // Number of rows selected for recording (both tables).
    virtual int anzahlAusgewaehlt() const = 0;
    // The selected rows that have a value field: read rows, then read-write rows, in row
    // order.
    virtual QList<TAufzeichnungsZeile> ausgewaehlteZeilen() const = 0;
    // What the selected rows show now, in the same order.
    virtual QList<TZeilenWert> aktuelleWerte() const = 0;

    // For the diagram files. Colour index of the last read row with this designation, or -1.
    virtual int farbIndexFuer(const QString& bez) const {
        Q_UNUSED(bez);
        return -1;
    }
    // Unchecks every read row (as a click does) before a file is loaded.
    virtual void leseZeilenAbwaehlen() {}
    // Marks the first read row with this designation for recording (box checked without its
    // handler, colour entry `farbIndex` when the list has it) and gives its data with the
    // limits as the row holds them; nullopt when no read row has the designation.
    virtual std::optional<TAufzeichnungsZeile> leseZeileUebernehmen(const QString& bez,
                                                                    int farbIndex) {
        Q_UNUSED(bez);
        Q_UNUSED(farbIndex);
        return std::nullopt;
    }
};

namespace Velmor {
// Clears the store and builds one series per selected row.
void reihenAusZeilenAufbauen(TDiagrammManager& manager, TAufzeichnungsQuelle& quelle);
// Feeds the current value of every selected row into its series (0 for a text that is no
// number); nothing while recording is off.
void messwerteZufuehren(TDiagrammManager& manager, const TAufzeichnungsQuelle& quelle);
} // namespace Velmor

#pragma once

#include "orders/core/TAuftragData.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The order file: UTF-8 with byte-order mark, one order per line ending CR LF, the 18 fields
// of TAuftragData joined by ";".
struct TAuftragsDateiInhalt {
    QList<TAuftragData> auftraege; // the orders up to the first bad line
    QString fehler;                // empty when every line was read
    bool abgelehnt = false;        // the whole file is refused: nothing of it is loaded
};

class TAuftragsDatei {
public:
    static QString dateiname(const QString& aktGerät) {
        return aktGerät + QStringLiteral("Aufträge.dat");
    }

    // Never throws; a bad line ends the reading with a message naming the line.
    static TAuftragsDateiInhalt ausBytes(const QByteArray& bytes);
    static QByteArray inBytes(const QList<TAuftragData>& auftraege);

    // Throws TFehler with the operator's message.
    static TAuftragsDateiInhalt lesen(const QString& pfad);
    static void schreiben(const QString& pfad, const QList<TAuftragData>& auftraege);

    static constexpr int kFelder = 18;
    // The longest text a field of an order frame holds; a longer field is refused, never cut.
    static constexpr int kMaxFeldZeichen = 1000;
    // More orders than one screen can handle: such a file is refused as a whole.
    static constexpr int kMaxAufträge = 100;
};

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
};

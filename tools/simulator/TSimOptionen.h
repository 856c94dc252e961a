#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// Everything the command line chooses for one simulator run.
struct TSimOptionen {
    QString steuerdatei;
    QString bind = QStringLiteral("127.0.0.1");
    quint16 port = 5020; // 0: the system picks a free port (printed at start)
    int unit = 1;
    bool jedeUnit = false;
    quint64 seed = 1;
    double speed = 1.0;                      // simulated seconds per real second; 0 freezes time
    QList<QPair<QString, double>> festwerte; // Kennung, value in shown units
    bool verbose = false;
    int leerlaufS = 300; // a connection without a request for this long is closed

    // Faults; 0 or empty means off.
    QSet<quint16> ausnahmeAdressen;
    int ausnahmeCode = 2; // illegal data address
    int verzoegerungMs = 0;
    int trennenAlle = 0;
    int stilleNach = 0;
    int verstuemmelnAlle = 0;
    int kuerzenAlle = 0;
};

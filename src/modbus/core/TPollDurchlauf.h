#pragma once

#include "modbus/core/TAbfragePlan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

class TModbusTCPClient;

// What one row of a pass produced, as plain values for the UI thread.
struct TZeilenErgebnis {
    int tabelle = 1;  // 1 = read table (dz), 2 = read-write table (dzS)
    int zeilenNr = 0; // 1-based row number in that table
    int modulNr = 0;
    std::optional<QString> wertText; // nullopt: no new value in this pass
    QString status;                  // status line after this row
};

// Everything a pass reads that the UI thread may change meanwhile.
struct TPollKontext {
    std::atomic<bool>* FAppClosing = nullptr; // stop flag, checked before every row
    std::atomic<int>* unitId = nullptr;       // slave field as a number (1 when no integer)
};

// One poll pass over the plan: every value row of the read table (FC 4) and then of the
// read-write table (FC 3), one request per row, in table order. Runs on the poll worker or,
// for the first pass, on the UI thread. Touches no widget: results go to `senke` in row order.
class TPollDurchlauf {
public:
    using Senke = std::function<void(const TZeilenErgebnis&)>;

    enum class Ende { Vollstaendig, Gestoppt, Abgebrochen };

    // `angezeigt` holds the texts the read rows show now (Kennung -> text), so computed rows
    // can use operands that stand after them in the table.
    TPollDurchlauf(const TAbfragePlan& plan, TModbusTCPClient& client, TPollKontext kontext,
                   QHash<QString, QString> angezeigt);

    // WerteEinlesen(1) or WerteEinlesen(2).
    Ende WerteEinlesen(int sheet, const Senke& senke);
    // Both tables; stops early when the first ends early.
    Ende beideTabellen(const Senke& senke);

    // Text of the failure that ended the pass (Abgebrochen).
    const QString& abbruchText() const { return m_abbruchText; }
    const QHash<QString, QString>& angezeigt() const { return m_angezeigt; }

    static constexpr const char* kKeineFehler = "Keine Fehlermeldungen";

private:
    bool gestoppt() const;
    // The unit id for the next request; nullopt (and the reason in abbruchText) above 255.
    std::optional<quint8> unitId();
    Ende leseTabelle(const Senke& senke);
    Ende schreibTabelle(const Senke& senke);

    const TAbfragePlan& m_plan;
    TModbusTCPClient& m_client;
    TPollKontext m_kontext;
    QHash<QString, QString> m_angezeigt;
    QString m_abbruchText;
};

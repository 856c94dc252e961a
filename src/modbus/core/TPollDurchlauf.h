#pragma once

#include "modbus/core/TAbfragePlan.h"
#include "modbus/core/TModbusTCPClient.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

struct TBündelPlan;
class TBündelZustand;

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
    // The operator has connected: a lost link is re-opened by the pass (one attempt).
    std::atomic<bool>* wiederVerbinden = nullptr;
    // Grouped reading: both set, or both null (one request per row).
    const TBündelPlan* bündel = nullptr;
    TBündelZustand* bündelZustand = nullptr;
};

// One poll pass over the plan: every value row of the read table (FC 4) and then of the
// read-write table (FC 3), in table order, one request per row or, with grouped reading, one
// request per bundle of rows (sent when the bundle's first row in table order is due; each
// row is decoded from its slice of the answer when its turn comes). A bundle the device
// refuses with a Modbus exception is read row by row for the rest of the connection. Runs on the
// poll worker or, for the first pass, on the UI thread. Touches no widget: results go to `senke` in
// row order.
//
// A device that is gone must not cost one time-out per row: after two time-outs in a row,
// or once the link is lost and its one re-open in this pass has failed, every further row
// of the pass fails at once with the same "Lesefehler: " text. The next pass tries again.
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
    static constexpr int kTimeoutsBisAufgabe = 2;

private:
    bool gestoppt() const;
    // The unit id for the next request; nullopt (and the reason in abbruchText) above 255.
    std::optional<quint8> unitId();
    Ende leseTabelle(const Senke& senke);
    Ende schreibTabelle(const Senke& senke);
    // What one request brought: the registers, or the failure text.
    struct TAntwort {
        TRegisterListe regs;
        std::optional<QString> fehler;
        bool ausnahme = false; // the device refused the request with a Modbus exception
    };
    // One request through `lesen`, with the bookkeeping of time-outs and a lost link.
    template <typename Lesen> TAntwort frage(Lesen lesen);
    // One value row of table `tabelle` (index `index` in its list): from its bundle's answer
    // or by its own request through `lesen(unit, start, anzahl)`; `text` turns the row's
    // registers into its text.
    template <typename Lesen, typename Text>
    TZeilenErgebnis frageZeile(int tabelle, int index, const TAbfrageZeile& z, int anzReg,
                               quint8 unit, Lesen lesen, Text text);
    int bündelVon(int tabelle, int index) const;
    void oeffneVerloreneVerbindung();

    const TAbfragePlan& m_plan;
    TModbusTCPClient& m_client;
    TPollKontext m_kontext;
    QHash<QString, QString> m_angezeigt;
    QString m_abbruchText;
    bool m_verbindungGeprueft = false;
    int m_timeoutsInFolge = 0;
    std::optional<QString> m_aufgegeben;    // set: the rest of the pass fails with this text
    QHash<int, TAntwort> m_bündelAntworten; // bundles read in this pass
};

/*
 * Runs one poll pass. leseTabelle walks the read table with input-register reads and also
 * evaluates computed rows from the texts collected so far; schreibTabelle then walks the
 * read-write table with holding-register reads. Each value row goes through frageZeile, which
 * checks the link once per pass and then either uses its bundle's answer (fetched once) or sends
 * its own request. Every request runs through frage, which counts time-outs in a row and sets
 * m_aufgegeben so the rest of the pass fails fast. Results reach the sink row by row, and
 * m_angezeigt carries shown texts to later formulas.
 */
#include "modbus/core/TPollDurchlauf.h"

#include "common/core/TFehler.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TRegisterBuendel.h"
#include "modbus/core/TTcpVerbindung.h"
#include "modbus/core/Wertdekodierung.h"

TPollDurchlauf::TPollDurchlauf(const TAbfragePlan& plan, TModbusTCPClient& client,
                               TPollKontext kontext, QHash<QString, QString> angezeigt)
    : m_plan(plan), m_client(client), m_kontext(kontext), m_angezeigt(std::move(angezeigt)) {}

bool TPollDurchlauf::gestoppt() const {
    // Without a stop flag the pass never stops early.
    return m_kontext.FAppClosing && m_kontext.FAppClosing->load();
}

TPollDurchlauf::Ende TPollDurchlauf::WerteEinlesen(int sheet, const Senke& senke) {
    // Any other sheet number reads nothing and counts as complete.
    if (sheet == 1)
        return leseTabelle(senke);
    if (sheet == 2)
        return schreibTabelle(senke);
    return Ende::Vollstaendig;
}

TPollDurchlauf::Ende TPollDurchlauf::beideTabellen(const Senke& senke) {
    const Ende e = leseTabelle(senke);
    if (e != Ende::Vollstaendig)
        return e;
    return schreibTabelle(senke);
}

namespace {
// The slave field as the request's unit id; above 255 no request can be made.
std::optional<quint8> unitIdAus(const TPollKontext& k) {
    // A null pointer gives unit 1; e.g. 300 or -1 gives nullopt.
    const int v = k.unitId ? k.unitId->load() : 1;
    if (v < 0 || v > 255)
        return std::nullopt;
    return quint8(v);
}

} // namespace

void TPollDurchlauf::oeffneVerloreneVerbindung() {
    // Set first so the check runs once per pass even when the re-open throws; its failure text
    // then fails every later row.
    m_verbindungGeprueft = true;
    // No attempt while connected, or while the operator has not connected (flag null or false).
    if (m_client.IsConnected() || !m_kontext.wiederVerbinden || !m_kontext.wiederVerbinden->load())
        return;
    try {
        m_client.VerbindeErneut();
    } catch (const TFehler& f) {
        m_aufgegeben = f.text();
    }
}

template <typename Lesen> TPollDurchlauf::TAntwort TPollDurchlauf::frage(Lesen lesen) {
    TAntwort a;
    try {
        a.regs = lesen();
        m_timeoutsInFolge = 0;
    } catch (const TSocketFehler& f) {
        a.fehler = f.text();
        // Only socket time-outs are counted: with kTimeoutsBisAufgabe 2, time-out, time-out gives
        // up on the second, while time-out, success, time-out leaves the count at 1. Other socket
        // failures reset the count but give up at once when the link is down.
        const bool timeout = f.art() == QLatin1String("SocketTimeoutError");
        m_timeoutsInFolge = timeout ? m_timeoutsInFolge + 1 : 0;
        if (m_timeoutsInFolge >= kTimeoutsBisAufgabe || !m_client.IsConnected())
            m_aufgegeben = f.text();
    } catch (const TFehler& f) {
        a.fehler = f.text();
        // Flagged so frageZeile can split a refused bundle instead of reporting the failure.
        a.ausnahme = dynamic_cast<const TModbusAusnahme*>(&f) != nullptr;
        m_timeoutsInFolge = 0;
        // The link is gone and the client's one re-open has failed.
        if (!m_client.IsConnected())
            m_aufgegeben = f.text();
    }
    return a;
}

int TPollDurchlauf::bündelVon(int tabelle, int index) const {
    if (!m_kontext.bündel || !m_kontext.bündelZustand)
        return -1;
    const QList<int>& zuordnung = tabelle == 1 ? m_kontext.bündel->lese : m_kontext.bündel->schreib;
    const int b = index < zuordnung.size() ? zuordnung.at(index) : -1;
    // -1 means the row asks alone: no grouping, no bundle for this row, or the bundle was split on
    // the current link. Keying the split to verbindungsNr makes a new link try the bundle again.
    if (b < 0 || m_kontext.bündelZustand->geteilt(b, m_client.verbindungsNr()))
        return -1;
    return b;
}

template <typename Lesen, typename Text>
TZeilenErgebnis TPollDurchlauf::frageZeile(int tabelle, int index, const TAbfrageZeile& z,
                                           int anzReg, quint8 unit, Lesen lesen, Text text) {
    TZeilenErgebnis e{tabelle, z.zeilenNr, z.modulNr, std::nullopt,
                      QString::fromLatin1(kKeineFehler)};
    // A negative address gives no value and the no-error status, without a request.
    if (z.adr < 0)
        return e;
    if (!m_verbindungGeprueft)
        oeffneVerloreneVerbindung();
    if (m_aufgegeben) {
        e.status = QStringLiteral("Lesefehler: ") + *m_aufgegeben;
        return e;
    }
    TRegisterListe regs;
    const int b = bündelVon(tabelle, index);
    if (b >= 0) {
        const TRegisterBündel& bündel = m_kontext.bündel->bündel.at(b);
        // Cached per pass, failures included, so later rows of the bundle reuse the answer or its
        // error.
        auto it = m_bündelAntworten.find(b);
        if (it == m_bündelAntworten.end())
            it = m_bündelAntworten.insert(
                b, frage([&] { return lesen(unit, bündel.start, bündel.anzahl); }));
        if (it->ausnahme) {
            // The device will not read across this range: from now on its rows ask alone.
            m_kontext.bündelZustand->teile(b, m_client.verbindungsNr());
            // After teile, bündelVon returns -1 for this row, so the repeated call sends the row's
            // own request; it recurses only once.
            return frageZeile(tabelle, index, z, anzReg, unit, lesen, text);
        }
        if (it->fehler) {
            e.status = QStringLiteral("Lesefehler: ") + *it->fehler;
            return e;
        }
        // The row's own registers; a device that sent fewer than asked gives what is there.
        regs = it->regs.mid(z.adr - bündel.start, anzReg);
    } else {
        TAntwort a = frage([&] { return lesen(unit, quint16(z.adr), quint16(anzReg)); });
        if (a.fehler) {
            e.status = QStringLiteral("Lesefehler: ") + *a.fehler;
            return e;
        }
        regs = std::move(a.regs);
    }
    // An empty list leaves wertText nullopt; this also keeps regs.first() in schreibTabelle from
    // running on an empty list.
    if (!regs.isEmpty())
        e.wertText = text(regs);
    return e;
}

std::optional<quint8> TPollDurchlauf::unitId() {
    const auto unit = unitIdAus(m_kontext);
    if (!unit)
        m_abbruchText = QStringLiteral("Die Slave-ID muss zwischen 0 und 255 liegen.");
    return unit;
}

TPollDurchlauf::Ende TPollDurchlauf::leseTabelle(const Senke& senke) {
    for (int i = 0; i < m_plan.lese.size(); ++i) {
        const TAbfrageZeile& z = m_plan.lese.at(i);
        // Checked before each row, so a stop takes effect between requests.
        if (gestoppt())
            return Ende::Gestoppt;
        if (z.art == TAbfrageZeile::Art::Wert) {
            const auto unit = unitId();
            if (!unit)
                return Ende::Abgebrochen;
            const TZeilenErgebnis e = frageZeile(
                1, i, z, z.anzReg, *unit,
                [this](quint8 u, quint16 adr, quint16 anzahl) {
                    return m_client.ReadInputRegisters(u, adr, anzahl);
                },
                [&](const TRegisterListe& regs) {
                    return LeseZeilenText(regs, z.anzReg, z.typ, z.skal);
                });
            if (e.wertText)
                m_angezeigt.insert(z.kennung, *e.wertText);
            senke(e);
        } else if (z.art == TAbfrageZeile::Art::Berechnet) {
            const auto operand = [this](const QString& kennung) -> std::optional<QString> {
                const auto it = m_angezeigt.constFind(kennung);
                if (it == m_angezeigt.constEnd())
                    return std::nullopt;
                return *it;
            };
            // A computed row's status is empty; an operand not in m_angezeigt reaches
            // BerechneFormel as nullopt.
            TZeilenErgebnis e{1, z.zeilenNr, z.modulNr, BerechneFormel(z.formel, operand), {}};
            if (e.wertText && !z.kennung.isEmpty())
                m_angezeigt.insert(z.kennung, *e.wertText);
            senke(e);
        }
    }
    return Ende::Vollstaendig;
}

TPollDurchlauf::Ende TPollDurchlauf::schreibTabelle(const Senke& senke) {
    for (int i = 0; i < m_plan.schreib.size(); ++i) {
        const TAbfrageZeile& z = m_plan.schreib.at(i);
        if (gestoppt())
            return Ende::Gestoppt;
        // Rows of other kinds here produce no result at all.
        if (z.art != TAbfrageZeile::Art::Wert)
            continue;
        const auto unit = unitId();
        if (!unit)
            return Ende::Abgebrochen;
        const TZeilenErgebnis e = frageZeile(
            2, i, z, 1, *unit,
            [this](quint8 u, quint16 adr, quint16 anzahl) {
                return m_client.ReadHoldingRegisters(u, adr, anzahl);
            },
            [&](const TRegisterListe& regs) { return SchreibZeilenText(regs.first(), z.skal); });
        // Checked again after the request: a result read while the stop was set is not handed on.
        if (gestoppt())
            return Ende::Gestoppt;
        senke(e);
    }
    return Ende::Vollstaendig;
}

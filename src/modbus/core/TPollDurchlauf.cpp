#include "modbus/core/TPollDurchlauf.h"

#include "common/core/TFehler.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/Wertdekodierung.h"

TPollDurchlauf::TPollDurchlauf(const TAbfragePlan& plan, TModbusTCPClient& client,
                               TPollKontext kontext, QHash<QString, QString> angezeigt)
    : m_plan(plan), m_client(client), m_kontext(kontext), m_angezeigt(std::move(angezeigt)) {}

bool TPollDurchlauf::gestoppt() const {
    return m_kontext.FAppClosing && m_kontext.FAppClosing->load();
}

TPollDurchlauf::Ende TPollDurchlauf::WerteEinlesen(int sheet, const Senke& senke) {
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
    const int v = k.unitId ? k.unitId->load() : 1;
    if (v < 0 || v > 255)
        return std::nullopt;
    return quint8(v);
}
} // namespace

TPollDurchlauf::Ende TPollDurchlauf::leseTabelle(const Senke& senke) {
    const QString keineFehler = QString::fromLatin1(kKeineFehler);
    for (const TAbfrageZeile& z : m_plan.lese) {
        if (gestoppt())
            return Ende::Gestoppt;
        if (z.art == TAbfrageZeile::Art::Wert) {
            const auto unit = unitIdAus(m_kontext);
            if (!unit) {
                m_abbruchText = QStringLiteral("Die Slave-ID muss zwischen 0 und 255 liegen.");
                return Ende::Abgebrochen;
            }
            TZeilenErgebnis e{1, z.zeilenNr, z.modulNr, std::nullopt, keineFehler};
            if (z.adr >= 0) {
                try {
                    const TRegisterListe regs =
                        m_client.ReadInputRegisters(*unit, quint16(z.adr), quint16(z.anzReg));
                    if (!regs.isEmpty())
                        e.wertText = LeseZeilenText(regs, z.anzReg, z.typ, z.skal);
                } catch (const TFehler& f) {
                    e.status = QStringLiteral("Lesefehler: ") + f.text();
                }
            }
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
            TZeilenErgebnis e{1, z.zeilenNr, z.modulNr, BerechneFormel(z.formel, operand), {}};
            if (e.wertText && !z.kennung.isEmpty())
                m_angezeigt.insert(z.kennung, *e.wertText);
            senke(e);
        }
    }
    return Ende::Vollstaendig;
}

TPollDurchlauf::Ende TPollDurchlauf::schreibTabelle(const Senke& senke) {
    const QString keineFehler = QString::fromLatin1(kKeineFehler);
    for (const TAbfrageZeile& z : m_plan.schreib) {
        if (gestoppt())
            return Ende::Gestoppt;
        if (z.art != TAbfrageZeile::Art::Wert)
            continue;
        const auto unit = unitIdAus(m_kontext);
        if (!unit) {
            m_abbruchText = QStringLiteral("Die Slave-ID muss zwischen 0 und 255 liegen.");
            return Ende::Abgebrochen;
        }
        TZeilenErgebnis e{2, z.zeilenNr, z.modulNr, std::nullopt, keineFehler};
        if (z.adr >= 0) {
            try {
                const TRegisterListe regs = m_client.ReadHoldingRegisters(*unit, quint16(z.adr), 1);
                if (!regs.isEmpty())
                    e.wertText = SchreibZeilenText(regs.first(), z.skal);
            } catch (const TFehler& f) {
                e.status = QStringLiteral("Lesefehler: ") + f.text();
            }
        }
        if (gestoppt())
            return Ende::Gestoppt;
        senke(e);
    }
    return Ende::Vollstaendig;
}

/*
 * Simulates a heat pump plant from the catalogue's two register sheets, one simulated second per
 * step. Read-sheet rows become input registers whose values come from the plant state or, for
 * names with no known quantity, from a slow sine around the row's min and max. Read-write rows
 * become holding registers, and the setpoint rows among them steer the control logic. schritt
 * updates m_z from the setpoints in m_halte, and veroeffentliche encodes each read row through
 * KodiereWert into m_eingang. All randomness comes from one seeded generator drawn in a fixed
 * order, and fixed values from the command line override computed ones.
 */
#include "TWaermepumpenModell.h"

#include "catalogue/core/TKatalogTabelle.h"
#include "common/core/Rundung.h"
#include "common/core/TFehler.h"
#include "modbus/core/Wertdekodierung.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr double kStundeSek = 3600.0;
constexpr double kTagSek = 24.0 * kStundeSek;
constexpr double kWaermsteStunde = 15.0; // outdoor maximum in the afternoon
constexpr double kRaum = 21.0;
constexpr double kHeizgrenze = 17.0; // outdoor temperature above which the heating pump stops
// One Modbus read request returns at most 125 registers, which bounds AnzReg per row.
constexpr int kMaxRegisterProZeile = 125;
constexpr int kKennungBreite = 10; // the catalogue cuts longer identifiers on import

// Kennung as stored in the catalogue against a name given in full (a name such as DURCHFLUSS_SOLL
// is stored as DURCHFLUSS).
bool gleicheKennung(const QString& gespeichert, const QString& name) {
    // groesseVon takes the first name in bekannt that matches.
    if (gespeichert.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    // A stored identifier shorter than ten characters must match in full, so T_WW never matches
    // T_WW_X.
    return gespeichert.size() == kKennungBreite &&
           name.left(kKennungBreite).compare(gespeichert, Qt::CaseInsensitive) == 0;
}

// Heat pump plant constants: time constants in seconds.
constexpr double kTauVorlaufAn = 600.0;
// Each step closes 1/tau of the gap to the target: flow at 30 °C heading for 43 °C with tau 600
// rises by about 0.022 K in one second.
constexpr double kTauVorlaufAus = 1800.0;
constexpr double kTauSpreizung = 120.0;
// 10 K per hour is 1/360 K per step while charging.
constexpr double kWwLadenKProStunde = 10.0;
constexpr double kWwVerlustTau = 48.0 * kStundeSek;

qint64 klemme(double v, qint64 lo, qint64 hi) {
    // Non-finite input gives 0. Bounds are compared as double before rounding, so out-of-range
    // values clamp instead of overflowing: 70000 with 0..65535 gives 65535, -3.7 gives 0.
    if (!std::isfinite(v))
        return 0;
    if (v <= double(lo))
        return lo;
    if (v >= double(hi))
        return hi;
    return std::clamp<qint64>(Velmor::rundeGerade(v), lo, hi);
}

QString typWort(const QString& typ) {
    return typ.trimmed().toLower();
}

double zahl(const QString& text) {
    return SafeStrToFloat(text, std::numeric_limits<double>::quiet_NaN());
}

QString zeilenOrt(const QString& blatt, int zeile) {
    // Row 1 of the sheet is the header.
    return QStringLiteral("Blatt %1, Zeile %2").arg(blatt).arg(zeile + 2);
}

// " 40001 " is accepted; "-1", "70000" or text that is no integer throws with sheet and row.
quint16 leseAdresse(const QString& text, const QString& ort) {
    bool ok = false;
    const int adr = text.trimmed().toInt(&ok);
    if (!ok || adr < 0 || adr > 65535)
        throw TFehler(QStringLiteral("%1: Adresse \"%2\" ist keine Registeradresse (0 bis 65535).")
                          .arg(ort, text));
    return quint16(adr);
}
} // namespace

// Divides the shown value by the factor, then picks the encoding by Typ; 32-bit types put the high
// word first, unused registers stay 0, and an AnzReg of 0 or less gives an empty list.
TRegisterListe KodiereWert(double wert, int anzReg, const QString& typ, double faktor) {
    TRegisterListe regs(qMax(anzReg, 0), 0);
    if (regs.isEmpty())
        return regs;
    const QString t = typWort(typ);
    if (t == QLatin1String("bool") || t == QLatin1String("boolean") || t == QLatin1String("bit")) {
        // Any nonzero value gives 1, whatever the factor.
        regs[0] = wert != 0.0 ? 1 : 0;
        return regs;
    }
    // 21.5 with factor 0.1 gives raw 215; a factor of 0 yields raw 0.
    const double roh = faktor != 0.0 ? wert / faktor : 0.0;
    const bool zweiWorte = anzReg >= 2;
    auto setze32 = [&regs](quint32 bits) {
        regs[0] = quint16(bits >> 16);
        regs[1] = quint16(bits & 0xFFFF);
    };
    // 32-bit types need two registers; with only one they fall through to the 16-bit branches.
    if (zweiWorte && (t == QLatin1String("float") || t == QLatin1String("float32") ||
                      t == QLatin1String("ieee754") || t == QLatin1String("single"))) {
        const float f = float(roh);
        quint32 bits = 0;
        // memcpy carries the float's bit pattern into the integer without a numeric conversion.
        std::memcpy(&bits, &f, sizeof bits);
        setze32(bits);
    } else if (zweiWorte && t == QLatin1String("int32")) {
        // Raw -2 becomes 0xFFFF, 0xFFFE.
        setze32(quint32(qint32(
            klemme(roh, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))));
    } else if (zweiWorte && t == QLatin1String("uint32")) {
        setze32(quint32(klemme(roh, 0, std::numeric_limits<quint32>::max())));
    } else if (t == QLatin1String("int16") || (anzReg == 1 && t != QLatin1String("uint16"))) {
        // One register is always read back as signed 16 bit, whatever the Typ says.
        regs[0] = quint16(qint16(klemme(roh, -32768, 32767)));
    } else {
        // uint16 and every word the decoder does not know: first register, unsigned.
        regs[0] = quint16(klemme(roh, 0, 65535));
    }
    return regs;
}

// Draws happen in a fixed order, weather, counters, then per read row, so the same seed and
// catalogue give the same plant. Throws TFehler for a bad address or register count, or when
// neither sheet has a usable row.
TWaermepumpenModell::TWaermepumpenModell(const TKatalogTabelle& lese,
                                         const TKatalogTabelle& leseSchreib, quint64 seed)
    : m_zufall(seed) {
    // Several names can lead to one quantity. Quantities from SollHK on count as setpoints: the
    // read sheet drops them and the read-write sheet keeps only them.
    static const QList<QPair<QString, TGroesse>> bekannt = {
        {QStringLiteral("T_AUSSEN"), TGroesse::Aussen},
        {QStringLiteral("T_VORLAUF"), TGroesse::Vorlauf},
        {QStringLiteral("T_RUECK"), TGroesse::Ruecklauf},
        {QStringLiteral("T_WW"), TGroesse::Warmwasser},
        {QStringLiteral("VERDICHTER"), TGroesse::Verdichter},
        {QStringLiteral("PUMPE_HK"), TGroesse::PumpeHK},
        {QStringLiteral("E_WAERME"), TGroesse::EnergieWaerme},
        {QStringLiteral("E_STROM"), TGroesse::EnergieStrom},
        {QStringLiteral("E_WW"), TGroesse::EnergieWW},
        {QStringLiteral("VERD_START"), TGroesse::Starts},
        {QStringLiteral("BETR_STD"), TGroesse::Betriebsstunden},
        {QStringLiteral("PUMPE_WW"), TGroesse::PumpeWW},
        {QStringLiteral("WW_ANFORD"), TGroesse::PumpeWW},
        {QStringLiteral("BETR_STAT"), TGroesse::Betriebsstatus},
        {QStringLiteral("STOERUNG"), TGroesse::Stoerung},
        {QStringLiteral("VERD_DREHZ"), TGroesse::Drehzahl},
        {QStringLiteral("VERD_LEIST"), TGroesse::Verdichterleistung},
        {QStringLiteral("P_ELEKTR"), TGroesse::PElektrisch},
        {QStringLiteral("P_THERM"), TGroesse::PThermisch},
        {QStringLiteral("COP"), TGroesse::Leistungszahl},
        {QStringLiteral("HK_SOLL_AK"), TGroesse::HkSollAktuell},
        {QStringLiteral("DURCHFL_HK"), TGroesse::DurchflussHK},
        {QStringLiteral("T_PUFFER"), TGroesse::Puffer},
        {QStringLiteral("T_LUFT_EIN"), TGroesse::LuftEin},
        {QStringLiteral("T_LUFT_AUS"), TGroesse::LuftAus},
        {QStringLiteral("T_HEISSGAS"), TGroesse::Heissgas},
        {QStringLiteral("T_SAUGGAS"), TGroesse::Sauggas},
        {QStringLiteral("HOCHDRUCK"), TGroesse::Hochdruck},
        {QStringLiteral("NIEDERDR"), TGroesse::Niederdruck},
        {QStringLiteral("LUEFTER"), TGroesse::Luefter},
        {QStringLiteral("SOLL_HK"), TGroesse::SollHK},
        {QStringLiteral("SOLL_WW"), TGroesse::SollWW},
        {QStringLiteral("HYSTERESE"), TGroesse::Hysterese},
        {QStringLiteral("DFL_SOLL"), TGroesse::Durchfluss},
        {QStringLiteral("DURCHFLUSS_SOLL"), TGroesse::Durchfluss},
        {QStringLiteral("BETR_MODUS"), TGroesse::Betriebsmodus},
        {QStringLiteral("BETRIEBSMODUS"), TGroesse::Betriebsmodus},
        {QStringLiteral("SG_READY"), TGroesse::SgReady},
        {QStringLiteral("HEIZGRENZE"), TGroesse::Heizgrenze},
    };

    auto groesseVon = [](const QString& kennung) {
        for (const auto& [name, groesse] : bekannt) {
            if (gleicheKennung(kennung, name))
                return groesse;
        }
        return TGroesse::Keine;
    };

    // A draw of 0.5 gives a mean of 5 °C and a daily swing of ±5.5 K.
    m_aussenMittel = 2.0 + 6.0 * zufall();
    m_aussenAmplitude = 4.0 + 3.0 * zufall();
    // Counters start nonzero; if every draw were 0.5: heat 17500, electricity floor(17500 / 3.6) =
    // 4861, hot water 3500, starts 2916 and 3181 running hours.
    m_z.energieWaerme = std::floor(15000.0 + 5000.0 * zufall());
    m_z.energieStrom = std::floor(m_z.energieWaerme / (3.3 + 0.6 * zufall()));
    m_z.energieWW = std::floor(m_z.energieWaerme * (0.15 + 0.1 * zufall()));
    m_z.starts = std::floor(m_z.energieWaerme / (4.0 + 4.0 * zufall()));
    m_z.laufSekunden = std::floor(m_z.energieWaerme / 5.5) * kStundeSek;

    const QString leseBlatt = QStringLiteral("LeseRegister");
    // Rows without Kennung or Typ are skipped silently; i stays the sheet's record index, so error
    // places still name the right row.
    for (int i = 0; i < lese.recordCount(); ++i) {
        const QString kennung = lese.textAt(i, QStringLiteral("Kennung")).trimmed();
        const QString typ = lese.textAt(i, QStringLiteral("Typ"));
        if (kennung.isEmpty() || typ.isEmpty())
            continue;
        const QString ort = zeilenOrt(leseBlatt, i);
        TLeseZeile z;
        z.kennung = kennung;
        z.typ = typ;
        z.adr = leseAdresse(lese.textAt(i, QStringLiteral("Adr")), ort);
        bool ok = false;
        z.anzReg = lese.textAt(i, QStringLiteral("AnzReg")).trimmed().toInt(&ok);
        // Adr 65535 with AnzReg 2 would end at 65536 and is rejected, like a count of 0 or 126.
        if (!ok || z.anzReg < 1 || z.anzReg > kMaxRegisterProZeile ||
            int(z.adr) + z.anzReg - 1 > 65535)
            throw TFehler(QStringLiteral("%1: Registeranzahl \"%2\" ist ungültig (1 bis %3).")
                              .arg(ort, lese.textAt(i, QStringLiteral("AnzReg")))
                              .arg(kMaxRegisterProZeile));
        // Without Skal the factor is 1.
        z.faktor = SafeStrToFloat(lese.textAt(i, QStringLiteral("Skal")), 1.0);
        z.groesse = groesseVon(kennung);
        if (z.groesse >= TGroesse::SollHK)
            z.groesse = TGroesse::Keine; // a setpoint name in the read sheet is just a value

        const double lo = zahl(lese.textAt(i, QStringLiteral("min")));
        const double hi = zahl(lese.textAt(i, QStringLiteral("max")));
        // Each row gets its own period and phase, so unrelated fallback values do not swing in
        // step.
        z.periode = (2.0 + 6.0 * zufall()) * kStundeSek;
        z.phase = 2.0 * M_PI * zufall();
        // min 0 and max 1 is a two-state value that stays 0; min 10 and max 30 swings 20 ± 1. A
        // min alone gives that constant, neither gives round(100 + 200 · draw) / 10, 20.0 for a
        // draw of 0.5.
        if (std::isfinite(lo) && std::isfinite(hi) && hi > lo) {
            const bool zweiZustaende = lo == std::floor(lo) && hi == lo + 1.0;
            z.grund = zweiZustaende ? lo : (lo + hi) / 2.0;
            z.schwankung = zweiZustaende ? 0.0 : (hi - lo) / 20.0;
        } else if (std::isfinite(lo)) {
            z.grund = lo;
        } else {
            z.grund = std::round(100.0 + 200.0 * zufall()) / 10.0;
        }
        m_lese.append(z);
    }

    const QString schreibBlatt = QStringLiteral("LeseSchreibRegister");
    for (int i = 0; i < leseSchreib.recordCount(); ++i) {
        const QString kennung = leseSchreib.textAt(i, QStringLiteral("Kennung")).trimmed();
        if (kennung.isEmpty() || leseSchreib.textAt(i, QStringLiteral("Typ")).isEmpty())
            continue;
        TSchreibZeile z;
        z.kennung = kennung;
        z.adr =
            leseAdresse(leseSchreib.textAt(i, QStringLiteral("Adr")), zeilenOrt(schreibBlatt, i));
        // The holding register holds value times teiler: a heating setpoint of 35 with teiler 10
        // starts as 350.
        z.teiler = SchreibSkalTeiler(leseSchreib.textAt(i, QStringLiteral("Skal")));
        z.groesse = groesseVon(kennung);
        // Names ordered before SollHK are measurements, which a writable row does not drive.
        if (z.groesse < TGroesse::SollHK)
            z.groesse = TGroesse::Keine;

        double start = 0.0;
        switch (z.groesse) {
        case TGroesse::SollHK:
            start = 35.0;
            break;
        case TGroesse::SollWW:
            start = 48.0;
            break;
        case TGroesse::Hysterese:
            start = 2.0;
            break;
        case TGroesse::Durchfluss:
            start = 1.2;
            break;
        case TGroesse::Betriebsmodus:
            start = 1.0;
            break;
        case TGroesse::SgReady:
            start = 0.0;
            break;
        default: {
            // Other rows start at the midpoint of min and max, at min alone, or at 0.
            const double lo = zahl(leseSchreib.textAt(i, QStringLiteral("min")));
            const double hi = zahl(leseSchreib.textAt(i, QStringLiteral("max")));
            if (std::isfinite(lo) && std::isfinite(hi))
                start = (lo + hi) / 2.0;
            else if (std::isfinite(lo))
                start = lo;
        }
        }
        // A negative start clamps to 0; when two rows share an address the later one wins.
        m_halte[z.adr] = quint16(klemme(start * z.teiler, 0, 65535));
        m_schreib.append(z);
    }

    if (m_lese.isEmpty() && m_schreib.isEmpty())
        throw TFehler(QStringLiteral("Die Steuerdatei enthält keine Registerzeilen "
                                     "(Zeilen mit Typ und Kennung)."));

    // Start just below the heating band so the first minutes show the compressor working.
    m_z.vorlauf = sollwert(TGroesse::SollHK, 35.0) - sollwert(TGroesse::Hysterese, 2.0) / 2.0 - 1.0;
    // With the defaults the flow starts at 33 °C, just under the 34 °C where heat demand begins,
    // and hot water at 45 °C.
    m_z.warmwasser = sollwert(TGroesse::SollWW, 48.0) - 3.0;
    // The server sizes its input-register table from m_eingang when it is built, so the registers
    // must exist before the first step.
    veroeffentliche();
}

// Every matching read row keeps that value from now on; matching write rows get value times teiler
// once, and a client may overwrite it later. Throws when nothing matches.
void TWaermepumpenModell::setzeFestwert(const QString& kennung, double wert) {
    bool gefunden = false;
    for (TLeseZeile& z : m_lese) {
        if (gleicheKennung(z.kennung, kennung)) {
            z.fest = wert;
            gefunden = true;
        }
    }
    for (const TSchreibZeile& z : m_schreib) {
        if (gleicheKennung(z.kennung, kennung)) {
            m_halte[z.adr] = quint16(klemme(wert * z.teiler, 0, 65535));
            gefunden = true;
        }
    }
    if (!gefunden)
        throw TFehler(QStringLiteral("Unbekannte Kennung: %1").arg(kennung));
    veroeffentliche();
}

// Publishes once after all steps rather than per step; zero or negative counts change nothing.
void TWaermepumpenModell::laufe(qint64 sekunden) {
    for (qint64 i = 0; i < sekunden; ++i)
        schritt();
    if (sekunden > 0)
        veroeffentliche();
}

void TWaermepumpenModell::schreibeHalteRegister(quint16 adr, quint16 wert) {
    // Only the catalogue's setpoints matter to the model; the server keeps the rest.
    if (m_halte.contains(adr))
        m_halte[adr] = wert;
}

// Every random draw of the model goes through this seeded generator.
double TWaermepumpenModell::zufall() {
    return double(m_zufall() >> 11) * (1.0 / 9007199254740992.0);
}

// The first write row of that quantity decides: register 350 with teiler 10 reads as 35.0. Without
// such a row the default applies.
double TWaermepumpenModell::sollwert(TGroesse g, double vorgabe) const {
    for (const TSchreibZeile& z : m_schreib) {
        if (z.groesse == g)
            return m_halte.value(z.adr) / z.teiler;
    }
    return vorgabe;
}

// A fixed outdoor value also drives the control logic, not only its register.
double TWaermepumpenModell::aussentemperatur() const {
    for (const TLeseZeile& z : m_lese) {
        if (z.groesse == TGroesse::Aussen && z.fest)
            return *z.fest;
    }
    // The cosine peaks at 15:00 at mean plus amplitude and bottoms out at 03:00.
    const double stunde = std::fmod(double(m_sekunden), kTagSek) / kStundeSek;
    return m_aussenMittel +
           m_aussenAmplitude * std::cos(2.0 * M_PI * (stunde - kWaermsteStunde) / 24.0) +
           m_z.aussenAbweichung;
}

// Setpoints are read anew each step, so client writes act on the next simulated second. The
// weather deviation loses 1/7200 of itself per second plus a little noise, so it wanders but is
// pulled back over hours.
void TWaermepumpenModell::schritt() {
    ++m_sekunden;
    TZustand& z = m_z;

    // Weather: slow random drift that keeps returning to the daily curve.
    z.aussenAbweichung += -z.aussenAbweichung / 7200.0 + 0.02 * (zufall() - 0.5);
    z.rauschen = 0.1 * (zufall() - 0.5);
    const double aussen = aussentemperatur();

    // After rounding, any mode other than 1 to 3 switches both heating and hot water off.
    const int modus = int(std::lround(sollwert(TGroesse::Betriebsmodus, 1.0)));
    // An SG Ready value of 1 or more raises the heating setpoint by 3 K and the hot-water setpoint
    // by 5 K before clamping.
    const bool sgBoost = sollwert(TGroesse::SgReady, 0.0) >= 1.0;
    const double sollHK =
        std::clamp(sollwert(TGroesse::SollHK, 35.0) + (sgBoost ? 3.0 : 0.0), 15.0, 70.0);
    const double sollWW =
        std::clamp(sollwert(TGroesse::SollWW, 48.0) + (sgBoost ? 5.0 : 0.0), 20.0, 65.0);
    const double hyst = std::clamp(sollwert(TGroesse::Hysterese, 2.0), 0.5, 15.0);
    const double durchfluss = std::clamp(sollwert(TGroesse::Durchfluss, 1.2), 0.2, 5.0);
    // With the default limit of 17 °C the heating pump stops above 18 °C, starts below 16 °C and
    // keeps its state in between.
    const double heizgrenze = sollwert(TGroesse::Heizgrenze, kHeizgrenze);
    // Modes: 0 off, 1 automatic (heating and hot water), 2 heating only, 3 hot water only.
    const bool heizen = modus == 1 || modus == 2;
    // With a hot-water setpoint of 48 °C charging starts below 43 °C and stops at 48 °C.
    const bool warmwasser = modus == 1 || modus == 3;

    // Heating pump with 1 K hysteresis around the heating limit.
    if (!heizen || aussen > heizgrenze + 1.0)
        z.pumpeHK = false;
    else if (aussen < heizgrenze - 1.0)
        z.pumpeHK = true;

    // Hot water has priority; it recharges 5 K below its setpoint.
    if (!warmwasser || z.warmwasser >= sollWW)
        z.wwLaden = false;
    else if (z.warmwasser < sollWW - 5.0)
        z.wwLaden = true;

    // Setpoint 35 with hysteresis 2 requests heat below 34 °C and ends the request above 36 °C.
    if (!z.pumpeHK || z.vorlauf > sollHK + hyst / 2.0)
        z.heizAnforderung = false;
    else if (z.vorlauf < sollHK - hyst / 2.0)
        z.heizAnforderung = true;
    // The previous state lets the start counter count only off-to-on changes.
    const bool lief = z.verdichter;
    z.verdichter = z.wwLaden || z.heizAnforderung;

    // At 0 °C outside: 5.2 kW and, with setpoint 35, a COP of 4.2; at -10 °C: 4.0 kW and 3.2.
    const double heizleistung = std::clamp(5.2 + 0.12 * aussen, 3.0, 9.0); // kW
    const double cop = std::clamp(4.2 + 0.1 * aussen - 0.05 * (sollHK - 35.0), 1.8, 6.0);

    const bool heizt = z.verdichter && !z.wwLaden;
    double ziel = kRaum;
    double tau = kTauVorlaufAus;
    // The heating target lies above the band's upper edge, so the flow crosses it and ends the
    // request. With the compressor off, a running pump at -5 °C outside holds the flow near 21 +
    // 5.2 = 26.2 °C.
    if (heizt) {
        ziel = sollHK + hyst + 4.0;
        tau = kTauVorlaufAn;
    } else if (z.pumpeHK) {
        ziel = kRaum + 0.2 * std::max(0.0, kRaum - aussen);
    }
    z.vorlauf += (ziel - z.vorlauf) / tau;

    // 5.2 kW at flow 1.2 gives about 3.7 K of spread.
    const double spreizZiel = heizt ? std::clamp(heizleistung / (1.163 * durchfluss), 1.0, 12.0)
                              : z.pumpeHK ? 1.5
                                          : 0.3;
    z.spreizung += (spreizZiel - z.spreizung) / kTauSpreizung;

    if (z.wwLaden)
        z.warmwasser += kWwLadenKProStunde / kStundeSek;
    else
        z.warmwasser += (kRaum - z.warmwasser) / kWwVerlustTau;

    if (z.verdichter) {
        // kW over one second adds kW / 3600, so the energy counters grow in kWh.
        z.energieWaerme += heizleistung / kStundeSek;
        z.energieStrom += heizleistung / cop / kStundeSek;
        if (z.wwLaden)
            z.energieWW += heizleistung / kStundeSek;
        z.laufSekunden += 1.0;
        if (!lief)
            z.starts += 1.0;
    }
    z.heizleistung = heizleistung;
    z.cop = cop;
    z.sollHK = sollHK;
    z.durchfluss = durchfluss;
}

// A fixed value overrides every computed one; results are in shown units and are encoded later by
// KodiereWert.
double TWaermepumpenModell::istWert(const TLeseZeile& z) const {
    if (z.fest)
        return *z.fest;
    switch (z.groesse) {
    case TGroesse::Aussen:
        return aussentemperatur();
    case TGroesse::Vorlauf:
        return m_z.vorlauf + m_z.rauschen;
    case TGroesse::Ruecklauf:
        return m_z.vorlauf - m_z.spreizung - m_z.rauschen;
    case TGroesse::Warmwasser:
        return m_z.warmwasser + m_z.rauschen / 2.0;
    case TGroesse::Verdichter:
        return m_z.verdichter ? 1.0 : 0.0;
    case TGroesse::PumpeHK:
        return m_z.pumpeHK ? 1.0 : 0.0;
    case TGroesse::EnergieWaerme:
        return std::floor(m_z.energieWaerme);
    case TGroesse::EnergieStrom:
        return std::floor(m_z.energieStrom);
    default:
        break;
    }
    // Quantities derived from the operating point; zero while the compressor stands.
    const bool an = m_z.verdichter;
    const double aussen = aussentemperatur();
    switch (z.groesse) {
    case TGroesse::EnergieWW:
        return std::floor(m_z.energieWW);
    case TGroesse::Starts:
        return m_z.starts;
    case TGroesse::Betriebsstunden:
        return std::floor(m_z.laufSekunden / kStundeSek);
    case TGroesse::PumpeWW:
        return m_z.wwLaden ? 1.0 : 0.0;
    case TGroesse::Betriebsstatus:
        return an ? (m_z.wwLaden ? 2.0 : 1.0) : 0.0;
    case TGroesse::Stoerung:
        return 0.0;
    case TGroesse::Drehzahl:
        // 5.2 kW gives 4400, capped at 7200.
        return an ? std::min(1800.0 + 500.0 * m_z.heizleistung, 7200.0) : 0.0;
    case TGroesse::Verdichterleistung:
        // A percentage of 9 kW, the highest power the model produces.
        return an ? 100.0 * m_z.heizleistung / 9.0 : 0.0;
    case TGroesse::PElektrisch:
        // 5.2 kW at COP 4.2 gives about 1238, plus 45 while the heating pump runs.
        return (an ? 1000.0 * m_z.heizleistung / m_z.cop : 0.0) + (m_z.pumpeHK ? 45.0 : 0.0);
    case TGroesse::PThermisch:
        return an ? m_z.heizleistung : 0.0;
    case TGroesse::Leistungszahl:
        return an ? m_z.cop : 0.0;
    case TGroesse::HkSollAktuell:
        return m_z.sollHK;
    case TGroesse::DurchflussHK:
        return m_z.pumpeHK ? 1000.0 * m_z.durchfluss : 0.0;
    case TGroesse::Puffer:
        return m_z.vorlauf - m_z.spreizung / 2.0;
    case TGroesse::LuftEin:
        return aussen + m_z.rauschen;
    case TGroesse::LuftAus:
        return aussen - (an ? 4.0 : 0.0) + m_z.rauschen;
    case TGroesse::Heissgas:
        return m_z.vorlauf + (an ? 35.0 : 5.0) + m_z.rauschen;
    case TGroesse::Sauggas:
        return aussen - (an ? 8.0 : 0.0) + m_z.rauschen;
    case TGroesse::Hochdruck:
        return an ? 6.0 + 0.4 * m_z.vorlauf : 9.0;
    case TGroesse::Niederdruck:
        return an ? std::max(1.5, 4.5 + 0.12 * aussen) : 9.0;
    case TGroesse::Luefter:
        return an ? 60.0 : 0.0;
    default:
        break;
    }
    // Rows with no known quantity: grund plus a sine of their own period and phase.
    return z.grund + z.schwankung * std::sin(2.0 * M_PI * double(m_sekunden) / z.periode + z.phase);
}

// Each row fills AnzReg registers from its address; where rows overlap, the later row wins.
void TWaermepumpenModell::veroeffentliche() {
    for (const TLeseZeile& z : m_lese) {
        const TRegisterListe regs = KodiereWert(istWert(z), z.anzReg, z.typ, z.faktor);
        for (int k = 0; k < regs.size(); ++k)
            m_eingang[quint16(z.adr + k)] = regs[k];
    }
}

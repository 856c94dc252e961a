/*
 * Turns Modbus register words into numbers and German-formatted texts, and setpoint texts back
 * into values. Register pairs combine into 32-bit integers or floats in either word order, and row
 * texts come from scaling plus FormatFixed. Setpoint scaling depends on a few exact Skal words via
 * SchreibSkalTeiler. Numbers are parsed by a strict locale-free parser and formatted by an own
 * digit routine. zerlege takes 18 significant digits from printf, runde cuts them, and the result
 * is written with a decimal comma or as d,dddEx. BerechneFormel applies one operator to two other
 * rows' texts.
 */
#include "modbus/core/Wertdekodierung.h"

#include "modbus/core/SollwertRaster.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Strict decimal number: optional sign, digits with an optional "." (or a "." followed by
// digits), optional exponent. Returns false for anything else, for non-finite results too.
bool parseDezimal(QStringView s, double& ergebnis) {
    char puffer[128];
    const qsizetype n = s.size();
    // Each accepted character yields at most one buffer byte (the sign none), so a shorter input
    // always fits.
    if (n == 0 || n >= qsizetype(sizeof puffer))
        return false;
    qsizetype i = 0;
    qsizetype laenge = 0;
    bool negativ = false;
    // The sign is applied after parsing, since from_chars refuses a leading '+'.
    if (s[0] == u'+' || s[0] == u'-') {
        negativ = s[0] == u'-';
        ++i;
    }
    int ziffernVorher = 0;
    int ziffernNachher = 0;
    // Only ASCII digits count; other Unicode digits end the run.
    for (; i < n && s[i].isDigit() && s[i].unicode() < 128; ++i, ++ziffernVorher)
        puffer[laenge++] = char(s[i].unicode());
    if (i < n && s[i] == u'.') {
        puffer[laenge++] = '.';
        for (++i; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i, ++ziffernNachher)
            puffer[laenge++] = char(s[i].unicode());
    }
    // A lone "." is refused, while "5." and ".5" are accepted.
    if (ziffernVorher + ziffernNachher == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        puffer[laenge++] = 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            puffer[laenge++] = char(s[i++].unicode());
        int expZiffern = 0;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i, ++expZiffern)
            puffer[laenge++] = char(s[i].unicode());
        // An exponent needs digits: "1e" and "1e+" are refused.
        if (expZiffern == 0)
            return false;
    }
    // Any leftover character refuses the text, e.g. "12a" or "1,5" before the comma is replaced.
    if (i != n)
        return false;
    double wert = 0;
    // from_chars ignores the C locale, unlike strtod.
    const auto [ende, fehler] = std::from_chars(puffer, puffer + laenge, wert);
    // Out-of-range texts such as "1e999" are refused rather than becoming infinity.
    if (fehler != std::errc() || ende != puffer + laenge || !std::isfinite(wert))
        return false;
    ergebnis = negativ ? -wert : wert;
    return true;
}

// Value-type families; the words are compared after lower-casing and trimming.
enum class Wertart { Int16, UInt16, Int32, UInt32, Float, Bool, Sonst };

Wertart wertartVon(const QString& regType) {
    const QString t = regType.trimmed().toLower();
    if (t == u"int16")
        return Wertart::Int16;
    if (t == u"uint16")
        return Wertart::UInt16;
    if (t == u"int32")
        return Wertart::Int32;
    if (t == u"uint32")
        return Wertart::UInt32;
    if (t == u"float" || t == u"float32" || t == u"ieee754" || t == u"single")
        return Wertart::Float;
    if (t == u"bool" || t == u"boolean" || t == u"bit")
        return Wertart::Bool;
    // Unknown words give Sonst, which wertAus reads as unsigned 16-bit.
    return Wertart::Sonst;
}

int benoetigteRegister(Wertart art) {
    return (art == Wertart::Int32 || art == Wertart::UInt32 || art == Wertart::Float) ? 2 : 1;
}

double wertAus(const TRegisterListe& r, Wertart art, double s, bool bigEndian) {
    // Missing registers give 0, not an error; LeseZeilenText checks the count first to avoid that.
    if (r.isEmpty())
        return 0;
    if (r.size() < benoetigteRegister(art))
        return 0;
    switch (art) {
    case Wertart::Int16:
        // The cast reads the register as signed: 0xFFFF gives -1.
        return double(qint16(r[0])) * s;
    case Wertart::Int32:
        return double(ModbusRegistersToInt32(r[0], r[1], bigEndian)) * s;
    case Wertart::UInt32:
        return double(ModbusRegistersToUInt32(r[0], r[1], bigEndian)) * s;
    case Wertart::Float:
        return ModbusRegistersToFloat(r[0], r[1], bigEndian) * s;
    case Wertart::Bool:
        // Only bit 0 counts: a register of 3 gives s, and 2 gives 0.
        return (r[0] & 1) ? s : 0.0;
    case Wertart::UInt16:
    case Wertart::Sonst:
        break;
    }
    // UInt16 and Sonst read the first register unsigned and ignore any further ones.
    return double(r[0]) * s;
}

// Decimal digits of |v| (18 significant, the last ones only guard the rounding) and the
// position of the decimal point: v = 0.d1d2d3... * 10^punkt.
struct Ziffern {
    char d[20];
    int anzahl = 0;
    int punkt = 0;
};

Ziffern zerlege(double betrag) {
    Ziffern z;
    char puffer[40];
    // "%.17e" gives 18 significant digits. 1234.5 yields "1.23450000000000000e+03": digits
    // 123450000000000000 with punkt 4, and 0.05 gives punkt -1.
    std::snprintf(puffer, sizeof puffer, "%.17e", betrag);
    // "d.ddddddddddddddddde+XX"
    z.d[z.anzahl++] = puffer[0];
    const char* p = puffer + 2;
    while (*p && *p != 'e')
        z.d[z.anzahl++] = *p++;
    z.punkt = std::atoi(p + 1) + 1;
    return z;
}

// Keeps the first `stellen` digits, rounding half away from zero. False: rounds to zero.
bool runde(Ziffern& z, int stellen) {
    // A negative count means every kept place lies above the first digit, so the value rounds to
    // zero.
    if (stellen < 0)
        return false;
    // Nothing to cut; trailing zeros also stay.
    if (stellen >= z.anzahl)
        return true;
    // Rounds on the next digit of the 18-digit expansion, not on the binary value.
    const bool auf = z.d[stellen] >= '5';
    z.anzahl = stellen;
    if (auf) {
        int i = stellen - 1;
        while (i >= 0 && z.d[i] == '9')
            z.d[i--] = '0';
        if (i >= 0) {
            ++z.d[i];
        } else {
            // 999.. -> 1000..: one more integer digit
            z.d[0] = '1';
            // 9.96 kept to 2 digits carries through "99" to "1" with punkt 2, read as 10.
            z.anzahl = 1;
            ++z.punkt;
            return true;
        }
    }
    // Trailing zeros are dropped; if none remain the value was zero.
    while (z.anzahl > 0 && z.d[z.anzahl - 1] == '0')
        --z.anzahl;
    return z.anzahl > 0;
}

// d,dddE-x: mantissa without trailing zeros, exponent without plus sign or leading zeros.
QString exponentForm(bool negativ, const Ziffern& z) {
    QString s;
    if (negativ)
        s += u'-';
    s += QLatin1Char(z.d[0]);
    if (z.anzahl > 1) {
        s += u',';
        s += QLatin1StringView(z.d + 1, z.anzahl - 1);
    }
    s += u'E';
    s += QString::number(z.punkt - 1);
    return s;
}

QString nullText(int digits) {
    QString s(u'0');
    if (digits > 0) {
        s += u',';
        // Two decimals give "0,00".
        s += QString(digits, u'0');
    }
    return s;
}

} // namespace

qint32 ModbusRegistersToInt32(quint16 RegHi, quint16 RegLo, bool BigEndian) {
    return qint32(ModbusRegistersToUInt32(RegHi, RegLo, BigEndian));
}

quint32 ModbusRegistersToUInt32(quint16 RegHi, quint16 RegLo, bool BigEndian) {
    // With BigEndian the first register is the high word: (0x0001, 0x0002) gives 0x00010002,
    // otherwise 0x00020001.
    return BigEndian ? (quint32(RegHi) << 16 | RegLo) : (quint32(RegLo) << 16 | RegHi);
}

double ModbusRegistersToFloat(quint16 RegHi, quint16 RegLo, bool BigEndian) {
    const quint32 bits = ModbusRegistersToUInt32(RegHi, RegLo, BigEndian);
    float f = 0;
    // Reinterprets the 32 bits as an IEEE single, so NaN and infinity can come out.
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

double ModbusValueToDouble(const TRegisterListe& Registers, const QString& RegType,
                           const QString& Scaling, bool BigEndian) {
    // A missing or unparsable scaling counts as 1.
    const double s = SafeStrToFloat(Scaling, 1);
    if (Registers.isEmpty())
        return 0;
    return wertAus(Registers, wertartVon(RegType), s, BigEndian);
}

double SafeStrToFloat(const QString& S, double Default) {
    QString t = S.trimmed();
    // A comma is taken as the decimal point: "0,1" gives 0.1, but "1.000,5" becomes "1.000.5" and
    // yields Default.
    t.replace(u',', u'.');
    double v = 0;
    return parseDezimal(t, v) ? v : Default;
}

std::optional<QString> LeseZeilenText(const TRegisterListe& regs, int anzReg, const QString& typ,
                                      const QString& skal) {
    Wertart art;
    // The register count picks the decoding, and only 1, 2 and 4 are accepted; the word order is
    // always big-endian.
    switch (anzReg) {
    case 1:
        art = Wertart::Int16; // one register is always signed, whatever Typ says
        break;
    case 2:
        art = wertartVon(typ);
        break;
    case 4:
        art = Wertart::Sonst; // "int64" is no listed word: R0 unsigned
        break;
    default:
        return std::nullopt;
    }
    // Too few registers would give a made-up 0; a NaN or infinite float is no reading either.
    if (regs.size() < benoetigteRegister(art))
        return std::nullopt;
    // The float is checked before scaling, so a NaN reading is refused even when a Skal of 0 would
    // hide it.
    if (art == Wertart::Float && !std::isfinite(ModbusRegistersToFloat(regs[0], regs[1], true)))
        return std::nullopt;
    const double v = wertAus(regs, art, SafeStrToFloat(skal, 1), true);
    if (!std::isfinite(v))
        return std::nullopt;
    // Eight significant digits, with one decimal when Skal is given. A raw 175 with "0,1" gives
    // "17,5", and with an empty Skal "175".
    return FormatFixed(v, 8, skal.isEmpty() ? 0 : 1);
}

int SchreibSkalTeiler(const QString& skal) {
    // Exact matches only: "0.1" with a point or with blanks around it gives 1.
    if (skal == u"0,1" || skal == u"* 10")
        return 10;
    if (skal == u"0,001")
        return 1000;
    return 1;
}

int SchreibSkalStellen(const QString& skal) {
    return SollwertRaster::nachkommastellen(SchreibSkalTeiler(skal));
}

// One rule for every setpoint: the same as the quick buttons' and the orders'.
std::optional<double> SollwertAusText(const QString& text, const QString& skal) {
    const int teiler = SchreibSkalTeiler(skal);
    const std::optional<qint64> schritte = SollwertRaster::inSchritten(text, teiler);
    if (!schritte)
        return std::nullopt;
    return SollwertRaster::wert(*schritte, teiler);
}

QString SchreibZeilenText(quint16 r0, const QString& skal) {
    const int teiler = SchreibSkalTeiler(skal);
    // A raw 175 with Skal "0,1" reads "17,5"; with divisor 1 the register is shown as is.
    return teiler == 1 ? QString::number(r0) : FormatGeneral(double(r0) / teiler);
}

qint64 SollwertZuRegister(qint64 wert, const QString& skal) {
    qint64 ergebnis = 0;
    // Saturates on overflow instead of wrapping.
    if (__builtin_mul_overflow(wert, qint64(SchreibSkalTeiler(skal)), &ergebnis))
        return wert < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return ergebnis;
}

std::optional<QString>
BerechneFormel(const QString& formel,
               const std::function<std::optional<QString>(const QString& kennung)>& operandText) {
    // p is the index after the first blank; with no blank, indexOf's -1 makes p 0.
    const qsizetype p = formel.indexOf(u' ') + 1; // 1-based, 0: no blank
    // No blank, or a formula under five characters, gives the text "0", not nullopt.
    if (p < 1 || formel.size() < 5)
        return QStringLiteral("0");
    const QString name1 = formel.left(p - 1);
    // In "A + B" p is 2, so op is '+' and name2 is mid(4) = "B".
    const QChar op = p < formel.size() ? formel.at(p) : QChar();
    // Written as "name operator name" with single blanks: the second name is everything
    // after the operator and its blank, without surrounding blanks.
    const QString name2 = formel.mid(p + 2).trimmed();

    double x = 0;
    double y = 0;
    for (const auto& [name, ziel] : {std::pair{&name1, &x}, std::pair{&name2, &y}}) {
        // If either operand has no text, the whole formula has no result.
        const std::optional<QString> text = operandText(*name);
        if (!text)
            return std::nullopt;
        // Row texts carry the German decimal comma; a point is no decimal separator here.
        const QString t = text->trimmed();
        // "1.5" is refused, while "1,5" is read as 1.5.
        if (t.contains(u'.'))
            return std::nullopt;
        QString punkt = t;
        punkt.replace(u',', u'.');
        if (!parseDezimal(punkt, *ziel))
            return std::nullopt;
    }

    double ergebnis = 0;
    switch (op.unicode()) {
    case u'+':
        ergebnis = x + y;
        break;
    case u'-':
        ergebnis = x - y;
        break;
    case u'*':
        ergebnis = x * y;
        break;
    case u'/':
        if (y == 0)
            return std::nullopt;
        ergebnis = x / y;
        break;
    // An unknown operator leaves the result at 0, so the text is "0,0".
    default:
        break;
    }
    if (!std::isfinite(ergebnis))
        return std::nullopt;
    // Five significant digits and one decimal: 7 / 3 gives "2,3".
    return FormatFixed(ergebnis, 5, 1);
}

// The digits as a decimal text with the German comma and `nachkomma` decimals (missing
// digits are zeros).
static QString dezimalText(bool negativ, const Ziffern& z, int nachkomma) {
    QString s;
    s.reserve(std::max(z.punkt, 1) + nachkomma + 3);
    if (negativ)
        s += u'-';
    // With punkt at or below 0 the integer part is "0" and the decimals start at a negative index,
    // read as zeros. Digits "5" with punkt -1 and two decimals give "0,05".
    if (z.punkt <= 0) {
        s += u'0';
    } else {
        for (int i = 0; i < z.punkt; ++i)
            s += QLatin1Char(i < z.anzahl ? z.d[i] : '0');
    }
    if (nachkomma > 0) {
        s += u',';
        for (int k = 0; k < nachkomma; ++k) {
            const int i = z.punkt + k;
            s += QLatin1Char(i >= 0 && i < z.anzahl ? z.d[i] : '0');
        }
    }
    return s;
}

QString FormatFixed(double v, int precision, int digits) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Precision is kept within 1..18, since zerlege yields only 18 digits.
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    if (v == 0)
        return nullText(digits);

    const bool negativ = v < 0;
    Ziffern z = zerlege(std::fabs(v));
    // Round to `precision` significant digits, or to `digits` decimals if that is fewer.
    if (!runde(z, std::min(precision, z.punkt + digits)))
        return nullText(digits);
    // An integer part longer than the precision switches form: 123456789 at precision 8 becomes
    // "1,2345679E8".
    if (z.punkt > precision)
        return exponentForm(negativ, z);

    return dezimalText(negativ, z, digits);
}

QString FormatGeneral(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (v == 0)
        return QStringLiteral("0");
    const bool negativ = v < 0;
    Ziffern z = zerlege(std::fabs(v));
    // Fifteen significant digits, with zeros trimmed. A non-zero value always keeps at least one
    // digit, so the result is not checked.
    runde(z, 15);
    // Exponent form from 1e15 up and below 0.0001: 0.0001 has punkt -3 and stays "0,0001", while
    // 0.00001 becomes "1E-5".
    if (z.punkt > 15 || z.punkt < -3)
        return exponentForm(negativ, z);
    // Shows exactly the digits left after the point: 17.5 gets one decimal, 175 none.
    return dezimalText(negativ, z, std::max(0, z.anzahl - z.punkt));
}

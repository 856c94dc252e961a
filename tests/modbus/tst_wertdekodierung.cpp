// Register decoding, number parsing and the display texts of read, read-write and
// computed rows.

#include "modbus/core/Wertdekodierung.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {
// Marks "no new value this pass" in the tables.
const QString kKein = QStringLiteral("<kein Wert>");

// Maps "no value" to kKein, so the expected texts in the data tables can stay plain strings.
QString oderKein(const std::optional<QString>& t) {
    return t ? *t : kKein;
}
} // namespace

class TstWertdekodierung : public QObject {
    Q_OBJECT

private slots:
    // Each _data function feeds QFETCH columns to its test, one run per newRow.
    void kombinieren_data();
    void kombinieren();
    void wertTabelle_data();
    void wertTabelle();
    void safeStrToFloat_data();
    void safeStrToFloat();
    void leseZeile_data();
    void leseZeile();
    void formatFixed_data();
    void formatFixed();
    void schreibZeile_data();
    void schreibZeile();
    void sollwertZuRegister_data();
    void sollwertZuRegister();
    void sollwertAusText_data();
    void sollwertAusText();
    void formel_data();
    void formel();
};

// hi is the first register and lo the second. bigEndian true treats hi as the high word.
void TstWertdekodierung::kombinieren_data() {
    QTest::addColumn<quint16>("hi");
    QTest::addColumn<quint16>("lo");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<qint32>("i32");
    QTest::addColumn<quint32>("u32");
    QTest::addColumn<double>("f");
    // The words give 0x00010000, which is 65536 as an integer and a tiny denormal as a float.
    QTest::newRow("big endian") << quint16(0x0001) << quint16(0x0000) << true << 65536
                                << quint32(65536) << 9.183549615799121e-41;
    // Little endian makes lo the high word: 0x00000001, which is 1.
    QTest::newRow("little endian")
        << quint16(0x0001) << quint16(0x0000) << false << 1 << quint32(1) << 1.401298464324817e-45;
    // 0xFFFFFFFE is -2 signed. As a float this bit pattern is a NaN, which the test checks with
    // isnan.
    QTest::newRow("negative") << quint16(0xFFFF) << quint16(0xFFFE) << true << -2
                              << quint32(0xFFFFFFFE) << double(std::nanf(""));
    QTest::newRow("float 25") << quint16(0x41C8) << quint16(0x0000) << true << 0x41C80000
                              << quint32(0x41C80000) << 25.0;
    // Swapping the words and the endianness together gives the same 32-bit value, 25.0.
    QTest::newRow("float 25 little endian")
        << quint16(0x0000) << quint16(0x41C8) << false << 0x41C80000 << quint32(0x41C80000) << 25.0;
    // The expected value is the float -21.6f widened to double, not the double -21.6, since
    // decoding goes through single precision.
    QTest::newRow("float -21.6") << quint16(0xC1AC) << quint16(0xCCCD) << true << qint32(0xC1ACCCCD)
                                 << quint32(0xC1ACCCCD) << double(-21.6f);
}

void TstWertdekodierung::kombinieren() {
    QFETCH(quint16, hi);
    QFETCH(quint16, lo);
    QFETCH(bool, bigEndian);
    QFETCH(qint32, i32);
    QFETCH(quint32, u32);
    QFETCH(double, f);
    QCOMPARE(ModbusRegistersToInt32(hi, lo, bigEndian), i32);
    QCOMPARE(ModbusRegistersToUInt32(hi, lo, bigEndian), u32);
    const double g = ModbusRegistersToFloat(hi, lo, bigEndian);
    // A NaN never compares equal, so the test only checks that both sides are NaN.
    if (std::isnan(f))
        QVERIFY(std::isnan(g));
    else
        QCOMPARE(g, f);
}

// With the last argument true, the first register is the high word, as the uint32 row shows:
// 0x0001, 0x0000 gives 65536.
void TstWertdekodierung::wertTabelle_data() {
    QTest::addColumn<TRegisterListe>("regs");
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("skal");
    QTest::addColumn<double>("wert");
    const TRegisterListe minus1{0xFFFF, 0xFFFF};
    const TRegisterListe f25{0x41C8, 0x0000};
    QTest::newRow("int16") << minus1 << "int16"
                           << "" << -1.0;
    // -1 × 0.1 = -0.1.
    QTest::newRow("int16 scaled") << minus1 << "int16"
                                  << "0,1" << -0.1;
    QTest::newRow("uint16") << minus1 << "uint16"
                            << "" << 65535.0;
    QTest::newRow("int32") << TRegisterListe{0xFFFF, 0xFFFE} << "int32"
                           << "" << -2.0;
    QTest::newRow("uint32") << TRegisterListe{0x0001, 0x0000} << "uint32"
                            << "" << 65536.0;
    // Typ is matched after trimming blanks and ignoring case.
    QTest::newRow("uint32 with blanks, mixed case") << TRegisterListe{0x0001, 0x0000} << " UInt32 "
                                                    << "" << 65536.0;
    QTest::newRow("float") << f25 << "float"
                           << "" << 25.0;
    // float32, IEEE754 and single are aliases of float. 25 × 2 gives 50, and "0.1" with a point
    // scales 25 to 2.5.
    QTest::newRow("float32") << f25 << "float32"
                             << "2" << 50.0;
    QTest::newRow("ieee754") << f25 << "IEEE754"
                             << "" << 25.0;
    QTest::newRow("single") << f25 << "single"
                            << "0.1" << 2.5;
    // bool, boolean and bit use only bit 0: 0x0002 gives 0, and 0x0003 gives 1 × 2 = 2.
    QTest::newRow("bool bit 0 clear") << TRegisterListe{0x0002} << "bool"
                                      << "" << 0.0;
    QTest::newRow("boolean bit 0 set") << TRegisterListe{0x0003} << "boolean"
                                       << "2" << 2.0;
    QTest::newRow("bit") << TRegisterListe{0x0001} << "bit"
                         << "" << 1.0;
    // An unknown or empty Typ decodes as uint16, and int64 falls back to register 0 alone.
    QTest::newRow("unknown word: uint16") << minus1 << "Temperatur"
                                          << "" << 65535.0;
    QTest::newRow("empty word: uint16") << minus1 << ""
                                        << "" << 65535.0;
    QTest::newRow("int64 is no word: R0 only") << TRegisterListe{5, 1, 2, 3} << "int64"
                                               << "" << 5.0;
    // Here an unreadable scaling counts as factor 1, whereas the write side treats "* 10" as a
    // factor of 10.
    QTest::newRow("unreadable scaling is 1") << TRegisterListe{7} << "uint16"
                                             << "* 10" << 7.0;
    // Too few registers yield 0 in this function. LeseZeilenText gives no value for the same
    // input.
    QTest::newRow("no registers") << TRegisterListe{} << "int16"
                                  << "2" << 0.0;
    QTest::newRow("int32 with one register") << TRegisterListe{5} << "int32"
                                             << "" << 0.0;
}

void TstWertdekodierung::wertTabelle() {
    QFETCH(TRegisterListe, regs);
    QFETCH(QString, typ);
    QFETCH(QString, skal);
    QFETCH(double, wert);
    QCOMPARE(ModbusValueToDouble(regs, typ, skal, true), wert);
}

// Accepts a comma or a point as decimal separator, an exponent in either case, a sign and
// surrounding blanks. Anything else returns the default -7.5.
void TstWertdekodierung::safeStrToFloat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("wert");
    const double d = -7.5; // the default
    QTest::newRow("comma") << "0,1" << 0.1;
    QTest::newRow("point") << "0.1" << 0.1;
    QTest::newRow("exponent with comma") << "1,5e3" << 1500.0;
    QTest::newRow("blanks around") << "  -2,5 " << -2.5;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("trailing point") << "1." << 1.0;
    QTest::newRow("leading point") << ",5" << 0.5;
    QTest::newRow("capital exponent") << "2E-2" << 0.02;
    QTest::newRow("empty") << "" << d;
    QTest::newRow("star ten") << "* 10" << d;
    // Grouping, an inner blank, hex, inf, nan and an out-of-range exponent all return the default
    // instead of a partial or non-finite number.
    QTest::newRow("grouping") << "1.000,5" << d;
    QTest::newRow("exponent without digits") << "1e" << d;
    QTest::newRow("lone sign") << "-" << d;
    QTest::newRow("inner blank") << "1 5" << d;
    QTest::newRow("hex") << "0x10" << d;
    QTest::newRow("inf") << "inf" << d;
    QTest::newRow("nan") << "nan" << d;
    QTest::newRow("overflow") << "1e999" << d;
}

void TstWertdekodierung::safeStrToFloat() {
    QFETCH(QString, text);
    QFETCH(double, wert);
    QCOMPARE(SafeStrToFloat(text, -7.5), wert);
}

void TstWertdekodierung::leseZeile_data() {
    QTest::addColumn<TRegisterListe>("regs");
    QTest::addColumn<int>("anzReg");
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("skal");
    QTest::addColumn<QString>("text");
    const TRegisterListe f216{0x41AC, 0xCCCD}; // 21.6f
    // With one register, the row decodes as signed 16-bit whatever its Typ, so 0xFFFF shows -1.
    QTest::newRow("one register is signed, Typ ignored") << TRegisterListe{0xFFFF} << 1 << "uint16"
                                                         << ""
                                                         << "-1";
    // An empty Skal shows a whole number, as with 65536 and "22". Any Skal shows one decimal, as
    // with -2 shown as "-2,0".
    QTest::newRow("one register, factor 2") << TRegisterListe{0xFFFF} << 1 << "float"
                                            << "2"
                                            << "-2,0";
    QTest::newRow("uint32 with blanks") << TRegisterListe{0x0001, 0x0000} << 2 << " UInt32 "
                                        << ""
                                        << "65536";
    QTest::newRow("float 25 by 0,1") << TRegisterListe{0x41C8, 0x0000} << 2 << "float"
                                     << "0,1"
                                     << "2,5";
    QTest::newRow("bool clear") << TRegisterListe{0x0002, 0} << 2 << "bool"
                                << ""
                                << "0";
    QTest::newRow("bool set, factor 2") << TRegisterListe{0x0003, 0} << 2 << "bool"
                                        << "2"
                                        << "2,0";
    QTest::newRow("unknown Typ") << TRegisterListe{0xFFFF, 0} << 2 << "Temperatur"
                                 << ""
                                 << "65535";
    QTest::newRow("21.6 without Skal rounds") << f216 << 2 << "float"
                                              << ""
                                              << "22";
    QTest::newRow("21.6 with Skal 1") << f216 << 2 << "float"
                                      << "1"
                                      << "21,6";
    // 4294967295 needs more than 8 digits, so it switches to exponent form with 8 significant
    // digits.
    QTest::newRow("too large for 8 digits") << TRegisterListe{0xFFFF, 0xFFFF} << 2 << "uint32"
                                            << ""
                                            << "4,2949673E9";
    // 99999999 × 0.1 = 9999999.9 has exactly 8 digits and stays fixed.
    QTest::newRow("8 digits still fixed") << TRegisterListe{0x05F5, 0xE0FF} << 2 << "uint32"
                                          << "0,1"
                                          << "9999999,9";
    // 0xFFFC is -4, and -4 × 0.01 = -0.04 rounds to zero, shown without a minus sign.
    QTest::newRow("small negative shows no minus") << TRegisterListe{0xFFFC} << 1 << ""
                                                   << "0,01"
                                                   << "0,0";
    // A tie rounds away from zero here, unlike the write side, which rounds ties to even.
    QTest::newRow("tie rounds away from zero") << TRegisterListe{0x4020, 0x0000} << 2 << "float"
                                               << ""
                                               << "3";
    QTest::newRow("anzReg 4: R0 only") << TRegisterListe{5, 1, 2, 3} << 4 << "int32"
                                       << ""
                                       << "5";
    // No new value instead of a made-up 0:
    QTest::newRow("int32, one register") << TRegisterListe{5} << 2 << "int32"
                                         << "" << kKein;
    // A 32-bit type with one register, a NaN or infinite float, an empty list and anzReg 3 all
    // give no value instead of 0.
    QTest::newRow("float, one register") << TRegisterListe{0x41C8} << 2 << "float"
                                         << "" << kKein;
    QTest::newRow("no register") << TRegisterListe{} << 1 << ""
                                 << "" << kKein;
    QTest::newRow("float NaN") << TRegisterListe{0x7FC0, 0} << 2 << "float"
                               << "" << kKein;
    QTest::newRow("float infinite") << TRegisterListe{0xFF80, 0} << 2 << "single"
                                    << "" << kKein;
    QTest::newRow("anzReg 3 is not decoded") << TRegisterListe{1, 2, 3} << 3 << ""
                                             << "" << kKein;
}

void TstWertdekodierung::leseZeile() {
    QFETCH(TRegisterListe, regs);
    QFETCH(int, anzReg);
    QFETCH(QString, typ);
    QFETCH(QString, skal);
    QFETCH(QString, text);
    QCOMPARE(oderKein(LeseZeilenText(regs, anzReg, typ, skal)), text);
}

// precision caps the significant digits and digits sets the decimals. A value whose integer part
// is longer than precision switches to exponent form with precision significant digits.
void TstWertdekodierung::formatFixed_data() {
    QTest::addColumn<double>("wert");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << 8 << 1 << "0,0";
    // 1234567.85 rounds to one decimal, giving 8 digits with no grouping.
    QTest::newRow("no grouping") << 1234567.85 << 8 << 1 << "1234567,9";
    // Eight integer digits use up the precision, so the decimal place is kept but shows 0.
    QTest::newRow("decimals limited by precision") << 12345678.44 << 8 << 1 << "12345678,0";
    QTest::newRow("exponent form") << 123456789.0 << 8 << 0 << "1,2345679E8";
    // 99999999.6 rounds to 100000000, which has nine digits, so it switches to exponent form with
    // no trailing zeros.
    QTest::newRow("carry into a ninth digit") << 99999999.6 << 8 << 0 << "1E8";
    QTest::newRow("carry stays fixed") << 9.96 << 8 << 1 << "10,0";
    // -1.25 rounds away from zero, giving -1,3.
    QTest::newRow("negative") << -1.25 << 5 << 1 << "-1,3";
    QTest::newRow("tiny") << 0.000123 << 8 << 1 << "0,0";
    QTest::newRow("below one") << 0.25 << 8 << 1 << "0,3";
    // The stored double of 0.15 lies just below the tie, so the result is 0,1 and not 0,2.
    QTest::newRow("binary just below the tie") << 0.15 << 8 << 1 << "0,1";
    // 123456.7 has six integer digits against a precision of 5, giving 1,2346E5.
    QTest::newRow("precision 5 exponent") << 123456.7 << 5 << 1 << "1,2346E5";
    QTest::newRow("negative exponent form") << -123456.7 << 5 << 1 << "-1,2346E5";
}

void TstWertdekodierung::formatFixed() {
    QFETCH(double, wert);
    QFETCH(int, precision);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(FormatFixed(wert, precision, digits), text);
}

// Only the exact Skal texts "0,1", "* 10" and "0,001" scale the register. "0,10", " 0,1" and "2"
// show it raw.
void TstWertdekodierung::schreibZeile_data() {
    QTest::addColumn<quint16>("r0");
    QTest::addColumn<QString>("skal");
    QTest::addColumn<QString>("text");
    QTest::newRow("0,1") << quint16(215) << "0,1"
                         << "21,5";
    // 210 × 0.1 = 21, a whole number, so it shows no decimals.
    QTest::newRow("0,1 whole") << quint16(210) << "0,1"
                               << "21";
    QTest::newRow("star ten") << quint16(215) << "* 10"
                              << "21,5";
    QTest::newRow("0,001") << quint16(1234) << "0,001"
                           << "1,234";
    QTest::newRow("0,001 small") << quint16(5) << "0,001"
                                 << "0,005";
    // The register is read as unsigned: 65535 × 0.1 = 6553.5.
    QTest::newRow("unsigned") << quint16(65535) << "0,1"
                              << "6553,5";
    QTest::newRow("empty") << quint16(65535) << ""
                           << "65535";
    QTest::newRow("0,10 is raw") << quint16(215) << "0,10"
                                 << "215";
    QTest::newRow("no trimming") << quint16(215) << " 0,1"
                                 << "215";
    QTest::newRow("other factor is raw") << quint16(215) << "2"
                                         << "215";
}

void TstWertdekodierung::schreibZeile() {
    QFETCH(quint16, r0);
    QFETCH(QString, skal);
    QFETCH(QString, text);
    QCOMPARE(SchreibZeilenText(r0, skal), text);
}

// The input is scaled up as in the write test: ×10 for 0,1 and "* 10", ×1000 for 0,001, and
// unchanged otherwise. Negatives keep their sign.
void TstWertdekodierung::sollwertZuRegister_data() {
    QTest::addColumn<qint64>("wert");
    QTest::addColumn<QString>("skal");
    QTest::addColumn<qint64>("registerWert");
    QTest::newRow("0,1") << qint64(45) << "0,1" << qint64(450);
    QTest::newRow("star ten") << qint64(45) << "* 10" << qint64(450);
    QTest::newRow("0,001") << qint64(3) << "0,001" << qint64(3000);
    QTest::newRow("empty") << qint64(45) << "" << qint64(45);
    QTest::newRow("0,10") << qint64(45) << "0,10" << qint64(45);
    QTest::newRow("negative") << qint64(-2) << "0,1" << qint64(-20);
    // qint64 max × 1000 would overflow, so the result is expected to saturate at qint64 max.
    QTest::newRow("saturates") << std::numeric_limits<qint64>::max() << "0,001"
                               << std::numeric_limits<qint64>::max();
}

// The register value that the read-write row shows again as the entered number.
void TstWertdekodierung::sollwertZuRegister() {
    QFETCH(qint64, wert);
    QFETCH(QString, skal);
    QFETCH(qint64, registerWert);
    QCOMPARE(SollwertZuRegister(wert, skal), registerWert);
    // The round trip runs only when the result fits one register. For example, 45 on 0,1 gives
    // 450, which shows as "45" again.
    if (registerWert >= 0 && registerWert <= 0xFFFF)
        QCOMPARE(SchreibZeilenText(quint16(registerWert), skal), QString::number(wert));
}

// Only comma decimals are taken, and only as many as the scaling can write exactly. Unscaled
// allows none, 0,1 and "* 10" allow one, 0,001 allows three.
void TstWertdekodierung::sollwertAusText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("skal");
    QTest::addColumn<bool>("gueltig");
    QTest::addColumn<double>("wert");
    QTest::newRow("whole number, unscaled") << "45"
                                            << "" << true << 45.0;
    QTest::newRow("negative whole number") << "-5"
                                           << "" << true << -5.0;
    QTest::newRow("2,5 unscaled is refused") << "2,5"
                                             << "" << false << 0.0;
    // "2,0" has a zero decimal, so it is still a whole number and is accepted unscaled.
    QTest::newRow("2,0 unscaled is two") << "2,0"
                                         << "" << true << 2.0;
    QTest::newRow("17,5 on 0,1") << "17,5"
                                 << "0,1" << true << 17.5;
    QTest::newRow("17,5 on star ten") << "17,5"
                                      << "* 10" << true << 17.5;
    QTest::newRow("17,25 on 0,1 is refused") << "17,25"
                                             << "0,1" << false << 0.0;
    QTest::newRow("17,250 on 0,001") << "17,250"
                                     << "0,001" << true << 17.25;
    // 0.0005 × 1000 = 0.5 is not a whole register value, so it is refused.
    QTest::newRow("0,0005 on 0,001 is refused") << "0,0005"
                                                << "0,001" << false << 0.0;
    // A point is refused here, unlike in SafeStrToFloat.
    QTest::newRow("a point is refused") << "17.5"
                                        << "0,1" << false << 0.0;
    QTest::newRow("thousands point is refused") << "1.000"
                                                << "" << false << 0.0;
    QTest::newRow("exponent is refused") << "1e2"
                                         << "" << false << 0.0;
    QTest::newRow("empty is refused") << ""
                                      << "" << false << 0.0;
    // Surrounding blanks are trimmed before checking.
    QTest::newRow("blanks around") << " 21 "
                                   << "" << true << 21.0;
}

// Which typed setpoints a row's scaling writes exactly.
void TstWertdekodierung::sollwertAusText() {
    QFETCH(QString, text);
    QFETCH(QString, skal);
    QFETCH(bool, gueltig);
    QFETCH(double, wert);
    const std::optional<double> v = SollwertAusText(text, skal);
    QCOMPARE(v.has_value(), gueltig);
    if (gueltig)
        QCOMPARE(*v, wert);
}

// A formula is "operand operator operand" separated by blanks. Malformed text such as "A+B" or "A
// +B" gives "0", whereas a missing or unparseable operand gives no value.
void TstWertdekodierung::formel_data() {
    QTest::addColumn<QString>("formel");
    QTest::addColumn<QStringList>("zeilen"); // Kennung=text
    QTest::addColumn<QString>("text");
    const QStringList ab{"A=1,5", "B=2"};
    QTest::newRow("no blank") << "A+B" << ab << "0";
    QTest::newRow("shorter than 5") << "A +B" << ab << "0";
    // 1.5 + 2 = 3.5. 1.5 / 2 = 0.75 shows as "0,8" with one decimal, and "%" is not computed and
    // gives "0,0".
    QTest::newRow("plus") << "A + B" << ab << "3,5";
    QTest::newRow("minus") << "A - B" << ab << "-0,5";
    QTest::newRow("times") << "A * B" << ab << "3,0";
    QTest::newRow("divide") << "A / B" << ab << "0,8";
    QTest::newRow("percent gives 0") << "A % B" << ab << "0,0";
    QTest::newRow("long first name")
        << "Vorlauftemperatur - RL" << QStringList{"Vorlauftemperatur=50,5", "RL=45"} << "5,5";
    QTest::newRow("long second name")
        << "VL - Ruecklauftemperatur" << QStringList{"VL=50,5", "Ruecklauftemperatur=45"} << "5,5";
    // Trailing blanks after the second operand are tolerated.
    QTest::newRow("trailing blanks") << "A + B  " << ab << "3,5";
    // Operands are parsed from display text, including exponent form. The product 1.2345679e9
    // shows as 1,2346E9.
    QTest::newRow("operand in exponent form")
        << "A * B" << QStringList{"A=1,2345679E9", "B=1"} << "1,2346E9";
    QTest::newRow("unknown operand") << "A + X" << ab << kKein;
    QTest::newRow("unknown operand, percent") << "X % B" << ab << kKein;
    QTest::newRow("operand not a number") << "A + B" << QStringList{"A=1", "B=abc"} << kKein;
    // An operand text with a point counts as unparseable, as does "abc". A zero divisor also gives
    // no value.
    QTest::newRow("operand with a point") << "A + B" << QStringList{"A=1", "B=2.5"} << kKein;
    QTest::newRow("division by zero") << "A / B" << QStringList{"A=1", "B=0,0"} << kKein;
}

void TstWertdekodierung::formel() {
    QFETCH(QString, formel);
    QFETCH(QStringList, zeilen);
    QFETCH(QString, text);
    // Looks up a Kennung in the "Kennung=text" entries. section(1) keeps everything after the
    // first '=', and an unknown name gives nullopt.
    auto operand = [&](const QString& kennung) -> std::optional<QString> {
        for (const QString& z : zeilen)
            if (z.section(u'=', 0, 0) == kennung)
                return z.section(u'=', 1);
        return std::nullopt;
    };
    QCOMPARE(oderKein(BerechneFormel(formel, operand)), text);
}

QTEST_GUILESS_MAIN(TstWertdekodierung)
#include "tst_wertdekodierung.moc"

// The simulation model on its own: physics, determinism, encoding limits, bad catalogue rows.

#include "TWaermepumpenModell.h"
#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TKatalogTabelle.h"
#include "common/core/TFehler.h"
#include "modbus/core/Wertdekodierung.h"

#include <QtTest>
#include <limits>

namespace {
// One input-register row as the tests define it: address text, register count, type text, scale
// text such as "0,1", and the identifier that the model and lies() look rows up by.
struct TLeseDef {
    QString adr;
    int anzReg;
    QString typ;
    QString skal;
    QString kennung;
};
// One holding-register row. It carries no count or type because TKatalog gives every write row the
// type uint16.
struct TSchreibDef {
    QString adr;
    QString skal;
    QString kennung;
};

// The heat pump rows the model knows, at the addresses of the test device.
const QList<TLeseDef> kLese = {
    {"100", 1, "int16", "0,1", "T_AUSSEN"}, {"102", 2, "float", "1", "T_VORLAUF"},
    {"104", 2, "float", "1", "T_RUECK"},    {"106", 1, "int16", "0,1", "T_WW"},
    {"110", 1, "bool", "", "VERDICHTER"},   {"111", 1, "bool", "", "PUMPE_HK"},
    {"112", 2, "uint32", "", "E_WAERME"},   {"114", 2, "uint32", "", "E_STROM"},
};
// Addresses 200 and 203 are the ones the tests write directly, as SOLL_HK and BETR_MODUS.
const QList<TSchreibDef> kSchreib = {
    {"200", "0,1", "SOLL_HK"}, {"201", "* 10", "HYSTERESE"}, {"202", "0,001", "DFL_SOLL"},
    {"203", "", "BETR_MODUS"}, {"204", "0,1", "SOLL_WW"},
};

// Builds the two catalogue tables the model is constructed from. Each table is first set up with
// its sheet layout, then every definition becomes one appended row whose fields are filled by
// name. Because lese and schreib are members, one catalogue can be handed to several models, as
// gleicherStartwertGleicheReihe does.
struct TKatalog {
    TKatalogTabelle lese;
    TKatalogTabelle schreib;
    TKatalog(const QList<TLeseDef>& l, const QList<TSchreibDef>& s) {
        SetupReadCDS(&lese);
        SetupReadWriteCDS(&schreib);
        for (const TLeseDef& d : l) {
            lese.append();
            lese.setFeld("Adr", d.adr);
            lese.setFeld("AnzReg", d.anzReg);
            lese.setFeld("Typ", d.typ);
            lese.setFeld("Skal", d.skal);
            lese.setFeld("Kennung", d.kennung);
        }
        for (const TSchreibDef& d : s) {
            schreib.append();
            schreib.setFeld("Adr", d.adr);
            schreib.setFeld("Typ", "uint16");
            schreib.setFeld("Skal", d.skal);
            schreib.setFeld("Kennung", d.kennung);
        }
    }
};

// The value the program would show, decoded from the model's input registers.
double lies(const TWaermepumpenModell& m, const QString& kennung) {
    // Finds the row by identifier, gathers its anzReg consecutive input registers starting at its
    // address and decodes them. An identifier missing from kLese gives NaN, which makes every
    // later comparison or QCOMPARE on it fail instead of reading as zero.
    for (const TLeseDef& d : kLese) {
        if (d.kennung != kennung)
            continue;
        TRegisterListe regs;
        for (int k = 0; k < d.anzReg; ++k)
            regs << m.eingangsRegister().value(quint16(d.adr.toInt() + k));
        // Every one-register row is decoded as int16, so the bool rows VERDICHTER and PUMPE_HK
        // come back as numbers the tests compare with 0.0 and 1.0.
        return ModbusValueToDouble(regs, d.anzReg == 1 ? "int16" : d.typ, d.skal, true);
    }
    return std::numeric_limits<double>::quiet_NaN();
}
} // namespace

class TestWaermepumpenModell : public QObject {
    Q_OBJECT
private slots:
    void gleicherStartwertGleicheReihe();
    void sollwertUndModusSteuernVorlauf_data();
    void sollwertUndModusSteuernVorlauf();
    void aussentemperaturFolgtTageskurve();
    void kodierungKlemmtStattUeberzulaufen_data();
    void kodierungKlemmtStattUeberzulaufen();
    void unbrauchbarerKatalogWirdAbgewiesen_data();
    void unbrauchbarerKatalogWirdAbgewiesen();
};

// Runs the same six simulated hours twice with seed 42 and once with seed 43. Each run records all
// input registers before the first step and after every 600 s step, 37 snapshots in all. Equal
// seeds must give identical series, and a different seed a different one.
void TestWaermepumpenModell::gleicherStartwertGleicheReihe() {
    const TKatalog k(kLese, kSchreib);
    auto reihe = [&k](quint64 seed) {
        TWaermepumpenModell m(k.lese, k.schreib, seed);
        QList<QMap<quint16, quint16>> r{m.eingangsRegister()};
        for (int i = 0; i < 36; ++i) {
            // The write lands after 12 × 600 = 7200 simulated seconds, so determinism is also
            // checked across a change of SOLL_HK.
            if (i == 12)
                m.schreibeHalteRegister(200, 450); // a write in the middle of the series
            m.laufe(600);
            r << m.eingangsRegister();
        }
        return r;
    };
    const auto a = reihe(42);
    QCOMPARE(reihe(42), a);
    QVERIFY(reihe(43) != a);
}

// Each row sets SOLL_HK and the operating mode, then gives the band the mean flow temperature must
// fall in and whether the compressor must switch both on and off within the hour.
void TestWaermepumpenModell::sollwertUndModusSteuernVorlauf_data() {
    QTest::addColumn<int>("sollRegister"); // SOLL_HK in tenths
    QTest::addColumn<int>("modus");
    QTest::addColumn<double>("vorlaufMin"); // mean flow over the third hour
    QTest::addColumn<double>("vorlaufMax");
    QTest::addColumn<bool>("verdichterTaktet");

    QTest::newRow("Sollwert 35 hält das Band") << 350 << 1 << 33.0 << 38.0 << true;
    QTest::newRow("Sollwert 55 zieht den Vorlauf hoch") << 550 << 1 << 53.0 << 58.0 << true;
    QTest::newRow("Betrieb aus kühlt ab") << 550 << 0 << 0.0 << 30.0 << false;
}

// With the outdoor temperature pinned, the model first runs two hours to settle, then is sampled
// every 10 s through the third hour. Each sample checks that neither energy counter falls and that
// return stays below flow while the compressor runs.
void TestWaermepumpenModell::sollwertUndModusSteuernVorlauf() {
    QFETCH(int, sollRegister);
    QFETCH(int, modus);
    QFETCH(double, vorlaufMin);
    QFETCH(double, vorlaufMax);
    QFETCH(bool, verdichterTaktet);

    const TKatalog k(kLese, kSchreib);
    TWaermepumpenModell m(k.lese, k.schreib, 7);
    m.setzeFestwert("T_AUSSEN", 0.0); // well below the heating limit
    m.schreibeHalteRegister(200, quint16(sollRegister));
    // Mode 0 switches heating off, as in the third data row.
    m.schreibeHalteRegister(203, quint16(modus));
    m.laufe(2 * 3600);

    double summe = 0.0;
    // A set keeps only distinct compressor readings, so a size of 2 means both 0 and 1 occurred,
    // that is, the compressor cycled.
    QSet<double> verdichter;
    double waerme = lies(m, "E_WAERME");
    double strom = lies(m, "E_STROM");
    const double waermeAnfang = waerme;
    for (int s = 0; s < 3600; s += 10) {
        m.laufe(10);
        summe += lies(m, "T_VORLAUF");
        verdichter.insert(lies(m, "VERDICHTER"));
        if (lies(m, "VERDICHTER") == 1.0)
            QVERIFY2(lies(m, "T_RUECK") < lies(m, "T_VORLAUF"), "Rücklauf unter Vorlauf");
        QVERIFY(lies(m, "E_WAERME") >= waerme);
        QVERIFY(lies(m, "E_STROM") >= strom);
        waerme = lies(m, "E_WAERME");
        strom = lies(m, "E_STROM");
    }
    // The divisor is the number of samples, 3600 / 10 = 360.
    const double mittel = summe / 360.0;
    QVERIFY2(mittel >= vorlaufMin && mittel <= vorlaufMax, qPrintable(QString::number(mittel)));
    // With mode 0 the compressor must never change state and the heat counter must not grow. With
    // heating on, both must happen.
    QCOMPARE(verdichter.size() == 2, verdichterTaktet);
    QCOMPARE(waerme > waermeAnfang, verdichterTaktet);
    // The heating circuit pump runs for any nonzero mode.
    QCOMPARE(lies(m, "PUMPE_HK"), modus == 0 ? 0.0 : 1.0);
}

// Samples T_AUSSEN at the start of each of 24 simulated hours from seed 3 and checks the day
// curve. The warmest sample must fall in the afternoon and the coldest at night or early morning,
// the swing must exceed 6 K, and both extremes must stay between -20 and 30. Strict comparisons
// keep the earliest hour on ties.
void TestWaermepumpenModell::aussentemperaturFolgtTageskurve() {
    const TKatalog k(kLese, kSchreib);
    TWaermepumpenModell m(k.lese, k.schreib, 3);
    int waermste = 0;
    int kaelteste = 0;
    double hoch = -1e9;
    double tief = 1e9;
    for (int stunde = 0; stunde < 24; ++stunde) {
        const double t = lies(m, "T_AUSSEN");
        if (t > hoch) {
            hoch = t;
            waermste = stunde;
        }
        if (t < tief) {
            tief = t;
            kaelteste = stunde;
        }
        m.laufe(3600);
    }
    QVERIFY2(waermste >= 12 && waermste <= 18, qPrintable(QString::number(waermste)));
    QVERIFY2(kaelteste <= 6 || kaelteste >= 23, qPrintable(QString::number(kaelteste)));
    QVERIFY(hoch - tief > 6.0 && hoch < 30.0 && tief > -20.0);
}

// Encoding must clamp out-of-range values instead of wrapping. In the second row, -5000 with
// factor 0.1 is -50000 in register units, which is clamped to the int16 minimum -32768 and decodes
// as -32768 × 0.1 = -3276.8.
void TestWaermepumpenModell::kodierungKlemmtStattUeberzulaufen_data() {
    QTest::addColumn<double>("wert");
    QTest::addColumn<int>("anzReg");
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("skal");
    QTest::addColumn<double>("gelesen"); // decoded with the row's own Typ

    QTest::newRow("int16 oben") << 40000.0 << 1 << "int16"
                                << "" << 32767.0;
    QTest::newRow("int16 unten mit Faktor") << -5000.0 << 1 << "int16"
                                            << "0,1" << -3276.8;
    QTest::newRow("uint16 negativ") << -3.0 << 1 << "uint16"
                                    << "" << 0.0;
    QTest::newRow("uint32 negativ") << -1.0 << 2 << "uint32"
                                    << "" << 0.0;
    QTest::newRow("int32 oben") << 3e9 << 2 << "int32"
                                << "" << 2147483647.0;
    // A type name the codec does not know still yields two registers here and decodes back to
    // 50000.
    QTest::newRow("unbekannter Typ ist uint16") << 50000.0 << 2 << "Temperatur"
                                                << "" << 50000.0;
}

void TestWaermepumpenModell::kodierungKlemmtStattUeberzulaufen() {
    QFETCH(double, wert);
    QFETCH(int, anzReg);
    QFETCH(QString, typ);
    QFETCH(QString, skal);
    QFETCH(double, gelesen);
    // The scale text becomes the factor, with 1.0 as the fallback that the rows with empty scale
    // rely on. Decoding uses the same type and scale text, so each row checks encoding and
    // decoding together.
    const TRegisterListe regs = KodiereWert(wert, anzReg, typ, SafeStrToFloat(skal, 1.0));
    QCOMPARE(regs.size(), anzReg);
    QCOMPARE(ModbusValueToDouble(regs, typ, skal, true), gelesen);
}

// Each row builds a catalogue with at most one read row and expects a TFehler whose text contains
// the given fragment. Some rows give the full message, others only the quoted value.
void TestWaermepumpenModell::unbrauchbarerKatalogWirdAbgewiesen_data() {
    QTest::addColumn<QString>("adr");
    QTest::addColumn<int>("anzReg");
    QTest::addColumn<QString>("festKennung");
    QTest::addColumn<QString>("fehler");

    QTest::newRow("Adresse kein Zahl")
        << "abc" << 1 << ""
        << "Blatt LeseRegister, Zeile 2: Adresse \"abc\" ist keine Registeradresse (0 bis 65535).";
    QTest::newRow("Adresse zu groß") << "65536" << 1 << ""
                                     << "Adresse \"65536\"";
    QTest::newRow("Registeranzahl 0")
        << "10" << 0 << ""
        << "Blatt LeseRegister, Zeile 2: Registeranzahl \"0\" ist ungültig (1 bis 125).";
    // Address 65535 plus two registers would need address 65536, beyond the 16-bit address space.
    QTest::newRow("über das Adressende") << "65535" << 2 << ""
                                         << "Registeranzahl \"2\"";
    // This row is a valid catalogue, so the error must come from setzeFestwert with an identifier
    // the model lacks.
    QTest::newRow("unbekannte Kennung") << "10" << 1 << "NICHTDA"
                                        << "Unbekannte Kennung: NICHTDA";
    QTest::newRow("leerer Katalog") << "" << 1 << ""
                                    << "Die Steuerdatei enthält keine Registerzeilen";
}

void TestWaermepumpenModell::unbrauchbarerKatalogWirdAbgewiesen() {
    QFETCH(QString, adr);
    QFETCH(int, anzReg);
    QFETCH(QString, festKennung);
    QFETCH(QString, fehler);
    // An empty address selects an empty read list. The write list is always empty.
    const TKatalog k(
        adr.isEmpty() ? QList<TLeseDef>{} : QList<TLeseDef>{{adr, anzReg, "int16", "", "X"}}, {});
    // The error may come from the constructor or from setzeFestwert. Reaching QFAIL means neither
    // of them threw.
    try {
        TWaermepumpenModell m(k.lese, k.schreib, 1);
        m.setzeFestwert(festKennung, 1.0);
        QFAIL("kein Fehler");
    } catch (const TFehler& e) {
        QVERIFY2(e.text().contains(fehler), qPrintable(e.text()));
    }
}

QTEST_GUILESS_MAIN(TestWaermepumpenModell)
#include "tst_waermepumpenmodell.moc"

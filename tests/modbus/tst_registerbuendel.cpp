/*
 * Checks register bundling. TBündelPlan::bilde groups the read rows of a TAbfragePlan into shared
 * requests. With bundling on, TPollSteuerung must show every row just as it does when reading row
 * by row, while sending fewer requests. The bundle test encodes each bundle as
 * "start+anzahl:rows". The end-to-end tests run a simulator process on the example workbook
 * through a TCP client and a poll controller, count "Anfrage " lines in the simulator's log, and
 * compare per-row text and status from the second pass. A refused bundle must fall back to single
 * requests until the link is reconnected.
 */
#include "catalogue/core/ExcelImport.h"
#include "common/KatalogZeilen.h"
#include "common/TSimProzess.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/core/TRegisterBuendel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Built from VELMOR_SOURCE_DIR at compile time. Both the catalogue tables and the simulator's
// --control-file use this path, so table and device describe the same registers.
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");

// A read row at `adr` over `anzReg` registers.
KatalogZeile zeile(int adr, int anzReg, const QString& typ, const QString& kennung,
                   const QString& skal = QStringLiteral("1")) {
    // Kennung is also stored as Bezeichnung. A formula row such as "T_VOR - T_RUECK" names its
    // operands by Kennung.
    return {{"Adr", QString::number(adr)},
            {"AnzReg", QString::number(anzReg)},
            {"Bezeichnung", kennung},
            {"Typ", typ},
            {"Skal", skal},
            {"Kennung", kennung}};
}

// Rows over the example device's input registers (0 … 69) with gaps, overlapping 32-bit
// rows, a row of three registers, rows beyond the device's last register and beyond the last
// address, and a computed row before its operands. The read-write half is the example's.
void lückenKatalog(TKatalogTabelle& lesen, TKatalogTabelle& schreiben) {
    // Only receives the example's read sheet, which is then dropped. The example's read-write
    // sheet goes straight into schreiben.
    TKatalogTabelle beispielLesen;
    LoadModbusSheets(kBeispiel, &beispielLesen, &schreiben);
    // The read table is prepared empty and then filled below, so it holds only these rows and none
    // from the example.
    SetupReadCDS(&lesen);
    // AUSNAHME_8 and AUSNAHME_61 line up with "--exception-addr 8,61" in gleicheTexte. AUSNAHME_61
    // starts at 60 and covers 60 and 61, so the refused address is its second register. The
    // Spreizung formula comes before T_VOR and T_RUECK, which is why only the second pass can
    // compute it.
    fuelleKatalog(lesen,
                  {
                      {{"Bezeichnung", "Block A"}},
                      zeile(0, 1, "int16", "T_AUSSEN", "0,1"),
                      {{"Typ", "x"}, {"Bezeichnung", "Spreizung"}, {"Formel", "T_VOR - T_RUECK"}},
                      zeile(1, 2, "float", "T_VOR"),
                      zeile(3, 2, "float", "T_RUECK"),
                      zeile(5, 3, "int16", "DREI"),
                      zeile(8, 1, "int16", "AUSNAHME_8"),
                      zeile(9, 1, "int16", "A9"),
                      zeile(2, 2, "uint32", "MITTE_2"), // straddles T_VOR and T_RUECK
                      {{"Bezeichnung", "Block B"}},
                      zeile(20, 1, "bool", "B20"),
                      zeile(33, 2, "uint32", "X33"), // across the two rows below
                      zeile(32, 2, "uint32", "E32"),
                      zeile(34, 2, "uint32", "E34"),
                      zeile(36, 4, "int64", "L36"),
                      zeile(60, 2, "uint32", "AUSNAHME_61"),
                      zeile(62, 2, "uint32", "E62"),
                      zeile(64, 2, "uint32", "E64"),
                      zeile(68, 2, "float", "F68"),
                      zeile(69, 2, "float", "HINTER_ENDE"), // past the device's last
                      zeile(9000, 1, "int16", "FREMD"),
                      zeile(65535, 2, "uint32", "LETZTE_ADR"),
                      {{"Bezeichnung", "Ende"}},
                  });
}

// Text and status line of every row of one pass, by table and row number.
using Zeilenbild = QMap<QPair<int, int>, QPair<QString, QString>>;

// Results are keyed by (table, row number), so the order of results in the list does not matter. A
// row without wertText shows "(kein Wert)", which keeps a missing value apart from any real text.
Zeilenbild bild(const QList<TZeilenErgebnis>& erg) {
    Zeilenbild b;
    for (const TZeilenErgebnis& e : erg)
        b[{e.tabelle, e.zeilenNr}] = {e.wertText.value_or(QStringLiteral("(kein Wert)")), e.status};
    return b;
}

// Requests in the simulator's log so far.
int anfragen(TSimProzess& sim) {
    // Counts occurrences in the whole log so far, not per pass. Callers subtract an earlier count
    // to get the requests of one phase.
    return int(sim.ausgabe().count(QStringLiteral("Anfrage ")));
}

// The second of two passes (computed rows then see the operands of the first).
Zeilenbild zweiterDurchlauf(TPollSteuerung& steuerung) {
    // The spy exists before both passes and last() takes the final emission. The map is read right
    // after the calls, so the test relies on ergebnisse having been emitted by then. An empty spy
    // yields an empty map, which gleicheTexte rejects.
    QSignalSpy spy(&steuerung, &TPollSteuerung::ergebnisse);
    steuerung.ersterDurchlauf();
    steuerung.ersterDurchlauf();
    return spy.isEmpty() ? Zeilenbild{} : bild(spy.last().at(0).value<QList<TZeilenErgebnis>>());
}

} // namespace

// Each _data function feeds QFETCH columns to the test of the same name, one run per newRow.
class TestRegisterBuendel : public QObject {
    Q_OBJECT

private slots:
    // Which rows share a request: bundles as "start+anzahl:rows" (row indexes).
    void buendelGrenzen_data() {
        QTest::addColumn<QList<int>>("adressen");
        QTest::addColumn<QList<int>>("anzahlen");
        QTest::addColumn<int>("maxLücke");
        QTest::addColumn<QStringList>("erwartet");

        // The rows cover 0, 1–2 and 3–4, so one bundle runs from 0 over 5 registers.
        QTest::newRow("adjacent rows, one bundle")
            << QList<int>{0, 1, 3} << QList<int>{1, 2, 2} << 0 << QStringList{"0+5:0,1,2"};
        // Rows 0 and 1 join. Row 10 leaves registers 2–9 unread, a gap of 8 against an allowed 4,
        // so it appears in no bundle.
        QTest::newRow("gap wider than allowed splits, a lone row keeps its own request")
            << QList<int>{0, 1, 10} << QList<int>{1, 1, 1} << 4 << QStringList{"0+2:0,1"};
        // Row 0 ends at 0 and the next starts at 5, so registers 1–4 form a gap of exactly 4. The
        // bundle spans 0–6, which is 7 registers.
        QTest::newRow("gap as wide as allowed joins")
            << QList<int>{0, 5} << QList<int>{1, 2} << 4 << QStringList{"0+7:0,1"};
        // The rows cover 32–35 in any table order. Bundle members are listed by table index, not
        // by address.
        QTest::newRow("table order does not matter, overlaps are fine")
            << QList<int>{34, 32, 33} << QList<int>{2, 2, 2} << 0 << QStringList{"32+4:0,1,2"};
        // A three-register row is never bundled. The row at 65535 would reach 65536, so it stays
        // alone too. That leaves 6 and 65534 without partners, and no bundle forms at all.
        QTest::newRow("three registers and past the last address stay alone")
            << QList<int>{5, 6, 65534, 65535} << QList<int>{3, 1, 2, 2} << 100 << QStringList{};
        // Rows end at 0, 101, 124 and 125. Adding row 3 would need registers 0–125, which is 126,
        // so the bundle stops at 0+125 and row 3 reads alone.
        QTest::newRow("never more than 125 registers")
            << QList<int>{0, 100, 123, 124} << QList<int>{1, 2, 2, 2} << 100
            << QStringList{"0+125:0,1,2"}; // the last row would make 126: it asks alone
    }
    void buendelGrenzen() {
        QFETCH(QList<int>, adressen);
        QFETCH(QList<int>, anzahlen);
        QFETCH(int, maxLücke);
        QFETCH(QStringList, erwartet);
        // Every row is a plain value row. Only addresses and register counts influence the
        // grouping.
        TAbfragePlan plan;
        for (int i = 0; i < adressen.size(); ++i) {
            TAbfrageZeile z;
            z.art = TAbfrageZeile::Art::Wert;
            z.adr = adressen.at(i);
            z.anzReg = anzahlen.at(i);
            plan.lese << z;
        }
        const TBündelPlan b = TBündelPlan::bilde(plan, maxLücke);
        QStringList ist;
        // b.lese runs parallel to plan.lese and holds each row's bundle index. Collecting the rows
        // whose entry equals k rebuilds that bundle's member list.
        for (int k = 0; k < b.bündel.size(); ++k) {
            QStringList zeilen;
            for (int i = 0; i < b.lese.size(); ++i)
                if (b.lese.at(i) == k)
                    zeilen << QString::number(i);
            ist << QStringLiteral("%1+%2:%3")
                       .arg(b.bündel.at(k).start)
                       .arg(b.bündel.at(k).anzahl)
                       .arg(zeilen.join(QLatin1Char(',')));
        }
        QCOMPARE(ist, erwartet);
    }

    // Every row shows the same text and status line read grouped as read row by row, and the
    // grouped pass needs fewer requests.
    void gleicheTexte_data() {
        QTest::addColumn<bool>("lücken");
        QTest::addColumn<QString>("ausnahmen");
        QTest::addColumn<int>("maxLücke");
        // false selects the example catalogue as loaded. The gap catalogue needs the exception
        // addresses 8 and 61 to hit its AUSNAHME rows.
        QTest::newRow("example catalogue") << false << QString() << 4;
        QTest::newRow("example catalogue, exception inside a bundle") << false << "6,33" << 4;
        QTest::newRow("gaps and exceptions, gap 0") << true << "8,61" << 0;
        QTest::newRow("gaps and exceptions, gap 4") << true << "8,61" << 4;
        QTest::newRow("gaps and exceptions, gap 100") << true << "8,61" << 100;
    }
    void gleicheTexte() {
        QFETCH(bool, lücken);
        QFETCH(QString, ausnahmen);
        QFETCH(int, maxLücke);
        TKatalogTabelle lesen, schreiben;
        if (lücken)
            lückenKatalog(lesen, schreiben);
        else
            LoadModbusSheets(kBeispiel, &lesen, &schreiben);
        // The plan is shared, so the controller reads the same rows in both phases.
        auto plan = std::make_shared<TAbfragePlan>(TAbfragePlan::ausTabellen(lesen, schreiben));

        TSimProzess sim;
        QStringList args{"--control-file", kBeispiel, "--speed", "0", "-v"};
        if (!ausnahmen.isEmpty())
            args << "--exception-addr" << ausnahmen;
        QVERIFY(sim.starte(args));
        TModbusTCPClient client;
        client.Connect(QStringLiteral("127.0.0.1"), sim.port());
        std::atomic<bool> stop{false};
        TPollSteuerung steuerung(client, stop);
        steuerung.setPlan(plan);

        // Bundling has not been enabled yet, so this phase is expected to read row by row.
        const Zeilenbild einzeln = zweiterDurchlauf(steuerung);
        // QTRY waits until the log shows requests at all. The extra 200 ms lets late log lines
        // arrive before the count becomes the baseline.
        QTRY_VERIFY(anfragen(sim) > 0);
        QTest::qWait(200);
        const int anfragenEinzeln = anfragen(sim);
        steuerung.setBündelung({true, maxLücke});
        const Zeilenbild gebündelt = zweiterDurchlauf(steuerung);
        QTest::qWait(200);
        // Only the requests logged after the baseline belong to the bundled phase.
        const int anfragenGebündelt = anfragen(sim) - anfragenEinzeln;

        QVERIFY(!einzeln.isEmpty());
        // The whole map is compared, so error rows must also carry the same status text in both
        // phases.
        QCOMPARE(gebündelt, einzeln);
        QVERIFY2(anfragenGebündelt < anfragenEinzeln,
                 qPrintable(QStringLiteral("%1 gebündelt, %2 einzeln")
                                .arg(anfragenGebündelt)
                                .arg(anfragenEinzeln)));
        if (!ausnahmen.isEmpty()) {
            // The refused rows fail alone, their neighbours keep their values.
            bool lesefehler = false;
            // At least one row must report the device's exception code 2. Every other row still
            // has to match the row-by-row map above.
            for (const auto& [text, status] : std::as_const(gebündelt))
                lesefehler |= status == QLatin1String("Lesefehler: Modbus exception: 2");
            QVERIFY(lesefehler);
        }
    }

    // A bundle the device refuses is read row by row from then on, without asking for the
    // bundle again, until the link is opened anew.
    void ausnahmeTeiltBuendelBisZurNeuenVerbindung() {
        TKatalogTabelle lesen, schreiben;
        LoadModbusSheets(kBeispiel, &lesen, &schreiben);
        auto plan = std::make_shared<TAbfragePlan>(TAbfragePlan::ausTabellen(lesen, schreiben));
        // Builds the same bundle plan the controller will use, to find the bundle holding the row
        // at address 6. mitSechs is that bundle's index, or stays negative if no such row is
        // bundled, which the QVERIFY rejects.
        const TBündelPlan b = TBündelPlan::bilde(*plan, TBündelEinstellung::kStandardLücke);
        int mitSechs = -1;
        for (int i = 0; i < plan->lese.size(); ++i)
            if (plan->lese.at(i).adr == 6)
                mitSechs = b.lese.at(i);
        QVERIFY(mitSechs >= 0);
        const QString bündelAnfrage = QStringLiteral("FC 4, Adr %1, Anz/Wert %2")
                                          .arg(b.bündel.at(mitSechs).start)
                                          .arg(b.bündel.at(mitSechs).anzahl);
        // A single read of address 5 over one register, which the test expects once the bundle has
        // been refused.
        const QString einzelAnfrage = QStringLiteral("FC 4, Adr 5, Anz/Wert 1");

        TSimProzess sim;
        QVERIFY(sim.starte(
            {"--control-file", kBeispiel, "--speed", "0", "-v", "--exception-addr", "6"}));
        TModbusTCPClient client;
        client.Connect(QStringLiteral("127.0.0.1"), sim.port());
        std::atomic<bool> stop{false};
        TPollSteuerung steuerung(client, stop);
        steuerung.setPlan(plan);
        steuerung.setBündelung({true, TBündelEinstellung::kStandardLücke});

        const auto zähle = [&sim](const QString& muster) {
            return int(sim.ausgabe().count(muster));
        };
        // Pass 1 asks for the bundle once, is refused, and then reads the rows singly. Passes 2
        // and 3 go straight to single reads, giving 3 single requests against 1 bundle request.
        for (int durchlauf = 1; durchlauf <= 3; ++durchlauf)
            steuerung.ersterDurchlauf();
        QTRY_COMPARE(zähle(einzelAnfrage), 3);
        QCOMPARE(zähle(bündelAnfrage), 1);

        // Reopening the link clears the refusal. Pass 4 asks for the bundle again, so the counts
        // rise to 2 bundle requests and 4 single reads.
        QVERIFY(client.Close().ok);
        client.Connect(QStringLiteral("127.0.0.1"), sim.port());
        steuerung.ersterDurchlauf();
        QTRY_COMPARE(zähle(einzelAnfrage), 4);
        QCOMPARE(zähle(bündelAnfrage), 2);
    }
};

QTEST_GUILESS_MAIN(TestRegisterBuendel)
#include "tst_registerbuendel.moc"

/*
 * Tests catalogue loading: duplicate checks on the Kennung and Bezeichnung columns, counting of
 * Excel rows, the structure checks in prüfeKatalogAufbau, and EnsureClientDataSetReady. Most cases
 * build a TKatalog in memory with katalog(), which sets up both tables and fills them from
 * pipe-separated rows with fuelle; the other cases load fixture or example workbooks through
 * KatalogLaden. An expected error is compared with the text of the thrown TFehler, and an empty
 * expectation means nothing may be thrown. Row numbers in the messages count every table row from
 * 1, including empty rows and module headers.
 */
#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TKatalog.h"

#include <QtTest>

namespace {

// Builds paths from the fixture and source directories that the build passes in as macros.
QString fixture(const QString& name) {
    return QStringLiteral(VELMOR_FIXTURES_DIR "/catalogue/") + name;
}
QString beispiel(const QString& name) {
    return QStringLiteral(VELMOR_SOURCE_DIR "/examples/") + name;
}

// Rows written as "Typ|Kennung|Bezeichnung|Adr|Formel"; missing parts are empty.
void fuelle(TKatalogTabelle& t, const QStringList& zeilen) {
    for (const QString& z : zeilen) {
        const QStringList p = z.split(QLatin1Char('|'));
        const auto teil = [&p](int i) { return i < p.size() ? p[i] : QString(); };
        // Each row is appended, filled by field name and posted before the next one starts.
        t.append();
        t.setFeld("Typ", teil(0));
        t.setFeld("Kennung", teil(1));
        t.setFeld("Bezeichnung", teil(2));
        t.setFeld("Adr", teil(3));
        if (t.feldIndex("Formel") >= 0)
            t.setFeld("Formel", teil(4));
        t.post();
    }
}

// Both tables are set up before fuelle writes into them by field name.
TKatalog katalog(const QStringList& lesen, const QStringList& schreiben) {
    TKatalog k;
    SetupReadCDS(&k.cdsRead);
    SetupReadWriteCDS(&k.cdsReadWrite);
    fuelle(k.cdsRead, lesen);
    fuelle(k.cdsReadWrite, schreiben);
    return k;
}

// Two modules in both sheets, with value rows and a computed row.
const QStringList kLesen{"|||",
                         "|||",
                         "||Temperaturen",
                         "int16|T1|Außen|0",
                         "float|T2|Vorlauf|1",
                         "float||Differenz||T2 - T1",
                         "||Zustände",
                         "bool|S1|Verdichter|20",
                         "||Ende"};
// Pairs with kLesen module by module and ends with its own Ende row.
const QStringList kSchreiben{"||Temperaturen", "int16|SOLL|Sollwert|100", "||Zustände", "||Ende"};

} // namespace

class TestKatalogLaden : public QObject {
    Q_OBJECT

private slots:
    void doppelte_data();
    void doppelte();
    void zaehlung_data();
    void zaehlung();
    void aufbau_data();
    void aufbau();
    void bereitMachen();

private:
};

void TestKatalogLaden::doppelte_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QStringList>("lesen"); // used when no file is given
    QTest::addColumn<QStringList>("schreiben");
    QTest::addColumn<QString>("meldung"); // empty: no duplicate

    // The message names the later spelling, t1. So Kennung values that differ only in letter case
    // count as duplicates.
    QTest::newRow("T1 and t1 on the read sheet")
        << fixture("doppelt_t1.xlsx") << QStringList() << QStringList()
        << "Doppelten Inhalt auf dem Tabellenblatt LeseRegister in der Spalte Kennung, Zeile 2 "
           "gefunden: t1.\r\n\r\nBitte Excel-Datei überprüfen, korrigieren und neu starten.";
    QTest::newRow("same Kennung and Bezeichnung once in each sheet")
        << fixture("gleiche_namen_beide_blaetter.xlsx") << QStringList() << QStringList() << "";
    QTest::newRow("module headers without Kennung")
        << fixture("basis.xlsx") << QStringList() << QStringList() << "";
    // Rows are Temperaturen (1), A (2), Zustände (3) and B (4). SOLLWERT matches Sollwert
    // regardless of case and is reported at row 4.
    QTest::newRow("Bezeichnung repeated on the read-write sheet")
        << "" << kLesen
        << QStringList{"||Temperaturen", "int16|A|Sollwert|1", "||Zustände", "int16|B|SOLLWERT|2",
                       "||Ende"}
        << "Doppelten Inhalt auf dem Tabellenblatt LeseSchreibRegister in der Spalte "
           "Bezeichnung, Zeile 4 gefunden: SOLLWERT.\r\n\r\nBitte Excel-Datei überprüfen, "
           "korrigieren und neu starten.";
    // The read sheet repeats Name in Bezeichnung, but the loop in doppelte checks Kennung on both
    // sheets first. So the case-only duplicate x at row 3 of the read-write sheet throws first and
    // ends the check.
    QTest::newRow("Kennung checked on both sheets before Bezeichnung")
        << "" << QStringList{"||M", "int16|A|Name|1", "int16|B|Name|2"}
        << QStringList{"||M", "int16|X|Eins|1", "int16|x|Zwei|2"}
        << "Doppelten Inhalt auf dem Tabellenblatt LeseSchreibRegister in der Spalte Kennung, "
           "Zeile 3 gefunden: x.\r\n\r\nBitte Excel-Datei überprüfen, korrigieren und neu "
           "starten.";
}

void TestKatalogLaden::doppelte() {
    QFETCH(QString, datei);
    QFETCH(QStringList, lesen);
    QFETCH(QStringList, schreiben);
    QFETCH(QString, meldung);

    QString text;
    try {
        if (!datei.isEmpty()) {
            // With a file, the duplicate check has to happen inside KatalogLaden itself.
            KatalogLaden(datei);
        } else {
            TKatalog k = katalog(lesen, schreiben);
            // The order matters: one column on both sheets, then the next column. The first
            // duplicate found throws, so no later check runs.
            for (const QString spalte : {"Kennung", "Bezeichnung"}) {
                prüfenAufDoppelEinträgeInSpalte(k.cdsRead, spalte, kBlattLesen);
                prüfenAufDoppelEinträgeInSpalte(k.cdsReadWrite, spalte, kBlattLesenSchreiben);
            }
        }
    } catch (const TDoppelterEintragFehler& f) {
        text = f.text();
    }
    QCOMPARE(text, meldung);
}

void TestKatalogLaden::zaehlung_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<int>("lesen");
    QTest::addColumn<int>("schreiben");
    QTest::newRow("3 value + 1 computed + 2 headers") << fixture("basis.xlsx") << 4 << 2;
    QTest::newRow("example xlsx") << beispiel("waermepumpe.xlsx") << 36 << 12;
    QTest::newRow("example xls") << beispiel("waermepumpe.xls") << 36 << 12;
    QTest::newRow("example csv has no read-write rows") << beispiel("waermepumpe.csv") << 36 << 0;
}

void TestKatalogLaden::zaehlung() {
    QFETCH(QString, datei);
    QFETCH(int, lesen);
    QFETCH(int, schreiben);

    // After loading, both tables must be open and positioned on their first record.
    TKatalog k = KatalogLaden(datei);
    QCOMPARE(k.AnzahlExcelZeilenRead, lesen);
    QCOMPARE(k.AnzahlExcelZeilenReadWrite, schreiben);
    QVERIFY(k.cdsRead.istOffen() && k.cdsReadWrite.istOffen());
    QCOMPARE(k.cdsRead.recNo(), 0);
    QCOMPARE(k.cdsReadWrite.recNo(), 0);

    // Moves the read cursor so the check below can show that anzExcelZeilen leaves it back at
    // record 0. A selector of 1 gives the read count and 3 gives 0.
    k.cdsRead.next();
    QCOMPARE(anzExcelZeilen(k, 1), lesen);
    QCOMPARE(k.cdsRead.recNo(), 0);
    QCOMPARE(anzExcelZeilen(k, 3), 0);
}

// Catalogues the screen and the polling cycle cannot use are refused with sheet, row and
// reason; the sound variants next to them load.
void TestKatalogLaden::aufbau_data() {
    QTest::addColumn<QStringList>("lesen");
    QTest::addColumn<QStringList>("schreiben");
    QTest::addColumn<QString>("fehler"); // empty: accepted

    // An empty expected error means prüfeKatalogAufbau must not throw. The read-write sheet may
    // have no rows at all or lack its Ende row.
    QTest::newRow("sound catalogue") << kLesen << kSchreiben << "";
    QTest::newRow("no read-write rows, as from a text file") << kLesen << QStringList() << "";
    QTest::newRow("module with rows on one sheet only")
        << kLesen << QStringList{"||Temperaturen", "||Zustände", "int16|S|Soll|5", "||Ende"} << "";
    QTest::newRow("read-write sheet without end row")
        << kLesen << QStringList{"||Temperaturen", "||Zustände", "int16|S|Soll|5"} << "";
    // 65535 is the highest address accepted. The Kennung may start with an underscore and contain
    // umlauts.
    QTest::newRow("letters, digits, umlauts and underscore")
        << QStringList{"||M", "int16|_Ä1_b|x|65535"} << QStringList() << "";

    // The read sheet names Kennung or Formel in this message. The read-write case below names only
    // Kennung.
    QTest::newRow("Kennung without Typ")
        << QStringList{"||M", "int16|A|a|1", "|B|b|2"} << QStringList()
        << "Tabellenblatt LeseRegister, Zeile 3: Die Zeile hat eine Kennung oder Formel, aber "
           "keinen Typ.";
    QTest::newRow("Formel without Typ")
        << QStringList{"||M", "int16|A|a|1", "||b||A + A"} << QStringList()
        << "Tabellenblatt LeseRegister, Zeile 3: Die Zeile hat eine Kennung oder Formel, aber "
           "keinen Typ.";
    QTest::newRow("read-write Kennung without Typ")
        << kLesen << QStringList{"||Temperaturen", "|S|Soll|5"}
        << "Tabellenblatt LeseSchreibRegister, Zeile 2: Die Zeile hat eine Kennung, aber keinen "
           "Typ.";
    QTest::newRow("data row before the first module")
        << QStringList{"int16|A|a|1", "||M"} << QStringList()
        << "Tabellenblatt LeseRegister, Zeile 1: Die Zeile steht vor der ersten "
           "Modulüberschrift";
    // The leading empty row is not flagged, so the computed row is reported at row 2. Because
    // aufbau compares only the start of the text, some expectations are cut short.
    QTest::newRow("computed row before the first module")
        << QStringList{"|||", "float||x||A + A", "||M"} << QStringList()
        << "Tabellenblatt LeseRegister, Zeile 2: Die Zeile steht vor der ersten";
    QTest::newRow("data row after the end row")
        << kLesen << QStringList{"||Temperaturen", "||Zustände", "||Ende", "int16|S|Soll|5"}
        << "Tabellenblatt LeseSchreibRegister, Zeile 4: Die Zeile steht nach der Zeile „Ende“";
    QTest::newRow("read module missing on the read-write sheet")
        << kLesen << QStringList{"||Temperaturen", "||Ende"}
        << "Das Modul 2 „Zustände“ (Tabellenblatt LeseRegister, Zeile 7) fehlt auf dem "
           "Tabellenblatt LeseSchreibRegister.";
    // Modules pair by position; the read-write sheet may have more of them (they get panels
    // of their own with read-write rows only) and may name them differently.
    QTest::newRow("extra read-write module is taken")
        << QStringList{"||Temperaturen", "int16|A|a|1"}
        << QStringList{"||Temperaturen", "||Zustände", "int16|S|Soll|5"} << "";
    QTest::newRow("modules named differently pair by position")
        << kLesen << QStringList{"||Zustände", "||Temperaturen", "||Ende"} << "";
    QTest::newRow("modules pair by position, not by name, with letter case and blanks")
        << kLesen << QStringList{"||TEMPERATUREN ", "||Andere", "int16|S|Soll|5", "||Ende"} << "";

    // Each of these is rejected: empty, non-numeric, negative, 65536, a decimal, hex, too large,
    // and a leading blank.
    for (const char* adr : {"", "abc", "-1", "65536", "1,5", "0x10", "99999999999", " 7"}) {
        QTest::addRow("Adr '%s'", adr)
            << QStringList{"||M", QStringLiteral("int16|A|a|%1").arg(adr)} << QStringList()
            << QStringLiteral("Tabellenblatt LeseRegister, Zeile 2: Die Adresse „%1“ ist keine "
                              "ganze Zahl von 0 bis 65535.")
                   .arg(adr);
    }
    // Rejected when the Kennung starts with a digit or contains a blank, a hyphen or a dot;
    // checked on row 2 of the read-write sheet.
    for (const char* kennung : {"1A", "T 1", "T-1", "T.1"}) {
        QTest::addRow("Kennung '%s'", kennung)
            << kLesen << QStringList{"||Temperaturen", QStringLiteral("int16|%1|s|1").arg(kennung)}
            << QStringLiteral("Tabellenblatt LeseSchreibRegister, Zeile 2: Die Kennung „%1“ ist "
                              "ungültig.")
                   .arg(kennung);
    }

    // module30 gets modules 1 to 30 and module31 gets module 31, and then module31 is rebuilt as
    // all 31. The 31st header sits on row 31 and is the one refused.
    QStringList module30, module31;
    for (int m = 1; m <= 31; ++m)
        (m <= 30 ? module30 : module31) << QStringLiteral("||Modul %1").arg(m);
    module31 = module30 + module31;
    QTest::newRow("30 modules") << module30 << QStringList() << "";
    QTest::newRow("31 modules") << module31 << QStringList()
                                << "Tabellenblatt LeseRegister, Zeile 31: Das Modul „Modul 31“ "
                                   "ist zu viel: erlaubt sind höchstens 30 Module.";
    // One header plus 1000 data rows is allowed. Adding a computed row makes 1001 data rows,
    // reported at row 1002, so computed rows count toward the limit.
    QStringList zeilen1000{"||M"};
    for (int n = 1; n <= 1000; ++n)
        zeilen1000 << QStringLiteral("int16|W%1|w%1|%1").arg(n);
    QTest::newRow("1000 data rows") << zeilen1000 << QStringList() << "";
    QTest::newRow("1001 data rows")
        << zeilen1000 + QStringList{"float||x||W1 + W2"} << QStringList()
        << "Das Tabellenblatt LeseRegister hat zu viele Datenzeilen (Zeile 1002)";
}

void TestKatalogLaden::aufbau() {
    QFETCH(QStringList, lesen);
    QFETCH(QStringList, schreiben);
    QFETCH(QString, fehler);

    QString text;
    try {
        // TFehler is caught here rather than the duplicate type, so every structure error is seen.
        prüfeKatalogAufbau(katalog(lesen, schreiben));
    } catch (const TFehler& f) {
        text = f.text();
    }
    // Accepted catalogues must not throw at all; rejected ones need only start with the expected
    // text.
    if (fehler.isEmpty())
        QCOMPARE(text, QString());
    else
        QVERIFY2(text.startsWith(fehler), qPrintable(text));
}

void TestKatalogLaden::bereitMachen() {
    const auto fehler = [](TKatalogTabelle* t) {
        try {
            EnsureClientDataSetReady(t);
        } catch (const TFehler& f) {
            return f.text();
        }
        return QString();
    };
    // A null table and a table without field definitions each produce their own message.
    QCOMPARE(fehler(nullptr), QStringLiteral("CDS ist nicht zugewiesen"));
    TKatalogTabelle ohneDefs;
    QCOMPARE(fehler(&ohneDefs), QStringLiteral("CDS ist geschlossen und hat keine "
                                               "Felddefinitionen. Daten müssen zuerst geladen "
                                               "werden."));

    // A closed table that has field definitions is opened again instead of raising an error.
    TKatalogTabelle geschlossen;
    SetupReadCDS(&geschlossen);
    geschlossen.schliessen();
    QCOMPARE(fehler(&geschlossen), QString());
    QVERIFY(geschlossen.istOffen());

    TKatalog k = KatalogLaden(fixture("basis.xlsx"));
    QCOMPARE(fehler(&k.cdsRead), QString());
    QCOMPARE(k.cdsRead.recordCount(), 8); // an open table keeps its rows
}

QTEST_GUILESS_MAIN(TestKatalogLaden)
#include "tst_katalogladen.moc"

// The device table as the connection screen edits it: adding, naming, deleting, the unique
// slave IDs and the cleanup of a device's files.

#include "common/TTestMeldungen.h"
#include "settings/core/TEinstellungsDatei.h"
#include "settings/core/TGeraeteRegister.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Tests of TGeraeteRegister working on a TGeräteTabelle that the test owns: the register works on
// that table itself, so its changes show directly in t, and each call is also checked in what it
// returns for display, a TAnzeige with index, text and the four TFelder. Adding proposes a slave
// ID and appends an unnamed entry, nameÜbernehmen names or renames an entry after checking the
// name, and löschen compacts the table and picks the entry to show next. slaveFehler and aktGerät
// are checked as static rules, and the last tests create files in a temporary folder to see which
// per-device files the cleanup offers and deletes. The helper here fills the first entries of a
// table from a list and sets VorhandeneGeräte to the list's length, leaving the other entries
// default.
TGeräteTabelle geräte(const QList<TGeräte>& liste) {
    TGeräteTabelle t;
    for (int i = 0; i < liste.size(); ++i)
        t.Ger[size_t(i)] = liste[i];
    t.VorhandeneGeräte = int(liste.size());
    return t;
}

// Three devices with slave IDs 1, 2 and 3 in table order Dach, Keller, Garage; most tests below
// rely on these names and IDs.
TGeräteTabelle dreiGeräte() {
    return geräte({{"a.xlsx", "1", "Dach", "10.0.0.1", "502"},
                   {"b.xlsx", "2", "Keller", "10.0.0.2", "502"},
                   {"c.csv", "3", "Garage", "10.0.0.3", "1502"}});
}

// Creates an empty file; a failing QVERIFY inside a void helper only returns from the helper, so
// the failure is recorded but the calling test goes on.
void leereDatei(const QString& pfad) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

// Each private slot is one test case; QtTest pairs a slot named x_data with the slot x by name, so
// a data function and its test need not stand next to each other, as with
// deletingShowsTheNeighbour below.
class TestGeraeteRegister : public QObject {
    Q_OBJECT
private slots:
    // With IDs 1 and 2 in use, adding shows index 2 with the proposed slave ID 3 and otherwise
    // empty fields, appends an empty name to the list and raises VorhandeneGeräte to 3 before any
    // name is given.
    void addingProposesTheNextSlaveId() {
        TGeräteTabelle t = geräte({{"a.xlsx", "1", "Dach", "10.0.0.1", "502"},
                                   {"b.xlsx", "2", "Keller", "10.0.0.2", "502"}});
        TGeraeteRegister r(t);
        TGeraeteRegister::TAnzeige a;
        QVERIFY(r.hinzufügen(a));
        QCOMPARE(a.index, 2);
        QCOMPARE(a.felder, (TGeraeteRegister::TFelder{{}, "3", {}, {}}));
        QCOMPARE(r.liste(), (QStringList{"Dach", "Keller", ""}));
        QCOMPARE(t.VorhandeneGeräte, 3);

        // An empty return means accepted; the name is stored trimmed, and the proposed slave ID 3
        // is then in the table entry as well.
        QVERIFY(r.nameÜbernehmen(QStringLiteral("  Garage "), a.index, a).isEmpty());
        QCOMPARE(r.liste().last(), QStringLiteral("Garage"));
        QCOMPARE(t.Ger[2].name, QStringLiteral("Garage"));
        QCOMPARE(t.Ger[2].slaveNr, QStringLiteral("3"));
    }

    // Confirming the name the selected entry already has must not count as a duplicate of itself:
    // the table stays equal to the copy and the display stays on entry 0 with its own fields.
    void leavingTheBoxWithTheSelectedDevicesNameKeepsIt() {
        TGeräteTabelle t = dreiGeräte();
        const TGeräteTabelle vorher = t;
        TGeraeteRegister r(t);
        TGeraeteRegister::TAnzeige a;
        QVERIFY(r.nameÜbernehmen(QStringLiteral("Dach"), 0, a).isEmpty());
        QCOMPARE(a.index, 0);
        QCOMPARE(a.felder.excelDateiname, QStringLiteral("a.xlsx"));
        QCOMPARE(t, vorher);
        QCOMPARE(r.liste(), (QStringList{"Dach", "Keller", "Garage"}));
    }

    // Fills an empty table by adding and naming in turn up to MaxGeräte; the comparisons with 30
    // tie that limit to the number, and the refused add leaves list and count unchanged.
    void aThirtyFirstDeviceIsRefused() {
        TGeräteTabelle t;
        TGeraeteRegister r(t);
        TGeraeteRegister::TAnzeige a;
        for (int i = 0; i < TGeräteTabelle::MaxGeräte; ++i) {
            QVERIFY(r.hinzufügen(a));
            QVERIFY(r.nameÜbernehmen(QStringLiteral("G%1").arg(i), a.index, a).isEmpty());
        }
        QVERIFY(!r.hinzufügen(a));
        QCOMPARE(r.liste().size(), 30);
        QCOMPARE(t.VorhandeneGeräte, 30);
    }

    // Each row is a name that must be refused and the start of the expected message; the test uses
    // startsWith, so the message may go on after this text. All rows but the first share one
    // message, for characters or forms that cannot stand in a file name.
    void namesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("meldung");
        const QString zeichen = QStringLiteral("Der Gerätename wird Teil von Dateinamen");
        QTest::newRow("name of another device")
            << "Dach" << QStringLiteral("Der Gerätename \"Dach\" ist schon vorhanden.");
        QTest::newRow("slash") << "Keller/Nord" << zeichen;
        QTest::newRow("backslash") << "..\\..\\x" << zeichen;
        QTest::newRow("colon") << "C:x" << zeichen;
        QTest::newRow("wildcard") << "W*" << zeichen;
        QTest::newRow("quote") << "\"W\"" << zeichen;
        QTest::newRow("angle bracket") << "W<1>" << zeichen;
        QTest::newRow("pipe") << "W|P" << zeichen;
        QTest::newRow("control character") << "W\tP" << zeichen;
        QTest::newRow("trailing dot") << "Wärmepumpe." << zeichen;
    }
    // The new entry is index 3; after a refusal it keeps an empty name both in the list and in the
    // table, and the existing entries are untouched.
    void namesAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, meldung);
        TGeräteTabelle t = dreiGeräte();
        const TGeräteTabelle vorher = t;
        TGeraeteRegister r(t);
        TGeraeteRegister::TAnzeige a;
        QVERIFY(r.hinzufügen(a));
        QVERIFY(r.nameÜbernehmen(name, a.index, a).startsWith(meldung));
        QCOMPARE(r.liste().last(), QString());
        QCOMPARE(t.Ger[3].name, QString());
        QCOMPARE(t.Ger[0], vorher.Ger[0]);
    }

    // slaveFehler is asked for device index 1, Keller with ID 2, so its own 2 passes; an empty
    // expected message means accepted. The range is whole numbers from 0 to 255 inclusive, and a
    // clash is found by value, so 03 hits Garage's 3 while the message quotes the text as typed.
    void slaveIds_data() {
        QTest::addColumn<QString>("slave");
        QTest::addColumn<QString>("meldung");
        const QString zahl =
            QStringLiteral("Die Slave-ID muss eine ganze Zahl von 0 bis 255 sein.");
        QTest::newRow("free") << "4"
                              << "";
        QTest::newRow("own id") << "2"
                                << "";
        QTest::newRow("lowest") << "0"
                                << "";
        QTest::newRow("highest") << "255"
                                 << "";
        QTest::newRow("taken") << "1"
                               << "Die Slave-ID  \"1\"  ist schon dem Gerät  \"Dach\"  zugewiesen.";
        QTest::newRow("taken with a leading zero")
            << "03"
            << "Die Slave-ID  \"03\"  ist schon dem Gerät  \"Garage\"  zugewiesen.";
        QTest::newRow("too large") << "256" << zahl;
        QTest::newRow("negative") << "-1" << zahl;
        QTest::newRow("no number") << "x" << zahl;
        QTest::newRow("empty") << "" << zahl;
        QTest::newRow("decimal") << "2,5" << zahl;
    }
    // QTEST compares the result directly with the row's meldung column.
    void slaveIds() {
        QFETCH(QString, slave);
        TGeräteTabelle t = dreiGeräte();
        QTEST(TGeraeteRegister::slaveFehler(t, 1, slave), "meldung");
    }

    // Deleting a device shows the one that moved into its place, or the new last one.
    void deletingShowsTheNeighbour_data() {
        // geloescht is the index to delete; index, name and felder are what the register should
        // show afterwards, and liste the names left. Deleting the middle entry shows the one that
        // moved up into its place; deleting the last shows the new last, which is index 1 in both
        // rows.
        QTest::addColumn<int>("geloescht");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("felder");
        QTest::addColumn<QStringList>("liste");
        QTest::newRow("the middle one: the next moves up")
            << 1 << 1 << "Garage" << QStringList{"c.csv", "3", "10.0.0.3", "1502"}
            << QStringList{"Dach", "Garage"};
        QTest::newRow("the last one: the new last")
            << 2 << 1 << "Keller" << QStringList{"b.xlsx", "2", "10.0.0.2", "502"}
            << QStringList{"Dach", "Keller"};
    }

    // "Register gebündelt lesen" goes by name: it follows a rename and goes with the device.
    void groupedReadingFollowsTheName() {
        // The grouped-reading settings are kept in a map keyed by device name, not by index; Dach
        // has no entry.
        TGeräteTabelle t = dreiGeräte();
        t.bündelung.insert(QStringLiteral("Garage"), {true, 4});
        t.bündelung.insert(QStringLiteral("Keller"), {true, 8});
        TGeraeteRegister r(t);
        TGeraeteRegister::TAnzeige a;
        // Renaming Garage to Halle moves its setting to the new key with the same values and
        // removes the old key.
        QCOMPARE(r.nameÜbernehmen(QStringLiteral("Halle"), 2, a), QString());
        QCOMPARE(t.Ger[2].name, QStringLiteral("Halle"));
        QCOMPARE(t.bündelung.value(QStringLiteral("Halle")), (TBündelEinstellung{true, 4}));
        QVERIFY(!t.bündelung.contains(QStringLiteral("Garage")));
        // Deleting Keller at index 1 removes its setting, so only Halle's is left.
        r.löschen(1);
        QVERIFY(!t.bündelung.contains(QStringLiteral("Keller")));
        QCOMPARE(t.bündelung.size(), 1);
    }

    // After each deletion two devices remain, the shown entry is the one now at the shown index,
    // and the freed last slot is reset to a default TGeräte, so nothing of the moved entry stays
    // behind.
    void deletingShowsTheNeighbour() {
        QFETCH(int, geloescht);
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QStringList, felder);
        QFETCH(QStringList, liste);
        TGeräteTabelle t = dreiGeräte();
        TGeraeteRegister r(t);
        const TGeraeteRegister::TAnzeige a = r.löschen(geloescht);
        QCOMPARE(a.index, index);
        QCOMPARE(a.text, name);
        QCOMPARE(a.felder, (TGeraeteRegister::TFelder{felder[0], felder[1], felder[2], felder[3]}));
        QCOMPARE(r.liste(), liste);
        QCOMPARE(t.VorhandeneGeräte, 2);
        QCOMPARE(t.Ger[1].name, name);
        QCOMPARE(t.Ger[2], TGeräte{});
    }

    // Deleting the only device leaves one empty list entry at index 0, with fields proposing slave
    // ID 1 rather than the deleted 5, so the screen still has an entry to name.
    void deletingTheOnlyDeviceLeavesAnEntryToName() {
        TGeräteTabelle t = geräte({{"a.xlsx", "5", "Dach", "10.0.0.1", "502"}});
        TGeraeteRegister r(t);
        const TGeraeteRegister::TAnzeige a = r.löschen(0);
        QCOMPARE(a.index, 0);
        QCOMPARE(a.text, QString());
        QCOMPARE(a.felder, (TGeraeteRegister::TFelder{{}, "1", {}, {}}));
        QCOMPARE(r.liste(), QStringList{QString()});
        QCOMPARE(t.Ger[0].name, QString());

        TGeraeteRegister::TAnzeige b;
        // Naming that entry turns it into the one device again.
        QVERIFY(r.nameÜbernehmen(QStringLiteral("Neu"), 0, b).isEmpty());
        QCOMPARE(r.liste(), QStringList{QStringLiteral("Neu")});
        QCOMPARE(t.Ger[0].name, QStringLiteral("Neu"));
        QCOMPARE(t.VorhandeneGeräte, 1);
    }

    // Index -1 means no selection; the returned display also has index -1 and the table stays
    // equal to the copy.
    void deletingWithoutSelectionChangesNothing() {
        TGeräteTabelle t = dreiGeräte();
        const TGeräteTabelle vorher = t;
        TGeraeteRegister r(t);
        QCOMPARE(r.löschen(-1).index, -1);
        QCOMPARE(t, vorher);
    }

    // GeräteInfosSammeln returns nothing, so its effect is checked in the table: it silently skips
    // a taken name and one with a slash, and for an accepted name stores the name together with
    // the four fields in the entry added before.
    void collectingTakesATypedNameWithTheFields() {
        TGeräteTabelle t = dreiGeräte();
        TGeraeteRegister r(t);
        TGeraeteRegister::TAnzeige a;
        QVERIFY(r.hinzufügen(a));
        const TGeraeteRegister::TFelder felder{"d.csv", "4", "10.0.0.4", "502"};
        r.GeräteInfosSammeln(QStringLiteral("Dach"), felder); // taken: nothing
        QCOMPARE(t.Ger[3].name, QString());
        r.GeräteInfosSammeln(QStringLiteral("Bad/WC"), felder); // no file name: nothing
        QCOMPARE(t.Ger[3].name, QString());
        r.GeräteInfosSammeln(QStringLiteral("Halle"), felder);
        QCOMPARE(t.Ger[3], (TGeräte{"d.csv", "4", "Halle", "10.0.0.4", "502"}));
        QCOMPARE(r.liste().last(), QStringLiteral("Halle"));
    }

    // Two entries are added after the three devices and only the second is named. The round trip
    // through the file format drops the unnamed one, so four devices are read back, with Halle
    // moved up to index 3 and keeping the slave ID 5 it was given as the second added entry.
    void devicesAfterAnUnnamedOneAreWritten() {
        TGeräteTabelle t = dreiGeräte();
        TGeraeteRegister r(t);
        TGeraeteRegister::TAnzeige a;
        QVERIFY(r.hinzufügen(a)); // never named
        QVERIFY(r.hinzufügen(a));
        QVERIFY(r.nameÜbernehmen(QStringLiteral("Halle"), a.index, a).isEmpty());
        TEinstellungen e;
        e.geräte = t;
        const TEinstellungen gelesen = TEinstellungsDatei::ausBytes(TEinstellungsDatei::inBytes(e));
        QCOMPARE(gelesen.geräte.VorhandeneGeräte, 4);
        QCOMPARE(gelesen.geräte.Ger[3].name, QStringLiteral("Halle"));
        QCOMPARE(gelesen.geräte.Ger[3].slaveNr, QStringLiteral("5"));
    }

    // aktGerät builds the prefix of a device's file names: the slave ID as two digits, a dash, the
    // name cut to its first 15 characters, then a comma and a blank. Here the 21-character name
    // loses its last six characters; a leading blank is dropped, and 007 and 7 both give 07.
    void prefixForTwoDigitSlaveAndLongName() {
        const QString name = QStringLiteral("Wärmepumpe Kellernord");
        QCOMPARE(name.size(), 21);
        QCOMPARE(aktGerät(QStringLiteral("12"), name), QStringLiteral("12-Wärmepumpe Kell, "));
        QCOMPARE(aktGerät(QStringLiteral(" 007"), QStringLiteral("Dach")),
                 QStringLiteral("07-Dach, "));
        QCOMPARE(aktGerät(QStringLiteral("7"), QStringLiteral("Dach")),
                 QStringLiteral("07-Dach, "));
    }

    // A slave text from a hand-edited file never leads a per-device file out of its folder.
    void prefixStaysAFileName() {
        // A slave text that is not a number is kept as written except that each slash becomes an
        // underscore; the dots stay. The name gets the same replacement.
        QCOMPARE(aktGerät(QStringLiteral("../../x"), QStringLiteral("Dach")),
                 QStringLiteral(".._.._x-Dach, "));
        QCOMPARE(aktGerät(QStringLiteral("/tmp/x"), QStringLiteral("a/b")),
                 QStringLiteral("_tmp_x-a_b, "));
    }

    // Line 4 and the slave ID of each device record are checked on reading; the text stays,
    // for the operator to correct.
    void slaveIdsFromTheFileAreChecked() {
        TEinstellungen e;
        e.slaveNr = QStringLiteral("../../x");
        e.geräte.Ger[0] = {"a.xls", "../../x", "Dach", "1.2.3.4", "502"};
        e.geräte.Ger[1] = {"b.xls", "300", "Keller", "1.2.3.4", "502"};
        e.geräte.Ger[2] = {"c.xls", "7", "Garage", "1.2.3.4", "502"};
        e.geräte.VorhandeneGeräte = 3;
        QString hinweis;
        const TEinstellungen gelesen =
            TEinstellungsDatei::ausBytes(TEinstellungsDatei::inBytes(e), &hinweis);
        QCOMPARE(gelesen.slaveNr, QStringLiteral("../../x"));
        QCOMPARE(hinweis,
                 QStringLiteral("Zeile 4 der Einstellungsdatei: Die Slave-ID \"../../x\" ist "
                                "ungültig: sie muss eine ganze Zahl von 0 bis 255 sein. Das Gerät "
                                "wird erst verwendet, wenn sie korrigiert ist.\nGerät \"Keller\" "
                                "in der Einstellungsdatei: Die Slave-ID \"300\" ist ungültig: sie "
                                "muss eine ganze Zahl von 0 bis 255 sein. Das Gerät wird erst "
                                "verwendet, wenn sie korrigiert ist."));
    }

    void cleanupOffersOnlyTheDevicesFiles() {
        QTemporaryDir ordner;
        // The prefix aktGerät gives for slave 2 and Keller. Of the ten files, the first four are
        // offered; the alarm file and the .txt export carry the prefix but are not among them, and
        // the rest differ in slave, name or first character.
        const QString p = QStringLiteral("02-Keller, ");
        for (const QString& d :
             {p + "Checkbox-Auswahl.txt", p + "Aufträge.dat", p + "Export 2025-01-31, 1400.csv",
              p + "Export 2025-02-01, 0000.csv", p + "Alarm-3.ind",
              // other devices and other files stay
              QStringLiteral("12-Keller, Buttons.csv"), QStringLiteral("02-Keller2, Aufträge.dat"),
              QStringLiteral("x02-Keller, Buttons.csv"), p + "Export.txt",
              QStringLiteral("Velmor Einstellungen.txt")})
            leereDatei(ordner.filePath(d));

        TTestMeldungen meldungen;
        // No answer is queued and the call returns false with all ten files still there. The
        // single question lists the matching files by name and the exports as one pattern, with
        // CRLF line breaks.
        QVERIFY(!TGeraeteRegister::NachfrageHilfedateienLöschen(ordner.path(), "2", "Keller",
                                                                meldungen));
        QCOMPARE(meldungen.fragen,
                 QStringList{QStringLiteral(
                     "Zu dem Gerät existieren Hilfsdateien mit der alten Slave-Nr.\r\n"
                     "- 02-Keller, Checkbox-Auswahl.txt\r\n- 02-Keller, Aufträge.dat\r\n"
                     "- 02-Keller, Export*.csv\r\nSollen diese gelöscht werden?")});
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files).size(), 10); // No: all stay

        // With yes queued, the same call deletes the four files and returns true; the six left are
        // compared sorted by name, and no further message is shown.
        meldungen.antworten.enqueue(true);
        QVERIFY(TGeraeteRegister::NachfrageHilfedateienLöschen(ordner.path(), "2", "Keller",
                                                               meldungen));
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{p + "Alarm-3.ind", p + "Export.txt", "02-Keller2, Aufträge.dat",
                              "12-Keller, Buttons.csv", "Velmor Einstellungen.txt",
                              "x02-Keller, Buttons.csv"}));
        QVERIFY(meldungen.meldungen.isEmpty());
    }

    // An empty folder has nothing to offer, so no question is asked and the call returns false.
    void cleanupWithoutFilesAsksNothing() {
        QTemporaryDir ordner;
        TTestMeldungen meldungen;
        QVERIFY(
            !TGeraeteRegister::NachfrageHilfedateienLöschen(ordner.path(), "1", "Dach", meldungen));
        QVERIFY(meldungen.fragen.isEmpty());
    }
};

// The register tests use no widgets, so an application without GUI is enough.
QTEST_GUILESS_MAIN(TestGeraeteRegister)
#include "tst_geraeteregister.moc"

// The order file: byte format, round trip, bad lines.

#include "common/TSchreibSperre.h"
#include "common/core/TFehler.h"
#include "orders/core/TAuftragsDatei.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Checks the order file codec TAuftragsDatei against one fixed sample order. inBytes must produce
// exactly the three-byte prefix plus one semicolon-separated CRLF line per order, and ausBytes and
// lesen must give the same orders back. Each malformed line must stop reading with a message that
// names the line. beispiel() and kZeile1 describe the same order twice, once as data and once as
// the expected line, so any test that splices kZeile1 into bytes can compare the result with
// beispiel(). A refused write must leave the old file and the folder untouched.
TAuftragData beispiel() {
    TAuftragData d;
    d.Auftragsname = QStringLiteral("Nachtabsenkung Büro");
    d.BedingungUhrZeit = true;
    d.Uhrzeit = QTime(22, 30, 0);
    d.BedingungDatum = false;
    d.Datum = QDate(2026, 1, 1);
    d.BezA = QStringLiteral("Außentemperatur");
    d.BezB = QStringLiteral("Bitte auswählen...");
    d.VergleichA = QStringLiteral("<");
    d.WertA = QStringLiteral("-5,5");
    d.BezSendenA = QStringLiteral("Soll Heizkreis");
    d.SollwertSendenA = QStringLiteral("19");
    d.SendeWiederholung = QStringLiteral("alle 10 Min.");
    d.SendeWiederholungAnzahl = QStringLiteral("2");
    d.SMStext = QStringLiteral("Zusätzlicher SMS-Text");
    return d;
}
// Returns the whole file, or an empty array when it cannot be opened, so a missing file never
// compares equal to non-empty content.
QByteArray dateiInhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The exact line beispiel() must encode to: 18 fields in the order of beispiel()'s assignments,
// with empty fields 9, 11, 13 and 15 for members it leaves unset. Flags are written as 1 or 0, the
// time as hh:mm:ss, and the line ends with CRLF. The setpoint 19 is field 14, which the too-long
// row relies on.
const QByteArray kZeile1 = "Nachtabsenkung B\xC3\xBC"
                           "ro;1;22:30:00;0;01.01.2026;Au\xC3\x9F"
                           "entemperatur;Bitte ausw\xC3\xA4hlen...;<;;-5,5;;Soll Heizkreis;;19;;"
                           "alle 10 Min.;2;Zus\xC3\xA4tzlicher SMS-Text\r\n";
} // namespace

class TestAuftragsDatei : public QObject {
    Q_OBJECT
private slots:
    // An empty list still yields the prefix, so a written file is never zero bytes long.
    void bytesAreExact() {
        QCOMPARE(TAuftragsDatei::inBytes({beispiel()}), QByteArray("\xEF\xBB\xBF") + kZeile1);
        QCOMPARE(TAuftragsDatei::inBytes({}), QByteArray("\xEF\xBB\xBF"));
    }

    void roundTripThroughTheFile() {
        QTemporaryDir ordner;
        // The file name comes from dateiname with a device prefix. The second order leaves every
        // other field at its default, so default values must survive the round trip too.
        const QString pfad = ordner.filePath(TAuftragsDatei::dateiname("01-Wärmepumpe, "));
        TAuftragData zweiter;
        zweiter.Datum = QDate(2026, 12, 24);
        zweiter.Uhrzeit = QTime(6, 5, 4);
        zweiter.BedingungDatum = true;
        const QList<TAuftragData> auftraege{beispiel(), zweiter};
        TAuftragsDatei::schreiben(pfad, auftraege);
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Equal orders on reading, and identical bytes on re-encoding, show that nothing is lost
        // or normalised between writing and reading.
        const TAuftragsDateiInhalt gelesen = TAuftragsDatei::lesen(pfad);
        QVERIFY2(gelesen.fehler.isEmpty(), qPrintable(gelesen.fehler));
        QCOMPARE(gelesen.auftraege, auftraege);
        QCOMPARE(TAuftragsDatei::inBytes(gelesen.auftraege), bytes);
    }

    void semicolonInATextKeepsTheFieldsInPlace() {
        TAuftragData d = beispiel();
        d.Auftragsname = QStringLiteral("Puffer; heiß");
        d.SMStext = QStringLiteral("a;b\r\nc");
        // A raw ';' would split the field and shift every later one. The encoder writes ','
        // instead and turns CR and LF each into a space, so "a;b\r\nc" reads back as "a,b  c" and
        // field 17 still holds "2".
        const TAuftragsDateiInhalt g = TAuftragsDatei::ausBytes(TAuftragsDatei::inBytes({d}));
        QVERIFY(g.fehler.isEmpty());
        QCOMPARE(g.auftraege.size(), 1);
        QCOMPARE(g.auftraege[0].Auftragsname, QStringLiteral("Puffer, heiß"));
        QCOMPARE(g.auftraege[0].SMStext, QStringLiteral("a,b  c"));
        QCOMPARE(g.auftraege[0].SendeWiederholungAnzahl, QStringLiteral("2"));
    }

    void badLineIsNamedAndEarlierOrdersKept_data() {
        QTest::addColumn<QByteArray>("zeile2");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("too few fields")
            << QByteArray("a;1;22:30:00\r\n")
            << "Die Auftragsdatei ist in Zeile 2 fehlerhaft: 3 statt 18 Felder.";
        QTest::newRow("one field too many (an unescaped ;)")
            << QByteArray("x;") + kZeile1
            << "Die Auftragsdatei ist in Zeile 2 fehlerhaft: 19 statt 18 Felder.";
        QTest::newRow("time")
            << QByteArray(kZeile1).replace("22:30:00", "25:30:00")
            << "Die Auftragsdatei ist in Zeile 2 fehlerhaft: \"25:30:00\" ist keine gültige "
               "Uhrzeit.";
        QTest::newRow("date")
            << QByteArray(kZeile1).replace("01.01.2026", "2026-01-01")
            << "Die Auftragsdatei ist in Zeile 2 fehlerhaft: \"2026-01-01\" ist kein gültiges "
               "Datum.";
        // Cut to what a field holds, "000…045" would become another number.
        QTest::newRow("setpoint longer than a field holds")
            << QByteArray(kZeile1).replace(";19;", ";" + QByteArray(32767, '0') + "45;")
            << "Die Auftragsdatei ist in Zeile 2 fehlerhaft: Feld 14 ist 32769 Zeichen lang, "
               "erlaubt sind höchstens 1000.";
    }
    void badLineIsNamedAndEarlierOrdersKept() {
        QFETCH(QByteArray, zeile2);
        QFETCH(QString, fehler);
        const TAuftragsDateiInhalt g =
            TAuftragsDatei::ausBytes("\xEF\xBB\xBF" + kZeile1 + zeile2 + kZeile1);
        QCOMPARE(g.fehler, fehler);
        QCOMPARE(g.auftraege.size(), 1);
        QCOMPARE(g.auftraege[0], beispiel());
    }

    // More orders than the screen takes: the file is refused as a whole.
    void tooManyOrdersAreRefusedWhole() {
        // Exactly kMaxAufträge lines are accepted; one more sets abgelehnt and empties the list,
        // so the caller can leave the screen as it is. The expected message shows that
        // kMaxAufträge is 100. These bytes carry no prefix, which ausBytes accepts.
        QByteArray bytes;
        for (int i = 0; i < TAuftragsDatei::kMaxAufträge; ++i)
            bytes += kZeile1;
        TAuftragsDateiInhalt g = TAuftragsDatei::ausBytes(bytes);
        QVERIFY(g.fehler.isEmpty());
        QCOMPARE(g.auftraege.size(), TAuftragsDatei::kMaxAufträge);
        g = TAuftragsDatei::ausBytes(bytes + kZeile1);
        QVERIFY(g.abgelehnt);
        QVERIFY(g.auftraege.isEmpty());
        QCOMPARE(g.fehler, QStringLiteral("Die Auftragsdatei enthält 101 Aufträge; geladen werden "
                                          "höchstens 100. Die Datei wurde nicht geladen, die "
                                          "Aufträge auf dem Bildschirm bleiben unverändert."));
    }

    void withoutByteOrderMarkAndWithLfOnly() {
        QByteArray z = kZeile1;
        z.replace("\r\n", "\n");
        // LF endings plus a trailing empty line still yield only the single order of beispiel().
        const TAuftragsDateiInhalt g = TAuftragsDatei::ausBytes(z + "\n");
        QVERIFY(g.fehler.isEmpty());
        QCOMPARE(g.auftraege, QList<TAuftragData>{beispiel()});
    }

    // A write that fails leaves the old file as it was, adds nothing to the folder and
    // names the file in its message.
    void unwritableFolderKeepsTheOldFile_data() { schreibSperrenZeilen(); }
    void unwritableFolderKeepsTheOldFile() {
        QFETCH(int, sperre);
        QTemporaryDir ordner;
        const QString alt = ordner.filePath("Aufträge.dat");
        // The old file holds one order, while the blocked write tries two, so a partial write
        // would show up in the count.
        TAuftragsDatei::schreiben(alt, {beispiel()});
        const QByteArray vorher = dateiInhalt(alt);

        const TSchreibVersuch v = schreibeGesperrt(
            TSchreibSperre(sperre), ordner.path(), "Aufträge.dat", [](const QString& p) {
                TAuftragsDatei::schreiben(p, {beispiel(), beispiel()});
            });
        // The message carries the native form of v.pfad. Afterwards the old bytes, the single
        // order and a folder listing equal to v.eintraegeVorher must all remain.
        QCOMPARE(v.fehler,
                 QStringLiteral("Die Aufträge konnten nicht gespeichert werden. Die Datei "
                                "\"%1\" ist nicht beschreibbar; eine vorhandene Datei "
                                "bleibt unverändert.")
                     .arg(QDir::toNativeSeparators(v.pfad)));
        QCOMPARE(dateiInhalt(alt), vorher);
        QCOMPARE(TAuftragsDatei::lesen(alt).auftraege.size(), 1);
        QCOMPARE(ordnerEintraege(ordner.path()), v.eintraegeVorher);
    }
};

// A main without a GUI is enough, since these tests build no widgets.
QTEST_GUILESS_MAIN(TestAuftragsDatei)
#include "tst_auftragsdatei.moc"

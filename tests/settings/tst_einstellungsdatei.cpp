/*
 * Checks how the settings file is read and written, mostly in memory through ausBytes and inBytes,
 * and through lesen and schreiben where real files and folders matter. Test files are built as
 * lists of lines: kopfZeilen yields the 15 header lines, geräteZeilen appends five-line device
 * records, and alsWindows1252 joins them into CR LF bytes without calling the code under test.
 * Single tests then swap one line, or cut, extend or damage the list, and compare the parsed
 * TEinstellungen, the hint text and the bytes written back. The code page conversion and the file
 * name prefix built by aktGerät are checked on their own.
 */
#include "common/TSchreibSperre.h"
#include "common/core/TFehler.h"
#include "common/core/Windows1252.h"
#include "settings/core/TEinstellungsDatei.h"
#include "settings/core/TGeraete.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#endif

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray dateiInhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check returns from this helper only; the calling test is marked failed but goes on
// running.
void schreibeDatei(const QString& pfad, const QByteArray& bytes) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A complete file of 15 lines as the program writes it, saving on at 05:00 every 6 hours.
QStringList kopfZeilen() {
    return {QStringLiteral("Velmor,  Einstellungen"),
            QString(36, QLatin1Char('=')),
            QStringLiteral("Steuerdatei.xls"),
            QStringLiteral("5"),
            QStringLiteral("Wärmepumpe Süd"),
            QStringLiteral("10.0.0.5"),
            QStringLiteral("1502"),
            QStringLiteral("Nicht automatisch laden und verbinden"),
            QStringLiteral("1 (Pixel für dünne Funktionsgraphen)"),
            QStringLiteral("4 (Pixel für hervorgehobene Funktionsgraphen)"),
            QStringLiteral("05:00 Uhrzeit für regelmäßige Datenspeicherung"),
            QStringLiteral("6 Stunden Speicherinterval für Aufzeichnungdaten"),
            QStringLiteral("(reserviert)"),
            QString(),
            QStringLiteral("Alle Geräte: ------------------------")};
}

// Line i belongs to record k = i / 5 + 1 and field i % 5 in the order file, slave, name, IP, port;
// for example i = 7 gives k = 2 and field 2, the name "Gerät 2". A count that is not a multiple of
// five leaves a partial record at the end.
QStringList geräteZeilen(int anzahl) {
    QStringList z;
    for (int i = 0; i < anzahl; ++i) {
        const int k = i / 5 + 1;
        switch (i % 5) {
        case 0:
            z << QStringLiteral("Datei %1.xls").arg(k);
            break;
        case 1:
            z << QString::number(k);
            break;
        case 2:
            z << QStringLiteral("Gerät %1").arg(k);
            break;
        case 3:
            z << QStringLiteral("10.0.0.%1").arg(k);
            break;
        default:
            z << QString::number(500 + k);
            break;
        }
    }
    return z;
}

// Test input is encoded here independently of the code under test; every text used is Latin-1.
QByteArray alsWindows1252(const QStringList& zeilen) {
    // The trailing CR LF ends the last line too, which the default-file test shows is also how
    // inBytes ends a file.
    return (zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

} // namespace

class TestEinstellungsDatei : public QObject {
    Q_OBJECT
private slots:
    // The committed file holds umlauts, a euro sign and CR LF exactly as the field expects.
    void rundlaufBytegenau() {
        const QString fixture = QStringLiteral(VELMOR_FIXTURES_DIR "/settings/zwei_geraete.txt");
        // The expected values mirror the fixture line by line: automatic loading on, saving at 07
        // every 12 hours, two devices.
        TEinstellungen erwartet;
        erwartet.excelDateiname = QStringLiteral("C:\\Anlagen\\Modbus-Register- Wärmepumpe.xls");
        erwartet.slaveNr = QStringLiteral("3");
        erwartet.GeräteAnfangsItemText = QStringLiteral("Wärmepumpe Süd");
        erwartet.IP = QStringLiteral("192.168.178.100");
        erwartet.Port = QStringLiteral("502");
        erwartet.AutomatischLadenUndVerbinden = true;
        erwartet.linienNormal = QStringLiteral("2");
        erwartet.linienFett = QStringLiteral("5");
        erwartet.automDatenSpeicherUhrzeit = QStringLiteral("07");
        erwartet.automDatenSpeicherung = true;
        erwartet.automDatenSpeicherInterval = QStringLiteral("12");
        // The first device record repeats the header's file, slave, name, IP and port.
        erwartet.geräte.Ger[0] = {erwartet.excelDateiname, QStringLiteral("3"),
                                  QStringLiteral("Wärmepumpe Süd"),
                                  QStringLiteral("192.168.178.100"), QStringLiteral("502")};
        erwartet.geräte.Ger[1] = {QStringLiteral("Lüftung €-Zähler.csv"), QStringLiteral("12"),
                                  QStringLiteral("Lüftung Ost"), QStringLiteral("10.0.0.7"),
                                  QStringLiteral("1502")};
        erwartet.geräte.VorhandeneGeräte = 2;

        QString hinweis;
        const TEinstellungen gelesen = TEinstellungsDatei::lesen(fixture, &hinweis);
        QCOMPARE(hinweis, QString());
        // The euro-sign file name is compared alone first so a failure prints both texts; the
        // struct comparison below only reports true or false.
        QCOMPARE(gelesen.geräte.Ger[1].excelDateiname, erwartet.geräte.Ger[1].excelDateiname);
        QVERIFY(gelesen == erwartet);

        QTemporaryDir dir;
        const QString pfad = dir.filePath(TEinstellungsDatei::dateiname());
        // Writing the expected settings must give the fixture's bytes exactly, umlauts, euro sign
        // and CR LF included.
        TEinstellungsDatei::schreiben(pfad, erwartet);
        QCOMPARE(dateiInhalt(pfad), dateiInhalt(fixture));
        // Reading the written file and writing it over itself again changes no byte.
        TEinstellungsDatei::schreiben(pfad, TEinstellungsDatei::lesen(pfad));
        QCOMPARE(dateiInhalt(pfad), dateiInhalt(fixture));
    }

    // zeile is the 1-based line replaced in kopfZeilen; the other columns are what the parsed
    // fields must be afterwards, and hinweis whether any hint appears.
    void einzelneZeilen_data() {
        QTest::addColumn<int>("zeile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("automatisch");
        QTest::addColumn<QString>("uhrzeit");
        QTest::addColumn<bool>("speicherung");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("linienNormal");
        QTest::addColumn<bool>("hinweis");

        const QString u = QStringLiteral(":00 Uhrzeit für regelmäßige Datenspeicherung");
        const QString s = QStringLiteral(" Stunden Speicherinterval für Aufzeichnungdaten");
        const QString aus = QStringLiteral("ni");
        QTest::newRow("Zeile 8 genau")
            << 8 << "Automatisch laden und verbinden" << true << "05" << true << "6"
            << "1" << false;
        QTest::newRow("Zeile 8 kleingeschrieben")
            << 8 << "automatisch laden und verbinden" << false << "05" << true << "6"
            << "1" << false;
        QTest::newRow("Zeile 8 mit Leerzeichen am Ende")
            << 8 << "Automatisch laden und verbinden " << false << "05" << true << "6"
            << "1" << false;
        // "ni" is read as no saving: the hour stays "ni", saving is off and no hint is given.
        QTest::newRow("Zeile 11 ni") << 11 << aus + u << false << "ni" << false << "6"
                                     << "1" << false;
        QTest::newRow("Zeile 11 07") << 11 << "07" + u << false << "07" << true << "6"
                                     << "1" << false;
        QTest::newRow("Zeile 11 23") << 11 << "23" + u << false << "23" << true << "6"
                                     << "1" << false;
        // Only two-digit hours up to 23 are read; "24", a single digit or an empty line give "00"
        // with saving off and a hint.
        QTest::newRow("Zeile 11 24 ungültig") << 11 << "24" + u << false << "00" << false << "6"
                                              << "1" << true;
        QTest::newRow("Zeile 11 einstellig") << 11 << "7" + u << false << "00" << false << "6"
                                             << "1" << true;
        QTest::newRow("Zeile 11 leer") << 11 << "" << false << "00" << false << "6"
                                       << "1" << true;
        QTest::newRow("Zeile 12 '12 '") << 12 << "12" + s << false << "05" << true << "12"
                                        << "1" << false;
        QTest::newRow("Zeile 12 '4 '") << 12 << "4" + s << false << "05" << true << "4"
                                       << "1" << false;
        QTest::newRow("Zeile 12 '--'") << 12 << "--" + s << false << "05" << true << "--"
                                       << "1" << false;
        // The number is accepted without the fixed text after it.
        QTest::newRow("Zeile 12 nur '8'") << 12 << "8" << false << "05" << true << "8"
                                          << "1" << false;
        // "5" is not an accepted interval and falls back to "--" with a hint; an empty line does
        // the same.
        QTest::newRow("Zeile 12 '5' ungültig") << 12 << "5" + s << false << "05" << true << "--"
                                               << "1" << true;
        QTest::newRow("Zeile 12 leer") << 12 << "" << false << "05" << true << "--"
                                       << "1" << true;
        QTest::newRow("Zeile 9 ohne Auswahl")
            << 9 << " (Pixel für dünne Funktionsgraphen)" << false << "05" << true << "6"
            << "" << false;
    }
    // linienFett and the device name come from untouched lines, so a change to one line must leave
    // the others' values alone.
    void einzelneZeilen() {
        QFETCH(int, zeile);
        QFETCH(QString, text);
        QStringList z = kopfZeilen();
        z[zeile - 1] = text;

        QString hinweis;
        const TEinstellungen e = TEinstellungsDatei::ausBytes(alsWindows1252(z), &hinweis);
        QTEST(e.AutomatischLadenUndVerbinden, "automatisch");
        QTEST(e.automDatenSpeicherUhrzeit, "uhrzeit");
        QTEST(e.automDatenSpeicherung, "speicherung");
        QTEST(e.automDatenSpeicherInterval, "interval");
        QTEST(e.linienNormal, "linienNormal");
        QCOMPARE(e.linienFett, QStringLiteral("4"));
        // Only whether a hint exists is compared, not its wording.
        QTEST(!hinweis.isEmpty(), "hinweis");
        QCOMPARE(e.GeräteAnfangsItemText, QStringLiteral("Wärmepumpe Süd"));
    }

    // Only complete five-line records after line 15 count, at most 30.
    void geraetesaetze_data() {
        // zeilenNachKopf lines of geräteZeilen follow the header; 155 lines are 31 full records,
        // of which 30 are read.
        QTest::addColumn<int>("zeilenNachKopf");
        QTest::addColumn<int>("anzahl");
        QTest::newRow("keine") << 0 << 0;
        QTest::newRow("ein Gerät (20 Zeilen)") << 5 << 1;
        // Seven lines are one record plus two lines of a second; nine lines leave the second one
        // line short; either partial record is dropped.
        QTest::newRow("ein Gerät und ein halber Satz") << 7 << 1;
        QTest::newRow("ein Gerät, dem eine Zeile fehlt") << 9 << 1;
        QTest::newRow("zwei") << 10 << 2;
        QTest::newRow("31 Sätze") << 155 << 30;
    }
    void geraetesaetze() {
        QFETCH(int, zeilenNachKopf);
        QFETCH(int, anzahl);
        const QStringList geräte = geräteZeilen(zeilenNachKopf);
        const TEinstellungen e =
            TEinstellungsDatei::ausBytes(alsWindows1252(kopfZeilen() + geräte));

        QCOMPARE(e.geräte.VorhandeneGeräte, anzahl);
        for (int k = 0; k < anzahl; ++k) {
            const auto& g = e.geräte.Ger[static_cast<std::size_t>(k)];
            // The expected record is rebuilt from the same generated lines, in the field order
            // file, slave, name, IP, port.
            const TGeräte soll{geräte[k * 5], geräte[k * 5 + 1], geräte[k * 5 + 2],
                               geräte[k * 5 + 3], geräte[k * 5 + 4]};
            // The failure message names the device that differs.
            QVERIFY2(g == soll, qPrintable(g.name));
        }
        // The entries after the last record keep their start-up state.
        if (anzahl < TGeräteTabelle::MaxGeräte) {
            // The guard keeps the index inside the table when every entry was read.
            QCOMPARE(e.geräte.Ger[static_cast<std::size_t>(anzahl)],
                     TGeräteTabelle().Ger[static_cast<std::size_t>(anzahl)]);
        }
    }

    // "Register gebündelt lesen" sits in line 14, which earlier versions write empty and never
    // read: their files load with it off, and every other line of a file with it on is what
    // they wrote, so they load it as before.
    void buendelungInZeile14_data() {
        QTest::addColumn<QString>("zeile14");
        QTest::addColumn<QList<TBündelEinstellung>>("erwartet"); // fields, device 1, 2, 3
        QTest::addColumn<bool>("hinweis");
        // A default-constructed setting stands for bundling off.
        const TBündelEinstellung aus;
        const QString p = QStringLiteral("Register gebündelt lesen (Lücke in Registern): ");
        QTest::newRow("file of an earlier version")
            << QString() << QList<TBündelEinstellung>{aus, aus, aus, aus} << false;
        // "an N" switches bundling on with N as its value; "aus 4" reads as the default setting.
        QTest::newRow("fields and devices")
            << p + "an 8; an 4; aus 4; an 0"
            << QList<TBündelEinstellung>{{true, 8}, {true, 4}, aus, {true, 0}} << false;
        // Missing entries stay at the default without a hint.
        QTest::newRow("fewer entries than devices")
            << p + "an 4" << QList<TBündelEinstellung>{{true, 4}, aus, aus, aus} << false;
        // "an x", an unknown word and "an 101" each stay at the default and raise a hint, while
        // the readable fourth entry still counts.
        QTest::newRow("unreadable entries keep the default")
            << p + "an x; vielleicht 3; an 101; an 2"
            << QList<TBündelEinstellung>{aus, aus, aus, {true, 2}} << true;
        // Text without the fixed beginning is ignored without a hint.
        QTest::newRow("foreign text in line 14")
            << QStringLiteral("irgendwas") << QList<TBündelEinstellung>{aus, aus, aus, aus}
            << false;
    }
    void buendelungInZeile14() {
        QFETCH(QString, zeile14);
        QFETCH(QList<TBündelEinstellung>, erwartet);
        QFETCH(bool, hinweis);
        QStringList zeilen = kopfZeilen() + geräteZeilen(15);
        zeilen[13] = zeile14;
        QString text;
        const TEinstellungen e = TEinstellungsDatei::ausBytes(alsWindows1252(zeilen), &text);
        // The hint is matched by the word "gebündelt", so hints about other lines cannot decide
        // this check.
        QCOMPARE(text.contains(QStringLiteral("gebündelt")), hinweis);
        QCOMPARE(e.bündelung, erwartet.at(0));
        for (int k = 0; k < 3; ++k)
            QCOMPARE(e.geräte.bündelung.value(QStringLiteral("Gerät %1").arg(k + 1)),
                     erwartet.at(k + 1));

        // Written back: the same settings, and beside line 14 the lines an earlier version
        // writes for the same devices.
        const QByteArray bytes = TEinstellungsDatei::inBytes(e);
        QVERIFY(TEinstellungsDatei::ausBytes(bytes) == e);
        // Clearing every bundling setting gives the settings an earlier version would write for
        // the same devices.
        TEinstellungen ohne = e;
        ohne.bündelung = {};
        ohne.geräte.bündelung.clear();
        QStringList neu = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        const QStringList alt =
            QString::fromLatin1(TEinstellungsDatei::inBytes(ohne)).split(QStringLiteral("\r\n"));
        QCOMPARE(neu.size(), alt.size());
        QCOMPARE(alt.at(13), QString());
        QCOMPARE(neu.at(13).isEmpty(), zeile14.isEmpty() || zeile14 == u"irgendwas");
        neu[13].clear();
        QCOMPARE(neu, alt);
    }

    // A device without a name in the middle of the list is skipped; the devices after it
    // survive the next save.
    void geraetOhneNamen() {
        QStringList geräte = geräteZeilen(15);
        // Index 7 is record 2, field 2, by the rule in geräteZeilen.
        geräte[7] = QString(); // the second device's name
        QString hinweis;
        const TEinstellungen e =
            TEinstellungsDatei::ausBytes(alsWindows1252(kopfZeilen() + geräte), &hinweis);
        // Device 2 is dropped and device 3 moves up as a whole, keeping its own IP.
        QCOMPARE(e.geräte.VorhandeneGeräte, 2);
        QCOMPARE(e.geräte.Ger[0].name, QStringLiteral("Gerät 1"));
        QCOMPARE(e.geräte.Ger[1].name, QStringLiteral("Gerät 3"));
        QCOMPARE(e.geräte.Ger[1].IP, QStringLiteral("10.0.0.3"));
        QVERIFY2(hinweis.contains("ohne Namen"), qPrintable(hinweis));

        // After writing and reading again there are still two devices; the nameless record does
        // not return.
        const TEinstellungen wieder = TEinstellungsDatei::ausBytes(TEinstellungsDatei::inBytes(e));
        QCOMPARE(wieder.geräte.VorhandeneGeräte, 2);
        QCOMPARE(wieder.geräte.Ger[1].name, QStringLiteral("Gerät 3"));
    }

    // Millions of line ends cost nothing: what the file can hold is read, the rest is not.
    void ueberlangeDatei() {
        // Ten device lines, then 5 MiB of bare LF and one more file name; the reader stops when
        // the file holds more than it can use, so that last line never becomes a device.
        const QByteArray bytes = alsWindows1252(kopfZeilen() + geräteZeilen(10)) +
                                 QByteArray(5 * 1024 * 1024, '\n') + "Datei.xls\r\n";
        QString hinweis;
        const TEinstellungen e = TEinstellungsDatei::ausBytes(bytes, &hinweis);
        QCOMPARE(e.excelDateiname, QStringLiteral("Steuerdatei.xls"));
        QCOMPARE(e.geräte.VorhandeneGeräte, 2);
        QVERIFY2(hinweis.contains("länger als erwartet"), qPrintable(hinweis));
        // 150 lines are 30 full records, and all of them are read.
        QCOMPARE(
            TEinstellungsDatei::ausBytes(alsWindows1252(kopfZeilen() + geräteZeilen(150)), &hinweis)
                .geräte.VorhandeneGeräte,
            30);
    }

    void beschaedigteDateien_data() {
        // vorhanden false means no file is created at the path.
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("excel");
        QTest::addColumn<QString>("slave");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("geräte");
        QTest::addColumn<bool>("hinweis");

        // A header plus one device record.
        const QStringList voll =
            kopfZeilen() + QStringList{
                               QStringLiteral("Lüftung.xls"),    QStringLiteral("7"),
                               QStringLiteral("Wärmepumpe Süd"), QStringLiteral("10.0.0.5"),
                               QStringLiteral("1502"),
                           };
        // Joined without a final line end, so the last field has no CR LF after it and must still
        // be read.
        const QString text = voll.join(QStringLiteral("\r\n"));
        const QString süd = QStringLiteral("Wärmepumpe Süd");

        // A missing file gives the defaults without a hint, an empty file the same values with a
        // hint.
        QTest::newRow("fehlt") << false << QByteArray() << ""
                               << "1"
                               << "" << 0 << false;
        QTest::newRow("leer") << true << QByteArray() << ""
                              << "1"
                              << "" << 0 << true;
        QTest::newRow("bis Zeile 7")
            << true << alsWindows1252(kopfZeilen().mid(0, 7)) << "Steuerdatei.xls"
            << "5" << süd << 0 << true;
        // The same text as Windows-1252, as UTF-8 with and without the three-byte BOM, and with
        // bare LF: each must yield the same umlauts in the name.
        QTest::newRow("Windows-1252") << true << text.toLatin1() << "Steuerdatei.xls"
                                      << "5" << süd << 1 << false;
        QTest::newRow("UTF-8 mit BOM")
            << true << "\xEF\xBB\xBF" + text.toUtf8() << "Steuerdatei.xls"
            << "5" << süd << 1 << false;
        QTest::newRow("UTF-8 ohne BOM") << true << text.toUtf8() << "Steuerdatei.xls"
                                        << "5" << süd << 1 << false;
        QTest::newRow("nur LF") << true << voll.join(QLatin1Char('\n')).toLatin1()
                                << "Steuerdatei.xls"
                                << "5" << süd << 1 << false;
        // Seven bytes including NUL bytes: nothing is taken over and a hint is raised.
        QTest::newRow("Binärdaten") << true << QByteArray("\x00\xFF\xC3\r\n\x81\x00", 7) << ""
                                    << "1"
                                    << "" << 0 << true;
    }
    void beschaedigteDateien() {
        QFETCH(bool, vorhanden);
        QFETCH(QByteArray, inhalt);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(TEinstellungsDatei::dateiname());
        if (vorhanden) {
            schreibeDatei(pfad, inhalt);
        }

        QString hinweis;
        const TEinstellungen e = TEinstellungsDatei::lesen(pfad, &hinweis);
        QTEST(e.excelDateiname, "excel");
        QTEST(e.slaveNr, "slave");
        QTEST(e.GeräteAnfangsItemText, "name");
        QTEST(e.geräte.VorhandeneGeräte, "geräte");
        QTEST(!hinweis.isEmpty(), "hinweis");
        // A device read from the file replaces the preset name; with none the preset device
        // "Wärmepumpe" from the default table stays in place.
        QCOMPARE(e.geräte.Ger[0].name, e.geräte.VorhandeneGeräte ? QStringLiteral("Wärmepumpe Süd")
                                                                 : QStringLiteral("Wärmepumpe"));
    }

    // A first start without a file writes the preset device and saving off; both read back.
    void ersteDateiAusStandardwerten() {
        // The bytes a default TEinstellungen writes: empty file, name, IP and port, slave "1", no
        // numbers before their fixed texts, "ni" and "--" for saving off, and the preset device as
        // the only record.
        const QByteArray soll = alsWindows1252({
            QStringLiteral("Velmor,  Einstellungen"),
            QString(36, QLatin1Char('=')),
            QString(),
            QStringLiteral("1"),
            QString(),
            QString(),
            QString(),
            QStringLiteral("Nicht automatisch laden und verbinden"),
            QStringLiteral(" (Pixel für dünne Funktionsgraphen)"),
            QStringLiteral(" (Pixel für hervorgehobene Funktionsgraphen)"),
            QStringLiteral("ni:00 Uhrzeit für regelmäßige Datenspeicherung"),
            QStringLiteral("-- Stunden Speicherinterval für Aufzeichnungdaten"),
            QStringLiteral("(reserviert)"),
            QString(),
            QStringLiteral("Alle Geräte: ------------------------"),
            QStringLiteral("Modbus-Register- Wärmepumpe.xls"),
            QStringLiteral("1"),
            QStringLiteral("Wärmepumpe"),
            QStringLiteral("192.168.178.100"),
            QStringLiteral("502"),
        });
        QCOMPARE(TEinstellungsDatei::inBytes(TEinstellungen{}), soll);

        // Reading this file back keeps saving off and exactly the preset device.
        const TEinstellungen zurück = TEinstellungsDatei::ausBytes(soll);
        QCOMPARE(zurück.automDatenSpeicherung, false);
        QCOMPARE(zurück.geräte.VorhandeneGeräte, 1);
        QCOMPARE(zurück.geräte.Ger[0], TGeräteTabelle().Ger[0]);
    }

    void schreibenSonderfaelle() {
        TEinstellungen e;
        // Line breaks inside a value must not split the line: CR LF and LF each become one space.
        e.excelDateiname = QStringLiteral("Pfad\r\nmit\nUmbrüchen");
        // A character outside the code page becomes '?', the emoji as a single '?' though it takes
        // two UTF-16 units; the euro sign keeps its code-page byte.
        e.IP = QStringLiteral("Pumpe \u2713 \U0001F600 \u20AC");
        e.geräte.Ger[1].name.clear(); // skipped; entry 2 is still written
        e.geräte.Ger[2] = {QStringLiteral("x.xls"), QStringLiteral("3"), QStringLiteral("Drei"),
                           QString(), QString()};

        // 15 header lines plus two records, the preset device and entry 2, make 25 lines;
        // splitting at '\n' adds the empty piece after the last line end.
        const QByteArray bytes = TEinstellungsDatei::inBytes(e);
        const QList<QByteArray> z = bytes.split('\n');
        QCOMPARE(z.size(), 25 + 1);
        // Each piece keeps the '\r' of its CR LF.
        QCOMPARE(z[2], QByteArray("Pfad mit Umbr\xFC"
                                  "chen\r"));
        QCOMPARE(z[5], QByteArray("Pumpe ? ? \x80\r"));
        // Index 17 is the first record's name; replace puts the code-page byte for ä in place of
        // the literal's own encoding.
        QCOMPARE(z[17], QByteArray("Wärmepumpe\r").replace("ä", "\xE4"));
        // Index 22 is the name in the second written record: entry 2 moved up past the nameless
        // entry 1.
        QCOMPARE(z[22], QByteArray("Drei\r"));
    }

    // One row per kind of write lock, taken from a shared helper.
    void schreibenFehlgeschlagen_data() { schreibSperrenZeilen(); }
    void schreibenFehlgeschlagen() {
        QFETCH(int, sperre);
        QTemporaryDir dir;
        const QString alt = dir.filePath(TEinstellungsDatei::dateiname());
        TEinstellungen altE;
        altE.IP = QStringLiteral("10.0.0.1");
        TEinstellungsDatei::schreiben(alt, altE);
        const QByteArray vorher = dateiInhalt(alt);
        TEinstellungen neu;
        neu.IP = QStringLiteral("10.0.0.2");

        // schreibeGesperrt puts this row's lock in place and runs the second write through it.
        const TSchreibVersuch v =
            schreibeGesperrt(TSchreibSperre(sperre), dir.path(), TEinstellungsDatei::dateiname(),
                             [&](const QString& p) { TEinstellungsDatei::schreiben(p, neu); });

        QCOMPARE(v.fehler, QStringLiteral("Die Einstellungen konnten nicht gespeichert werden. Die "
                                          "Datei \"%1\" ist nicht beschreibbar; eine vorhandene "
                                          "Datei bleibt unverändert.")
                               .arg(QDir::toNativeSeparators(v.pfad)));
        // The old file keeps its bytes, and the folder holds the same entries as before the
        // attempt, so nothing was left behind or removed.
        QCOMPARE(dateiInhalt(alt), vorher);
        QCOMPARE(ordnerEintraege(dir.path()), v.eintraegeVorher);
    }

    // Every byte maps to one character and back; the bytes 0x80..0x9F need their own table.
    void codepage() {
        QByteArray alle;
        for (int b = 0; b < 256; ++b) {
            alle.append(static_cast<char>(b));
        }
        const QString text = Velmor::vonWindows1252(alle);
        // Each of the 256 bytes yields exactly one character, and converting back restores every
        // byte.
        QCOMPARE(text.size(), 256);
        QCOMPARE(Velmor::nachWindows1252(text), alle);
        // The first two checks lie in 0x80..0x9F, the range the comment above says needs its own
        // table; 0xE4 checks a Latin-1 letter.
        QCOMPARE(text.mid(0x80, 1), QStringLiteral("€"));
        QCOMPARE(text.mid(0x9F, 1), QStringLiteral("Ÿ"));
        QCOMPARE(text.mid(0xE4, 1), QStringLiteral("ä"));
        // Characters in the code page map to one byte each, and U+0100, which has no byte, becomes
        // '?'.
        QCOMPARE(Velmor::nachWindows1252(u"\u201Eß\u201C \u0100"), QByteArray("\x84\xDF\x93 ?"));
    }

    // The prefix is the slave as two digits when it is a number, else as given, a dash, the device
    // name cut to 15 characters with path characters replaced, then ", ".
    void aktGeraet_data() {
        QTest::addColumn<QString>("slave");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("präfix");
        QTest::newRow("Slave 1") << "1"
                                 << "Wärmepumpe"
                                 << "01-Wärmepumpe, ";
        // Slave 0 and 9 gain a leading zero; 10 stays as it is.
        QTest::newRow("Slave 0") << "0"
                                 << "WP"
                                 << "00-WP, ";
        QTest::newRow("Slave 9") << "9"
                                 << "WP"
                                 << "09-WP, ";
        QTest::newRow("Slave 10") << "10"
                                  << "WP"
                                  << "10-WP, ";
        // 21 characters are cut to 15, giving "Wärmepumpe Nord".
        QTest::newRow("Slave 12, Name mit 21 Zeichen") << "12"
                                                       << "Wärmepumpe Nordflügel"
                                                       << "12-Wärmepumpe Nord, ";
        // A slave that is no number, or empty, is used as it stands.
        QTest::newRow("Slave keine Zahl") << "abc"
                                          << "WP"
                                          << "abc-WP, ";
        QTest::newRow("Slave leer") << ""
                                    << "WP"
                                    << "-WP, ";
        QTest::newRow("Name leer") << "3"
                                   << ""
                                   << "03-, ";
        // '/', '\\', ':' and '?' each become '_', while ".." stays.
        QTest::newRow("Name mit Pfadzeichen") << "2"
                                              << "WP 1/2 ..\\x:?"
                                              << "02-WP 1_2 .._x__, ";
        // The emoji is the 15th character but takes two UTF-16 units; cutting at 15 units would
        // split it, so the prefix drops it whole.
        QTest::newRow("Emoji an Stelle 15")
            << "2" << QString(14, QLatin1Char('x')) + QStringLiteral("\U0001F600")
            << "02-" + QString(14, QLatin1Char('x')) + ", ";
    }
    void aktGeraet() {
        QFETCH(QString, slave);
        QFETCH(QString, name);
        QTEST(::aktGerät(slave, name), "präfix");
    }
};

// Runs with a QCoreApplication, as nothing here needs widgets.
QTEST_GUILESS_MAIN(TestEinstellungsDatei)
#include "tst_einstellungsdatei.moc"

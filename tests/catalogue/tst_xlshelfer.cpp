// .xls files are read by the helper process velmor-xls: whatever happens to it (a crash in
// the library, a sheet declaring millions of cells, a hang, garbage on its output), the
// program gets a clear message and keeps the catalogue it had.

#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TXlsInhalt.h"
#include "catalogue/core/TXlsMappe.h"
#include "common/core/TFehler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Same fixture path rule as in tst_katalogladen.cpp.
QString fixture(const QString& name) {
    return QStringLiteral(VELMOR_FIXTURES_DIR "/catalogue/") + name;
}

// Returns the text of a TFehler thrown by f, or an empty string when f returns normally. Other
// exception types pass through.
QString fehlerText(const std::function<void()>& f) {
    try {
        f();
    } catch (const TFehler& e) {
        return e.text();
    }
    return QString();
}

// Flattens a table into one string per record with its cells joined by '|', so contents before and
// after a failed load can be compared.
QStringList inhalt(const TKatalogTabelle& t) {
    QStringList zeilen;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList z;
        for (int c = 0; c < t.feldDefs().size(); ++c)
            z << t.textAt(r, c);
        zeilen << z.join(QLatin1Char('|'));
    }
    return zeilen;
}

} // namespace

class TestXlsHelfer : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

    // A stand-in helper: a shell script with the given body.
    QString helfer(const QString& name, const QByteArray& skript) {
        // Owner read, write and execute permissions are set so the loader can run the script. The
        // file lives in m_tmp, which is removed together with the test object.
        const QString pfad = m_tmp.filePath(name);
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + skript + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return pfad;
    }

private slots:
    // Runs after each test function and restores the default helper and timeout, so the settings
    // from helferVersagt do not carry over.
    void cleanup() {
        qunsetenv("VELMOR_XLS_HELFER");
        TXlsMappe::setzeHelferZeit(TXlsMappe::kHelferZeitMs);
    }

    // Files that crash the library inside the helper (found by changing a few bytes of a good
    // workbook) and a sheet that declares 65536 x 256 cells.
    void beschaedigteDateien_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("crash 1") << fixture("absturz_freexl_1.xls")
                                 << "Die Datei ist beschädigt; das Lesen wurde abgebrochen.";
        QTest::newRow("crash 2") << fixture("absturz_freexl_2.xls")
                                 << "Die Datei ist beschädigt; das Lesen wurde abgebrochen.";
        // Found by the fuzz target: a stack read overflow inside the library. Whether the
        // helper crashes on it or reads garbage, the program gets a message.
        QTest::newRow("read overflow in the library") << fixture("absturz_freexl_3.xls") << "";
        // The declared cell count is checked against the limit of 1000000 before any cells are
        // read.
        QTest::newRow("65536 x 256 cells declared")
            << fixture("riesige_dimension.xls")
            << "Die Tabellenblätter geben 16777217 Zellen an; eine Steuerdatei hat höchstens "
               "1000000.";
    }
    void beschaedigteDateien() {
        QFETCH(QString, datei);
        QFETCH(QString, fehler);
        TKatalogTabelle lesen, schreiben;
        // The tables are first filled from a good workbook, so the failed load below can show that
        // it leaves them unchanged.
        LoadModbusSheets(fixture("basis.xls"), &lesen, &schreiben);
        const QStringList vorher = inhalt(lesen);
        QVERIFY(!vorher.isEmpty());
        // Each failure must start with the file name prefix and the generic sentence. The crash 3
        // row expects an empty detail, so any text may follow.
        const QString text = fehlerText([&] { LoadModbusSheets(datei, &lesen, &schreiben); });
        QVERIFY2(text.startsWith(QStringLiteral("Die Datei „")), qPrintable(text));
        QVERIFY2(text.contains("ist keine lesbare Excel-Arbeitsmappe (.xls). " + fehler),
                 qPrintable(text));
        QCOMPARE(inhalt(lesen), vorher);
    }

    void helferVersagt_data() {
        QTest::addColumn<QByteArray>("skript");
        QTest::addColumn<QString>("fehler");
        // The helper is given 1000 ms, which the message reports in whole seconds.
        QTest::newRow("hangs") << QByteArray("exec sleep 30")
                               << "Das Lesen dauerte länger als 1 Sekunden und wurde abgebrochen.";
        QTest::newRow("garbage") << QByteArray("printf 'Hallo'")
                                 << "Der Lesehelfer lieferte unlesbare Daten (Kennung fehlt).";
        QTest::newRow("cut off answer")
            << QByteArray("printf 'VXLS1N\\000\\000\\000\\014LeseRegister'")
            << "Der Lesehelfer lieferte unlesbare Daten (Ende fehlt).";
        QTest::newRow("record longer than the answer")
            << QByteArray("printf 'VXLS1N\\177\\377\\377\\377x'")
            << "Der Lesehelfer lieferte unlesbare Daten (Satz länger als die Daten).";
        // A helper killed by a signal is reported the same way as a crash inside the library.
        QTest::newRow("killed by a signal") << QByteArray("kill -SEGV $$")
                                            << "Die Datei ist beschädigt; das Lesen wurde "
                                               "abgebrochen.";
        QTest::newRow("endless output")
            << QByteArray("exec yes VXLS1") << "Der Lesehelfer lieferte zu viele Daten.";
    }
    void helferVersagt() {
        QFETCH(QByteArray, skript);
        QFETCH(QString, fehler);
        // Points the loader at the script written by helfer for this row.
        qputenv("VELMOR_XLS_HELFER", helfer(QStringLiteral("helfer.sh"), skript).toLocal8Bit());
        TXlsMappe::setzeHelferZeit(1000);
        TKatalogTabelle lesen, schreiben;
        QElapsedTimer uhr;
        uhr.start();
        const QString text =
            fehlerText([&] { LoadModbusSheets(fixture("basis.xls"), &lesen, &schreiben); });
        QVERIFY2(text.endsWith(fehler), qPrintable(text));
        // Makes sure the hanging script is cut off by the timeout and not waited out.
        QVERIFY(uhr.elapsed() < 10000);
    }

    void fehlenderHelfer() {
        // The helper path does not exist, so starting it must fail with a message about the helper
        // program.
        qputenv("VELMOR_XLS_HELFER", m_tmp.filePath("gibtsnicht").toLocal8Bit());
        TKatalogTabelle lesen, schreiben;
        const QString text =
            fehlerText([&] { LoadModbusSheets(fixture("basis.xls"), &lesen, &schreiben); });
        QVERIFY2(text.contains("Das Hilfsprogramm"), qPrintable(text));
    }

    // What the helper writes reads back the same.
    void rundlauf() {
        // blattNamen lists two sheets while blaetter holds only one, and the rows carry an
        // explicit number (0 and 5).
        TXlsInhalt i;
        i.blattNamen = {QStringLiteral("LeseRegister"), QStringLiteral("Äußeres")};
        i.blaetter.append(
            TXlsBlatt{QStringLiteral("LeseRegister"),
                      {TXlsZeile{0, {"Nr", "", "Kennung"}}, TXlsZeile{5, {"", "Wärme\nzeile"}}}});
        // The round trip must keep the sheet names, row numbers, empty cells, line breaks and
        // non-ASCII text.
        const TXlsInhalt z = TXlsInhalt::ausBytes(i.inBytes());
        QCOMPARE(z.blattNamen, i.blattNamen);
        QCOMPARE(z.blaetter.size(), 1);
        QCOMPARE(z.blaetter[0].zeilen.size(), 2);
        QCOMPARE(z.blaetter[0].zeilen[1].nr, 5);
        QCOMPARE(z.blaetter[0].zeilen[0].zellen, QStringList({"Nr", "", "Kennung"}));
        QCOMPARE(z.blaetter[0].zeilen[1].zellen, QStringList({"", "Wärme\nzeile"}));
    }
};

QTEST_GUILESS_MAIN(TestXlsHelfer)
#include "tst_xlshelfer.moc"

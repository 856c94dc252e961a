// A program killed while it saves must leave either the complete previous file or the
// complete new one on disk: never a mix, an empty file or none at all.
#include "TSchreibArten.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {
constexpr int kAbbrueche = 30;

QByteArray inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestAbbruchsicher : public QObject {
    Q_OBJECT
private slots:
    void abbruchLaesstGanzeDatei_data() {
        QTest::addColumn<QString>("art");
        for (const auto& [name, schreibe] : schreibArten())
            QTest::newRow(qPrintable(name)) << name;
    }

    void abbruchLaesstGanzeDatei() {
        QFETCH(QString, art);
        QTemporaryDir ordner;
        QVERIFY(ordner.isValid());
        QByteArray versionen[2];
        for (int v = 0; v < 2; ++v) {
            const QString muster = ordner.filePath(QStringLiteral("muster%1").arg(v));
            schreibArten().at(art)(muster, v);
            versionen[v] = inhalt(muster);
            QVERIFY(!versionen[v].isEmpty());
        }
        QVERIFY(versionen[0] != versionen[1]);

        const QString ziel = ordner.filePath(QStringLiteral("datei"));
        auto* zufall = QRandomGenerator::global();
        int neueGesehen = 0;
        for (int i = 0; i < kAbbrueche; ++i) {
            QProcess schreiber;
            schreiber.start(QStringLiteral(VELMOR_SCHREIBSCHLEIFE_EXE), {art, ziel});
            QVERIFY(schreiber.waitForStarted());
            QVERIFY2(schreiber.waitForReadyRead(10000), "Schreiber meldet sich nicht");
            QTest::qSleep(int(zufall->bounded(1, 40)));
            ::kill(pid_t(schreiber.processId()), SIGKILL);
            QVERIFY(schreiber.waitForFinished(10000));

            const QByteArray jetzt = inhalt(ziel);
            QVERIFY2(jetzt == versionen[0] || jetzt == versionen[1],
                     qPrintable(QStringLiteral("Abbruch %1: %2 Bytes, keine ganze Fassung")
                                    .arg(i)
                                    .arg(jetzt.size())));
            neueGesehen += jetzt == versionen[1];
        }
        // The loop really replaced the file between kills (not only the first write).
        QVERIFY(neueGesehen > 0);
    }
};

QTEST_GUILESS_MAIN(TestAbbruchsicher)
#include "tst_abbruchsicher.moc"

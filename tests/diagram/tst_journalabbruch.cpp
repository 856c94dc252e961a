// A journal writer killed at random moments: the journal opens as it is (nothing moved
// aside) and holds every tick whose commit had returned, each with all its values.
#include "diagram/core/TJournalDatei.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <limits>
#include <sys/types.h>

namespace {
constexpr int kAbbrueche = 20;
}

class TestJournalAbbruch : public QObject {
    Q_OBJECT
private slots:
    void killLosesNoCommittedTick() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("01-Wärmepumpe, Journal.sqlite"));
        auto* zufall = QRandomGenerator::global();
        qint64 naechster = 0;
        qint64 bestaetigt = 0;
        for (int i = 0; i < kAbbrueche; ++i) {
            QProcess schreiber;
            schreiber.start(QStringLiteral(VELMOR_JOURNALSCHLEIFE_EXE),
                            {pfad, QString::number(naechster)});
            QVERIFY(schreiber.waitForStarted());
            QVERIFY2(schreiber.waitForReadyRead(10000), "Schreiber meldet sich nicht");
            QTest::qSleep(int(zufall->bounded(5, 60)));
            ::kill(pid_t(schreiber.processId()), SIGKILL);
            QVERIFY(schreiber.waitForFinished(10000));
            const QList<QByteArray> zeilen = schreiber.readAllStandardOutput().split('\n');
            qint64 letzter = -1;
            for (const QByteArray& z : zeilen) {
                bool ok = false;
                const qint64 n = z.toLongLong(&ok);
                if (ok)
                    letzter = n;
            }

            TJournalDatei j;
            QString beiseite;
            QVERIFY(!j.oeffnen(pfad, &beiseite));
            QVERIFY2(beiseite.isEmpty(), "Journal nach dem Abbruch beiseitegelegt");
            const TJournalVerlauf v = j.zeitraum(0, std::numeric_limits<qint64>::max());
            QCOMPARE(v.size(), 28);
            // Each writer goes on after the journal's last tick, so the ticks are 0 .. M
            // without a hole: M is the last confirmed tick, or the one in flight at the kill.
            const qint64 m = qint64(v[0].zeiten.size()) - 1;
            QVERIFY2(m >= letzter && m <= std::max(letzter, naechster - 1) + 1,
                     qPrintable(QStringLiteral("Abbruch %1: %2 Takte, bestätigt bis %3")
                                    .arg(i)
                                    .arg(m + 1)
                                    .arg(letzter)));
            for (qint64 t = 0; t <= m; ++t) {
                QCOMPARE(v[0].zeiten[std::size_t(t)], t * 30'000);
                QCOMPARE(v[27].zeiten[std::size_t(t)], t * 30'000);
                QCOMPARE(v[27].werte[std::size_t(t)], double(t) + 13.5);
            }
            bestaetigt = std::max(bestaetigt, letzter);
            naechster = m + 1;
        }
        QVERIFY(bestaetigt > 0);
    }
};

QTEST_GUILESS_MAIN(TestJournalAbbruch)
#include "tst_journalabbruch.moc"

// One station per program folder, and the signals that end it: a second process cannot take
// a folder that a running one holds, a crashed holder (SIGKILL) leaves no lock that keeps the
// next start out, and SIGTERM and SIGHUP arrive as a request to end in the event loop.

#include "common/core/TBeendenSignale.h"
#include "common/core/TInstanzSperre.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>

using Velmor::TInstanzSperre;

namespace {

// The child: takes the folder and says so, then waits to be killed.
int halteSperre(const QString& ordner) {
    TInstanzSperre sperre(ordner);
    std::puts(sperre.sperren() ? "gesperrt" : "belegt");
    std::fflush(stdout);
    QThread::sleep(60);
    return 0;
}

struct TKind {
    QProcess p;
    bool starte(const QString& ordner) {
        p.start(QCoreApplication::applicationFilePath(), {"--sperre-halten", ordner});
        return p.waitForStarted() && p.waitForReadyRead(10000);
    }
    ~TKind() {
        p.kill();
        p.waitForFinished();
    }
};

} // namespace

class TestProgrammlauf : public QObject {
    Q_OBJECT
private slots:
    void zweiterStartImSelbenOrdnerWirdAbgewiesen() {
        QTemporaryDir ordner;
        TKind erster;
        QVERIFY(erster.starte(ordner.path()));
        QCOMPARE(erster.p.readAllStandardOutput().trimmed(), QByteArray("gesperrt"));

        TInstanzSperre zweiter(ordner.path());
        QString meldung;
        QVERIFY(!zweiter.sperren(&meldung));
        QVERIFY2(meldung.startsWith(QStringLiteral("Velmor läuft in diesem Programmordner "
                                                   "bereits (Prozess %1)")
                                        .arg(erster.p.processId())),
                 qPrintable(meldung));
        QVERIFY(meldung.contains(ordner.path()));

        // Another folder is free.
        QTemporaryDir anderer;
        QVERIFY(TInstanzSperre(anderer.path()).sperren());
    }

    // A crash leaves the file behind, but nobody holds it any more.
    void absturzHinterlaesstKeineSperre() {
        QTemporaryDir ordner;
        {
            TKind abgestürzt;
            QVERIFY(abgestürzt.starte(ordner.path()));
            QCOMPARE(abgestürzt.p.readAllStandardOutput().trimmed(), QByteArray("gesperrt"));
            ::kill(pid_t(abgestürzt.p.processId()), SIGKILL);
            QVERIFY(abgestürzt.p.waitForFinished());
        }
        QVERIFY(QFile::exists(ordner.filePath(TInstanzSperre::dateiname())));
        TInstanzSperre neu(ordner.path());
        QVERIFY(neu.sperren());
        TKind danach;
        QVERIFY(danach.starte(ordner.path()));
        QCOMPARE(danach.p.readAllStandardOutput().trimmed(), QByteArray("belegt"));
    }

    void terminierenUndAufhaengenFordernDasEndeAn_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void terminierenUndAufhaengenFordernDasEndeAn() {
        QFETCH(int, signal);
        Velmor::TBeendenSignale signale;
        QSignalSpy spion(&signale, &Velmor::TBeendenSignale::beendenAngefordert);
        ::raise(signal);
        // Nothing happens inside the handler; the event loop delivers it.
        QCOMPARE(spion.size(), 0);
        QVERIFY(spion.wait(5000));
        QCOMPARE(spion.at(0).at(0).toInt(), signal);
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--sperre-halten")
        return halteSperre(QString::fromLocal8Bit(argv[2]));
    TestProgrammlauf t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_programmlauf.moc"

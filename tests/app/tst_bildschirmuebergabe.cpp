#include "app/core/TBildschirmUebergabe.h"

#include <QSemaphore>
#include <QtConcurrent>
#include <QtTest>

// The poll worker hands its screen update to the UI thread and waits for it; shutdown must
// be able to wait for the worker without both waiting for each other.
class TestBildschirmUebergabe : public QObject {
    Q_OBJECT
private slots:
    void laeuftAufDemUiThread();
    void nachDemSchliessenNichts();
    void schliessenBefreitWartendenWorker();
};

void TestBildschirmUebergabe::laeuftAufDemUiThread() {
    TBildschirmUebergabe u;
    QThread* ausgefuehrtIn = nullptr;
    QFuture<bool> f = QtConcurrent::run(
        [&] { return u.ausfuehren([&] { ausgefuehrtIn = QThread::currentThread(); }); });
    QTRY_VERIFY(f.isFinished());
    QVERIFY(f.result());
    QCOMPARE(ausgefuehrtIn, QThread::currentThread());
}

void TestBildschirmUebergabe::nachDemSchliessenNichts() {
    TBildschirmUebergabe u;
    u.schliessen();
    bool gelaufen = false;
    QVERIFY(!u.ausfuehren([&] { gelaufen = true; }));
    QFuture<bool> f = QtConcurrent::run([&] { return u.ausfuehren([&] { gelaufen = true; }); });
    f.waitForFinished();
    QVERIFY(!f.result());
    QVERIFY(!gelaufen);
}

void TestBildschirmUebergabe::schliessenBefreitWartendenWorker() {
    TBildschirmUebergabe u;
    QSemaphore wartet;
    connect(
        &u, &TBildschirmUebergabe::aktualisierungWartet, &u, [&] { wartet.release(); },
        Qt::DirectConnection);
    bool gelaufen = false;
    QFuture<bool> f = QtConcurrent::run([&] { return u.ausfuehren([&] { gelaufen = true; }); });
    // The UI thread does not run its event loop here, just as during shutdown.
    wartet.acquire();
    u.schliessen();
    f.waitForFinished();
    QVERIFY(!f.result());
    QCoreApplication::processEvents();
    QVERIFY(!gelaufen);
}

QTEST_GUILESS_MAIN(TestBildschirmUebergabe)
#include "tst_bildschirmuebergabe.moc"

// The example day shipped in examples/ reads as a full day of every series.

#include "diagram/core/TDiagrammDatei.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class tst_beispieltag : public QObject {
    Q_OBJECT
private slots:
    void vollerTag() {
        QDir beispiele(QStringLiteral(VELMOR_SOURCE_DIR "/examples"));
        const QStringList dateien =
            beispiele.entryList({QStringLiteral("*Export*.csv")}, QDir::Files);
        // Exactly one file matching *Export*.csv must lie in examples/, and it must read without
        // any notes.
        QCOMPARE(dateien.size(), 1);
        QFile f(beispiele.filePath(dateien.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const TDiagrammDatei::TInhalt inhalt = TDiagrammDatei::lesen(f.readAll());
        QVERIFY2(inhalt.hinweise.isEmpty(), qPrintable(inhalt.hinweise.join(QLatin1Char('\n'))));
        QCOMPARE(inhalt.reihen.size(), 8);
        for (const TDiagrammDatei::TReihe& r : inhalt.reihen) {
            // 2880 points across a day means one point every 30 s.
            QCOMPARE(r.punkte.size(), 2880);
            // Point times are day numbers, so × 1440 gives minutes. 2880 points spaced 30 s apart
            // span 1439.5 minutes, which lies inside the accepted bounds.
            const double dauerMin = (r.punkte.last().first - r.punkte.first().first) * 1440.0;
            QVERIFY(dauerMin > 1439.0 && dauerMin < 1440.5);
        }
        // The compressor switches during the day, so a counter has something to count.
        const auto& verdichter = inhalt.reihen.at(5);
        QCOMPARE(verdichter.bez, QStringLiteral("Verdichter"));
        int wechsel = 0;
        for (int i = 1; i < verdichter.punkte.size(); ++i)
            wechsel += verdichter.punkte.at(i).second != verdichter.punkte.at(i - 1).second;
        QVERIFY(wechsel >= 4);
    }
};

QTEST_APPLESS_MAIN(tst_beispieltag)
#include "tst_beispieltag.moc"

#include "common/core/TProgrammOrdner.h"

#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

// Where per-user files go: beside the executable while that folder is writable, in the user's
// data folder once the program is installed into a folder of the system.
class TestProgrammOrdner : public QObject {
    Q_OBJECT
private slots:
    void besideTheProgramWhileWritable() {
        QTemporaryDir programm, benutzer;
        const QString benutzerOrdner = benutzer.filePath(QStringLiteral("share/Velmor"));
        const auto ordner = Velmor::ermittleProgrammOrdner(programm.path(), benutzerOrdner);
        QCOMPARE(ordner.daten, programm.path());
        QCOMPARE(ordner.installation, programm.path());
        QVERIFY(ordner.hinweis.isEmpty());
        // The user's folder is left alone when it is not needed.
        QVERIFY(!QFileInfo::exists(benutzerOrdner));
        // The write probe leaves nothing behind.
        QVERIFY(QDir(programm.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    }

    // A folder nobody may write to: under a plain file nothing can be created, not even by
    // root; a read-only folder as well, for an ordinary user.
    void userFolderWhenTheProgramFolderIsNotWritable_data() {
        QTest::addColumn<bool>("nurLesbarerOrdner");
        QTest::newRow("folder below a file") << false;
        QTest::newRow("read-only folder") << true;
    }
    void userFolderWhenTheProgramFolderIsNotWritable() {
        QFETCH(bool, nurLesbarerOrdner);
        QTemporaryDir tmp;
        QString programm;
        if (nurLesbarerOrdner) {
            if (::geteuid() == 0)
                QSKIP("root may write into read-only folders");
            programm = tmp.filePath(QStringLiteral("lib/velmor"));
            QVERIFY(QDir().mkpath(programm));
            QVERIFY(QFile::setPermissions(programm, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QFile datei(tmp.filePath(QStringLiteral("datei")));
            QVERIFY(datei.open(QIODevice::WriteOnly));
            programm = tmp.filePath(QStringLiteral("datei/velmor"));
        }
        const QString benutzer = tmp.filePath(QStringLiteral("home/.local/share/Velmor"));

        const auto ordner = Velmor::ermittleProgrammOrdner(programm, benutzer);
        QCOMPARE(ordner.daten, benutzer);
        QCOMPARE(ordner.installation, programm);
        QVERIFY(ordner.hinweis.isEmpty());
        QVERIFY(Velmor::ordnerIstBeschreibbar(ordner.daten));
        if (nurLesbarerOrdner)
            QFile::setPermissions(programm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void nowhereToWriteIsToldAndKeepsTheProgramFolder() {
        QTemporaryDir tmp;
        QFile datei(tmp.filePath(QStringLiteral("datei")));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        const QString programm = tmp.filePath(QStringLiteral("datei/lib"));
        const QString benutzer = tmp.filePath(QStringLiteral("datei/home"));
        const auto ordner = Velmor::ermittleProgrammOrdner(programm, benutzer);
        QCOMPARE(ordner.daten, programm);
        QVERIFY(ordner.hinweis.contains(QStringLiteral("speichern")));
        QVERIFY(ordner.hinweis.contains(benutzer));
    }

    void standardLocationIsTheApplicationDataFolder() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("Velmor"));
        QTemporaryDir tmp;
        QFile datei(tmp.filePath(QStringLiteral("datei")));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        const auto ordner = Velmor::ermittleProgrammOrdner(tmp.filePath(QStringLiteral("datei/x")));
        QCOMPARE(ordner.daten, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(ordner.daten.endsWith(QStringLiteral("/Velmor")));
        QVERIFY(QFileInfo(ordner.daten).isDir());
    }

    // The instructions are shipped beside the executable; a copy in the data folder wins.
    void shippedFileFromDataFolderOrBesideTheExecutable() {
        const QString name = QStringLiteral("Velmor Bedienungshinweise.pdf");
        QTemporaryDir daten;
        QTemporaryDir installation;
        const QString beimProgramm = installation.filePath(name);
        // Neither: the data folder's path, so the caller's "not found" names the right place.
        QCOMPARE(Velmor::mitgelieferteDatei(daten.path(), installation.path(), name),
                 daten.filePath(name));

        QFile mitgeliefert(beimProgramm);
        QVERIFY(mitgeliefert.open(QIODevice::WriteOnly));
        mitgeliefert.close();
        QCOMPARE(Velmor::mitgelieferteDatei(daten.path(), installation.path(), name), beimProgramm);

        QFile eigene(daten.filePath(name));
        QVERIFY(eigene.open(QIODevice::WriteOnly));
        eigene.close();
        QCOMPARE(Velmor::mitgelieferteDatei(daten.path(), installation.path(), name),
                 daten.filePath(name));
        // A program that names no installation folder looks in its data folder only.
        QVERIFY(QFile::remove(daten.filePath(name)));
        QCOMPARE(Velmor::mitgelieferteDatei(daten.path(), QString(), name), daten.filePath(name));
    }
};

QTEST_GUILESS_MAIN(TestProgrammOrdner)
#include "tst_programmordner.moc"

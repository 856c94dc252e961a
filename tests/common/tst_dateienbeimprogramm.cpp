// Hostile files beside the program: every kind the station reads, put there as a named pipe,
// a link to /dev/zero, a sparse file of 3 GB or a folder, is refused at once with a German
// message naming it, instead of hanging the start or exhausting the memory. A regular file
// and a link to one are read.

#include "alarm/core/TTwilioZugangsdaten.h"
#include "common/core/BegrenztLesen.h"
#include "common/core/TFehler.h"
#include "orders/core/TAuftragsDatei.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

using Velmor::TDateiArt;

namespace {

// The outcome of one read: whether the expected content came through, and the message the reader
// produced, which is checked for the path and the reason.
struct TErgebnis {
    bool gelesen = false;
    QString meldung;
};
using TLeser = std::function<TErgebnis(const QString&)>;

// The readers as the program calls them; where the format's own reader takes the path, that
// one, otherwise the bounded read its screen does.
const QMap<QString, std::pair<TDateiArt, TLeser>>& leser() {
    // Built once on first use. Kinds with an empty reader go through the generic bounded read in
    // lies().
    static const QMap<QString, std::pair<TDateiArt, TLeser>> l{
        {"Einstellungen",
         {TDateiArt::Einstellungen,
          [](const QString& p) {
              QString hinweis;
              const TEinstellungen e = TEinstellungsDatei::lesen(p, &hinweis);
              // The read counts as successful only if the known IP written by gültigerInhalt comes
              // back, not merely if no hint was given.
              return TErgebnis{e.IP == QLatin1String("10.1.1.1"), hinweis};
          }}},
        {"Aufträge",
         {TDateiArt::Auftraege,
          [](const QString& p) {
              // This reader may report failure either in its result's fehler text or by throwing
              // TFehler. Both are turned into the same result shape.
              try {
                  const TAuftragsDateiInhalt i = TAuftragsDatei::lesen(p);
                  return TErgebnis{i.auftraege.size() == 1, i.fehler};
              } catch (const TFehler& f) {
                  return TErgebnis{false, f.text()};
              }
          }}},
        {"Zugangsdaten",
         {TDateiArt::Zugangsdaten,
          [](const QString& p) {
              TTwilioFelder f;
              const QString hinweis = TTwilioZugangsdaten().TwilioDatenLaden(p, f);
              // Success is judged by the account SID "AC42" that gültigerInhalt writes.
              return TErgebnis{f.edtAccountSID == QLatin1String("AC42"), hinweis};
          }}},
        {"Buttons", {TDateiArt::Buttons, {}}},
        {"Auswahl", {TDateiArt::Auswahl, {}}},
        {"Diagrammdaten", {TDateiArt::Diagrammdaten, {}}},
    };
    return l;
}

TErgebnis lies(const QString& art, const QString& pfad) {
    // operator[] on the const map returns a copy, which the const reference keeps alive for the
    // function body.
    const auto& [dateiArt, eigener] = leser()[art];
    if (eigener)
        return eigener(pfad);
    const Velmor::TGelesen g = Velmor::leseDatei(pfad, dateiArt);
    // A generic read counts only if it reports ok and the bytes start with "gut", so a read of a
    // wrong file does not pass.
    return {g.ok && g.bytes.startsWith("gut"), g.fehler};
}

// A readable file of the kind.
QByteArray gültigerInhalt(const QString& art) {
    if (art == QLatin1String("Einstellungen")) {
        TEinstellungen e;
        e.IP = QStringLiteral("10.1.1.1");
        return TEinstellungsDatei::inBytes(e);
    }
    if (art == QStringLiteral("Aufträge"))
        return TAuftragsDatei::inBytes({Velmor::anfangsAuftrag()});
    if (art == QLatin1String("Zugangsdaten")) {
        TTwilioFelder f{"AC42", "tok", "+1", "+2"};
        return TTwilioZugangsdaten().inBytes(f);
    }
    return "gut";
}

} // namespace

class TestDateienBeimProgramm : public QObject {
    Q_OBJECT
private slots:
    void feindlicheDateiWirdAbgewiesen_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("form");
        // Every kind is paired with each of the four hostile forms: six kinds times four forms
        // gives 24 rows.
        for (const QString& art : leser().keys())
            for (const char* form : {"Pipe", "/dev/zero", "3 GB", "Ordner"})
                QTest::newRow(qPrintable(art + " als " + form)) << art << QString::fromLatin1(form);
    }

    void feindlicheDateiWirdAbgewiesen() {
        QFETCH(QString, art);
        QFETCH(QString, form);
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("datei"));
        if (form == QLatin1String("Pipe")) {
            // A FIFO with no writer would block a plain open for reading, so the time limit
            // further down catches a reader that hangs on it.
            QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
        } else if (form == QLatin1String("/dev/zero")) {
            // A link to /dev/zero has no end, so an unbounded read would fill the memory.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), pfad));
        } else if (form == QLatin1String("3 GB")) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // resize makes a sparse file of 3 GiB without writing data, so only the size check
            // stops it.
            QVERIFY(f.resize(qint64(3) * 1024 * 1024 * 1024));
        } else {
            QVERIFY(QDir(ordner.path()).mkdir(QStringLiteral("datei")));
        }
        QElapsedTimer uhr;
        uhr.start();
        const TErgebnis e = lies(art, pfad);
        // Refusal must come quickly; 5 seconds is the bound that separates "refused" from "hung".
        QVERIFY(uhr.elapsed() < 5000);
        QVERIFY(!e.gelesen);
        // The message must name the path in the platform's native separators.
        QVERIFY2(e.meldung.contains(QDir::toNativeSeparators(pfad)), qPrintable(e.meldung));
        // Only the oversized file is reported as too large; the pipe, the device link and the
        // folder are all reported as not a regular file.
        QVERIFY2(e.meldung.contains(form == QLatin1String("3 GB") ? QStringLiteral("zu groß")
                                                                  : QStringLiteral("keine "
                                                                                   "gewöhnliche")),
                 qPrintable(e.meldung));
    }

    void gewoehnlicheDateiUndVerweisWerdenGelesen_data() {
        QTest::addColumn<QString>("art");
        for (const QString& art : leser().keys())
            QTest::newRow(qPrintable(art)) << art;
    }

    void gewoehnlicheDateiUndVerweisWerdenGelesen() {
        QFETCH(QString, art);
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("datei"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gültigerInhalt(art));
        f.close();
        // The read is repeated only to print its message when the first one failed.
        QVERIFY2(lies(art, pfad).gelesen, qPrintable(lies(art, pfad).meldung));
        const QString verweis = ordner.filePath(QStringLiteral("verweis"));
        // A symbolic link to a regular file must be followed and accepted, unlike the link to
        // /dev/zero.
        QVERIFY(QFile::link(pfad, verweis));
        QVERIFY(lies(art, verweis).gelesen);
    }

    // Exactly the bound is read; one byte more is too large.
    void grenzeGiltAufsByte() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("datei"));
        const qint64 grenze = Velmor::höchstBytes(TDateiArt::Zugangsdaten);
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(grenze));
        f.close();
        // A file of exactly the bound is read in full, every byte of it.
        QCOMPARE(Velmor::leseDatei(pfad, TDateiArt::Zugangsdaten).bytes.size(), grenze);
        // QFile::resize works by file name here, although the file is already closed.
        QVERIFY(f.resize(grenze + 1));
        QVERIFY(!Velmor::leseDatei(pfad, TDateiArt::Zugangsdaten).ok);
        const Velmor::TGelesen fehlt =
            Velmor::leseDatei(ordner.filePath(QStringLiteral("nichts")), TDateiArt::Auftraege);
        // A missing file is flagged as missing and not ok, but has no error text, so the caller
        // can treat absence apart from a faulty file.
        QVERIFY(fehlt.fehlt && !fehlt.ok && fehlt.fehler.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDateienBeimProgramm)
#include "tst_dateienbeimprogramm.moc"

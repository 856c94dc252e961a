/*
 * Reads an .xls workbook by running the separate helper on it and decoding what the helper writes
 * to standard output. The constructor checks the file and the helper, starts the helper with the
 * absolute file path and the sheet names, collects output until the helper ends, the time limit
 * passes or the output grows too large, and decodes it with TXlsInhalt::ausBytes. Each failure
 * becomes a TFehler naming the file; liesBlatt then only copies rows already held in memory.
 */
#include "catalogue/core/TXlsMappe.h"

#include "catalogue/core/ExcelImport.h"
#include "common/core/TFehler.h"
#include "common/core/Zitat.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <atomic>

namespace {

// Shared by all instances and held as std::atomic, so a value set from another thread is seen by
// the next load.
std::atomic<int> g_helferZeitMs{TXlsMappe::kHelferZeitMs};

QString meldungKeineXlsMappe(const QString& dateiName, const QString& grund) {
    return QStringLiteral("Die Datei „%1“ ist keine lesbare Excel-Arbeitsmappe (.xls). %2")
        .arg(QDir::toNativeSeparators(dateiName), grund);
}

} // namespace

void TXlsMappe::setzeHelferZeit(int ms) {
    g_helferZeitMs.store(ms);
}

QString TXlsMappe::helferPfad() {
    // The environment variable wins; without a QCoreApplication the helper is looked for in the
    // current directory.
    const QString gesetzt = qEnvironmentVariable("VELMOR_XLS_HELFER");
    if (!gesetzt.isEmpty())
        return gesetzt;
    const QString ordner =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
    return ordner + QStringLiteral("/velmor-xls");
}

TXlsMappe::TXlsMappe(const QString& dateiName, const QStringList& blaetter)
    : m_dateiName(dateiName) {
    const QFileInfo info(dateiName);
    if (!info.isFile())
        throw TFehler(QStringLiteral("Die Datei „%1“ wurde nicht gefunden.")
                          .arg(QDir::toNativeSeparators(dateiName)));
    if (info.size() > KatalogGrenzen::kMaxDateiBytes)
        throw TFehler(meldungKeineXlsMappe(
            dateiName, QStringLiteral("Die Datei ist größer als %1 MB.")
                           .arg(KatalogGrenzen::kMaxDateiBytes / (1024 * 1024))));
    const QString helfer = helferPfad();
    if (!QFileInfo(helfer).isExecutable())
        throw TFehler(meldungKeineXlsMappe(
            dateiName, QStringLiteral("Das Hilfsprogramm „%1“ zum Lesen von .xls-Dateien fehlt.")
                           .arg(QDir::toNativeSeparators(helfer))));

    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(helfer,
            QStringList{info.absoluteFilePath()} +
                (blaetter.isEmpty() ? QStringList{kBlattLesen, kBlattLesenSchreiben} : blaetter));
    if (!p.waitForStarted())
        throw TFehler(meldungKeineXlsMappe(
            dateiName, QStringLiteral("Das Hilfsprogramm zum Lesen von .xls-Dateien startet "
                                      "nicht.")));
    // The helper gets no input; closing the channel gives it the end of input at once.
    p.closeWriteChannel();

    // Collect the answer within the time limit and the size bound.
    QByteArray antwort;
    const QDeadlineTimer frist(g_helferZeitMs.load());
    QString abbruch;
    while (p.state() != QProcess::NotRunning) {
        if (frist.hasExpired()) {
            abbruch = QStringLiteral("Das Lesen dauerte länger als %1 Sekunden und wurde "
                                     "abgebrochen.")
                          .arg(g_helferZeitMs.load() / 1000.0, 0, 'f', 0);
            break;
        }
        // Waits at most 200 ms per round, so the deadline and the size bound are checked even
        // while the helper writes nothing.
        p.waitForReadyRead(int(qMin<qint64>(frist.remainingTime(), 200)));
        antwort += p.readAllStandardOutput();
        if (antwort.size() > kMaxAntwortBytes) {
            abbruch = QStringLiteral("Der Lesehelfer lieferte zu viele Daten.");
            break;
        }
    }
    if (!abbruch.isEmpty()) {
        // Killed and waited for, so no helper outlives the refusal.
        p.kill();
        p.waitForFinished();
        throw TFehler(meldungKeineXlsMappe(dateiName, abbruch));
    }
    // Takes what arrived between the last read and the helper's end.
    antwort += p.readAllStandardOutput();
    // A crash or a nonzero exit is refused even when output arrived.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw TFehler(meldungKeineXlsMappe(
            dateiName, QStringLiteral("Die Datei ist beschädigt; das Lesen wurde abgebrochen.")));
    try {
        m_inhalt = TXlsInhalt::ausBytes(antwort);
    } catch (const TFehler& f) {
        // Decoding errors carry no file name; it is added here.
        throw TFehler(meldungKeineXlsMappe(dateiName, f.text()));
    }
    if (!m_inhalt.fehler.isEmpty())
        throw TFehler(meldungKeineXlsMappe(dateiName, Velmor::zitat(m_inhalt.fehler, 200)));
}

void TXlsMappe::liesBlatt(const QString& name, TArbeitsblatt& blatt) {
    // Only sheets the helper returned are found, letter case ignored; any other name gives the
    // missing-sheet message.
    for (const TXlsBlatt& b : std::as_const(m_inhalt.blaetter)) {
        if (b.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (const TXlsZeile& z : b.zeilen)
            blatt.zeileAnfuegen(z.nr, z.zellen);
        return;
    }
    throw TFehler(meldungBlattFehlt(m_dateiName, name));
}

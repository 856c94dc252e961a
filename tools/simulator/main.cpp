// velmor-sim: a Modbus TCP heat pump for training, demos and tests.

#include "TSimBefehlszeile.h"
#include "TSimServer.h"
#include "TWaermepumpenModell.h"
#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TKatalogTabelle.h"
#include "common/core/DeutscheRegion.h"
#include "common/core/TFehler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <exception>
#include <memory>

namespace {
// Separate codes let scripts tell a bad command line from an unusable control file or a port that
// cannot be opened.
enum TExitCode { kOk = 0, kAufruf = 1, kSteuerdatei = 2, kPort = 3 };

void fehlerAus(const QString& text) {
    QTextStream err(stderr);
    err << "velmor-sim: " << text << Qt::endl;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Velmor::setzeDeutscheRegion();

    const TSimAufruf aufruf = LeseBefehlszeile(app.arguments());
    if (aufruf.art == TSimAufruf::TArt::Hilfe) {
        QTextStream(stdout) << SimHilfeText();
        return kOk;
    }
    if (aufruf.art == TSimAufruf::TArt::Fehler) {
        fehlerAus(aufruf.fehler);
        fehlerAus(QStringLiteral("Hilfe: velmor-sim --help"));
        return kAufruf;
    }
    const TSimOptionen& opt = aufruf.optionen;

    TKatalogTabelle lese;
    TKatalogTabelle leseSchreib;
    std::unique_ptr<TWaermepumpenModell> modell;
    try {
        // Checks for the file before loading, so a missing path gives a plain message.
        if (!QFileInfo(opt.steuerdatei).isFile())
            throw TFehler(QStringLiteral("Datei nicht gefunden."));
        LoadModbusSheets(opt.steuerdatei, &lese, &leseSchreib);
        // Built on the heap because construction can throw and must stay inside the try. Declared
        // before server, so it is destroyed after the server that holds its raw pointer.
        modell = std::make_unique<TWaermepumpenModell>(lese, leseSchreib, opt.seed);
        // Applied after construction; an unknown Kennung raises TFehler and ends with
        // kSteuerdatei.
        for (const auto& [kennung, wert] : opt.festwerte)
            modell->setzeFestwert(kennung, wert);
    } catch (const TFehler& e) {
        fehlerAus(QStringLiteral("Steuerdatei \"%1\" kann nicht verwendet werden: %2")
                      .arg(opt.steuerdatei, e.text()));
        return kSteuerdatei;
    } catch (const std::exception& e) {
        fehlerAus(QStringLiteral("Steuerdatei \"%1\" kann nicht verwendet werden: %2")
                      .arg(opt.steuerdatei, QString::fromLocal8Bit(e.what())));
        return kSteuerdatei;
    }

    TSimServer server(modell.get(), opt);
    QTextStream out(stdout);
    // Connected before starte(), so messages emitted while starting are already printed. Using
    // server as the context ends the connection with it.
    QObject::connect(&server, &TSimServer::meldung, &server,
                     [&out](const QString& zeile) { out << zeile << Qt::endl; });
    try {
        // A TFehler here, such as a port already in use, maps to kPort.
        server.starte();
    } catch (const TFehler& e) {
        fehlerAus(e.text());
        return kPort;
    }

    const QLocale de = Velmor::deutscheRegion();
    out << QStringLiteral("Simulator bereit: Adresse %1, Port %2, %3; Steuerdatei %4 mit %5 Lese- "
                          "und %6 Schreibregistern; Startwert %7, Zeitfaktor %8")
               .arg(opt.bind)
               .arg(server.port())
               .arg(opt.jedeUnit ? QStringLiteral("jede Unit")
                                 : QStringLiteral("Unit %1").arg(opt.unit))
               .arg(opt.steuerdatei)
               .arg(modell->leseZeilen())
               .arg(modell->schreibZeilen())
               .arg(opt.seed)
               .arg(de.toString(opt.speed, 'g', 15))
        << Qt::endl;
    // Serves until the event loop is quit.
    return app.exec();
}

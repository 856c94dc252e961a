#include "app/Programmstart.h"

#include "app/ui/TForm1.h"
#include "app/ui/TMeldungenDialog.h"
#include "app/ui/Teroeffnungsbildschirm.h"
#include "common/core/DeutscheRegion.h"
#include "common/core/TBeendenSignale.h"
#include "common/core/TBefehlszeile.h"
#include "common/core/TInstanzSperre.h"
#include "common/core/TProgrammOrdner.h"
#include "common/ui/QtUebersetzung.h"

#include "VelmorCommit.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <algorithm>
#include <cstdio>

namespace {

QStringList argumenteOhneProgramm(int argc, char* argv[]) {
    QStringList argumente;
    for (int i = 1; i < argc; ++i)
        argumente << QString::fromLocal8Bit(argv[i]);
    return argumente;
}

// Prints the answer to --version, --help or a wrong option; returns the exit code.
int ausgeben(const Velmor::TBefehlszeile& befehl) {
    FILE* ziel = befehl.aktion == Velmor::TBefehlszeile::TAktion::Fehler ? stderr : stdout;
    std::fputs(befehl.text.toLocal8Bit().constData(), ziel);
    return befehl.rueckgabe;
}

} // namespace

int velmorStarten(int argc, char* argv[], const std::function<void(TForm1&)>& nachDemStart) {
    // Answered without a display (over ssh, in scripts): --version, --help and a wrong option,
    // unless toolkit options are among the arguments, which QApplication takes first.
    const QStringList roh = argumenteOhneProgramm(argc, argv);
    const Velmor::TBefehlszeile vorab =
        Velmor::werteBefehlszeileAus(roh, QStringLiteral(VELMOR_COMMIT));
    if (vorab.aktion != Velmor::TBefehlszeile::TAktion::Starten &&
        std::none_of(roh.begin(), roh.end(), Velmor::istToolkitOption))
        return ausgeben(vorab);

    QApplication app(argc, argv);
    // The toolkit has taken its own options (-platform, -style, ...); what is left is ours.
    const Velmor::TBefehlszeile befehl = Velmor::werteBefehlszeileAus(
        QCoreApplication::arguments().mid(1), QStringLiteral(VELMOR_COMMIT));
    if (befehl.aktion != Velmor::TBefehlszeile::TAktion::Starten)
        return ausgeben(befehl);

    QApplication::setApplicationName(QStringLiteral("Velmor"));
    QApplication::setDesktopFileName(QStringLiteral("velmor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmor-256.png")));
    Velmor::setzeDeutscheRegion();
    // Qt's own dialogs (file dialog, message box buttons) speak German.
    Velmor::installiereQtUebersetzung(&app);

    // Data files lie beside the program; an installed program keeps them in the user's
    // data folder instead. Relative paths in the settings file are read from there.
    const Velmor::TProgrammOrdner ordner =
        Velmor::ermittleProgrammOrdner(QCoreApplication::applicationDirPath());
    QDir::setCurrent(ordner.daten);
    QFont schrift(QStringLiteral("DejaVu Sans"), 10);
    QApplication::setFont(schrift);

    // A second station in the same folder would write over the first one's files: it says
    // so and ends before it reads or writes any of them.
    Velmor::TInstanzSperre sperre(ordner.daten);
    QString belegt;
    if (!sperre.sperren(&belegt)) {
        std::fputs((belegt + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        TMeldungenDialog(nullptr).zeigeMeldung(belegt);
        return 1;
    }
    // SIGTERM and SIGHUP end the program as "Programm beenden" does: every event loop ends,
    // and the main window's shutdown saves the settings and removes the indicator files.
    Velmor::TBeendenSignale signale;
    bool signalEmpfangen = false;
    QObject::connect(&signale, &Velmor::TBeendenSignale::beendenAngefordert, &app,
                     [&signalEmpfangen](int) {
                         signalEmpfangen = true;
                         QCoreApplication::exit(0);
                     });

    auto* begruessung = new Teroeffnungsbildschirm;
    begruessung->zeigen();

    TMeldungenDialog meldungen;
    TForm1 form(ordner.daten, &meldungen, begruessung, nullptr, ordner.installation);
    meldungen.setParent(&form);
    form.show();
    if (nachDemStart)
        nachDemStart(form);
    if (!ordner.hinweis.isEmpty() && !signalEmpfangen)
        meldungen.zeigeMeldung(ordner.hinweis);
    // A signal during a start-up message ended only that message's loop.
    if (signalEmpfangen)
        return 0;
    return app.exec();
}

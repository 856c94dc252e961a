// The program as scripts/screenshot and scripts/readme-bilder start it: after start-up it
// shows the screen named by VELMOR_BILDSCHIRM, after loading the diagram data file named by
// VELMOR_DIAGRAMMDATEI; VELMOR_LEGENDE=aus then hides the diagram's legend as its button
// would, VELMOR_DIALOG=auswahl-laden opens the selection load dialog as "Laden" would.
// Built beside the program and never installed: the product reads no such variables.

#include "app/Programmstart.h"
#include "app/ui/TForm1.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TDiagrammDateien.h"
#include "measure/ui/TAufzeichnungsAuswahl.h"
#include "settings/ui/TGeraeteVerwaltung.h"

#include <QTimer>

namespace {
void zeigen(TForm1& form, const QString& bildschirm, const QString& diagrammDatei) {
    if (!diagrammDatei.isEmpty()) {
        TDiagrammDateien* dateien = form.diagrammDateien();
        dateien->setDateiWahl({}, [diagrammDatei](const QString&, const QString&, const QString&) {
            return diagrammDatei;
        });
        dateien->AlteDatenladen();
        dateien->setDateiWahl({}, {});
    }
    if (bildschirm == QLatin1String("neues-geraet")) {
        // The connection screen after a click on "+ Gerät hinzufügen".
        form.zeigeBildschirmNachName(QStringLiteral("verbindung"));
        form.geraete()->pnlGerätHinzufügenClick();
    } else {
        form.zeigeBildschirmNachName(bildschirm);
    }
    if (qEnvironmentVariable("VELMOR_LEGENDE") == QLatin1String("aus") &&
        form.diagramme()->pnlEditZeilen->isVisible())
        form.diagramme()->legendeUmschalten();
    if (qEnvironmentVariable("VELMOR_DIALOG") == QLatin1String("auswahl-laden"))
        QTimer::singleShot(300, &form, [&form] {
            form.aufzeichnungsAuswahl()->pnlChBoxAuswahlWiederherstellenClick();
        });
}
} // namespace

int main(int argc, char* argv[]) {
    return velmorStarten(argc, argv, [](TForm1& form) {
        const QString bildschirm = qEnvironmentVariable("VELMOR_BILDSCHIRM");
        const QString diagrammDatei = qEnvironmentVariable("VELMOR_DIAGRAMMDATEI");
        if (bildschirm.isEmpty())
            return;
        // The screen once the automatic start has done its three steps (at most 10 s).
        auto* warten = new QTimer(&form);
        warten->setInterval(200);
        QObject::connect(warten, &QTimer::timeout, &form,
                         [&form, warten, bildschirm, diagrammDatei, versuch = 0]() mutable {
                             if (!form.zustand().dreiSchritteErledigt() && ++versuch < 50)
                                 return;
                             warten->stop();
                             zeigen(form, bildschirm, diagrammDatei);
                         });
        warten->start();
    });
}

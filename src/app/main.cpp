#include "app/ui/TForm1.h"
#include "app/ui/TMeldungenDialog.h"
#include "app/ui/Teroeffnungsbildschirm.h"
#include "common/core/DeutscheRegion.h"
#include "common/ui/QtUebersetzung.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    Velmor::setzeDeutscheRegion();
    // Qt's own dialogs (file dialog, message box buttons) speak German.
    Velmor::installiereQtUebersetzung(&app);
    const QString programmOrdner = QCoreApplication::applicationDirPath();
    QDir::setCurrent(programmOrdner);
    QFont schrift(QStringLiteral("DejaVu Sans"), 10);
    QApplication::setFont(schrift);

    auto* begruessung = new Teroeffnungsbildschirm;
    begruessung->zeigen();

    TMeldungenDialog meldungen;
    TForm1 form(programmOrdner, &meldungen, begruessung);
    meldungen.setParent(&form);
    form.show();
    // Test-only: scripts/screenshot names the screen to show after start-up.
    const QString bildschirm = qEnvironmentVariable("VELMOR_BILDSCHIRM");
    if (!bildschirm.isEmpty())
        QTimer::singleShot(300, &form,
                           [&form, bildschirm] { form.zeigeBildschirmNachName(bildschirm); });
    return app.exec();
}

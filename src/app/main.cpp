#include "app/ui/TForm1.h"
#include "app/ui/TMeldungenDialog.h"
#include "app/ui/Teroeffnungsbildschirm.h"
#include "common/core/DeutscheRegion.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    Velmor::setzeDeutscheRegion();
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
    return app.exec();
}

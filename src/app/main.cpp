#include "app/ui/TForm1.h"
#include "common/core/DeutscheRegion.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Velmor::setzeDeutscheRegion();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    TForm1 form(QCoreApplication::applicationDirPath());
    form.show();
    return app.exec();
}

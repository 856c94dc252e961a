#include "common/ui/QtUebersetzung.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Velmor {

// Looks up the qtbase translations for German (Germany) in Qt's installed translations folder and
// installs them for the whole application.
bool installiereQtUebersetzung(QObject* besitzer) {
    auto* deutsch = new QTranslator(besitzer);
    if (!deutsch->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleted at once, so a translator that failed to load does not stay among besitzer's
        // children.
        delete deutsch;
        return false;
    }
    return QCoreApplication::installTranslator(deutsch);
}

} // namespace Velmor

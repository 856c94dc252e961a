/*
 * Decides where the program keeps its files: the installation folder when it can be written, else
 * the user data folder, else the installation folder again with a warning in hinweis.
 * mitgelieferteDatei then finds a shipped file in the data folder or beside the program.
 */
#include "common/core/TProgrammOrdner.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace Velmor {

bool ordnerIstBeschreibbar(const QString& ordner) {
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        return false;
    // Writability is proved by creating a real temporary file; QTemporaryFile removes it again
    // when probe goes out of scope.
    QTemporaryFile probe(QDir(ordner).filePath(QStringLiteral(".velmor-schreibprobe-XXXXXX")));
    return probe.open();
}

TProgrammOrdner ermittleProgrammOrdner(const QString& programmVerzeichnis,
                                       const QString& benutzerDatenOrdner) {
    TProgrammOrdner ordner;
    ordner.installation = QDir::cleanPath(programmVerzeichnis);
    if (ordnerIstBeschreibbar(ordner.installation)) {
        ordner.daten = ordner.installation;
        return ordner;
    }
    const QString benutzer = QDir::cleanPath(benutzerDatenOrdner);
    // mkpath creates a missing user folder before it is tested.
    if (!benutzer.isEmpty() && QDir().mkpath(benutzer) && ordnerIstBeschreibbar(benutzer)) {
        ordner.daten = benutzer;
        return ordner;
    }
    // Nowhere to write: keep the program's folder so that at least reading works, and tell
    // the operator why settings and other files cannot be saved.
    ordner.daten = ordner.installation;
    ordner.hinweis =
        QStringLiteral("Velmor kann seine Dateien weder im Programmordner\n%1\n"
                       "noch im Benutzerordner\n%2\nspeichern. Einstellungen, "
                       "Aufträge und Aufzeichnungen gehen beim Beenden verloren.")
            .arg(QDir::toNativeSeparators(ordner.installation), QDir::toNativeSeparators(benutzer));
    return ordner;
}

TProgrammOrdner ermittleProgrammOrdner(const QString& programmVerzeichnis) {
    return ermittleProgrammOrdner(
        programmVerzeichnis, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString mitgelieferteDatei(const QString& datenOrdner, const QString& installationsOrdner,
                           const QString& name) {
    const QString hier = QDir(datenOrdner).filePath(name);
    // The data folder's copy wins; when neither copy exists, the data-folder path is returned, so
    // a newly written file lands there.
    if (QFileInfo::exists(hier) || installationsOrdner.isEmpty())
        return hier;
    const QString beimProgramm = QDir(installationsOrdner).filePath(name);
    return QFileInfo::exists(beimProgramm) ? beimProgramm : hier;
}

} // namespace Velmor

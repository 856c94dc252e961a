#pragma once

#include <QString>

namespace Velmor {

// Where the program keeps its files. The rule is the folder of the executable; an installed
// program's folder belongs to the system, so its per-user files (settings, selection,
// orders, buttons, exports, indicator files) move to the user's data folder instead.
struct TProgrammOrdner {
    // Per-user files are read and written here; also the working directory.
    QString daten;
    // The executable's folder: files shipped with the program (instructions, examples).
    QString installation;
    // German text for the operator when no writable folder could be found; else empty.
    QString hinweis;
};

// True when files can be created in `ordner` (tried for real: permission bits do not tell
// the whole truth, e.g. for root or on a read-only mount).
bool ordnerIstBeschreibbar(const QString& ordner);

// `programmVerzeichnis` is the executable's folder, `benutzerDatenOrdner` the user's
// application data folder (created when it is used).
TProgrammOrdner ermittleProgrammOrdner(const QString& programmVerzeichnis,
                                       const QString& benutzerDatenOrdner);

// The same with QStandardPaths' application data location; needs the application name set.
TProgrammOrdner ermittleProgrammOrdner(const QString& programmVerzeichnis);

// A file shipped with the program (the instructions): the copy in the data folder when there
// is one, otherwise the one in the installation folder (beside the executable). Without an
// installation folder, or when neither exists, the data folder's path.
QString mitgelieferteDatei(const QString& datenOrdner, const QString& installationsOrdner,
                           const QString& name);

} // namespace Velmor

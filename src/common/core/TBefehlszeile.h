#pragma once

#include <QString>
#include <QStringList>

namespace Velmor {

// The program's few command-line arguments. Everything else is configured in the settings
// file and the Extras window.
struct TBefehlszeile {
    enum class TAktion { Starten, VersionZeigen, HilfeZeigen, Fehler };
    TAktion aktion = TAktion::Starten;
    // What to print for VersionZeigen, HilfeZeigen and Fehler (German, ends in a newline).
    QString text;
    // Exit code for every action but Starten.
    int rueckgabe = 0;
};

// `argumente` without the program name, as left by QApplication (toolkit options removed);
// `commit` is the git commit the program was built from ("unbekannt" outside git).
TBefehlszeile werteBefehlszeileAus(const QStringList& argumente, const QString& commit);

// True for an option the windowing toolkit takes itself ("-platform", "--style", ...): those
// are left to QApplication, which removes them before werteBefehlszeileAus sees the rest.
bool istToolkitOption(const QString& argument);

// "Velmor 2.1 (Commit …)" on one line.
QString versionsZeile(const QString& commit);
// The short usage text of `velmor --help`.
QString hilfeText();

} // namespace Velmor

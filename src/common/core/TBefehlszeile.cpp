/*
 * Evaluates the program's own command-line arguments into a TBefehlszeile and supplies the version
 * and help texts it prints. istToolkitOption tells which arguments belong to the windowing
 * toolkit. werteBefehlszeileAus sees only what is left and accepts at most one of -v, --version,
 * -h or --help.
 */
#include "common/core/TBefehlszeile.h"

#include "common/core/VelmorVersion.h"

namespace Velmor {

// The commit is inserted as given, after the text from versionText.
QString versionsZeile(const QString& commit) {
    return QStringLiteral("Velmor %1 (Commit %2)").arg(versionText(), commit);
}

QString hilfeText() {
    return QStringLiteral(
        "Aufruf: velmor [Option]\n"
        "\n"
        "Velmor überwacht und steuert eine Wärmepumpe oder ein anderes Gerät über Modbus TCP.\n"
        "Gerät, Steuerdatei und alle übrigen Einstellungen werden im Programm gewählt.\n"
        "\n"
        "Optionen:\n"
        "  -h, --help       diese Hilfe anzeigen\n"
        "  -v, --version    Version und Commit anzeigen\n");
}

namespace {
bool istVersion(const QString& a) {
    return a == QLatin1String("--version") || a == QLatin1String("-v");
}
bool istHilfe(const QString& a) {
    return a == QLatin1String("--help") || a == QLatin1String("-h");
}
} // namespace

// Compares the name after one or two leading dashes, and before any '=', with the list:
// "--style=fusion" gives "style" and true, "-platform" gives true, and a word without a dash gives
// false.
bool istToolkitOption(const QString& argument) {
    static const QStringList kOptionen = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("reverse"),
                                          QStringLiteral("session"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("widgetcount"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("name"),
                                          QStringLiteral("title"),
                                          QStringLiteral("visual"),
                                          QStringLiteral("nograb"),
                                          QStringLiteral("dograb"),
                                          QStringLiteral("sync")};
    QString name = argument;
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 2);
    else if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    else
        return false;
    // Without '=', section returns the whole name.
    return kOptionen.contains(name.section(QLatin1Char('='), 0, 0));
}

TBefehlszeile werteBefehlszeileAus(const QStringList& argumente, const QString& commit) {
    TBefehlszeile ergebnis;
    // No arguments: start normally with exit code 0.
    if (argumente.isEmpty())
        return ergebnis;
    // Unknown words are refused rather than ignored: a typo must not look like it worked.
    for (const QString& a : argumente)
        if (!istVersion(a) && !istHilfe(a)) {
            ergebnis.aktion = TBefehlszeile::TAktion::Fehler;
            ergebnis.rueckgabe = 2;
            ergebnis.text =
                QStringLiteral("Unbekannte Option: %1\nMehr mit: velmor --help\n").arg(a);
            return ergebnis;
        }
    // Only valid words remain here, so two of them, such as "-v -h" or "-h -h", are refused with
    // exit code 2.
    if (argumente.size() > 1) {
        ergebnis.aktion = TBefehlszeile::TAktion::Fehler;
        ergebnis.rueckgabe = 2;
        ergebnis.text = QStringLiteral("Velmor erwartet höchstens eine Option.\n"
                                       "Mehr mit: velmor --help\n");
        return ergebnis;
    }
    // One valid option: --version or -v prints the version line, otherwise it was --help or -h;
    // rueckgabe stays 0 in both cases.
    if (istVersion(argumente.first())) {
        ergebnis.aktion = TBefehlszeile::TAktion::VersionZeigen;
        ergebnis.text = versionsZeile(commit) + QLatin1Char('\n');
    } else {
        ergebnis.aktion = TBefehlszeile::TAktion::HilfeZeigen;
        ergebnis.text = hilfeText();
    }
    return ergebnis;
}

} // namespace Velmor

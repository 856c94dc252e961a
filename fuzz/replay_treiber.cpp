// Feeds every file below the given folders to the target once, so the seed corpus and the
// reproducers of earlier findings run in every test run without libFuzzer.
#include "FuzzEinstieg.h"

#include "common/core/TFehler.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {
const char* g_datei = "";
}

void velmorFuzzBefund(const char* was) {
    std::fprintf(stderr, "Befund in %s: %s\n", g_datei, was);
    std::abort();
}

int main(int argc, char** argv) {
    int anzahl = 0;
    for (int i = 1; i < argc; ++i) {
        const QString wurzel = QString::fromLocal8Bit(argv[i]);
        if (!QFileInfo(wurzel).isDir())
            continue; // a target may have no reproducers yet
        QDirIterator it(wurzel, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pfad = it.next();
            QFile f(pfad);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "Nicht lesbar: %s\n", qPrintable(pfad));
                return 1;
            }
            const QByteArray name = pfad.toLocal8Bit();
            g_datei = name.constData();
            try {
                velmorFuzzEinstieg(f.readAll());
            } catch (const TFehler&) {
            }
            ++anzahl;
        }
    }
    std::printf("%d Dateien ohne Befund\n", anzahl);
    return anzahl > 0 ? 0 : 1;
}

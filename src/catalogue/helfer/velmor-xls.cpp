// velmor-xls: reads the two catalogue sheets of an .xls workbook and writes them to stdout
// (TXlsInhalt). Runs as a separate process with limits of its own, so a damaged file that
// crashes the library, eats memory or loops costs the program nothing but a message.
//
// Usage: velmor-xls <file> <sheet>...
#include "catalogue/helfer/XlsLeser.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELMOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMOR_ASAN 1
#endif
#endif

namespace {

void begrenze(int art, rlim_t wert) {
    rlimit r{wert, wert};
    setrlimit(art, &r);
}

void schreibe(const QByteArray& b) {
    qsizetype n = 0;
    while (n < b.size()) {
        const ssize_t r = ::write(STDOUT_FILENO, b.constData() + n, size_t(b.size() - n));
        if (r <= 0)
            return;
        n += r;
    }
}

} // namespace

int main(int argc, char** argv) {
    // The program waits 15 s at most; CPU time is the helper's own bound. Address space:
    // a catalogue needs a few MB; the sanitizers reserve far more and bring their own checks.
    begrenze(RLIMIT_CPU, 20);
    begrenze(RLIMIT_CORE, 0);
#ifndef VELMOR_ASAN
    begrenze(RLIMIT_AS, rlim_t(1024) * 1024 * 1024);
#endif
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: velmor-xls <Datei> <Tabellenblatt>...\n");
        return 2;
    }
    QStringList blaetter;
    for (int i = 2; i < argc; ++i)
        blaetter << QString::fromLocal8Bit(argv[i]);
    TXlsInhalt inhalt;
    try {
        inhalt = LiesXlsDatei(QString::fromLocal8Bit(argv[1]), blaetter);
    } catch (const std::bad_alloc&) {
        inhalt = {};
        inhalt.fehler = QStringLiteral("Die Datei braucht zum Lesen zu viel Speicher.");
    }
    schreibe(inhalt.inBytes());
    return 0;
}

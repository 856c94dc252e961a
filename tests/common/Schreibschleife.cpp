// Writes one kind of file again and again, alternating between its two versions, until it
// is killed. Used by tst_abbruchsicher to kill a writer at random moments.
//   velmor-schreibschleife ART PFAD
#include "TSchreibArten.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || !schreibArten().count(args[1])) {
        std::fprintf(stderr, "Aufruf: velmor-schreibschleife ART PFAD\n");
        return 1;
    }
    const TSchreibFunktion& schreibe = schreibArten().at(args[1]);
    // Both versions exist once before the first kill can come.
    schreibe(args[2], 0);
    std::printf("bereit\n");
    std::fflush(stdout);
    for (unsigned long n = 1;; ++n)
        schreibe(args[2], int(n % 2));
}

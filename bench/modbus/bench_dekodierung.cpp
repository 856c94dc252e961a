// Decoding plus display text per row, beside a baseline of the bare Qt number formatting
// of the same values. Goal: well under 2 us per row.

#include "modbus/core/Wertdekodierung.h"

#include <QLocale>

#include <chrono>
#include <cstdio>

namespace {

using Uhr = std::chrono::steady_clock;

struct Zeile {
    TRegisterListe regs;
    int anzReg;
    QString typ;
    QString skal;
};

} // namespace

int main() {
    const QList<Zeile> zeilen = {
        {{0x00D7}, 1, "int16", "0,1"},           {{0x41AC, 0xCCCD}, 2, "float", ""},
        {{0x41AC, 0xCCCD}, 2, "float", "1"},     {{0x0001, 0x0000}, 2, " UInt32 ", ""},
        {{0xFFFF, 0xFFFF}, 2, "uint32", ""},     {{0x0003}, 2, "bool", "2"},
        {{0xFFF0, 0x1234}, 2, "int32", "0,001"}, {{0x1234}, 2, "Temperatur", "0,1"},
    };
    const int n = 200000;
    qsizetype summe = 0; // keeps the work from being optimised away

    double best = 1e300;
    for (int runde = 0; runde < 3; ++runde) {
        const auto t0 = Uhr::now();
        for (int i = 0; i < n; ++i) {
            const Zeile& z = zeilen[i % zeilen.size()];
            summe += LeseZeilenText(z.regs, z.anzReg, z.typ, z.skal).value_or(QString()).size();
        }
        best =
            std::min(best, std::chrono::duration<double, std::nano>(Uhr::now() - t0).count() / n);
    }

    double bestSchreib = 1e300;
    for (int runde = 0; runde < 3; ++runde) {
        const auto t0 = Uhr::now();
        for (int i = 0; i < n; ++i)
            summe +=
                SchreibZeilenText(quint16(i), (i & 1) ? QStringLiteral("0,1") : QString()).size();
        bestSchreib = std::min(
            bestSchreib, std::chrono::duration<double, std::nano>(Uhr::now() - t0).count() / n);
    }

    // Baseline: the value is already known, only Qt's German fixed formatting remains.
    const QLocale de(QLocale::German, QLocale::Germany);
    double bestBasis = 1e300;
    for (int runde = 0; runde < 3; ++runde) {
        const auto t0 = Uhr::now();
        for (int i = 0; i < n; ++i)
            summe += de.toString(21.6 + i, 'f', 1).size();
        bestBasis = std::min(bestBasis,
                             std::chrono::duration<double, std::nano>(Uhr::now() - t0).count() / n);
    }

    std::printf("read row decode+text      %7.1f ns/row (goal well under 2000)\n", best);
    std::printf("read-write row text       %7.1f ns/row\n", bestSchreib);
    std::printf("baseline QLocale 'f' text %7.1f ns/row\n", bestBasis);
    std::printf("(checksum %lld)\n", static_cast<long long>(summe));
    return 0;
}

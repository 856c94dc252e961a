// libFuzzer's entry: each input once through the target.
#include "FuzzEinstieg.h"

#include "common/core/TFehler.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Prints the finding and aborts, so libFuzzer records the input as a crash.
void velmorFuzzBefund(const char* was) {
    std::fprintf(stderr, "Befund: %s\n", was);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    // A TFehler is a refused input and is swallowed; anything else leaves this function.
    try {
        velmorFuzzEinstieg(QByteArray(reinterpret_cast<const char*>(daten), qsizetype(n)));
    } catch (const TFehler&) {
    }
    return 0;
}

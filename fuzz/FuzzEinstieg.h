#pragma once

#include <QByteArray>

// What each fuzz target defines: one pass of a reader over `daten`. It may throw TFehler
// (the reader refused the input); anything else, a crash or a sanitizer report is a finding.
void velmorFuzzEinstieg(const QByteArray& daten);

// A property the target checks failed: abort so libFuzzer and the replay both report it.
[[noreturn]] void velmorFuzzBefund(const char* was);

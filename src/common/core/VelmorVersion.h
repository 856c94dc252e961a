#pragma once

#include <QString>

namespace Velmor {
// Shown in the main window's caption.
inline constexpr const char* kProgrammTitel = "Velmor (2.1)";
QString versionText();
// The git commit the program was built from ("unbekannt" outside a git checkout).
QString buildCommit();
} // namespace Velmor

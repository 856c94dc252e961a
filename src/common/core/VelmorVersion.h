#pragma once

#include <QString>

namespace Velmor {
// Shown in the main window's caption.
inline constexpr const char* kProgrammTitel = "Velmor (2.1)";
QString versionText();
} // namespace Velmor

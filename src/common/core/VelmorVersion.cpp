/*
 * Returns the program's version as text; the caption constant repeats the number.
 */
#include "common/core/VelmorVersion.h"

namespace Velmor {
QString versionText() {
    return QStringLiteral("2.1");
}
} // namespace Velmor

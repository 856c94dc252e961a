/*
 * Converts between QDateTime and day numbers counted in local time. ausTageszahl and
 * minutenZwischen both go through tageszahlInMs, so every conversion and difference uses the same
 * rounded milliseconds.
 */
#include "diagram/core/Tageszahl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Velmor {
namespace {
constexpr qint64 kMsProTag = 86'400'000;
const QDate kNullTag(1899, 12, 30);
} // namespace

double zuTageszahl(const QDateTime& zeit) {
    const QDateTime lokal = zeit.toLocalTime();
    return double(kNullTag.daysTo(lokal.date())) +
           double(lokal.time().msecsSinceStartOfDay()) / double(kMsProTag);
}

QDateTime ausTageszahl(double tage) {
    if (!std::isfinite(tage))
        return {};
    qint64 ms = tageszahlInMs(tage);
    qint64 tag = ms / kMsProTag;
    qint64 rest = ms % kMsProTag;
    // Integer division truncates toward zero, so ms = -1 gives tag 0 and rest -1. This step turns
    // that into the day before and its last millisecond.
    if (rest < 0) {
        rest += kMsProTag;
        --tag;
    }
    return QDateTime(kNullTag.addDays(tag), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

qint64 tageszahlInMs(double tage) {
    // Far beyond any real date; keeps a broken value from overflowing.
    constexpr double kGrenze = 1e8;
    if (!std::isfinite(tage))
        return 0;
    return std::llround(std::clamp(tage, -kGrenze, kGrenze) * double(kMsProTag));
}

qint64 minutenZwischen(double a, double b) {
    return std::llabs(tageszahlInMs(a) - tageszahlInMs(b)) / 60'000;
}

} // namespace Velmor

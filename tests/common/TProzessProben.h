#pragma once

// Samples of this process for the long runs (simulated day, soak): fields of
// /proc/self/status, open descriptors, CPU time, and the fitted slope of a series.
#include <QDir>
#include <QFile>
#include <QList>
#include <QPointF>

#include <sys/resource.h>

namespace ProzessProben {

// A field of /proc/self/status ("VmRSS:" in kB, "Threads:"); -1 when missing.
inline long statusFeld(const char* name) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith(name))
            return z.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline int offeneDeskriptoren() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

inline double cpuSekunden() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Least-squares line through the points: slope and the value at x = 0.
struct TGerade {
    double steigung = 0;
    double achse = 0;
};
inline TGerade ausgleichsgerade(const QList<QPointF>& p) {
    if (p.isEmpty())
        return {};
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const QPointF& q : p) {
        sx += q.x();
        sy += q.y();
        sxx += q.x() * q.x();
        sxy += q.x() * q.y();
    }
    const double n = double(p.size());
    const double nenner = n * sxx - sx * sx;
    TGerade g;
    g.steigung = nenner == 0 ? 0 : (n * sxy - sx * sy) / nenner;
    g.achse = (sy - g.steigung * sx) / n;
    return g;
}

} // namespace ProzessProben

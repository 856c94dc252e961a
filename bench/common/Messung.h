#pragma once

// Small helpers shared by the benchmarks.
#include <QApplication>

#include <algorithm>
#include <vector>

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lets a shown window settle: layout, first paint.
inline void warteBisGezeigt() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

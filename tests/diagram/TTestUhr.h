#pragma once

#include "diagram/core/TUhr.h"

// A clock that stands still until the test moves it.
class TTestUhr : public TUhr {
public:
    explicit TTestUhr(const QDateTime& start = QDateTime(QDate(2026, 3, 10), QTime(12, 0)))
        : t(start) {}
    QDateTime jetzt() const override { return t; }
    void weiter(qint64 ms) { t = t.addMSecs(ms); }
    QDateTime t;
};

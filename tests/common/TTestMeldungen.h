#pragma once

#include "common/core/TMeldungen.h"

#include <QQueue>
#include <QStringList>

// Message boxes for tests: records every text and answers questions from a queue
// (No once the queue is empty).
class TTestMeldungen : public TMeldungen {
public:
    void zeigeMeldung(const QString& text) override { meldungen.append(text); }
    bool frageJaNein(const QString& text) override {
        fragen.append(text);
        return antworten.isEmpty() ? false : antworten.dequeue();
    }

    QStringList meldungen;
    QStringList fragen;
    QQueue<bool> antworten;
};

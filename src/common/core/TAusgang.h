#pragma once

#include <QString>

// The outcome of an operation whose failure the operator is told about: the core returns it,
// the screen decides how to show `text`.
struct TAusgang {
    bool ok = true;
    QString text; // what went wrong; empty when ok
};

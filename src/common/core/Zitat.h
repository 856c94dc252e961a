#pragma once

#include <QByteArray>
#include <QString>

// Outside input quoted in a message (a file's cell, a relationship target, a device's
// answer) is cut to what an operator can read: a message box with millions of characters
// takes seconds to lay out and says nothing more.
namespace Velmor {

constexpr int kMaxZitatZeichen = 80;

// At most kMaxZitatZeichen characters; a cut text ends in "…".
inline QString zitat(const QString& text, int max = kMaxZitatZeichen) {
    if (text.size() <= max)
        return text;
    return text.left(max - 1) + QChar(0x2026);
}

} // namespace Velmor

/*
 * Shortens message texts first line by line and then by line count, and turns multi-line text into
 * one line.
 */
#include "common/core/MeldungKuerzen.h"

#include <QStringList>

namespace Velmor {

QString kürzeMeldung(const QString& text, int maxZeilen, int maxZeichen) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = t.split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        if (z.size() > maxZeichen) {
            z.truncate(maxZeichen - 1);
            // A long line is cut to maxZeichen - 1 characters plus the ellipsis; a high surrogate
            // left at the end is dropped so that no character is split in half.
            if (!z.isEmpty() && z.back().isHighSurrogate())
                z.chop(1);
            z += QChar(0x2026);
        }
    if (zeilen.size() > maxZeilen) {
        // The last lines of a message usually ask the question or say what happens next.
        const int schluss = 2;
        // With the default 30 and 100 lines: 27 lines from the front, "… und 71 weitere", then the
        // last 2, which makes 30 lines in all.
        const int vorn = std::max(1, maxZeilen - 1 - schluss);
        const qsizetype weg = zeilen.size() - vorn - schluss;
        QStringList kurz = zeilen.mid(0, vorn);
        kurz << QStringLiteral("… und %1 weitere").arg(weg);
        kurz << zeilen.mid(zeilen.size() - schluss);
        zeilen = kurz;
    }
    return zeilen.join(QLatin1Char('\n'));
}

QString einzeilig(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace Velmor

#pragma once

#include <QDir>
#include <QFileDialog>
#include <functional>

namespace Velmor {
// File dialogs in the program folder; tests put in functions of their own instead.
using TDateiWahl =
    std::function<QString(const QString& titel, const QString& vorschlag, const QString& filter)>;

// A file dialog filter "beschreibung (pattern ...)" for files whose names begin with the fixed
// text `anfang` (a device's file prefix such as "01-Wärmepumpe, ") followed by each of the
// wildcard patterns `muster`. The dialog splits patterns at blanks, reads "*", "?" and "[" as
// wildcards and takes a pattern list with letters beyond plain ASCII for no list at all; every
// such character of the fixed text, and every blank or non-ASCII letter of a pattern
// ("Aufträge*.dat"), therefore stands as "?" (any one character).
inline QString dateiFilter(const QString& beschreibung, const QString& anfang,
                           const QStringList& muster) {
    const auto schlicht = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               QStringView(u"_.,+#@!$%&=^~-").contains(c);
    };
    QString fest;
    for (const QChar c : anfang)
        fest += schlicht(c) ? c : QChar(u'?');
    QStringList teile;
    for (const QString& m : muster) {
        QString teil = fest;
        for (const QChar c : m)
            teil += schlicht(c) || c == u'*' || c == u'?' ? c : QChar(u'?');
        teile.append(teil);
    }
    return beschreibung + QStringLiteral(" (") + teile.join(QLatin1Char(' ')) + QLatin1Char(')');
}

inline TDateiWahl speichernDialog(QWidget* eltern, const QString& ordner) {
    return [eltern, ordner](const QString& titel, const QString& vorschlag, const QString& filter) {
        return QFileDialog::getSaveFileName(eltern, titel, QDir(ordner).filePath(vorschlag),
                                            filter);
    };
}
inline TDateiWahl ladenDialog(QWidget* eltern, const QString& ordner) {
    return [eltern, ordner](const QString& titel, const QString&, const QString& filter) {
        return QFileDialog::getOpenFileName(eltern, titel, ordner, filter);
    };
}
} // namespace Velmor

#pragma once

#include <QDir>
#include <QFileDialog>
#include <functional>

namespace Velmor {
// File dialogs in the program folder; tests put in functions of their own instead.
using TDateiWahl =
    std::function<QString(const QString& titel, const QString& vorschlag, const QString& filter)>;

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

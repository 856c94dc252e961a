#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace Velmor {
// Replaces a data file in one step; on failure the old file stays and `fehler` says why.
inline bool schreibeAtomar(const QString& pfad, const QByteArray& bytes, QString* fehler) {
    QSaveFile datei(pfad);
    // Unbuffered: a buffered QSaveFile ignores a short write (disk full) in commit() and
    // would replace the old file with a cut-off one.
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        datei.write(bytes) != bytes.size() || !datei.commit()) {
        if (fehler)
            *fehler = datei.errorString();
        return false;
    }
    return true;
}
} // namespace Velmor

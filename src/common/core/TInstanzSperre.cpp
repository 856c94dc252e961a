#include "common/core/TInstanzSperre.h"

#include <QDir>

namespace Velmor {

TInstanzSperre::TInstanzSperre(const QString& ordner)
    : m_ordner(ordner), m_sperre(std::make_unique<QLockFile>(QDir(ordner).filePath(dateiname()))) {
    // Only the owner's death makes a lock stale, never its age: a station runs for months.
    m_sperre->setStaleLockTime(0);
}

TInstanzSperre::~TInstanzSperre() = default;

bool TInstanzSperre::sperren(QString* meldung) {
    if (m_sperre->isLocked() || m_sperre->tryLock(0))
        return true;
    // A folder where no lock file can be made holds no files that two stations could write
    // over each other; the start goes on and the folder's own message tells the rest.
    if (m_sperre->error() != QLockFile::LockFailedError)
        return true;
    if (meldung == nullptr)
        return false;
    qint64 pid = 0;
    QString rechner, programm;
    const QString prozess = m_sperre->getLockInfo(&pid, &rechner, &programm)
                                ? QStringLiteral(" (Prozess %1)").arg(pid)
                                : QString();
    *meldung = QStringLiteral("Velmor läuft in diesem Programmordner bereits%1:\n%2\n\nEin "
                              "zweites Programm würde dessen Einstellungen und Dateien "
                              "überschreiben. Dieser Start wird beendet.")
                   .arg(prozess, QDir::toNativeSeparators(m_ordner));
    return false;
}

} // namespace Velmor

#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace Velmor {

// One running station per program folder: two would write the same settings, order and
// indicator files over each other. The lock is a file in the folder held by the running
// process; the system frees it when the process ends in any way, so a crash leaves no lock
// that keeps the next start out.
class TInstanzSperre {
public:
    static QString dateiname() { return QStringLiteral("Velmor.lock"); }

    explicit TInstanzSperre(const QString& ordner);
    ~TInstanzSperre();

    // False when another running process holds the folder; *meldung (when given) then receives
    // the German text for the operator. True when this process holds it now, and also when no
    // lock file can be made there (a folder nobody can write to).
    bool sperren(QString* meldung = nullptr);

private:
    QString m_ordner;
    std::unique_ptr<QLockFile> m_sperre;
};

} // namespace Velmor

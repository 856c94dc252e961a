/*
 * Keeps the journal retention in days as a single key line in a small file. lesen reads the head
 * of the file and passes it to tageAus, which scans for the key. speichern clamps the days and
 * writes the line that text builds.
 */
#include "diagram/core/TJournalEinstellung.h"

#include "common/core/AtomaresSchreiben.h"

#include <QFile>

#include <algorithm>

namespace TJournalEinstellung {

namespace {
const QByteArray kSchluessel = QByteArrayLiteral("Journal-Aufbewahrung in Tagen=");
// Anything longer is no file of ours.
constexpr qint64 kHoechstens = 4096;
} // namespace

QString dateiName() {
    return QStringLiteral("Velmor Journal.txt");
}

int tageAus(const QByteArray& bytes) {
    for (QByteArray zeile : bytes.left(kHoechstens).split('\n')) {
        zeile = zeile.trimmed();
        if (!zeile.startsWith(kSchluessel))
            continue;
        bool ok = false;
        const int tage = zeile.mid(kSchluessel.size()).trimmed().toInt(&ok);
        // A key line with no number, or with a number outside kMinTage to kMaxTage, is only
        // skipped, so a later key line can still give the days: "=0" followed by "=30" yields 30.
        if (ok && tage >= kMinTage && tage <= kMaxTage)
            return tage;
    }
    return kStandardTage;
}

QByteArray text(int tage) {
    return kSchluessel + QByteArray::number(tage) + QByteArrayLiteral("\r\n");
}

int lesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return kStandardTage;
    return tageAus(f.read(kHoechstens));
}

bool speichern(const QString& pfad, int tage, QString* fehler) {
    // Days out of range are clamped rather than refused, so 0 is stored as 1 and 50000 as 36500.
    // The written line always reads back unchanged through tageAus.
    return Velmor::schreibeAtomar(pfad, text(std::clamp(tage, kMinTage, kMaxTage)), fehler);
}

} // namespace TJournalEinstellung

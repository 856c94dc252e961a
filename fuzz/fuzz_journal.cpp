// The journal's own bytes: the value blob of a tick and the retention setting file. A blob
// that decodes gives the same values once encoded again; neither reader ever reads past
// its input. (The database file itself is SQLite's to read.)
#include "FuzzEinstieg.h"

#include "diagram/core/TJournalDatei.h"
#include "diagram/core/TJournalEinstellung.h"

#include <cmath>
#include <cstring>

void velmorFuzzEinstieg(const QByteArray& daten) {
    const int tage = TJournalEinstellung::tageAus(daten);
    if (tage < TJournalEinstellung::kMinTage || tage > TJournalEinstellung::kMaxTage)
        velmorFuzzBefund("Aufbewahrung außerhalb der Grenzen");
    const std::optional<std::vector<double>> werte = TJournalWerte::dekodieren(daten);
    if (!werte)
        return;
    const std::optional<std::vector<double>> wieder =
        TJournalWerte::dekodieren(TJournalWerte::kodieren(*werte));
    if (!wieder || wieder->size() != werte->size())
        velmorFuzzBefund("Werte überstehen das Schreiben nicht");
    for (std::size_t i = 0; i < werte->size(); ++i) {
        const double a = (*werte)[i];
        const double b = (*wieder)[i];
        if (std::isnan(a) ? !std::isnan(b) : std::memcmp(&a, &b, sizeof a) != 0)
            velmorFuzzBefund("ein Wert ändert sich beim Schreiben");
    }
}

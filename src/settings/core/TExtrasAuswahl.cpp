/*
 * Builds the entries of the two automatic-saving lists and maps between them and the stored
 * settings. uhrzeitIndex and intervallIndex find the entry for a stored value and fall back to
 * entry 0, and übernehmen writes a chosen pair back.
 */
#include "settings/core/TExtrasAuswahl.h"

#include "settings/core/TEinstellungsDatei.h"

namespace TExtrasAuswahl {

QStringList speicherUhrzeiten() {
    QStringList liste{QStringLiteral("nie")};
    for (int h = 0; h < 24; ++h)
        liste.append(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    return liste;
}

QStringList speicherIntervalle() {
    return {QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"),  QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("12")};
}

int uhrzeitIndex(const QString& automDatenSpeicherUhrzeit) {
    const int i = speicherUhrzeiten().indexOf(automDatenSpeicherUhrzeit + QStringLiteral(":00"));
    return i < 0 ? 0 : i;
}

int intervallIndex(const QString& automDatenSpeicherInterval) {
    const int i = speicherIntervalle().indexOf(automDatenSpeicherInterval);
    return i < 0 ? 0 : i;
}

void übernehmen(const QString& uhrzeitEintrag, const QString& intervallEintrag,
                TEinstellungen& einstellungen) {
    // Keeping two characters turns "nie" into "ni" and "07:00" into "07", the forms the settings
    // file stores.
    einstellungen.automDatenSpeicherUhrzeit = uhrzeitEintrag.left(2);
    einstellungen.automDatenSpeicherung =
        einstellungen.automDatenSpeicherUhrzeit != QLatin1String("ni");
    einstellungen.automDatenSpeicherInterval = intervallEintrag.left(2);
}

} // namespace TExtrasAuswahl

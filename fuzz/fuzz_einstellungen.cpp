// The settings file: whatever is read from any bytes survives one save and a new read.
#include "FuzzEinstieg.h"

#include "common/core/Windows1252.h"
#include "settings/core/TEinstellungsDatei.h"

namespace {
// What a field can hold once written: one line in the code page.
QString gespeichert(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Velmor::vonWindows1252(Velmor::nachWindows1252(t));
}
} // namespace

void velmorFuzzEinstieg(const QByteArray& daten) {
    const TEinstellungen e = TEinstellungsDatei::ausBytes(daten);
    const TEinstellungen wieder = TEinstellungsDatei::ausBytes(TEinstellungsDatei::inBytes(e));
    // A file without devices is saved with the preset one, so only fewer would be a loss.
    if (wieder.geräte.VorhandeneGeräte < e.geräte.VorhandeneGeräte)
        velmorFuzzBefund("Geräte gehen beim Speichern verloren");
    for (int i = 0; i < e.geräte.VorhandeneGeräte; ++i) {
        const TGeräte& a = e.geräte.Ger[std::size_t(i)];
        const TGeräte& b = wieder.geräte.Ger[std::size_t(i)];
        if (gespeichert(a.name) != b.name || gespeichert(a.IP) != b.IP ||
            gespeichert(a.Port) != b.Port || gespeichert(a.slaveNr) != b.slaveNr ||
            gespeichert(a.excelDateiname) != b.excelDateiname)
            velmorFuzzBefund("ein Gerätefeld übersteht das Speichern nicht");
    }
    if (gespeichert(e.excelDateiname) != wieder.excelDateiname ||
        gespeichert(e.slaveNr) != wieder.slaveNr || gespeichert(e.IP) != wieder.IP ||
        gespeichert(e.Port) != wieder.Port ||
        gespeichert(e.GeräteAnfangsItemText) != wieder.GeräteAnfangsItemText ||
        e.AutomatischLadenUndVerbinden != wieder.AutomatischLadenUndVerbinden ||
        gespeichert(e.linienNormal) != wieder.linienNormal ||
        gespeichert(e.linienFett) != wieder.linienFett ||
        e.automDatenSpeicherung != wieder.automDatenSpeicherung ||
        e.automDatenSpeicherInterval != wieder.automDatenSpeicherInterval ||
        (e.automDatenSpeicherung &&
         e.automDatenSpeicherUhrzeit != wieder.automDatenSpeicherUhrzeit) ||
        e.bündelung != wieder.bündelung)
        velmorFuzzBefund("eine Einstellung übersteht das Speichern nicht");
    // "Register gebündelt lesen" goes by device name; names the code page merges are left out.
    QHash<QString, int> namen;
    for (int i = 0; i < e.geräte.VorhandeneGeräte; ++i)
        ++namen[gespeichert(e.geräte.Ger[std::size_t(i)].name)];
    for (int i = 0; i < e.geräte.VorhandeneGeräte; ++i) {
        const QString& name = e.geräte.Ger[std::size_t(i)].name;
        if (namen.value(gespeichert(name)) == 1 &&
            e.geräte.bündelung.value(name) != wieder.geräte.bündelung.value(gespeichert(name)))
            velmorFuzzBefund("\"Register gebündelt lesen\" eines Geräts übersteht das Speichern "
                             "nicht");
    }
}

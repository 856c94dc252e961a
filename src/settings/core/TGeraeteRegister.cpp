/*
 * Keeps the names shown in the device name box (FListe) in step with the device table it holds by
 * reference. Adding, naming, deleting and collecting field data each change both. Each user action
 * fills a TAnzeige telling the caller which entry, name and fields to show. List entry k belongs
 * to table entry k, and VorhandeneGeräte counts the entries in use. Grouped-reading settings are
 * keyed by device name, so renaming moves them and deleting drops them.
 */
#include "settings/core/TGeraeteRegister.h"

#include "common/core/TMeldungen.h"

#include <QDir>
#include <QFile>

namespace {

const QString kAuswahl = QStringLiteral("Checkbox-Auswahl.txt");
const QString kButtons = QStringLiteral("Buttons.csv");
const QString kAufträge = QStringLiteral("Aufträge.dat");
const QString kExport = QStringLiteral("Export");
const QString kExportEnde = QStringLiteral(".csv");

// For prefix "01-Pumpe, " both "01-Pumpe, Export.csv" and "01-Pumpe, Export 3.csv" match; any text
// may stand between "Export" and ".csv".
bool istExportDatei(const QString& datei, const QString& präfix) {
    return datei.size() >= präfix.size() + kExport.size() + kExportEnde.size() &&
           datei.startsWith(präfix + kExport) && datei.endsWith(kExportEnde);
}

} // namespace

// Only counted names are listed, so the unnamed default entry 0 of a fresh table leaves FListe
// empty.
TGeraeteRegister::TGeraeteRegister(TGeräteTabelle& tabelle) : FTabelle(tabelle) {
    for (int i = 0; i < FTabelle.VorhandeneGeräte; ++i)
        FListe.append(FTabelle.Ger[size_t(i)].name);
}

TGeraeteRegister::TFelder TGeraeteRegister::felderVon(int i) const {
    const TGeräte& g = FTabelle.Ger[size_t(i)];
    return {g.excelDateiname, g.slaveNr, g.IP, g.Port};
}

void TGeraeteRegister::LöscheGeräteInfos(int i) {
    FTabelle.Ger[size_t(i)] = TGeräte{};
}

// For i = 2, entry 3 moves to 2, and so on; the last entry, 29, is emptied.
void TGeraeteRegister::VerschiebeGeräteInfosNachOben(int i) {
    for (int j = i; j + 1 < TGeräteTabelle::MaxGeräte; ++j)
        FTabelle.Ger[size_t(j)] = FTabelle.Ger[size_t(j + 1)];
    LöscheGeräteInfos(TGeräteTabelle::MaxGeräte - 1);
}

// Refused once 30 names are listed. The suggested slave ID is the new list size as text, so the
// third device gets "3". It is not checked against the other devices here.
bool TGeraeteRegister::hinzufügen(TAnzeige& anzeige) {
    if (FListe.size() >= TGeräteTabelle::MaxGeräte)
        return false;
    FListe.append(QString());
    const int k = int(FListe.size()) - 1;
    FTabelle.VorhandeneGeräte = std::min(FTabelle.VorhandeneGeräte + 1, TGeräteTabelle::MaxGeräte);
    anzeige = TAnzeige{k, QString(), TFelder{{}, QString::number(FListe.size()), {}, {}}};
    // The new entry starts empty; its data arrive when the fields are left.
    LöscheGeräteInfos(k);
    FTabelle.Ger[size_t(k)].slaveNr = anzeige.felder.slaveNr;
    return true;
}

// Returns an error text, or empty on success. The chosen entry's own name only shows that entry
// again. Any other accepted name goes to the last list entry, while a name used by another entry
// is refused.
QString TGeraeteRegister::nameÜbernehmen(const QString& text, int gewählt, TAnzeige& anzeige) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const int vorhanden = int(FListe.indexOf(t));
    if (vorhanden >= 0 && vorhanden == gewählt) {
        anzeige = TAnzeige{vorhanden, t, felderVon(vorhanden)};
        return {};
    }
    if (vorhanden >= 0 && vorhanden != FListe.size() - 1)
        return QStringLiteral("Der Gerätename \"") + t + QStringLiteral("\" ist schon vorhanden.");
    if (QString fehler = namensFehler(t); !fehler.isEmpty())
        return fehler;
    if (FListe.isEmpty())
        FListe.append(QString()); // a name typed into an empty box starts the first device
    const int k = int(FListe.size()) - 1;
    FListe[k] = t;
    // "Register gebündelt lesen" goes by name: a renamed device keeps its setting.
    if (const auto b = FTabelle.bündelung.take(FTabelle.Ger[size_t(k)].name); b.an)
        FTabelle.bündelung.insert(t, b);
    FTabelle.Ger[size_t(k)].name = t;
    // The count stays the same when an existing entry is renamed and rises when the first name is
    // typed into the empty placeholder.
    FTabelle.VorhandeneGeräte = std::max(FTabelle.VorhandeneGeräte, k + 1);
    anzeige.index = k;
    anzeige.text = t;
    anzeige.felder = felderVon(k);
    return {};
}

// An out-of-range k changes nothing. Otherwise the entry after the removed one is shown, or the
// one before if the last was removed; with three devices, deleting index 2 shows index 1.
TGeraeteRegister::TAnzeige TGeraeteRegister::löschen(int k) {
    if (k < 0 || k >= FListe.size())
        return TAnzeige{};
    // A device named like this one later starts with its own setting, not this one's.
    FTabelle.bündelung.remove(FTabelle.Ger[size_t(k)].name);
    FListe.removeAt(k);
    TAnzeige a;
    if (!FListe.isEmpty()) {
        FTabelle.VorhandeneGeräte = std::max(FTabelle.VorhandeneGeräte - 1, 0);
        if (k < FListe.size()) {
            // The devices after k move up; the one now at k is shown.
            VerschiebeGeräteInfosNachOben(k);
            a.index = k;
        } else {
            LöscheGeräteInfos(k);
            a.index = k - 1;
        }
        a.text = FListe[a.index];
        a.felder = felderVon(a.index);
        return a;
    }
    // The last device is gone: one empty entry remains, ready to be named by typing.
    FListe.append(QString());
    LöscheGeräteInfos(0);
    FTabelle.Ger[0].slaveNr = QStringLiteral("1");
    a.index = 0;
    a.felder.slaveNr = QStringLiteral("1");
    return a;
}

// Static, so it can check any table. Entry k is the device being edited and is skipped; only
// counted entries are compared.
QString TGeraeteRegister::slaveFehler(const TGeräteTabelle& tabelle, int k,
                                      const QString& slaveNr) {
    if (!slaveIdGültig(slaveNr))
        return QStringLiteral("Die Slave-ID muss eine ganze Zahl von 0 bis 255 sein.");
    for (int i = 0; i < tabelle.VorhandeneGeräte; ++i) {
        if (i == k)
            continue;
        const TGeräte& g = tabelle.Ger[size_t(i)];
        bool andereIstZahl = false;
        const int andere = g.slaveNr.trimmed().toInt(&andereIstZahl);
        // "07" and "7" address the same unit.
        if (g.slaveNr == slaveNr || (andereIstZahl && andere == slaveNr.trimmed().toInt()))
            return QStringLiteral("Die Slave-ID  \"") + slaveNr +
                   QStringLiteral("\"  ist schon dem Gerät  \"") + g.name +
                   QStringLiteral("\"  zugewiesen.");
    }
    return {};
}

// Writes the fields into the last counted entry under the trimmed name. This happens only when the
// name is valid and new to the list and the table is neither empty nor full; with 30 devices
// nothing is collected.
void TGeraeteRegister::GeräteInfosSammeln(const QString& text, const TFelder& felder) {
    const QString t = text.trimmed();
    const int n = FTabelle.VorhandeneGeräte;
    if (t.isEmpty() || FListe.contains(t) || n < 1 || n >= TGeräteTabelle::MaxGeräte ||
        !namensFehler(t).isEmpty())
        return;
    const int k = n - 1;
    if (k < FListe.size())
        FListe[k] = t;
    TGeräte& g = FTabelle.Ger[size_t(k)];
    g = TGeräte{felder.excelDateiname, felder.slaveNr, t, felder.IP, felder.Port};
}

// Returns empty for an acceptable name; otherwise it returns one text covering every rule.
QString TGeraeteRegister::namensFehler(const QString& name) {
    bool zeichen = false;
    for (const QChar c : name)
        zeichen = zeichen || c.unicode() < 0x20 || c.unicode() == 0x7F ||
                  QStringLiteral("\\/:*?\"<>|").contains(c);
    if (!zeichen && !name.endsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char(' ')))
        return {};
    return QStringLiteral("Der Gerätename wird Teil von Dateinamen: er darf keines der Zeichen "
                          "\\ / : * ? \" < > | und keine Steuerzeichen enthalten und nicht mit "
                          "einem Punkt oder Leerzeichen enden.");
}

QStringList TGeraeteRegister::hilfsdateien(const QString& ordner, const QString& präfix) {
    QStringList gefunden;
    const QStringList dateien = QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& d : dateien) {
        if (d == präfix + kAuswahl || d == präfix + kButtons || d == präfix + kAufträge ||
            istExportDatei(d, präfix))
            gefunden.append(d);
    }
    return gefunden;
}

// Returns false when there are no auxiliary files or the operator declines. Otherwise it deletes
// every file found and reports any that fail, with their error text. It then returns true even if
// some files remain.
bool TGeraeteRegister::NachfrageHilfedateienLöschen(const QString& ordner, const QString& slaveNr,
                                                    const QString& name, TMeldungen& meldungen) {
    const QString p = aktGerät(slaveNr, name);
    const QStringList dateien = hilfsdateien(ordner, p);
    if (dateien.isEmpty())
        return false;
    QString liste;
    for (const QString& art : {kAuswahl, kButtons, kAufträge})
        if (dateien.contains(p + art))
            liste += QStringLiteral("- ") + p + art + QStringLiteral("\r\n");
    if (std::any_of(dateien.begin(), dateien.end(),
                    [&](const QString& d) { return istExportDatei(d, p); }))
        liste += QStringLiteral("- ") + p + kExport + QStringLiteral("*") + kExportEnde +
                 QStringLiteral("\r\n");
    if (!meldungen.frageJaNein(
            QStringLiteral("Zu dem Gerät existieren Hilfsdateien mit der alten Slave-Nr.\r\n") +
            liste + QStringLiteral("Sollen diese gelöscht werden?")))
        return false;
    QStringList nichtGelöscht;
    for (const QString& d : dateien) {
        QFile f(QDir(ordner).filePath(d));
        if (!f.remove())
            nichtGelöscht.append(d + QStringLiteral(": ") + f.errorString());
    }
    if (!nichtGelöscht.isEmpty())
        meldungen.zeigeMeldung(QStringLiteral("Nicht gelöscht:\r\n") +
                               nichtGelöscht.join(QStringLiteral("\r\n")));
    return true;
}

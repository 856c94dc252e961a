/*
 * Loads a control file into a fresh TKatalog and refuses it when the screen or the polling cycle
 * could not use it. KatalogLaden imports both sheets, looks for repeated Kennung and Bezeichnung
 * texts, checks each table row by row, pairs the modules of the two sheets and counts the data
 * rows. The duplicate check and the row count walk a table with its cursor and put it back on the
 * first row when they end; the row check reads by index and leaves the cursor alone.
 */
#include "catalogue/core/TKatalog.h"

#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TArbeitsblatt.h"

#include <QSet>

namespace {

// Compared exactly, letter case included: a heading "ende" starts a module named "ende" instead of
// closing one.
const QString kEnde = QStringLiteral("Ende");

QString ort(const QString& blatt, int zeile) {
    return QStringLiteral("Tabellenblatt %1, Zeile %2: ").arg(blatt).arg(zeile);
}

// A module heading with its 1-based row, kept so a read module without a partner can be named with
// where it stands.
struct TModulKopf {
    QString name;
    int zeile = 0;
};

// Checks one table row by row; returns its module headers.
QList<TModulKopf> pruefeTabelle(const TKatalogTabelle& t, const QString& blatt, bool mitFormel) {
    // A column the table lacks gives -1, and textAt returns an empty text for it, so that column
    // reads blank on every row; on the read-write sheet Formel is never looked up and stays blank.
    const int typ = t.feldIndex(QStringLiteral("Typ"));
    const int kennung = t.feldIndex(QStringLiteral("Kennung"));
    const int formel = mitFormel ? t.feldIndex(QStringLiteral("Formel")) : -1;
    const int bez = t.feldIndex(QStringLiteral("Bezeichnung"));
    const int adr = t.feldIndex(QStringLiteral("Adr"));

    QList<TModulKopf> module;
    bool nachEnde = false;
    int datenZeilen = 0;
    for (int r = 0; r < t.recordCount(); ++r) {
        const int zeile = r + 1;
        const QString k = t.textAt(r, kennung);
        const QString f = formel >= 0 ? t.textAt(r, formel) : QString();
        const QString b = t.textAt(r, bez);
        const bool ohneTyp = t.textAt(r, typ).isEmpty();

        // Typ decides the row's kind: without it the row may only be a heading (Bezeichnung) or
        // empty, so a Kennung or Formel there is refused first.
        if (ohneTyp && (!k.isEmpty() || !f.isEmpty()))
            throw TFehler(ort(blatt, zeile) +
                          QStringLiteral("Die Zeile hat %1, aber keinen Typ. Eine Zeile ohne Typ "
                                         "ist eine Modulüberschrift.")
                              .arg(mitFormel ? QStringLiteral("eine Kennung oder Formel")
                                             : QStringLiteral("eine Kennung")));
        if (!k.isEmpty() && !istGueltigeKennung(k))
            throw TFehler(ort(blatt, zeile) +
                          QStringLiteral("Die Kennung „%1“ ist ungültig. Erlaubt sind Buchstaben, "
                                         "Ziffern und _, am Anfang keine Ziffer.")
                              .arg(k));
        // A heading named "Ende" closes the current module; any other heading starts the next one
        // and lifts that state. Example: A, data, Ende, B, data passes with two modules; A, Ende,
        // data is refused at the data row.
        if (ohneTyp && !b.isEmpty()) {
            if (b == kEnde) {
                nachEnde = true;
                continue;
            }
            nachEnde = false;
            module.append({b, zeile});
            // Checked after appending, so the first heading beyond kMaxModule is the one named.
            if (module.size() > KatalogGrenzen::kMaxModule)
                throw TFehler(ort(blatt, zeile) +
                              QStringLiteral("Das Modul „%1“ ist zu viel: erlaubt sind höchstens "
                                             "%2 Module.")
                                  .arg(b)
                                  .arg(KatalogGrenzen::kMaxModule));
            continue;
        }
        // Rows with a Typ but neither Kennung nor Formel are neither counted nor checked for their
        // place.
        if (k.isEmpty() && f.isEmpty())
            continue;
        if (++datenZeilen > KatalogGrenzen::kMaxDatenZeilen)
            throw TFehler(meldungZuVieleDatenZeilen(blatt, zeile, mitFormel));
        if (module.isEmpty())
            throw TFehler(ort(blatt, zeile) +
                          QStringLiteral("Die Zeile steht vor der ersten Modulüberschrift "
                                         "(Zeile ohne Typ mit Bezeichnung)."));
        if (nachEnde)
            throw TFehler(ort(blatt, zeile) +
                          QStringLiteral("Die Zeile steht nach der Zeile „Ende“ und gehört zu "
                                         "keinem Modul."));
        // Only rows with a Kennung need an address; a Formel-only row of the read sheet is not
        // checked.
        if (!k.isEmpty()) {
            const QString a = t.textAt(r, adr); // sent as it stands, so no blanks either
            // Every character must be an ASCII digit and at most five are parsed, so toInt cannot
            // overflow. Examples: "65535" passes; "70000" fails the range; "123456" and " 12" give
            // -1; a missing Adr column gives an empty text and is refused.
            bool ok = !a.isEmpty();
            for (const QChar c : a)
                ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            const int wert = ok && a.size() <= 5 ? a.toInt() : -1;
            if (wert < 0 || wert > 65535)
                throw TFehler(ort(blatt, zeile) +
                              QStringLiteral("Die Adresse „%1“ ist keine ganze Zahl von 0 bis "
                                             "65535.")
                                  .arg(t.textAt(r, adr)));
        }
    }
    return module;
}

} // namespace

// QChar's tests cover all of Unicode: "Tür_1" is accepted, while a leading digit of any script, a
// blank or punctuation is refused.
bool istGueltigeKennung(const QString& kennung) {
    if (kennung.isEmpty() || kennung.at(0).isDigit())
        return false;
    for (const QChar c : kennung) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

void prüfenAufDoppelEinträgeInSpalte(TKatalogTabelle& tabelle, const QString& spalte,
                                     const QString& blatt) {
    // Texts are case-folded before comparing, so "Pumpe" and "PUMPE" count as the same. Headings
    // share the Bezeichnung column, so two modules with one name, or two "Ende" rows, in one table
    // are refused too.
    QSet<QString> gesehen;
    int zeile = 0;
    for (tabelle.first(); !tabelle.eof(); tabelle.next()) {
        ++zeile;
        const QString text = tabelle.text(spalte);
        if (text.isEmpty())
            continue;
        const QString schluessel = text.toCaseFolded();
        if (gesehen.contains(schluessel)) {
            // Rewound before throwing as well, so the table is on its first row whether the check
            // passes or not.
            tabelle.first();
            throw TDoppelterEintragFehler(
                QStringLiteral("Doppelten Inhalt auf dem Tabellenblatt ") + blatt +
                QStringLiteral(" in der Spalte ") + spalte + QStringLiteral(", Zeile ") +
                QString::number(zeile) + QStringLiteral(" gefunden: ") + text +
                QStringLiteral(".\r\n\r\nBitte Excel-Datei überprüfen, korrigieren und neu "
                               "starten."));
        }
        gesehen.insert(schluessel);
    }
    tabelle.first();
}

int anzExcelZeilen(TKatalog& katalog, int blatt) {
    if (blatt != 1 && blatt != 2)
        return 0;
    TKatalogTabelle& t = blatt == 1 ? katalog.cdsRead : katalog.cdsReadWrite;
    int anzahl = 0;
    for (t.first(); !t.eof(); t.next()) {
        if (!t.text(QStringLiteral("Kennung")).isEmpty() ||
            (blatt == 1 && !t.text(QStringLiteral("Formel")).isEmpty()))
            ++anzahl;
    }
    t.first();
    return anzahl;
}

void EnsureClientDataSetReady(TKatalogTabelle* table) {
    if (!table)
        throw TFehler(QStringLiteral("CDS ist nicht zugewiesen"));
    if (table->istOffen())
        return;
    if (!table->hatFeldDefs())
        throw TFehler(QStringLiteral("CDS ist geschlossen und hat keine Felddefinitionen. Daten "
                                     "müssen zuerst geladen werden."));
    table->erzeugeLeer();
}

void prüfeKatalogAufbau(const TKatalog& katalog) {
    // Both tables are checked in full before the pairing, so a row fault on either sheet is
    // reported before a missing module.
    const QList<TModulKopf> lesen = pruefeTabelle(katalog.cdsRead, kBlattLesen, true);
    const QList<TModulKopf> schreiben =
        pruefeTabelle(katalog.cdsReadWrite, kBlattLesenSchreiben, false);
    // Module k of both sheets shares one panel. A text file has no read-write sheet; then the
    // read sheet alone gives the modules.
    if (schreiben.isEmpty())
        return;
    // Modules pair by position, whatever their names; extra read-write modules get panels of
    // their own. A read module the read-write sheet lacks would have no panel for its rows.
    if (lesen.size() > schreiben.size()) {
        // m is the index of the first read module without a partner. Example: read sheet A, B, C
        // and read-write sheet A, B give m = 2, and the message names module 3 "C" with its row.
        const int m = int(schreiben.size());
        throw TFehler(QStringLiteral("Das Modul %1 „%2“ (Tabellenblatt %3, Zeile %4) fehlt auf "
                                     "dem Tabellenblatt %5. Beide Tabellenblätter müssen "
                                     "dieselben Module in derselben Reihenfolge haben.")
                          .arg(m + 1)
                          .arg(lesen[m].name, kBlattLesen)
                          .arg(lesen[m].zeile)
                          .arg(kBlattLesenSchreiben));
    }
}

TKatalog KatalogLaden(const QString& dateiName) {
    TKatalog k;
    LoadModbusSheets(dateiName, &k.cdsRead, &k.cdsReadWrite);
    const QString kennung = QStringLiteral("Kennung");
    const QString bezeichnung = QStringLiteral("Bezeichnung");
    // The order decides which refusal comes first: Kennung in both tables, then Bezeichnung, then
    // structure; a file with both a duplicate and a structural fault is reported as a duplicate.
    prüfenAufDoppelEinträgeInSpalte(k.cdsRead, kennung, kBlattLesen);
    prüfenAufDoppelEinträgeInSpalte(k.cdsReadWrite, kennung, kBlattLesenSchreiben);
    prüfenAufDoppelEinträgeInSpalte(k.cdsRead, bezeichnung, kBlattLesen);
    prüfenAufDoppelEinträgeInSpalte(k.cdsReadWrite, bezeichnung, kBlattLesenSchreiben);
    prüfeKatalogAufbau(k);
    k.AnzahlExcelZeilenRead = anzExcelZeilen(k, 1);
    k.AnzahlExcelZeilenReadWrite = anzExcelZeilen(k, 2);
    // The checks only read; these calls make sure each table is open and on its first row before
    // the caller walks it.
    EnsureClientDataSetReady(&k.cdsRead);
    k.cdsRead.first();
    EnsureClientDataSetReady(&k.cdsReadWrite);
    k.cdsReadWrite.first();
    return k;
}

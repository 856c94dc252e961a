/*
 * Rules for the quick-button grid that need no widget, each a pure function of its arguments. The
 * label builders turn editor lines from zeilenVon into caption and row-title texts; reiheVon,
 * spalteVon and rahmenLinks place a slot in the grid, and PanelBerührung maps a drag position back
 * to a slot. sollwertZeileVon, führerndeZahlAus, führendeZahlText and ganzzahl decide which
 * register a button writes and which numbers its texts hold. ohneSemikolon prepares texts for the
 * button file.
 */
#include "quickbuttons/core/DirBtnRegeln.h"

#include <QRegularExpression>
#include <cmath>

namespace DirBtn {

// Digits are counted even after the value stops growing, so "12ab" gives 12, while a run of eleven
// digits still gives 1,000,000,000.
int führerndeZahlAus(const QString& s) {
    qint64 wert = 0;
    int ziffern = 0;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // A longer run of digits than any register holds stays at a value the write refuses.
        if (wert < 1'000'000'000)
            wert = wert * 10 + (c.unicode() - '0');
        ++ziffern;
    }
    if (ziffern == 0)
        return Velmor::kKeineZahl;
    return int(std::min<qint64>(wert, 1'000'000'000));
}

QString führendeZahlText(const QString& s) {
    static const QRegularExpression muster(QStringLiteral("^[0-9]+(?:[,.][0-9]+)?"));
    return muster.match(s).captured(0);
}

// The empty-text check matters because split would return one empty line, not none. "a\r\nb" gives
// "a", "b"; the CR LF alternative comes first so it is not read as two breaks.
QStringList zeilenVon(const QString& text) {
    if (text.isEmpty())
        return {};
    static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
    return text.split(umbruch);
}

QString beschriftungAusZeilen(const QStringList& zeilen) {
    QString label = zeilen.value(0);
    for (int i = 1; i < std::min<qsizetype>(zeilen.size(), 4); ++i)
        if (!zeilen[i].isEmpty())
            label += QLatin1Char('\n') + zeilen[i];
    return label;
}

// value() pads missing lines with empty text: one line "A" gives "\nA\n", and an empty list gives
// "\n\n".
QString titelLabelAusZeilen(const QStringList& zeilen) {
    const QChar nl = QLatin1Char('\n');
    if (zeilen.size() < 3 && !zeilen.value(0).isEmpty())
        return nl + zeilen.value(0) + nl + zeilen.value(1);
    return zeilen.value(0) + nl + zeilen.value(1) + nl + zeilen.value(2);
}

QString titelLabelNachBearbeitung(const QStringList& zeilen) {
    const QString text = zeilen.join(QLatin1Char('\n'));
    if (zeilen.size() == 1 || zeilen.size() == 2)
        return QLatin1Char('\n') + text;
    return text;
}

// Any slot from 30 up, the clipboard included, lies in row 0, column 0. Slot 14 lies in row 2,
// column 2, so rahmenLinks gives 300 + 500 = 800.
int reiheVon(int slot) {
    return slot < Velmor::kDirButtons ? slot / Velmor::kDirBtnSpalten : 0;
}

int spalteVon(int slot) {
    return slot < Velmor::kDirButtons ? slot % Velmor::kDirBtnSpalten : 0;
}

int rahmenLinks(int slot) {
    return 300 + 250 * spalteVon(slot);
}

// No break on a hit, so a later slot overrides an earlier one; corners past the visible slots are
// ignored.
int PanelBerührung(const QList<QPoint>& rahmenEcken, const QPoint& kopieEcke) {
    int treffer = -1;
    for (int i = 0; i < rahmenEcken.size() && i < Velmor::kDirButtons; ++i) {
        const QPoint d = rahmenEcken[i] - kopieEcke;
        if (std::abs(d.x()) < 50 && std::abs(d.y()) < 50)
            treffer = i;
    }
    return treffer;
}

int sollwertZeileVon(const QList<TSollwertZeile>& zeilen, int indexSollwertBez,
                     const QString& sollwertBez) {
    if (sollwertBez.isEmpty())
        return -1;
    // Entry k names read-write row k − 1, stored at index k − 2: entry 5 is row 4 at index 3. The
    // shortcut applies only from entry 2 up, so k is never negative.
    const int k = indexSollwertBez - 1 - 1;
    if (indexSollwertBez >= Velmor::kErsterSollwertEintrag && k < zeilen.size() &&
        zeilen[k].bezeichnung == sollwertBez)
        return k;
    for (int i = 0; i < zeilen.size(); ++i)
        if (zeilen[i].bezeichnung == sollwertBez)
            return i;
    return -1;
}

// At most 15 digits, so the value always fits a qint64. The fraction must be empty or all zeros:
// "50," and "50,00" give 50.
std::optional<qint64> ganzzahl(const QString& text) {
    static const QRegularExpression zahl(QStringLiteral("^\\s*(-?\\d{1,15})(?:[,.](\\d*))?\\s*$"));
    const QRegularExpressionMatch m = zahl.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString nachkomma = m.captured(2);
    for (const QChar c : nachkomma)
        if (c != QLatin1Char('0'))
            return std::nullopt;
    return m.captured(1).toLongLong();
}

QString ohneSemikolon(QString text) {
    return text.remove(QLatin1Char(';'));
}

} // namespace DirBtn

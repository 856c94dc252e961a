/*
 * Turns setpoint text in German notation into whole steps of 1/teiler and back, and names the
 * reason when a text is refused. zerlege splits the text into sign, integer digits and decimal
 * digits. inSchritten checks those parts against the row's decimals and a nine-digit limit, then
 * scales them into steps. text reverses the scaling for display. ablehnung runs the same checks
 * again to choose the operator's message.
 */
#include "modbus/core/SollwertRaster.h"

#include <QRegularExpression>

namespace SollwertRaster {

// Counts how often teiler can be divided by ten while it is still at least 10: 1000 gives 3, 10
// gives 1, 1 gives 0.
int nachkommastellen(int teiler) {
    int n = 0;
    for (int t = teiler; t >= 10; t /= 10)
        ++n;
    return n;
}

namespace {
// Sign, integer digits, decimal digits without trailing zeros; nullopt when no number.
struct TTeile {
    bool negativ = false;
    QString ganz, bruch;
};

// Only a comma is taken as the decimal separator, so "21.5" matches nothing. Leading zeros are
// removed down to one digit, so "007" counts as a single digit for the nine-digit limit. Trailing
// decimal zeros are dropped, so "21,50" passes a row that shows one decimal.
std::optional<TTeile> zerlege(const QString& text) {
    static const QRegularExpression muster(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)([0-9]+)(?:,([0-9]+))?")));
    const QRegularExpressionMatch m = muster.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    TTeile t;
    t.negativ = m.captured(1) == QLatin1String("-");
    t.ganz = m.captured(2);
    t.bruch = m.captured(3);
    while (t.ganz.size() > 1 && t.ganz.front() == QLatin1Char('0'))
        t.ganz.remove(0, 1);
    while (t.bruch.endsWith(QLatin1Char('0')))
        t.bruch.chop(1);
    return t;
}
} // namespace

std::optional<qint64> inSchritten(const QString& text, int teiler) {
    const auto t = zerlege(text);
    const int stellen = nachkommastellen(teiler);
    // Nine integer digits are far beyond any register and far below qint64.
    if (!t || t->bruch.size() > stellen || t->ganz.size() > 9)
        return std::nullopt;
    // Missing decimals are padded with zeros: "21,5" with teiler 100 gives 21, then 215, then
    // 2150.
    qint64 schritte = t->ganz.toLongLong();
    for (int k = 0; k < stellen; ++k)
        schritte = schritte * 10 + (k < t->bruch.size() ? t->bruch[k].digitValue() : 0);
    return t->negativ ? -schritte : schritte;
}

QString text(qint64 schritte, int teiler) {
    const int stellen = nachkommastellen(teiler);
    if (stellen == 0)
        return QString::number(schritte);
    // The sign is taken from schritte and not from the quotient, so -5 with teiler 10 becomes
    // "-0,5". 200 with teiler 100 becomes "2", because the decimals "00" are all chopped away.
    const qint64 betrag = schritte < 0 ? -schritte : schritte;
    QString bruch = QString::number(betrag % teiler).rightJustified(stellen, QLatin1Char('0'));
    while (bruch.endsWith(QLatin1Char('0')))
        bruch.chop(1);
    QString s = (schritte < 0 ? QStringLiteral("-") : QString()) + QString::number(betrag / teiler);
    if (!bruch.isEmpty())
        s += QLatin1Char(',') + bruch;
    return s;
}

QString ablehnung(const QString& text, int teiler) {
    if (inSchritten(text, teiler))
        return {};
    // Parsing is repeated here only to pick the message. Once a text parses and has at most nine
    // integer digits, too many decimals is the only reason left.
    const auto t = zerlege(text);
    if (!t)
        return text.trimmed().isEmpty()
                   ? QStringLiteral("kein Sollwert eingetragen")
                   : QStringLiteral("„%1“ ist keine Zahl").arg(text.trimmed().left(40));
    if (t->ganz.size() > 9)
        return QStringLiteral("„%1“ ist zu groß").arg(text.trimmed().left(40));
    const int stellen = nachkommastellen(teiler);
    return stellen == 0 ? QStringLiteral("%1 hat Nachkommastellen, das Register nimmt nur ganze "
                                         "Zahlen")
                              .arg(text.trimmed())
                        : QStringLiteral("%1 hat mehr als %2 Nachkommastelle(n)")
                              .arg(text.trimmed())
                              .arg(stellen);
}

} // namespace SollwertRaster

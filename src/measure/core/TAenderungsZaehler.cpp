/*
 * Implements one change counter. ereignisPrüfung turns two German number texts into doubles with
 * zahl, counts each entry into the chosen relation once, and re-arms the counter on the opposite
 * relation. zeileGelesen picks the comparison text and feeds it in. starten, stoppen, reset and
 * listenGefüllt switch the shared flags and the count. aktualisiereZeitDiff formats the time since
 * starten and switches counting off after 24 hours.
 */
#include "measure/core/TAenderungsZaehler.h"

#include <QLocale>
#include <cmath>

// A given clock replaces the system time in jetzt; an empty one leaves the system time in use.
TÄnderungsZähler::TÄnderungsZähler(TUhr uhr) : m_uhr(std::move(uhr)) {}

QDateTime TÄnderungsZähler::jetzt() const {
    return m_uhr ? m_uhr() : QDateTime::currentDateTime();
}

double TÄnderungsZähler::zahl(const QString& text, bool* ok) {
    // Built once: decimal comma, and group separators rejected, so "1,5" reads 1.5 while "1.000"
    // fails instead of reading 1000.
    static const QLocale de = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        return l;
    }();
    bool gut = false;
    const double v = de.toDouble(text.trimmed(), &gut);
    // Infinite or NaN results count as not a number, and 0 is returned.
    gut = gut && std::isfinite(v);
    if (ok)
        *ok = gut;
    return gut ? v : 0.0;
}

bool TÄnderungsZähler::ereignisPrüfung(const QString& neu, const QString& alt) {
    if (neu.isEmpty() || alt.isEmpty() || !m_zählt)
        return false;
    bool okW = false;
    bool okA = false;
    const double w = zahl(neu, &okW);
    const double a = zahl(alt, &okA);
    // A text that is no number skips this poll; the pass goes on.
    if (!okW || !okA)
        return false;
    // The current value is kept even when this step counts nothing.
    m_aktWert = neu;
    const bool gt = m_op == QLatin1String(">");
    const bool lt = m_op == QLatin1String("<");
    const bool eq = m_op == QLatin1String("=");
    bool gezählt = false;
    // Example with ">": old 5, new 6 counts and arms; 7 after 6 does not count again; 5 after 7
    // re-arms. Under ">" or "<", equal values neither count nor re-arm. An empty operator matches
    // none of the three.
    if (((gt && w > a) || (lt && w < a) || (eq && w == a)) && !m_registriert) {
        ++m_ereignisse;
        m_registriert = true;
        gezählt = true;
    }
    if ((gt && w < a) || (lt && w > a) || (eq && w != a))
        m_registriert = false;
    return gezählt;
}

bool TÄnderungsZähler::zeileGelesen(const QString& bez, const QString& neu,
                                    const QString& angezeigt) {
    if (!m_zählt || m_reihe.isEmpty() || bez != m_reihe)
        return false;
    // With "Vorheriger Wert" the comparison is what the row showed before this poll; otherwise it
    // is the typed fixed number text.
    const QString alt = m_vorher == vorherigerWert() ? angezeigt : m_vorher;
    ereignisPrüfung(neu, alt);
    return true;
}

bool TÄnderungsZähler::starten() {
    // "Auswählen..." is the list's prompt, not a series.
    if (m_reihe.isEmpty() || m_reihe == auswählen())
        return false;
    m_startZeit = jetzt();
    m_zählt = true;
    m_ereignisse = 0;
    m_registriert = false;
    m_grenze = false;
    return true;
}

void TÄnderungsZähler::stoppen() {
    m_zählt = false;
}

void TÄnderungsZähler::reset() {
    m_ereignisse = 0;
    m_zählt = false;
    m_registriert = false;
    m_grenze = false;
}

void TÄnderungsZähler::listenGefüllt() {
    reset();
    m_reihe.clear();
    m_aktWert.clear();
}

QString TÄnderungsZähler::aktualisiereZeitDiff() {
    // Whole milliseconds avoid the rounding of fractional days at exact seconds.
    const qint64 ms = m_startZeit.msecsTo(jetzt());
    constexpr qint64 tagMs = 24LL * 3600 * 1000;
    // Strictly more than a day: exactly 86 400 000 ms still formats as "24:00:00" with counting
    // on.
    if (ms > tagMs) {
        m_zählt = false;
        m_grenze = true;
        return QStringLiteral("24:00:00");
    }
    // Example: 3 725 500 ms gives 3725 s, shown as "01:02:05"; a negative span shows "00:00:00".
    const qint64 sek = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(sek / 3600, 2, 10, QLatin1Char('0'))
        .arg(sek / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(sek % 60, 2, 10, QLatin1Char('0'));
}

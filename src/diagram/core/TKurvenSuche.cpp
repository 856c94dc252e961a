/*
 * Finds what lies under the mouse in the diagram and formats the texts of its information fields
 * and tooltips. GetTooltipBeiPosition walks the manager's visible series twice, two-state strips
 * first and curves second. It returns a TErgebnis that tells the caller what to change rather than
 * changing anything itself. A fast mouse ends the search between the two passes. The number texts
 * use the locale from deutscheRegion.
 */
#include "diagram/core/TKurvenSuche.h"

#include "common/core/DeutscheRegion.h"
#include "common/core/Rundung.h"
#include "diagram/core/TDiagrammGeometrie.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/Tageszahl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TKurvenSuche {

int feldHoehe(int anzahlReihen) {
    // With 7 series each field is 500/7 = 71 pixels high; with 600 series the quotient would be 0,
    // so the floor of 1 applies.
    return anzahlReihen > 0 ? std::max(1, 500 / anzahlReihen) : 500;
}

int feldBei(int y, int anzahlReihen) {
    if (anzahlReihen <= 0 || y < 0)
        return -1;
    // With 7 series of 71 pixels, y = 150 gives field 2 and y = 498 gives 7, which is past the
    // last field and so returns -1.
    const int i = y / feldHoehe(anzahlReihen);
    return i < anzahlReihen ? i : -1;
}

bool mehrheitlichSichtbar(int sichtbar, int anzahlReihen) {
    // With 5 series, 2.5 rounds to 2, so 3 visible series are a majority; with 6 series the bound
    // is 3, so 4 are needed.
    return sichtbar > Velmor::rundeGerade(anzahlReihen / 2.0);
}

QString uhrzeitText(double zeitpunkt) {
    return Velmor::ausTageszahl(zeitpunkt).toString(QStringLiteral("hh:mm")) +
           QStringLiteral(" Uhr");
}

QString zahlAllgemein(double wert) {
    QLocale de = Velmor::deutscheRegion();
    de.setNumberOptions(QLocale::OmitGroupSeparator);
    return de.toString(wert, 'g', 15);
}

QString durchschnittText(double mittel, const QString& einh) {
    return QStringLiteral("Ø = ") + Velmor::deutscheRegion().toString(mittel, 'f', 1) +
           QStringLiteral(" ") + einh;
}

QString dreistellig(double wert) {
    const double r = std::round(wert);
    // The magnitude is padded and the sign put in front, so -7.4 gives "-007" and 1234 keeps all
    // four digits.
    const QString ziffern = QStringLiteral("%1").arg(qint64(std::fabs(r)), 3, 10, QLatin1Char('0'));
    return r < 0 ? QStringLiteral("-") + ziffern : ziffern;
}

TErgebnis GetTooltipBeiPosition(const TDiagrammManager& m, int X, int Y, const TSuchParameter& p) {
    using namespace TDiagrammGeometrie;
    TErgebnis e;
    // The switched-on series carries over unchanged unless a click lands on a curve point below.
    e.eingeschaltet = p.letzterEingeschalteter;
    const auto xVon = [&](double t) {
        return BerechneXKoordinate(t + p.verschiebung, p.jetzt, p.zoom);
    };

    // Two-state strips first; only visible strips are counted.
    int k = 0;
    for (int i = 0; i < m.anzahl(); ++i) {
        const TMessreihe* r = m.reihe(i);
        if (!r->IstDualWert() || !m.istSichtbar(i))
            continue;
        // k counts only visible two-state series, so the strips stack below kAchseY without gaps
        // for hidden ones. A mouse on the shared border row falls into the upper strip first.
        const int oben = kAchseY + kStreifenHoehe * k;
        if (Y >= oben && Y <= oben + kStreifenHoehe) {
            for (const TMesspunkt& pt : r->Punkte()) {
                // Only x is tested inside the strip, within 2 pixels, and the first matching point
                // wins.
                if (std::abs(X - xVon(pt.Zeitpunkt)) <= 2) {
                    e.text =
                        uhrzeitText(pt.Zeitpunkt) + QStringLiteral("\r\n") + r->Bez() +
                        QStringLiteral(": ") +
                        (pt.Wert > 0.5 ? QStringLiteral("EIN (1)") : QStringLiteral("AUS (0)"));
                    e.beruehrt = p.letzterBeruehrter;
                    return e;
                }
            }
        }
        ++k;
    }
    // The strips are searched at any speed; above a movement of 1, curves are skipped and the
    // previous touched series is kept.
    if (p.mausWeg > 1) {
        e.zuSchnell = true;
        e.beruehrt = p.letzterBeruehrter;
        return e;
    }
    for (int i = 0; i < m.anzahl(); ++i) {
        const TMessreihe* r = m.reihe(i);
        if (r->IstDualWert() || !m.istSichtbar(i))
            continue;
        // With nothing switched on or touched, the fields are cleared and the highlight removed as
        // soon as any visible curve exists. A hit further on still fills text and info.
        if (p.letzterEingeschalteter == -1 && p.letzterBeruehrter == -1) {
            e.felderLeeren = true;
            e.info = {};
            e.highlightGesetzt = true;
            e.highlight = -1;
        }
        // Points in ascending time up to "now" lie left to right: only the stretch within
        // 5 pixels of X can match, and it is found by bisection.
        const auto& punkte = r->Punkte();
        auto von = punkte.begin();
        auto bis = punkte.end();
        // Bisection needs ascending points that end no later than jetzt after the shift; otherwise
        // von and bis stay at the ends and every point is scanned.
        if (r->aufsteigend() && !punkte.empty() &&
            punkte.back().Zeitpunkt + p.verschiebung <= p.jetzt) {
            von = std::partition_point(punkte.begin(), punkte.end(), [&](const TMesspunkt& pt) {
                return xVon(pt.Zeitpunkt) < X - 5;
            });
            // The second search starts at von and stops at the first point beyond X + 5, so the
            // range holds exactly the x values from X - 5 to X + 5.
            bis = std::partition_point(von, punkte.end(), [&](const TMesspunkt& pt) {
                return xVon(pt.Zeitpunkt) <= X + 5;
            });
        }
        for (auto it = von; it != bis; ++it) {
            const TMesspunkt& pt = *it;
            const int x = xVon(pt.Zeitpunkt);
            // This test matters for the full scan; in a bisected range it never skips.
            if (std::abs(X - x) > 5)
                continue;
            const int y = BerechneYKoordinate(pt.Wert, r->Min(), r->Max());
            // The first point within 5 pixels in both x and y wins, scanning series in index order
            // and points in stored order.
            if (std::abs(Y - y) <= 5) {
                e.highlightGesetzt = true;
                e.highlight = i;
                e.beruehrt = i;
                if (p.linksGedrueckt)
                    e.eingeschaltet = i;
                // "0.0": one decimal, no thousands separator.
                QLocale de = Velmor::deutscheRegion();
                de.setNumberOptions(QLocale::OmitGroupSeparator);
                e.text = uhrzeitText(pt.Zeitpunkt) + QStringLiteral("\r\n") + r->Bez() +
                         QStringLiteral(": ") + de.toString(pt.Wert, 'f', 1) + QStringLiteral(" ") +
                         r->Einh() + QStringLiteral("\r\nMin: ") + dreistellig(r->Min()) +
                         QStringLiteral(" ;  Max: ") + dreistellig(r->Max());
                e.info = {i, pt};
                return e;
            }
            // Points of the switched-on curve that are near only in x still highlight it and fill
            // info. The last such point in the range is kept, so the fields follow the curve along
            // the time axis while the mouse is elsewhere in y.
            if (i == p.letzterEingeschalteter) {
                e.highlightGesetzt = true;
                e.highlight = i;
                e.info = {i, pt};
            }
        }
    }
    return e;
}

} // namespace TKurvenSuche

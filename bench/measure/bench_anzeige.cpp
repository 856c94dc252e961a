// UI-thread time to put one pass's 2000 results (1000 read, 1000 read-write rows) on the
// shown measurement screen, paint events included, beside a baseline measured in the same
// run: setting the same texts on 2000 plain QLineEdits in a scroll area of the same size,
// painted the same way. Every value changes from one pass to the next (the worst case);
// a second figure shows a steady device. Goal: under 15 ms.

#include "MessPlan.h"
#include "common/Messung.h"
#include "common/TTestMeldungen.h"
#include "common/core/TAppZustand.h"
#include "common/ui/THintForm.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "measure/ui/TMesszeilen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kLaeufe = 41;

// Counts paint events, to show that the timed loop really paints.
class TMaler : public QObject {
public:
    int anzahl = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++anzahl;
        return QObject::eventFilter(o, e);
    }
};

// A pass's results; `runde` changes every value text against the previous round.
QList<TZeilenErgebnis> ergebnisse(int runde) {
    QList<TZeilenErgebnis> l;
    const QString status = QStringLiteral("Keine Fehlermeldungen");
    for (int tabelle = 1; tabelle <= 2; ++tabelle)
        for (int n = 1; n <= MessPlan::kModule * MessPlan::kJeModul; ++n) {
            const int w = n * 3 + runde;
            l.append({tabelle, n, (n - 1) / MessPlan::kJeModul + 1,
                      QStringLiteral("%1,%2").arg(w / 10).arg(w % 10), status});
        }
    return l;
}

struct Zeit {
    double gesamt = 0;
    double malen = 0; // the part the event loop took afterwards: layout and painting
};

// Runs `f` and lets the event loop do what it left behind.
Zeit messe(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    const qint64 vorMalen = t.nsecsElapsed();
    QApplication::processEvents();
    const qint64 ende = t.nsecsElapsed();
    return {double(ende) / 1e6, double(ende - vorMalen) / 1e6};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // The measurement screen as the main window holds it.
    TMesswerteBildschirm bildschirm;
    bildschirm.resize(TBildschirm::kBreite, TBildschirm::kHoehe);
    TAppZustand zustand;
    TTestMeldungen meldungen;
    TLangerHinweis hinweis(&bildschirm);
    TMesszeilen zeilen(bildschirm, zustand, meldungen, hinweis);
    zeilen.aufbauen(MessPlan::erzeuge());
    bildschirm.show();
    warteBisGezeigt();

    // Baseline: 2000 plain line edits at the same places in a scroll area of the same size.
    QWidget fenster;
    fenster.resize(TBildschirm::kBreite, TBildschirm::kHoehe);
    auto* scroll = new QScrollArea(&fenster);
    scroll->setGeometry(bildschirm.ScrollBox2->geometry());
    auto* inhalt = new QWidget;
    inhalt->setGeometry(bildschirm.pnlScrollboxInhalt->geometry());
    QList<QLineEdit*> lesen, schreiben;
    for (const TDatenZeile& r : std::as_const(zeilen.dz))
        if (r.Wert) {
            const QPoint p = r.Wert->mapTo(bildschirm.pnlScrollboxInhalt, QPoint(0, 0));
            auto* e = new QLineEdit(inhalt);
            e->setGeometry(p.x(), p.y(), r.Wert->width(), r.Wert->height());
            lesen << e;
        }
    for (const TDatenZeileSchreibregister& r : std::as_const(zeilen.dzS))
        if (r.istWert) {
            const QPoint p = r.istWert->mapTo(bildschirm.pnlScrollboxInhalt, QPoint(0, 0));
            auto* e = new QLineEdit(inhalt);
            e->setGeometry(p.x(), p.y(), r.istWert->width(), r.istWert->height());
            schreiben << e;
        }
    scroll->setWidget(inhalt);
    fenster.show();
    warteBisGezeigt();

    const QList<TZeilenErgebnis> runden[2] = {ergebnisse(0), ergebnisse(1)};
    const auto aufBildschirm = [&](int i) { zeilen.zeigeErgebnisse(runden[i % 2]); };
    const auto aufZeilen = [&](int i) {
        for (const TZeilenErgebnis& e : runden[i % 2]) {
            QLineEdit* ziel = (e.tabelle == 1 ? lesen : schreiben).value(e.zeilenNr - 1);
            if (ziel && e.wertText && ziel->text() != *e.wertText)
                ziel->setText(*e.wertText);
        }
    };

    TMaler maler;
    app.installEventFilter(&maler);
    // Steady device: the same texts again, as most values are from one pass to the next.
    std::vector<double> ruhig, ruhigBasis;
    aufBildschirm(0);
    aufZeilen(0);
    QApplication::processEvents();
    for (int i = 0; i < kLaeufe; ++i) {
        ruhig.push_back(messe([&] { aufBildschirm(0); }).gesamt);
        ruhigBasis.push_back(messe([&] { aufZeilen(0); }).gesamt);
    }

    std::vector<double> zeiten, basis, malen, basisMalen;
    std::vector<int> malBildschirm, malBasis;
    for (int i = 0; i < kLaeufe; ++i) {
        maler.anzahl = 0;
        const Zeit z = messe([&] { aufBildschirm(i); });
        zeiten.push_back(z.gesamt);
        malen.push_back(z.malen);
        malBildschirm.push_back(maler.anzahl);
        maler.anzahl = 0;
        const Zeit b = messe([&] { aufZeilen(i); });
        basis.push_back(b.gesamt);
        basisMalen.push_back(b.malen);
        malBasis.push_back(maler.anzahl);
    }
    app.removeEventFilter(&maler);

    // Sanity: the screen shows the last round's texts.
    const QString erwartet = *runden[(kLaeufe - 1) % 2].first().wertText;
    if (zeilen.dz.value(1).Wert->text() != erwartet) {
        std::fprintf(stderr, "screen shows %s, expected %s\n",
                     qPrintable(zeilen.dz.value(1).Wert->text()), qPrintable(erwartet));
        return 1;
    }
    const double z = median(zeiten), b = median(basis);
    std::printf("apply 2000 results to the shown screen: %.2f ms (baseline 2000 plain QLineEdits "
                "%.2f ms, ratio %.2f, goal < 15 ms), median of %d\n",
                z, b, z / b, kLaeufe);
    std::printf("  of which event loop (repaint) %.2f ms (baseline %.2f ms); paint events per "
                "pass %d (baseline %d)\n",
                median(malen), median(basisMalen), malBildschirm.back(), malBasis.back());
    const double r = median(ruhig), rb = median(ruhigBasis);
    std::printf("apply 2000 unchanged results: %.2f ms (baseline 2000 plain QLineEdits %.2f ms, "
                "ratio %.2f, goal < 15 ms)\n",
                r, rb, r / rb);
    return 0;
}

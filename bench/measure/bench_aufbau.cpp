// Building the measurement screen for 1000 read and 1000 read-write rows, beside a baseline
// measured in the same run: creating as many plain QLineEdits as the screen gets controls,
// in one parent. Three cases: built while the screen is hidden (load at start-up), built
// into the shown screen until it is painted, and a reload over an already built screen.
// Goal: under 1 s.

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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kLaeufe = 5;

// A screen with everything it needs, as the main window owns it.
struct TAufbau {
    TMesswerteBildschirm bildschirm;
    TAppZustand zustand;
    TTestMeldungen meldungen;
    TLangerHinweis hinweis{&bildschirm};
    TMesszeilen zeilen{bildschirm, zustand, meldungen, hinweis};

    TAufbau() { bildschirm.resize(TBildschirm::kBreite, TBildschirm::kHoehe); }

    // Controls the build placed: the module panels and what sits directly on them.
    int steuerelemente() const {
        int n = 0;
        for (const TModul& m : zeilen.modul)
            if (m.panel)
                n += 1 + int(m.panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
        return n;
    }
};

// One timed run; `vorher` and `nachher` stay outside the timer.
double lauf(const std::function<void()>& vorher, const std::function<void()>& f,
            const std::function<void()>& nachher) {
    vorher();
    QElapsedTimer t;
    t.start();
    f();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    nachher();
    return ms;
}

// The baseline: `anzahl` line edits in one parent, on rows 35 px apart; the parent is shown
// afterwards the way the screen shows its module panels.
void zeilenEdits(QWidget& fenster, int anzahl) {
    auto* parent = new QWidget(&fenster);
    parent->setObjectName(QStringLiteral("basis"));
    parent->setGeometry(0, 0, fenster.width(), 10 + (anzahl / 10 + 1) * 35);
    for (int i = 0; i < anzahl; ++i) {
        auto* e = new QLineEdit(parent);
        e->setGeometry(10 + (i % 10) * 100, 10 + (i / 10) * 35, 90, 25);
    }
    parent->show();
}

struct Fall {
    const char* name;
    bool zeigen;
    bool neuLaden;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto plan = MessPlan::erzeuge();

    int anzahl = 0;
    {
        TAufbau a;
        a.zeilen.aufbauen(plan);
        anzahl = a.steuerelemente();
    }

    const Fall faelle[] = {
        {"build, screen hidden", false, false},
        {"build into shown screen + paint", true, false},
        {"reload over built screen", false, true},
    };
    for (const Fall& f : faelle) {
        std::unique_ptr<TAufbau> a;
        std::unique_ptr<QWidget> parent;
        std::vector<double> zeiten, basis;
        for (int i = 0; i < kLaeufe; ++i) {
            zeiten.push_back(lauf(
                [&] {
                    a = std::make_unique<TAufbau>();
                    if (f.neuLaden) {
                        a->zeilen.aufbauen(plan);
                        warteBisGezeigt(); // the event loop has run since the first load
                    }
                    if (f.zeigen) {
                        a->bildschirm.show();
                        warteBisGezeigt();
                    }
                },
                [&] {
                    a->zeilen.aufbauen(plan);
                    if (f.zeigen)
                        QApplication::processEvents();
                },
                [&] { a.reset(); }));
            basis.push_back(lauf(
                [&] {
                    parent = std::make_unique<QWidget>();
                    parent->resize(TBildschirm::kBreite, TBildschirm::kHoehe);
                    if (f.neuLaden) {
                        zeilenEdits(*parent, anzahl);
                        warteBisGezeigt();
                    }
                    if (f.zeigen) {
                        parent->show();
                        warteBisGezeigt();
                    }
                },
                [&] {
                    if (f.neuLaden)
                        delete parent->findChild<QWidget*>(QStringLiteral("basis"));
                    zeilenEdits(*parent, anzahl);
                    if (f.zeigen)
                        QApplication::processEvents();
                },
                [&] { parent.reset(); }));
        }
        const double z = median(zeiten), b = median(basis);
        std::printf("%s, 1000+1000 rows: %.0f ms (baseline %d plain QLineEdits %.0f ms, ratio "
                    "%.2f, goal < 1000 ms), median of %d\n",
                    f.name, z, anzahl, b, z / b, kLaeufe);
    }
    return 0;
}

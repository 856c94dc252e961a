/*
 * Checks how TMesswerteLayout::berechne lays out a TAbfragePlan: panel tops and heights per
 * module, row positions, module colour numbers and the quick-button list. It also checks the two
 * free functions istZweiZustand and markerText, which pick a row's marker. The helper plan()
 * builds each plan from short strings, so one data row holds a whole case. berechne takes the
 * plan, a top offset and an int colour counter, which it advances in place across calls.
 */
#include "measure/core/TMesswerteLayout.h"

#include <QtTest>

namespace {
// A tiny catalogue language for the cases: "M:name" header, "E" end row, "R" value row,
// "R01" value row with min 0 / max 1, "F" computed row.
TAbfragePlan plan(const QStringList& lese, const QStringList& schreib) {
    TAbfragePlan p;
    // Fills one list of the plan. anz is that list's own counter and rises for value and computed
    // rows but not for headers. So in {"M:A","R","R"} the second R gets zeilenNr 2, with kennung
    // "L2" in the read list or "S2" in the write list.
    const auto fuelle = [](const QStringList& zeilen, QList<TAbfrageZeile>& ziel, int& anz,
                           const QString& praefix) {
        for (const QString& s : zeilen) {
            TAbfrageZeile z;
            if (s.startsWith(QLatin1String("M:"))) {
                z.art = TAbfrageZeile::Art::Modulkopf;
                z.bezeichnung = s.mid(2);
            } else if (s == QLatin1String("E")) {
                z.art = TAbfrageZeile::Art::Modulkopf;
                z.bezeichnung = QStringLiteral("Ende");
            } else if (s.startsWith(QLatin1Char('F'))) {
                z.art = TAbfrageZeile::Art::Berechnet;
                z.formel = QStringLiteral("A + B");
                z.zeilenNr = ++anz;
            } else {
                z.art = TAbfrageZeile::Art::Wert;
                z.zeilenNr = ++anz;
                z.kennung = praefix + QString::number(anz);
                // Only three-character strings such as "R01" carry bounds: the second character
                // becomes min and the third becomes max, while a plain "R" leaves both untouched.
                if (s.size() == 3) {
                    z.min = s.mid(1, 1);
                    z.max = s.mid(2, 1);
                }
            }
            ziel.append(z);
        }
    };
    fuelle(lese, p.lese, p.anzLese, QStringLiteral("L"));
    fuelle(schreib, p.schreib, p.anzSchreib, QStringLiteral("S"));
    return p;
}
} // namespace

class TestMesswerteLayout : public QObject {
    Q_OBJECT
private slots:
    // The expected numbers follow one rule. From the offset 100, a module is 35 high per row of
    // whichever list, read or read-write, has more rows, plus 75. The next panel starts 3 below
    // the previous one's end, and gesamt is the last top plus its height. Case 2: A has 2 read
    // rows and 1 read-write row, so 35*2+75 = 145; B starts at 100+145+3 = 248, is 110 high, and
    // gesamt is 248+110 = 358.
    void panels_data() {
        QTest::addColumn<QStringList>("lese");
        QTest::addColumn<QStringList>("schreib");
        QTest::addColumn<QList<int>>("tops");   // per module, -1 = no panel
        QTest::addColumn<QList<int>>("hoehen"); // per module
        QTest::addColumn<int>("gesamt");

        QTest::newRow("3 read and 5 read-write rows: height 35*5+75")
            << QStringList{"M:A", "R", "R", "R", "E"}
            << QStringList{"M:A", "R", "R", "R", "R", "R", "E"} << QList<int>{100}
            << QList<int>{250} << 350;
        QTest::newRow("second panel starts 35*n1+78 below the first")
            << QStringList{"M:A", "R", "R", "M:B", "R", "E"} << QStringList{"M:A", "R", "M:B", "E"}
            << QList<int>{100, 248} << QList<int>{145, 110} << 358;
        // "Leer" has rows in neither list, so it keeps its place in module but takes no space: C
        // starts at 100+110+3 = 213.
        QTest::newRow("module without rows gets no panel, next follows directly")
            << QStringList{"M:A", "R", "M:Leer", "M:C", "R", "E"}
            << QStringList{"M:A", "M:Leer", "M:C", "E"} << QList<int>{100, -1, 213}
            << QList<int>{110, 0, 110} << 323;
        // Without "E", the last module is still closed: its two read-write rows give 35*2+75 =
        // 145.
        QTest::newRow("table without closing row still completes its last module")
            << QStringList{"M:A", "R"} << QStringList{"M:A", "R", "R"} << QList<int>{100}
            << QList<int>{145} << 245;
    }
    void panels() {
        QFETCH(QStringList, lese);
        QFETCH(QStringList, schreib);
        QFETCH(QList<int>, tops);
        QFETCH(QList<int>, hoehen);
        QFETCH(int, gesamt);
        int farbe = 0;
        const TAbfragePlan p = plan(lese, schreib);
        const TMesswerteLayout l = TMesswerteLayout::berechne(p, 100, farbe);
        QCOMPARE(l.module.size(), tops.size());
        for (int m = 0; m < tops.size(); ++m) {
            QCOMPARE(l.module[m].hatPanel, tops[m] >= 0);
            if (tops[m] >= 0) {
                QCOMPARE(l.module[m].top, tops[m]);
                QCOMPARE(l.module[m].hoehe, hoehen[m]);
            }
        }
        QCOMPARE(l.gesamtPanelHöhe, gesamt);
    }

    // With offset 0, the rows sit at 45, 80 and 115 in module A and start again at 45 in module B,
    // so y is relative to its module; modulNr counts from 1.
    void rowsSitAt35PixelSteps() {
        int farbe = 0;
        const TAbfragePlan p = plan({"M:A", "R", "R", "R", "M:B", "R", "E"}, {"M:A", "M:B", "E"});
        const TMesswerteLayout l = TMesswerteLayout::berechne(p, 0, farbe);
        QList<int> ys;
        for (const auto& z : l.lese)
            ys << z.y;
        QCOMPARE(ys, (QList<int>{45, 80, 115, 45}));
        QCOMPARE(l.lese.last().modulNr, 2);
    }

    void markers_data() {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<bool>("berechnet");
        QTest::addColumn<QString>("marker");
        QTest::newRow("0/1 is two-state") << "0"
                                          << "1" << false << "D";
        QTest::newRow("0/2 is not") << "0"
                                    << "2" << false << "";
        QTest::newRow("empty min with max 1") << ""
                                              << "1" << false << "D";
        QTest::newRow("1.5 reads as 1, with max 2") << "1.5"
                                                    << "2" << false << "D";
        QTest::newRow("leading blanks and sign") << "  -1"
                                                 << "0" << false << "D";
        QTest::newRow("computed and two-state shows B") << "0"
                                                        << "1" << true << "B";
        QTest::newRow("computed only") << ""
                                       << "" << true << "B";
    }
    void markers() {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(bool, berechnet);
        QFETCH(QString, marker);
        // Every computed row expects "B" whatever its bounds; otherwise "D" appears when the
        // bounds, read as whole numbers, are one apart, as with "  -1" and "0", while "0" and "2"
        // give no marker.
        QCOMPARE(markerText(istZweiZustand(min, max), berechnet), marker);
    }

    // farbe is changed in place and carries over between calls: three modules give 1, 2, 3 on the
    // first load and 4, 1, 2 on the second, so the number wraps after 4 rather than restarting.
    void colourCycleGoesOnAcrossReloads() {
        int farbe = 0;
        const TAbfragePlan p =
            plan({"M:A", "R", "M:B", "R", "M:C", "R", "E"}, {"M:A", "M:B", "M:C", "E"});
        QList<int> farben;
        for (int load = 0; load < 2; ++load)
            for (const auto& m : TMesswerteLayout::berechne(p, 0, farbe).module)
                farben << m.farbNr;
        QCOMPARE(farben, (QList<int>{1, 2, 3, 4, 1, 2}));
    }

    // B has no rows and gets no panel, so 2 is skipped; the list holds the first five modules with
    // a panel, G comes sixth and is left out, and dbp is their count.
    void firstFiveModulesWithPanelForQuickButtons() {
        int farbe = 0;
        const TAbfragePlan p = plan(
            {"M:A", "R", "M:B", "M:C", "R", "M:D", "R", "M:E", "R", "M:F", "R", "M:G", "R", "E"},
            {"M:A", "M:B", "M:C", "M:D", "M:E", "M:F", "M:G", "E"});
        const TMesswerteLayout l = TMesswerteLayout::berechne(p, 0, farbe);
        QCOMPARE(l.DirBtnPanels, (QList<int>{1, 3, 4, 5, 6}));
        QCOMPARE(l.dbp, 5);
    }
};

QTEST_GUILESS_MAIN(TestMesswerteLayout)
#include "tst_messwertelayout.moc"

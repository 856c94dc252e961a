// The generated rows of the measurement screen, built from a small catalogue.

#include "common/TTestMeldungen.h"
#include "common/TTestModbusServer.h"
#include "common/core/Bildschirmskalierung.h"
#include "common/core/TAppZustand.h"
#include "common/ui/ScaleControls.h"
#include "common/ui/THintForm.h"
#include "common/ui/TWertFeld.h"
#include "common/ui/VelmorWidgets.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "measure/ui/TMesszeilen.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TSollwertSchreiber.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QtTest>

namespace {
// Builds a module heading row: only the kind and the name are set. A plan list opens each module
// with one of these, and its last entry is the heading "Ende". With it the sample plan yields two
// panels, as the first test checks.
TAbfrageZeile kopf(const QString& name) {
    TAbfrageZeile z;
    z.art = TAbfrageZeile::Art::Modulkopf;
    z.bezeichnung = name;
    return z;
}
// Builds an int16 value row named "Zeile " plus its Kennung. Passing both min and max is what the
// tests pair with the "D" marker; row T1, given neither, has no marker. The bem1 text comes back
// as the value field's tooltip and as the row's Bem list.
TAbfrageZeile wert(int nr, const QString& kennung, const QString& min = {},
                   const QString& max = {}) {
    TAbfrageZeile z;
    z.art = TAbfrageZeile::Art::Wert;
    z.zeilenNr = nr;
    z.kennung = kennung;
    z.bezeichnung = QStringLiteral("Zeile ") + kennung;
    z.typ = QStringLiteral("int16");
    z.min = min;
    z.max = max;
    z.bem1 = QStringLiteral("Erklärung zu ") + kennung;
    return z;
}
// Builds a computed row that has a formula but no Kennung, so its name has to come from the row
// number. The first test checks that two such rows in one module still get distinct object names.
TAbfrageZeile formel(int nr, const QString& f) {
    TAbfrageZeile z;
    z.art = TAbfrageZeile::Art::Berechnet;
    z.zeilenNr = nr;
    z.formel = f;
    z.bezeichnung = QStringLiteral("Berechnet ") + QString::number(nr);
    return z;
}

// Read half: five value or computed rows in two modules, so dz holds six entries, with index 0
// unused and rows indexed by zeilenNr. Read-write half: S1 and S2, both in the first module, so
// dzS holds three. Module 1 has four read rows against two write rows, so its panel height follows
// the four read rows.
std::shared_ptr<const TAbfragePlan> beispielPlan() {
    auto p = std::make_shared<TAbfragePlan>();
    p->lese = {kopf("Temperaturen"), wert(1, "T1"),        wert(2, "T2", "0", "1"),
               formel(3, "T1 + T2"), formel(4, "T1 - T2"), kopf("Zustände"),
               wert(5, "Z1"),        kopf("Ende")};
    p->schreib = {kopf("Temperaturen"), wert(1, "S1"), wert(2, "S2", "0", "1"), kopf("Zustände"),
                  kopf("Ende")};
    p->anzLese = 5;
    p->anzSchreib = 2;
    return p;
}

// Three modules with long names, the second one's read-write half longer than its read half.
std::shared_ptr<const TAbfragePlan> grosserPlan() {
    auto p = std::make_shared<TAbfragePlan>();
    int l = 0, w = 0;
    for (const QString& name :
         {QStringLiteral("Wärmepumpe Betriebsdaten"), QStringLiteral("Temperaturen"),
          QStringLiteral("Betriebszustand")}) {
        // Heading rows go into both halves, so each module name opens a section of both lists.
        p->lese << kopf(name);
        p->schreib << kopf(name);
        // The widest units a heat pump's file names.
        static const QString einheiten[] = {QStringLiteral("U/min"), QStringLiteral("kWh"),
                                            QStringLiteral("°C"), QStringLiteral("l/min")};
        for (int i = 0; i < 3; ++i) {
            ++l;
            p->lese << wert(l, QStringLiteral("L%1").arg(l));
            // The unit cycles with the row number: l = 1 gives "kWh", 2 gives "°C", 3 gives
            // "l/min" and 4 gives "U/min". Every unit is therefore exercised in both halves.
            p->lese.last().einh = einheiten[l % 4];
        }
        for (int i = 0; i < 4; ++i) {
            ++w;
            p->schreib << wert(w, QStringLiteral("S%1").arg(w), "0", "1");
            p->schreib.last().einh = einheiten[w % 4];
        }
    }
    p->lese << kopf("Ende");
    p->schreib << kopf("Ende");
    p->anzLese = l;
    p->anzSchreib = w;
    return p;
}

// A setpoint row with one decimal (Skal "0,1") at holding register 100.
std::shared_ptr<const TAbfragePlan> sollwertPlan() {
    auto p = std::make_shared<TAbfragePlan>();
    // The setpoint row is read-write row 1 in module 1. Its scaling "0,1" means a register value
    // of 215 shows as 21,5, and an entered 17,5 is written as 175.
    TAbfrageZeile soll = wert(1, "SOLL");
    soll.skal = QStringLiteral("0,1");
    soll.adr = 100;
    p->lese = {kopf("Heizkreis"), wert(1, "T1"), kopf("Ende")};
    p->schreib = {kopf("Heizkreis"), soll, kopf("Ende")};
    p->anzLese = 1;
    p->anzSchreib = 1;
    // Maps the Kennung to row 1 in the write half.
    p->schreibIndex.insert(QStringLiteral("SOLL"), 1);
    return p;
}

// Modules with more, as many and fewer setpoint rows than read rows: rows of both halves
// share lines.
std::shared_ptr<const TAbfragePlan> gemischterPlan() {
    auto p = std::make_shared<TAbfragePlan>();
    int l = 0, w = 0;
    // The tuples give each module's name, its read row count and its read-write row count. That
    // makes 2+3+4 = 9 read rows and 3+3+1 = 7 read-write rows, so dz has 10 entries and dzS has 8.
    for (const auto& [name, lese, schreib] : {std::tuple{QStringLiteral("Verdichter"), 2, 3},
                                              std::tuple{QStringLiteral("Heizkreis"), 3, 3},
                                              std::tuple{QStringLiteral("Warmwasser"), 4, 1}}) {
        p->lese << kopf(name);
        p->schreib << kopf(name);
        // The counter advances in the loop header, so zeilenNr is l + 1 and starts at 1 for the
        // first row of the plan.
        for (int i = 0; i < lese; ++i, ++l)
            p->lese << wert(l + 1, QStringLiteral("L%1").arg(l + 1));
        for (int i = 0; i < schreib; ++i, ++w)
            p->schreib << wert(w + 1, QStringLiteral("S%1").arg(w + 1));
    }
    p->lese << kopf("Ende");
    p->schreib << kopf("Ende");
    p->anzLese = l;
    p->anzSchreib = w;
    return p;
}

// Members are built in declaration order and destroyed in reverse. hinweis needs besitzer, and
// zeilen holds references to bildschirm, zustand, meldungen and hinweis, so all of these must be
// declared before zeilen.
struct TAufbau {
    TMesswerteBildschirm bildschirm;
    TAppZustand zustand;
    TTestMeldungen meldungen;
    QWidget besitzer;
    TLangerHinweis hinweis{&besitzer};
    TMesszeilen zeilen{bildschirm, zustand, meldungen, hinweis};
    // Rows built after the window was scaled for a screen of this size.
    void skaliertAufbauen(int breite, int hoehe, std::shared_ptr<const TAbfragePlan> plan) {
        // This is the order of a manual load after start-up. The template is scaled first, then
        // zeilen learns the same factors, and only then are the rows built, so new rows match the
        // already scaled screen.
        const Velmor::TSkalierung s = Velmor::berechneSkalierung(breite, hoehe);
        ScaleControls(&bildschirm, s.xF, s.yF);
        zeilen.setSkalierung(s.xF, s.yF, true);
        zeilen.aufbauen(std::move(plan));
    }
    // Collects the generated module panels under the scroll content by their object name prefix.
    // The template frame is left out by pointer, so only panels that aufbauen created are counted.
    QList<QFrame*> panels() const {
        QList<QFrame*> r;
        for (QFrame* f : bildschirm.pnlScrollboxInhalt->findChildren<QFrame*>())
            if (f->objectName().startsWith(QLatin1String("pnlModul")) &&
                f != bildschirm.pnlModulMesswerteVorlage)
                r << f;
        return r;
    }
};
} // namespace

// Each slot builds its own TAufbau, so no screen, state or panel carries over from one test to the
// next.
class TestMesszeilen : public QObject {
    Q_OBJECT
private slots:
    // Checks names, markers, module numbers and unscaled positions after one build of the sample
    // plan.
    void rowsGetNamesTagsAndMarkers() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QCOMPARE(a.panels().size(), 2);
        // Five read rows give six entries, because index 0 is left unused.
        QCOMPARE(a.zeilen.dz.size(), 6);
        QCOMPARE(a.zeilen.dzS.size(), 3);
        QCOMPARE(a.zeilen.dz[1].Wert->objectName(), QStringLiteral("edtWert_T1"));
        QCOMPARE(a.zeilen.dzS[2].SollWert->objectName(), QStringLiteral("edtSollwert_S2"));
        // Two computed rows without Kennung in one module do not share a name.
        QVERIFY(a.zeilen.dz[3].Wert->objectName() != a.zeilen.dz[4].Wert->objectName());
        QCOMPARE(a.zeilen.dz[3].Marke->text(), QStringLiteral("B"));
        QCOMPARE(a.zeilen.dz[2].Marke->text(), QStringLiteral("D"));
        QVERIFY(!a.zeilen.dz[1].Marke);
        QCOMPARE(a.zeilen.dzS[2].Marke->text(), QStringLiteral("D"));
        QCOMPARE(a.zeilen.dz[5].PanelNr, 2);
        // Rows sit 35 pixels apart inside their module panel, at the template's columns.
        QFrame* panel = a.zeilen.modul[1].panel;
        // The first row's value sits at y 45 and the second at 45 + 35 = 80. Module 2's first row
        // also starts at y 45 inside its own panel.
        QCOMPARE(a.zeilen.dz[1].Wert->mapTo(panel, QPoint(0, 0)), QPoint(740, 45));
        QCOMPARE(a.zeilen.dz[2].Wert->mapTo(panel, QPoint(0, 0)), QPoint(740, 80));
        QCOMPARE(a.zeilen.dz[1].Einh->mapTo(panel, QPoint(0, 0)).y(), 48);
        QCOMPARE(a.zeilen.dzS[2].SollWert->mapTo(panel, QPoint(0, 0)), QPoint(1605, 80));
        QCOMPARE(a.zeilen.dz[5].Wert->mapTo(a.zeilen.modul[2].panel, QPoint(0, 0)).y(), 45);
        // 35 × 4 + 75 = 215 pixels: module 1's four read rows, not its two write rows, set the
        // height.
        QCOMPARE(panel->height(), 35 * 4 + 75);
        QCOMPARE(a.zeilen.dz[1].Wert->toolTip(), QStringLiteral("Erklärung zu T1"));
        QCOMPARE(a.zeilen.dzS[1].Bem, QStringList{QStringLiteral("Erklärung zu S1")});

        bool read = false, write = false;
        int n = 0;
        // Given a row control, MachFeldInfoZum reports which half the control belongs to and the
        // row number. The Eingeben button of setpoint row 2 gives write and 2; the check box of
        // read row 5 gives read and 5.
        TMesszeilen::MachFeldInfoZum(a.zeilen.dzS[2].Eing, read, n, write);
        QVERIFY(write && !read);
        QCOMPARE(n, 2);
        TMesszeilen::MachFeldInfoZum(a.zeilen.dz[5].ChBox, read, n, write);
        QVERIFY(read && !write);
        QCOMPARE(n, 5);
    }

    void rowsBuiltAfterScalingAreScaledLikeTheRest() {
        TAufbau a;
        // The factors are set before the build, so the rows are created already scaled.
        a.zeilen.setSkalierung(0.5, 0.5, true);
        a.zeilen.aufbauen(beispielPlan());
        QFrame* panel = a.zeilen.modul[1].panel;
        QCOMPARE(panel->height(), (35 * 4 + 75 + 1) / 2); // 107.5 rounds to even 108
        // 740 × 0.5 = 370. 45 × 0.5 = 22.5, which rounds to the even 22, the same rule as the
        // height above.
        QCOMPARE(a.zeilen.dz[1].Wert->mapTo(panel, QPoint(0, 0)), QPoint(370, 22));
        QCOMPARE(a.zeilen.dz[1].Wert->font().pointSize(), 5);
    }

    // The window scales its template at start-up; rows built later (the step-1 button) and
    // rows built before (the automatic start) must end up the same, inside their panels.
    void everyControlLiesInsideItsPanelAtEverySize_data() {
        // Each screen size runs in both orders: scale then build, and build then scale. Both
        // orders must end with the same layout.
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<bool>("nachDemSkalieren");
        for (const auto& [b, h] : {std::pair{1920, 1080}, std::pair{1280, 1024}}) {
            QTest::addRow("%dx%d, manual load after start-up", b, h) << b << h << true;
            QTest::addRow("%dx%d, automatic load at start-up", b, h) << b << h << false;
        }
    }
    void everyControlLiesInsideItsPanelAtEverySize() {
        QFETCH(int, breite);
        QFETCH(int, hoehe);
        QFETCH(bool, nachDemSkalieren);
        const Velmor::TSkalierung s = Velmor::berechneSkalierung(breite, hoehe);
        TAufbau a;
        if (nachDemSkalieren) {
            ScaleControls(&a.bildschirm, s.xF, s.yF);
            a.zeilen.setSkalierung(s.xF, s.yF, true);
            a.zeilen.aufbauen(grosserPlan());
        } else {
            a.zeilen.aufbauen(grosserPlan());
            ScaleControls(&a.bildschirm, s.xF, s.yF);
            a.zeilen.setSkalierung(s.xF, s.yF, true);
        }
        QWidget* inhalt = a.bildschirm.pnlScrollboxInhalt;
        // Module index 0 is unused, so the loop starts at 1.
        for (int m = 1; m < a.zeilen.modul.size(); ++m) {
            QFrame* panel = a.zeilen.modul[m].panel;
            QVERIFY(panel);
            QVERIFY2(inhalt->rect().contains(panel->geometry()),
                     qPrintable(QStringLiteral("panel %1").arg(m)));
            // Inside the bevel, not on it.
            const QRect innen = panel->rect().adjusted(panel->lineWidth(), panel->lineWidth(),
                                                       -panel->lineWidth(), -panel->lineWidth());
            for (QWidget* w : panel->findChildren<QWidget*>()) {
                // Row strips span the panel; what counts are the controls on them.
                if (!w->isVisibleTo(panel) || w->metaObject() == &QWidget::staticMetaObject)
                    continue;
                const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
                if (w->objectName() == QLatin1String("lblModulTitel"))
                    continue; // its text is checked below
                QVERIFY2(innen.contains(r),
                         qPrintable(QStringLiteral("%1 '%2' in panel %3")
                                        .arg(QString::fromUtf8(w->metaObject()->className()),
                                             w->objectName())
                                        .arg(m)));
            }
            // The module's title shows every word whole.
            auto* titel = qobject_cast<TPassendesLabel*>(a.zeilen.modul[m].Titel);
            QVERIFY(titel);
            // Measuring each word in the label's fitted font proves that word wrapping never has
            // to split a word. The wrapped height check then proves that all lines fit.
            const QFontMetrics fm(titel->passendeSchrift());
            for (const QString& wort : titel->text().split(QLatin1Char(' ')))
                QVERIFY2(fm.horizontalAdvance(wort) <= titel->contentsRect().width(),
                         qPrintable(wort));
            QVERIFY(
                fm.boundingRect(titel->contentsRect(), Qt::TextWordWrap, titel->text()).height() <=
                titel->contentsRect().height());
            // The title must also end above the bottom of its own panel, not only inside the
            // content area.
            QVERIFY(titel->geometry().bottom() < panel->height());
        }
        // Every unit shows whole and ends before its "?" button.
        const auto einheitPasst = [](QLabel* einh, QWidget* knopf) {
            auto* l = qobject_cast<TPassendesLabel*>(einh);
            QVERIFY(l);
            const int textBreite = QFontMetrics(l->passendeSchrift()).horizontalAdvance(l->text());
            QVERIFY2(textBreite <= l->contentsRect().width(),
                     qPrintable(QStringLiteral("%1: %2 px in %3 px")
                                    .arg(l->text())
                                    .arg(textBreite)
                                    .arg(l->contentsRect().width())));
            QVERIFY2(l->geometry().right() < knopf->geometry().left(), qPrintable(l->text()));
        };
        for (int n = 1; n < a.zeilen.dz.size(); ++n)
            einheitPasst(a.zeilen.dz[n].Einh, a.zeilen.dz[n].Erläuterung);
        for (int n = 1; n < a.zeilen.dzS.size(); ++n)
            einheitPasst(a.zeilen.dzS[n].Einh, a.zeilen.dzS[n].Erläuterung);
        // Eingeben buttons are checked against the whole panel rectangle of their row's module,
        // found through PanelNr.
        for (int n = 1; n < a.zeilen.dzS.size(); ++n) {
            QPushButton* eing = a.zeilen.dzS[n].Eing;
            QFrame* panel = a.zeilen.modul[a.zeilen.dzS[n].PanelNr].panel;
            QVERIFY(panel->rect().contains(QRect(eing->mapTo(panel, QPoint(0, 0)), eing->size())));
        }
        // The template's stray controls stay behind the panels.
        QFrame* vorlage = a.bildschirm.pnlModulMesswerteVorlage;
        // Only the template's direct children are checked. Each must lie fully inside some panel's
        // geometry, so it stays hidden behind that panel.
        for (QWidget* w : vorlage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect r(w->mapTo(inhalt, QPoint(0, 0)), w->size());
            bool verdeckt = false;
            for (int m = 1; m < a.zeilen.modul.size(); ++m)
                verdeckt = verdeckt || a.zeilen.modul[m].panel->geometry().contains(r);
            QVERIFY2(verdeckt, qPrintable(w->objectName()));
        }
    }

    // Every control of every row takes the click meant for it: the widget under its centre,
    // seen through the window, is the control itself.
    void everyRowControlTakesItsClick_data() {
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("hoehe");
        QTest::newRow("1920x1080") << 1920 << 1080;
        QTest::newRow("1280x1024") << 1280 << 1024;
    }
    void everyRowControlTakesItsClick() {
        QFETCH(int, breite);
        QFETCH(int, hoehe);
        TAufbau a;
        a.skaliertAufbauen(breite, hoehe, gemischterPlan());
        // The window is made 100 pixels shorter than the screen so that the rows need scrolling.
        // Each control is therefore first scrolled into view before it is hit-tested.
        a.bildschirm.resize(breite, hoehe - 100);
        a.bildschirm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a.bildschirm));
        const auto trifft = [&](QWidget* w, const QString& was) {
            // Zero margins scroll just far enough for the control to be visible, without padding
            // around it.
            a.bildschirm.ScrollBox2->ensureWidgetVisible(w, 0, 0);
            const QPoint mitte = w->mapTo(&a.bildschirm, w->rect().center());
            // childAt returns the topmost widget under the point. A strip, label or panel lying
            // over the control would be returned instead, and the check would fail.
            QWidget* getroffen = a.bildschirm.childAt(mitte);
            QVERIFY2(getroffen == w,
                     qPrintable(QStringLiteral("%1 hits %2")
                                    .arg(was, getroffen ? QString::fromUtf8(
                                                              getroffen->metaObject()->className())
                                                        : QStringLiteral("nothing"))));
        };
        // From gemischterPlan: 9 read rows and 7 read-write rows, each list with an unused index
        // 0.
        QCOMPARE(a.zeilen.dz.size(), 10);
        QCOMPARE(a.zeilen.dzS.size(), 8);
        for (int n = 1; n < a.zeilen.dz.size(); ++n) {
            const TDatenZeile& r = a.zeilen.dz[n];
            const QString z = QStringLiteral("read row %1 ").arg(n);
            trifft(r.ChBox, z + "check box");
            trifft(r.clBox, z + "colour list");
            trifft(r.Bez, z + "name");
            trifft(r.Wert, z + "value");
            trifft(r.Erläuterung, z + "?");
            // A real click, through the widget under the point.
            const QPoint mitte = r.ChBox->mapTo(&a.bildschirm, r.ChBox->rect().center());
            QWidget* ziel = a.bildschirm.childAt(mitte);
            // The click goes to whatever widget is really under the point, so a control on top
            // would swallow it and the check box would stay unchecked.
            QTest::mouseClick(ziel, Qt::LeftButton, {}, ziel->mapFrom(&a.bildschirm, mitte));
            QVERIFY2(r.ChBox->isChecked(), qPrintable(z));
        }
        for (int n = 1; n < a.zeilen.dzS.size(); ++n) {
            const TDatenZeileSchreibregister& r = a.zeilen.dzS[n];
            const QString z = QStringLiteral("setpoint row %1 ").arg(n);
            trifft(r.ChBox, z + "check box");
            trifft(r.clBox, z + "colour list");
            trifft(r.Bez, z + "name");
            trifft(r.istWert, z + "actual value");
            trifft(r.SollWert, z + "setpoint");
            trifft(r.Erläuterung, z + "?");
            trifft(r.Eing, z + "Eingeben");
            trifft(r.AlterWert, z + "old value");
        }
    }

    // A shown value never drops leading digits, at either screen size.
    void valueFieldsShowEveryDigit_data() {
        // Two screen sizes times five texts give ten data rows. The texts include a decimal comma,
        // a sign and the largest 16-bit value.
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<QString>("text");
        for (const auto& [b, h] : {std::pair{1920, 1080}, std::pair{1280, 1024}})
            for (const char* t : {"12345,7", "17258", "-1234,56", "65535", "21,5"})
                QTest::addRow("%dx%d: %s", b, h, t) << b << h << QString::fromUtf8(t);
    }
    void valueFieldsShowEveryDigit() {
        QFETCH(int, breite);
        QFETCH(int, hoehe);
        QFETCH(QString, text);
        TAufbau a;
        a.skaliertAufbauen(breite, hoehe, beispielPlan());
        // As the tests use them, each result gives the half (1 for read rows, 2 for setpoint
        // rows), the row number, the module number (matching PanelNr), the text or nullopt for a
        // failed read, and a status message.
        a.zeilen.zeigeErgebnisse(
            {{1, 1, 1, text, "Keine Fehlermeldungen"}, {2, 1, 1, text, "Keine Fehlermeldungen"}});
        for (QLineEdit* e : {a.zeilen.dz[1].Wert, a.zeilen.dzS[1].istWert}) {
            auto* feld = qobject_cast<TWertFeld*>(e);
            QVERIFY(feld);
            QCOMPARE(feld->text(), text);
            const int b = QFontMetrics(feld->passendeSchrift()).horizontalAdvance(text);
            // The text's width in the field's fitted font must not exceed the width the field has
            // for text.
            QVERIFY2(b <= feld->textBreite(),
                     qPrintable(QStringLiteral("%1 px in %2 px").arg(b).arg(feld->textBreite())));
            // A cursor at 0 keeps the start of the text in view, so no leading digit is scrolled
            // out.
            QCOMPARE(feld->cursorPosition(), 0);
        }
    }

    // A colour list is too narrow for a name beside its arrow: closed it shows the colour
    // (entry 0 an empty field, no cut-off "Keine"); open, every name shows whole.
    void colourListShowsNoCutOffName() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        TFarbBox* box = a.zeilen.dz[1].clBox;
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        // Only the edit field part of the combo box is sampled, not its arrow.
        const QRect feld = box->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                        QStyle::SC_ComboBoxEditField, box);
        const auto dunklePunkte = [&] {
            const QImage bild = box->grab().toImage();
            int n = 0;
            // Pixels darker than grey 100 are counted within the field, inset by 3 pixels
            // vertically and 2 horizontally. The inset keeps the frame out of the count.
            for (int y = feld.top() + 3; y < feld.bottom() - 3; ++y)
                for (int x = feld.left() + 2; x < feld.right() - 2; ++x)
                    n += qGray(bild.pixel(x, y)) < 100;
            return n;
        };
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(dunklePunkte(), 0); // no letters
        box->setCurrentIndex(1);     // "Black": the field is filled with it
        // A filled colour must darken more than a third of the sampled field's area. Stray letters
        // would darken far less.
        QVERIFY(dunklePunkte() > feld.width() * feld.height() / 3);
        box->showPopup();
        const QFontMetrics fm(box->font());
        for (int i = 0; i < box->count(); ++i)
            QVERIFY(box->view()->minimumWidth() > fm.horizontalAdvance(box->itemText(i)));
        box->hidePopup();
    }

    void halvesHaveTheirHeadings() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QStringList texte;
        // Collects the texts of every label in module 1's panel, headings of both halves included.
        for (QLabel* l : a.zeilen.modul[1].panel->findChildren<QLabel*>())
            texte << l->text();
        QVERIFY(texte.contains(QStringLiteral("Messwerte/ nur Lesen")));
        QVERIFY(texte.contains(QStringLiteral("Mess- und Sollwerte")));
        // "Alter Wert" stands right above the old-value column.
        auto* alt = a.zeilen.modul[1].panel->findChild<QLabel*>(QStringLiteral("lblAlterWert"));
        QVERIFY(alt);
        QCOMPARE(alt->text(), QStringLiteral("Alter Wert"));
        QLineEdit* spalte = a.zeilen.dzS[1].AlterWert;
        const QRect feld(spalte->mapTo(a.zeilen.modul[1].panel, QPoint(0, 0)), spalte->size());
        QVERIFY(alt->geometry().bottom() < feld.top());
        QVERIFY(alt->geometry().left() <= feld.left());
        // The label may start at or left of the column, but its right edge must be within 5 pixels
        // of the column's right edge.
        QVERIFY(qAbs(alt->geometry().right() - feld.right()) <= 5); // ends with the column
    }

    void clickOnBackgroundClosesTheLongHint_data() {
        QTest::addColumn<QString>("wohin");
        QTest::newRow("screen") << "screen";
        QTest::newRow("between the panels") << "inhalt";
        QTest::newRow("module panel") << "panel";
    }
    void clickOnBackgroundClosesTheLongHint() {
        QFETCH(QString, wohin);
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QTest::mouseClick(a.zeilen.dz[1].Erläuterung, Qt::LeftButton);
        QVERIFY(a.hinweis.istOffen());
        // The three targets are the screen itself, the scroll content between the panels, and a
        // module panel. A press at (3, 3) lands on the background of each.
        QWidget* ziel = wohin == "screen"   ? static_cast<QWidget*>(&a.bildschirm)
                        : wohin == "inhalt" ? a.bildschirm.pnlScrollboxInhalt
                                            : a.zeilen.modul[1].panel;
        // A press alone, without a release, must already close the hint.
        QTest::mousePress(ziel, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!a.hinweis.istOffen());
    }

    void reloadRemovesEveryPanelAndColoursGoOn() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        const QColor ersteFarbe = a.zeilen.modul[1].panel->palette().color(QPalette::Window);
        // Building a second time must remove the first build's panels rather than add to them.
        a.zeilen.aufbauen(beispielPlan());
        QCOMPARE(a.panels().size(), 2);
        // Two builds of two modules each use colours 1 to 4, so the second build's first panel
        // gets a different colour.
        QCOMPARE(a.zeilen.panFarbNr, 4); // 1, 2, then 3, 4: the cycle continues
        QVERIFY(a.zeilen.modul[1].panel->palette().color(QPalette::Window) != ersteFarbe);
    }

    void resultsLandInTheirRowsAndSpareTheEditBeingTyped() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QSignalSpy status(&a.zeilen, &TMesszeilen::statusMeldung);
        // Marks setpoint S1's edit as the one being typed in. Its text "4" must survive a result
        // of 7 for that row.
        a.zustand.edtNichtAktualisieren = QStringLiteral("edtSollwert_S1");
        a.zeilen.dzS[1].SollWert->setText(QStringLiteral("4"));
        // Row 5 fails with nullopt and gets an empty value. Setpoint row 2 gets "1" in both its
        // actual-value field and its setpoint field, since that row is not being edited.
        a.zeilen.zeigeErgebnisse({{1, 1, 1, QStringLiteral("21,5"), "Keine Fehlermeldungen"},
                                  {1, 5, 2, std::nullopt, "Lesefehler: Modbus exception: 2"},
                                  {2, 1, 1, QStringLiteral("7"), "Keine Fehlermeldungen"},
                                  {2, 2, 1, QStringLiteral("1"), "Keine Fehlermeldungen"}});
        QCOMPARE(a.zeilen.dz[1].Wert->text(), QStringLiteral("21,5"));
        QCOMPARE(a.zeilen.dz[5].Wert->text(), QString());
        QCOMPARE(a.zeilen.dzS[1].SollWert->text(), QStringLiteral("4"));
        QCOMPARE(a.zeilen.dzS[2].SollWert->text(), QStringLiteral("1"));
        QCOMPARE(a.zeilen.dzS[2].istWert->text(), QStringLiteral("1"));
        // The last status message is "Keine Fehlermeldungen", even though row 5 reported a read
        // error earlier in the same list.
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("Keine Fehlermeldungen"));
    }

    void questionMarkTogglesTheLongHint() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QPushButton* knopf = a.zeilen.dz[1].Erläuterung;
        // A whole click, press and release: the hint stays open after the release.
        QTest::mousePress(knopf, Qt::LeftButton);
        QTest::mouseRelease(knopf, Qt::LeftButton);
        QVERIFY(a.hinweis.istOffen());
        QTest::mousePress(knopf, Qt::LeftButton);
        QTest::mouseRelease(knopf, Qt::LeftButton);
        QVERIFY(!a.hinweis.istOffen());
        // While the application is closing, a press on the "?" button must not open the hint.
        a.zustand.FAppClosing = true;
        QTest::mousePress(knopf, Qt::LeftButton);
        QVERIFY(!a.hinweis.istOffen());
    }

    // A value the last completed pass did not refresh keeps its text in grey until it is
    // read again.
    void valuesNotReadByTheLastPassTurnGrey() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        // "Normal" is the application palette's text colour. Grey means any other text colour.
        const QColor normal = QApplication::palette().color(QPalette::Text);
        const auto farbe = [](QLineEdit* e) { return e->palette().color(QPalette::Text); };
        a.zeilen.zeigeErgebnisse({{1, 1, 1, QStringLiteral("21,5"), "Keine Fehlermeldungen"},
                                  {1, 5, 2, QStringLiteral("3"), "Keine Fehlermeldungen"},
                                  {2, 1, 1, QStringLiteral("7"), "Keine Fehlermeldungen"}});
        // Grey is decided only when a pass completes, from which rows that pass refreshed.
        a.zeilen.durchlaufAbgeschlossen();
        QCOMPARE(farbe(a.zeilen.dz[1].Wert), normal);
        QCOMPARE(farbe(a.zeilen.dzS[1].istWert), normal);
        // Next pass: row 5 fails, read-write row 1 is not read.
        a.zeilen.zeigeErgebnisse({{1, 1, 1, QStringLiteral("21,6"), "Keine Fehlermeldungen"},
                                  {1, 5, 2, std::nullopt, "Lesefehler: Modbus exception: 2"}});
        a.zeilen.durchlaufAbgeschlossen();
        QCOMPARE(farbe(a.zeilen.dz[1].Wert), normal);
        QVERIFY(farbe(a.zeilen.dz[5].Wert) != normal);
        QCOMPARE(a.zeilen.dz[5].Wert->text(), QStringLiteral("3")); // kept
        // The setpoint row's actual value was not in this pass, so it turns grey like a failed
        // row.
        QVERIFY(farbe(a.zeilen.dzS[1].istWert) != normal);
        // Read again: normal at once, before the pass completes.
        a.zeilen.zeigeErgebnisse({{1, 5, 2, QStringLiteral("4"), "Keine Fehlermeldungen"}});
        QCOMPARE(farbe(a.zeilen.dz[5].Wert), normal);
    }

    // After a pass the status bar tells what it came to, also when every read failed.
    void statusBarShowsThePassOutcome() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QSignalSpy leiste(&a.zeilen, &TMesszeilen::statusLeiste);
        a.zeilen.zeigeErgebnisse({{1, 1, 1, QStringLiteral("21,5"), "Keine Fehlermeldungen"},
                                  {2, 1, 1, QStringLiteral("7"), "Keine Fehlermeldungen"}});
        // Two rows read and both succeeded, so the message gives the plain count.
        a.zeilen.durchlaufAbgeschlossen();
        QCOMPARE(leiste.last().at(0).toString(),
                 QStringLiteral("Modbus-Werte eingelesen: 2 Werte"));
        a.zeilen.zeigeErgebnisse({{1, 1, 1, std::nullopt, "Lesefehler: Zeitüberschreitung"},
                                  {1, 5, 2, std::nullopt, "Lesefehler: Zeitüberschreitung"}});
        // Every row failed: the text counts the rows without a value and adds the read error.
        a.zeilen.durchlaufAbgeschlossen();
        QCOMPARE(leiste.last().at(0).toString(),
                 QStringLiteral("Keine Modbus-Werte gelesen (2 Zeilen ohne Wert) – Lesefehler: "
                                "Zeitüberschreitung"));
        a.zeilen.zeigeErgebnisse({{1, 1, 1, QStringLiteral("21,5"), "Keine Fehlermeldungen"},
                                  {1, 5, 2, std::nullopt, "Lesefehler: Modbus exception: 2"}});
        // Mixed outcome: 1 of 2 rows read, followed by the error of the failed row.
        a.zeilen.durchlaufAbgeschlossen();
        QCOMPARE(leiste.last().at(0).toString(),
                 QStringLiteral("Modbus-Werte eingelesen: 1 von 2 Werten – Lesefehler: Modbus "
                                "exception: 2"));
    }

    // "Eingeben", Enter and Escape in a setpoint row whose value shows one decimal.
    void setpointWithOneDecimal_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("wie"); // "knopf", "enter", "escape"
        // Holds the expected value of holding register 100 afterwards. It stays 215, the server's
        // preset, whenever nothing is written.
        QTest::addColumn<int>("register_");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("17,5 with Eingeben") << "17,5"
                                            << "knopf" << 175 << "";
        QTest::newRow("17,50 with Eingeben") << "17,50"
                                             << "knopf" << 175 << "";
        QTest::newRow("a point is refused")
            << "17.5"
            << "knopf" << 215 << "Ungültige Zahl in:  edtSollwert_SOLL";
        QTest::newRow("45 with Enter") << "45"
                                       << "enter" << 450 << "";
        // 17,25 / 0,1 = 172,5 is not a whole register value, so the input is refused and 215
        // stays.
        QTest::newRow("17,25 is finer than the row writes")
            << "17,25"
            << "knopf" << 215 << "Ungültige Zahl in:  edtSollwert_SOLL";
        QTest::newRow("thousands point is refused")
            << "1.000"
            << "knopf" << 215 << "Ungültige Zahl in:  edtSollwert_SOLL";
        QTest::newRow("Escape sends nothing") << "30"
                                              << "escape" << 215 << "";
        QTest::newRow("text that is no number")
            << "abc"
            << "knopf" << 215 << "Ungültige Zahl in:  edtSollwert_SOLL";
        QTest::newRow("exponent is no number")
            << "1e2"
            << "knopf" << 215 << "Ungültige Zahl in:  edtSollwert_SOLL";
    }
    void setpointWithOneDecimal() {
        QFETCH(QString, eingabe);
        QFETCH(QString, wie);
        QFETCH(int, register_);
        QFETCH(QString, meldung);
        // A local test Modbus server whose register 100 starts at 215. This is the actual value
        // that shows as 21,5 with scaling 0,1.
        TTestModbusServer server;
        server.setzeRegister(QModbusDataUnit::HoldingRegisters, 100, {215});
        TModbusTCPClient client;
        client.Connect(QStringLiteral("127.0.0.1"), server.port());
        std::atomic<int> unit{1};
        // The writer uses the same client, unit 1 and the same plan as the screen, so row SOLL
        // resolves to register 100.
        TSollwertSchreiber schreiber(client, unit);
        const auto plan = sollwertPlan();
        schreiber.setPlan(plan);
        TAufbau a;
        QTimer timerPoll;
        timerPoll.setInterval(5000);
        timerPoll.start();
        a.zeilen.setSchreiber(&schreiber);
        a.zeilen.setTimerPoll(&timerPoll);
        a.zeilen.aufbauen(plan);
        TDatenZeileSchreibregister& r = a.zeilen.dzS[1];
        // Shows 21,5 in setpoint row 1. Escape must bring this text back.
        a.zeilen.zeigeErgebnisse({{2, 1, 1, QStringLiteral("21,5"), "Keine Fehlermeldungen"}});

        // Pressing into the setpoint field marks it as being edited, so results do not overwrite
        // the typed input.
        QTest::mousePress(r.SollWert, Qt::LeftButton);
        QCOMPARE(a.zustand.edtNichtAktualisieren, QStringLiteral("edtSollwert_SOLL"));
        r.SollWert->setText(eingabe);
        if (wie == "knopf")
            QTest::mousePress(r.Eing, Qt::LeftButton);
        else
            QTest::keyClick(r.SollWert, wie == "enter" ? Qt::Key_Return : Qt::Key_Escape);

        // The register is read right after the press or key, with no waiting in between. The write
        // must therefore be done by the time that event returns.
        QCOMPARE(int(server.register_(QModbusDataUnit::HoldingRegisters, 100, 1).value(0)),
                 register_);
        QCOMPARE(a.meldungen.meldungen.join('|'), meldung);
        QVERIFY(timerPoll.isActive()); // the pause around the write restored it
        if (meldung.isEmpty())
            QVERIFY(a.zustand.edtNichtAktualisieren.isEmpty());
        if (wie == "escape") {
            QCOMPARE(r.SollWert->text(), QStringLiteral("21,5")); // the shown value is back
            // After Escape the field is no longer bold, as it is while being edited.
            QVERIFY(!r.SollWert->font().bold());
        }
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot. The
// moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMesszeilen)
#include "tst_messzeilen.moc"

/*
 * Tests ScaleControls, which resizes a whole widget tree by an x and a y factor, and the long-hint
 * popup TLangerHinweis. init builds a fresh tree before each test function and scales it once to
 * half size. schrift then checks font sizes by object name and positionen checks geometries, and
 * cleanup deletes the root and with it every child. The hint tests use their own window and check
 * that "?" toggles the hint, that Escape closes it at once and that no more than one hint form
 * exists.
 */
#include "common/ui/ScaleControls.h"
#include "common/ui/THintForm.h"
#include "common/ui/VelmorWidgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

class TestScaleControls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void schrift_data();
    void schrift();
    void positionen();
    void langerHinweisMitZweitemFragezeichen();
    void escapeSchliesstLangenHinweis();

private:
    // A small control tree with one control of every kind, all with font size 16,
    // scaled to half size.
    QWidget* FWurzel = nullptr;
};

// QtTest calls init before every test function, so each one sees a tree that was scaled exactly
// once.
void TestScaleControls::init() {
    FWurzel = new QWidget;
    FWurzel->resize(400, 300);
    auto* panel = new TKlickPanel(FWurzel);
    panel->setObjectName("panel");
    // 3, 10, 101 and 41 all halve to values ending in .5, so the panel's geometry exercises the
    // ties-to-even rule checked in positionen.
    panel->setGeometry(3, 10, 101, 41);
    QFont f = panel->font();
    f.setPointSize(16);
    panel->setFont(f);
    // These inherit the panel's font: each must end at its own scaled size, not twice scaled.
    auto add = [panel](QWidget* w, const char* name) {
        w->setObjectName(name);
        w->setGeometry(7, 5, 20, 20);
        return w;
    };
    add(new QLabel("Text", panel), "label");
    add(new QPushButton("?", panel), "button");
    add(new QCheckBox(panel), "checkbox");
    add(new TFarbBox(panel), "farbbox");
    add(new QLineEdit(panel), "edit");
    add(new QPlainTextEdit(panel), "memo");
    add(new QComboBox(panel), "combo");
    add(new TBild(panel), "bild");
    add(new TPaintBox(panel), "paintbox");
    // add returns a QWidget*, so a cast back to QScrollArea is needed before setWidget can be
    // called.
    auto* box = static_cast<QScrollArea*>(add(new QScrollArea(panel), "scrollbox"));
    auto* inhalt = new QWidget;
    inhalt->setObjectName("inhalt");
    inhalt->setGeometry(0, 0, 200, 100);
    // setWidget puts inhalt inside the scroll area, so findChild on the root still reaches it and
    // its label.
    box->setWidget(inhalt);
    auto* innen = new QLabel("innen", inhalt);
    innen->setObjectName("labelImScrollbox");
    innen->setGeometry(5, 9, 40, 20);
    // Both factors are 0.5: a font of 16 should become 8, and a geometry of 20 should become 10.
    ScaleControls(FWurzel, 0.5, 0.5);
}

void TestScaleControls::cleanup() {
    delete FWurzel;
}

void TestScaleControls::schrift_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("groesse");
    // The panel is checked as well as its children. The children inherit its font, so if the
    // scaling were applied twice they would end at 4 instead of 8.
    QTest::newRow("panel scaled") << "panel" << 8;
    QTest::newRow("label scaled") << "label" << 8;
    QTest::newRow("button scaled") << "button" << 8;
    QTest::newRow("check box scaled") << "checkbox" << 8;
    QTest::newRow("colour box scaled") << "farbbox" << 8;
    QTest::newRow("edit scaled") << "edit" << 8;
    QTest::newRow("multi-line text scaled") << "memo" << 8;
    QTest::newRow("label inside scroll box scaled") << "labelImScrollbox" << 8;
    // These four kinds keep their size of 16, so the same scaling pass leaves their fonts alone.
    QTest::newRow("combo box keeps") << "combo" << 16;
    QTest::newRow("picture keeps") << "bild" << 16;
    QTest::newRow("paint box keeps") << "paintbox" << 16;
    QTest::newRow("scroll box keeps") << "scrollbox" << 16;
}

void TestScaleControls::schrift() {
    QFETCH(QString, name);
    QFETCH(int, groesse);
    // findChild searches recursively, so the label nested inside the scroll area's content is
    // found by its name alone.
    auto* w = FWurzel->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->font().pointSize(), groesse);
}

void TestScaleControls::positionen() {
    // Ties go to the even neighbour: 3 -> 2 (1.5), 101 -> 50 (50.5), 41 -> 20 (20.5).
    QCOMPARE(FWurzel->findChild<QWidget*>("panel")->geometry(), QRect(2, 5, 50, 20));
    // 7, 5, 20, 20 halves to 3.5, 2.5, 10, 10. The ties go to even neighbours, giving 4 and 2.
    QCOMPARE(FWurzel->findChild<QWidget*>("label")->geometry(), QRect(4, 2, 10, 10));
    // The scroll box's content and its controls are scaled too.
    QCOMPARE(FWurzel->findChild<QWidget*>("inhalt")->size(), QSize(100, 50));
    // 5, 9, 40, 20 halves to 2.5, 4.5, 20, 10. The ties go to 2 and 4.
    QCOMPARE(FWurzel->findChild<QWidget*>("labelImScrollbox")->geometry(), QRect(2, 4, 20, 10));
    // The root itself is the container, not one of its controls.
    QCOMPARE(FWurzel->size(), QSize(400, 300));
}

void TestScaleControls::langerHinweisMitZweitemFragezeichen() {
    QWidget fenster;
    TLangerHinweis hinweis(&fenster);
    QPushButton frage("?", &fenster);
    // The toggle hangs on pressed, with hinweis as the context object, so the second click closes
    // the hint that the first click opened.
    connect(&frage, &QPushButton::pressed, &hinweis,
            [&] { hinweis.LongHintUmschalten("Vorlauftemperatur des Heizkreises"); });
    fenster.show();

    QTest::mouseClick(&frage, Qt::LeftButton);
    QVERIFY(hinweis.istOffen());
    QCOMPARE(hinweis.FHintMemo->toPlainText(), QString("Vorlauftemperatur des Heizkreises"));
    QCOMPARE(hinweis.FHintForm->size(), QSize(500, 300));
    QCOMPARE(hinweis.FHintForm->pos(), QPoint(20, 50));

    QTest::mouseClick(&frage, Qt::LeftButton);
    QVERIFY(!hinweis.istOffen());
    // After closing, FHintMemo is null and the window has no THintForm child, so the form was
    // destroyed rather than only hidden.
    QVERIFY(!hinweis.FHintMemo);
    QVERIFY(!fenster.findChild<THintForm*>());

    // A new hint replaces the open one: there is never more than one.
    hinweis.ShowLongHint("eins", 0, 0);
    // The second call replaces the first form without any toggle in between.
    hinweis.ShowLongHint("zwei", 0, 0);
    QCOMPARE(fenster.findChildren<THintForm*>().size(), 1);
}

void TestScaleControls::escapeSchliesstLangenHinweis() {
    QWidget fenster;
    TLangerHinweis hinweis(&fenster);
    hinweis.ShowLongHint("Bemerkung", 20, 50);
    // The Escape key goes to the memo itself, which is where keyboard focus sits in the open hint.
    QTest::keyClick(hinweis.FHintMemo, Qt::Key_Escape);
    // Closed at once, so a following "?" opens a new one instead of closing.
    QVERIFY(!hinweis.istOffen());
    hinweis.LongHintUmschalten("neu");
    QVERIFY(hinweis.istOffen());
}

QTEST_MAIN(TestScaleControls)
#include "tst_scalecontrols.moc"

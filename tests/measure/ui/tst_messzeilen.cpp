// The generated rows of the measurement screen, built from a small catalogue.

#include "common/TTestMeldungen.h"
#include "common/core/TAppZustand.h"
#include "common/ui/THintForm.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "measure/ui/TMesszeilen.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
TAbfrageZeile kopf(const QString& name) {
    TAbfrageZeile z;
    z.art = TAbfrageZeile::Art::Modulkopf;
    z.bezeichnung = name;
    return z;
}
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
TAbfrageZeile formel(int nr, const QString& f) {
    TAbfrageZeile z;
    z.art = TAbfrageZeile::Art::Berechnet;
    z.zeilenNr = nr;
    z.formel = f;
    z.bezeichnung = QStringLiteral("Berechnet ") + QString::number(nr);
    return z;
}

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

struct TAufbau {
    TMesswerteBildschirm bildschirm;
    TAppZustand zustand;
    TTestMeldungen meldungen;
    QWidget besitzer;
    TLangerHinweis hinweis{&besitzer};
    TMesszeilen zeilen{bildschirm, zustand, meldungen, hinweis};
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

class TestMesszeilen : public QObject {
    Q_OBJECT
private slots:
    void rowsGetNamesTagsAndMarkers() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QCOMPARE(a.panels().size(), 2);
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
        QCOMPARE(a.zeilen.dz[1].Wert->mapTo(panel, QPoint(0, 0)), QPoint(740, 45));
        QCOMPARE(a.zeilen.dz[2].Wert->mapTo(panel, QPoint(0, 0)), QPoint(740, 80));
        QCOMPARE(a.zeilen.dz[1].Einh->mapTo(panel, QPoint(0, 0)).y(), 48);
        QCOMPARE(a.zeilen.dzS[2].SollWert->mapTo(panel, QPoint(0, 0)), QPoint(1605, 80));
        QCOMPARE(a.zeilen.dz[5].Wert->mapTo(a.zeilen.modul[2].panel, QPoint(0, 0)).y(), 45);
        QCOMPARE(panel->height(), 35 * 4 + 75);
        QCOMPARE(a.zeilen.dz[1].Wert->toolTip(), QStringLiteral("Erklärung zu T1"));
        QCOMPARE(a.zeilen.dzS[1].Bem, QStringList{QStringLiteral("Erklärung zu S1")});

        bool read = false, write = false;
        int n = 0;
        TMesszeilen::MachFeldInfoZum(a.zeilen.dzS[2].Eing, read, n, write);
        QVERIFY(write && !read);
        QCOMPARE(n, 2);
        TMesszeilen::MachFeldInfoZum(a.zeilen.dz[5].ChBox, read, n, write);
        QVERIFY(read && !write);
        QCOMPARE(n, 5);
    }

    void rowsBuiltAfterScalingAreScaledLikeTheRest() {
        TAufbau a;
        a.zeilen.setSkalierung(0.5, 0.5, true);
        a.zeilen.aufbauen(beispielPlan());
        QFrame* panel = a.zeilen.modul[1].panel;
        QCOMPARE(panel->height(), (35 * 4 + 75 + 1) / 2); // 107.5 rounds to even 108
        QCOMPARE(a.zeilen.dz[1].Wert->mapTo(panel, QPoint(0, 0)), QPoint(370, 22));
        QCOMPARE(a.zeilen.dz[1].Wert->font().pointSize(), 5);
    }

    void reloadRemovesEveryPanelAndColoursGoOn() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        const QColor ersteFarbe = a.zeilen.modul[1].panel->palette().color(QPalette::Window);
        a.zeilen.aufbauen(beispielPlan());
        QCOMPARE(a.panels().size(), 2);
        QCOMPARE(a.zeilen.panFarbNr, 4); // 1, 2, then 3, 4: the cycle continues
        QVERIFY(a.zeilen.modul[1].panel->palette().color(QPalette::Window) != ersteFarbe);
    }

    void resultsLandInTheirRowsAndSpareTheEditBeingTyped() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QSignalSpy status(&a.zeilen, &TMesszeilen::statusMeldung);
        a.zustand.edtNichtAktualisieren = QStringLiteral("edtSollwert_S1");
        a.zeilen.dzS[1].SollWert->setText(QStringLiteral("4"));
        a.zeilen.zeigeErgebnisse({{1, 1, 1, QStringLiteral("21,5"), "Keine Fehlermeldungen"},
                                  {1, 5, 2, std::nullopt, "Lesefehler: Modbus exception: 2"},
                                  {2, 1, 1, QStringLiteral("7"), "Keine Fehlermeldungen"},
                                  {2, 2, 1, QStringLiteral("1"), "Keine Fehlermeldungen"}});
        QCOMPARE(a.zeilen.dz[1].Wert->text(), QStringLiteral("21,5"));
        QCOMPARE(a.zeilen.dz[5].Wert->text(), QString());
        QCOMPARE(a.zeilen.dzS[1].SollWert->text(), QStringLiteral("4"));
        QCOMPARE(a.zeilen.dzS[2].SollWert->text(), QStringLiteral("1"));
        QCOMPARE(a.zeilen.dzS[2].istWert->text(), QStringLiteral("1"));
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("Keine Fehlermeldungen"));
    }

    void questionMarkTogglesTheLongHint() {
        TAufbau a;
        a.zeilen.aufbauen(beispielPlan());
        QPushButton* knopf = a.zeilen.dz[1].Erläuterung;
        QTest::mousePress(knopf, Qt::LeftButton);
        QVERIFY(a.hinweis.istOffen());
        QTest::mousePress(knopf, Qt::LeftButton);
        QVERIFY(!a.hinweis.istOffen());
        a.zustand.FAppClosing = true;
        QTest::mousePress(knopf, Qt::LeftButton);
        QVERIFY(!a.hinweis.istOffen());
    }
};

QTEST_MAIN(TestMesszeilen)
#include "tst_messzeilen.moc"

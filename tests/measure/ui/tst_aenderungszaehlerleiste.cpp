// The change counter controls: lists, buttons, key filters and the elapsed time.

#include "common/TTestMeldungen.h"
#include "common/ui/VelmorWidgets.h"
#include "measure/ui/TAenderungsZaehlerLeiste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// The clock given to each bar returns m_jetzt, so a test moves time just by changing this field
// before aktualisiereZeitDiffs.
class tst_aenderungszaehlerleiste : public QObject {
    Q_OBJECT
    QDateTime m_jetzt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0));

    // The series lists start with the "Auswählen..." placeholder at index 0, so index 1 picks
    // "Vorlauf", whose unit is "°C".
    std::unique_ptr<TAenderungsZaehlerLeiste> leiste(TTestMeldungen& m) {
        auto l = std::make_unique<TAenderungsZaehlerLeiste>(nullptr, m, [this] { return m_jetzt; });
        l->ListboxenFuellen({QStringLiteral("Vorlauf"), QStringLiteral("Verdichter")},
                            {QStringLiteral("°C"), QString()});
        return l;
    }

private slots:
    void startOhneReiheZeigtMeldung() {
        TTestMeldungen m;
        auto l = leiste(m);
        QCOMPARE(l->zeile(1).ComBoxÄnderungBez->currentText(), QStringLiteral("Auswählen..."));
        // With the placeholder still chosen, starting gives exactly this message and leaves row 1
        // stopped with its list open.
        l->pnlbtnZählenStarten(1);
        QCOMPARE(m.meldungen,
                 QStringList{QStringLiteral(
                     "Zuerst muss die Bezeichnung einer Messreihe ausgewählt werden (s. links).")});
        QVERIFY(!l->zähler(1).zählt());
        QVERIFY(l->zeile(1).ComBoxÄnderungBez->isEnabled());
    }

    void zaehltBisZurGrenze() {
        TTestMeldungen m;
        auto l = leiste(m);
        QSignalSpy uhr(l.get(), &TAenderungsZaehlerLeiste::sekundenUhrBenoetigt);
        const TAenderungsZaehlerLeiste::TZeile& z = l->zeile(2);
        z.ComBoxÄnderungBez->setCurrentIndex(1);
        // The handler is called directly after the index change; it copies the chosen series' unit
        // into lblÄnderungEinheit.
        l->ComBoxÄnderungBezSelect(2);
        QCOMPARE(z.lblÄnderungEinheit->text(), QStringLiteral("°C"));
        l->pnlbtnZählenStarten(2);
        QVERIFY(m.meldungen.isEmpty());
        QCOMPARE(uhr.count(), 1);
        QCOMPARE(z.lblStarten->text(), QStringLiteral("Zählen stoppen"));
        QVERIFY(!z.ComBoxÄnderungBez->isEnabled());
        // `vorher` is what the measurement row showed before this poll.
        QString vorher;
        // Each reading passes the series name, the new text and the text shown before, starting
        // from an empty previous value. These five readings of "Vorlauf" leave this row's count at
        // 2 and its current value at 3, while row 1, never started, stays at 0.
        for (const char* w : {"1", "2", "3", "2", "3"}) {
            l->zeileGelesen(QStringLiteral("Vorlauf"), QString::fromLatin1(w), vorher);
            vorher = QString::fromLatin1(w);
        }
        QCOMPARE(z.edtZahlÄnderungen->text(), QStringLiteral("2"));
        QCOMPARE(z.edtAktWert->text(), QStringLiteral("3"));
        // Another counter and another series stay untouched.
        QCOMPARE(l->zeile(1).edtZahlÄnderungen->text(), QStringLiteral("0"));

        // After 2 h 5 s the elapsed time reads "02:00:05". A further 24 h would make 26:00:05, but
        // the display stops at "24:00:00", the label reports the limit and the list stays locked.
        m_jetzt = m_jetzt.addSecs(2 * 3600 + 5);
        l->aktualisiereZeitDiffs();
        QCOMPARE(z.edtZeit->text(), QStringLiteral("02:00:05"));
        m_jetzt = m_jetzt.addSecs(24 * 3600);
        l->aktualisiereZeitDiffs();
        QCOMPARE(z.edtZeit->text(), QStringLiteral("24:00:00"));
        QCOMPARE(z.lblStarten->text(), QStringLiteral("max. Zählzeit erreicht"));
        QVERIFY(!z.ComBoxÄnderungBez->isEnabled());
        // Past the limit, readings that differ from the previous value no longer raise the count.
        l->zeileGelesen(QStringLiteral("Vorlauf"), QStringLiteral("1"), QStringLiteral("3"));
        l->zeileGelesen(QStringLiteral("Vorlauf"), QStringLiteral("5"), QStringLiteral("1"));
        QCOMPARE(z.edtZahlÄnderungen->text(), QStringLiteral("2"));

        // Reset puts the row back in its initial state and unlocks its series list.
        l->pnlResetClick(2);
        QCOMPARE(z.edtZahlÄnderungen->text(), QStringLiteral("0"));
        QCOMPARE(z.edtZeit->text(), QStringLiteral("Startzeit"));
        QCOMPARE(z.lblStarten->text(), QStringLiteral("Starten"));
        QVERIFY(z.ComBoxÄnderungBez->isEnabled());
    }

    // The comparison list was the last control touched before "Starten": the focus leaving
    // the locked lists passes through "als", which keeps "Vorheriger Wert".
    void startNachVergleichslisteZaehlt() {
        TTestMeldungen m;
        auto l = leiste(m);
        // A shown, active window is needed for real focus changes; the mouse click then moves
        // focus from ComBoxVergleich to the start button.
        l->resize(1200, 120);
        l->show();
        l->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(l.get()));
        const TAenderungsZaehlerLeiste::TZeile& z = l->zeile(1);
        z.ComBoxÄnderungBez->setCurrentIndex(1);
        l->ComBoxÄnderungBezSelect(1);
        z.ComBoxVergleich->setFocus(Qt::MouseFocusReason);
        QVERIFY(z.ComBoxVergleich->hasFocus());
        QTest::mouseClick(z.pnlbtnStarten, Qt::LeftButton);
        QVERIFY(l->zähler(1).zählt());
        // On the way, focus passes through "als", which keeps its default, and the same five
        // readings as in zaehltBisZurGrenze count 2.
        QCOMPARE(z.comBoxVorher->currentText(), QStringLiteral("Vorheriger Wert"));
        QString vorher;
        for (const char* w : {"1", "2", "3", "2", "3"}) {
            l->zeileGelesen(QStringLiteral("Vorlauf"), QString::fromLatin1(w), vorher);
            vorher = QString::fromLatin1(w);
        }
        QCOMPARE(z.edtZahlÄnderungen->text(), QStringLiteral("2"));
    }

    // Back from its drop-down list, "als" keeps the entry just chosen.
    void vorherBehaeltGewaehltenEintrag() {
        TTestMeldungen m;
        auto l = leiste(m);
        const TAenderungsZaehlerLeiste::TZeile& z = l->zeile(2);
        // The events go straight to the list, so no window is needed: focus returning from the
        // popup keeps the text, while focus by mouse clears it.
        QFocusEvent zurueck(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(z.comBoxVorher, &zurueck);
        QCOMPARE(z.comBoxVorher->currentText(), QStringLiteral("Vorheriger Wert"));
        QFocusEvent betreten(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(z.comBoxVorher, &betreten);
        QCOMPARE(z.comBoxVorher->currentText(), QString());
    }

    // Narrowed as on a 1280-wide screen, "als" still shows "Vorheriger Wert" whole.
    void vorherPasstInSchmalesFeld() {
        TTestMeldungen m;
        auto l = leiste(m);
        l->show();
        QComboBox* vorher = l->zeile(1).comBoxVorher;
        // This shrinks the list to two thirds of its width; the check leaves 6 pixels of room
        // beside the text.
        vorher->resize(vorher->width() * 2 / 3, vorher->height());
        QLineEdit* feld = vorher->lineEdit();
        QVERIFY(QFontMetrics(feld->font()).horizontalAdvance(QStringLiteral("Vorheriger Wert")) <=
                feld->width() - 6);
    }

    void wahlHandler() {
        TTestMeldungen m;
        auto l = leiste(m);
        const TAenderungsZaehlerLeiste::TZeile& z = l->zeile(3);
        // Choosing entry 2 of the comparison list clears "als", and choosing entry 0 of "als"
        // clears the comparison list, so a row uses one of the two at a time; the counter then
        // holds "Vorheriger Wert".
        z.ComBoxVergleich->setCurrentIndex(2);
        l->ComBoxVergleichSelect(3);
        QCOMPARE(z.comBoxVorher->currentText(), QString());
        z.comBoxVorher->setCurrentIndex(0);
        l->comBoxVorherSelect(3);
        QCOMPARE(z.ComBoxVergleich->currentText(), QString());
        QCOMPARE(l->zähler(3).vorher(), QStringLiteral("Vorheriger Wert"));
    }

    void tastenfilter_data() {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Ziffern") << "120"
                                 << "120";
        QTest::newRow("Buchstaben, Komma, Minus fallen weg") << "1a,-5"
                                                             << "15";
    }
    void tastenfilter() {
        QFETCH(QString, getippt);
        QFETCH(QString, erwartet);
        TTestMeldungen m;
        auto l = leiste(m);
        QLineEdit* vorher = l->zeile(1).comBoxVorher->lineEdit();
        vorher->clear();
        // Both edits drop every key but digits, so "1a,-5" becomes "15"; Backspace still removes
        // the last digit.
        QTest::keyClicks(vorher, getippt);
        QCOMPARE(vorher->text(), erwartet);
        QLineEdit* akt = l->zeile(1).edtAktWert;
        QTest::keyClicks(akt, getippt);
        QCOMPARE(akt->text(), erwartet);
        QTest::keyClick(akt, Qt::Key_Backspace);
        QCOMPARE(akt->text(), erwartet.chopped(1));
    }
};

QTEST_MAIN(tst_aenderungszaehlerleiste)
#include "tst_aenderungszaehlerleiste.moc"

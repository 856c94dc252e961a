// Order evaluation with a replaced clock: conditions, comparison, sending, repetition, alarm
// and the count of active orders.

#include "alarm/core/TAlarmZustand.h"
#include "modbus/core/TStellgroessenSchreiber.h"
#include "orders/core/TAuftragsPruefung.h"
#include "orders/core/TAuftragsSteuerung.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records the writes; a Kennung listed in `fehlschlag` is refused as a device would. The
// heating setpoint shows tenths (Skal "0,1"), the hot-water one whole degrees.
struct TSchreibProtokoll : TStellgroessenSchreiber {
    // Every write attempt in call order, refused ones included, since the append happens before
    // the refusal check.
    QList<QPair<QString, double>> schreibvorgänge;
    QStringList fehlschlag;
    TSchreibErgebnis schreibe(const QString& kennung, double wert) override {
        schreibvorgänge.append({kennung, wert});
        // Succeeds unless the Kennung is listed in fehlschlag.
        return {!fehlschlag.contains(kennung), {}};
    }
    int teiler(const QString& kennung) const override {
        // SOLL_HK answers 10, so 21,5 is accepted and 21,55 is refused; every other Kennung
        // answers 1, so 48,5 is refused for SOLL_WW.
        return kennung == QLatin1String("SOLL_HK") ? 10 : 1;
    }
};

// Two seconds before 14:30:00: the first one-second tick lands on 14:29:59, and a following
// two-second tick lands on 14:30:01, stepping over 14:30:00.
const QDateTime kT0(QDate(2026, 3, 14), QTime(14, 29, 58));

// One station's orders over two read rows and two setpoint rows, with a clock of its own.
struct TPruefstand {
    // Declared before alarm, so it is built first and alarm receives an existing folder; the alarm
    // indicator files land here.
    QTemporaryDir ordner;
    // The returned prefix begins every indicator file name, as in "01-Pumpe, Alarm-2.ind".
    TAlarmZustand alarm{ordner.path(), [] { return QStringLiteral("01-Pumpe, "); }};
    TAuftragsSteuerung s{&alarm};
    TSchreibProtokoll schreiber;
    // The clock seen by the controller; tests move it forward or set it directly.
    QDateTime jetzt = kT0;
    QStringList sms;
    // Requested pauses are recorded here instead of slept.
    QList<int> gewartet;

    TPruefstand() {
        // Clock, pause, writer and SMS are all replaced, so no test depends on real time, a device
        // or a network.
        s.setUhr([this] { return jetzt; });
        s.setWarte([this](int ms) { gewartet.append(ms); });
        s.setSchreiber(&schreiber);
        s.setSmsSenden([this](const QString& t) { sms.append(t); });
        // The tests address these with zeileGelesen(1, n) for read rows and zeileGelesen(2, n) for
        // write rows, n counting from 1; Vorlauf starts empty, Rücklauf at 36,0.
        s.setZeilen({{"Vorlauf", "", "", "°C", ""}, {"Rücklauf", "36,0", "", "°C", ""}},
                    {{"Soll Heizkreis", "20", "SOLL_HK", "°C", ""},
                     {"Soll Warmwasser", "48", "SOLL_WW", "°C", ""}});
    }
    // Advances the clock and runs the evaluation tick of order i, as its timer would.
    void tick(int i = 0, int sekunden = 1) {
        // Advances the clock first, so the evaluation sees the new time.
        jetzt = jetzt.addSecs(sekunden);
        s.TimerAuftragTimer(i);
    }
};

// Base order for most tests: if Vorlauf exceeds 50, send 21 to Soll Heizkreis; each test changes
// only what it examines.
TAuftragData vorlaufÜber50() {
    TAuftragData d;
    d.BezA = QStringLiteral("Vorlauf");
    d.VergleichA = QStringLiteral(">");
    d.WertA = QStringLiteral("50");
    d.BezSendenA = QStringLiteral("Soll Heizkreis");
    d.SollwertSendenA = QStringLiteral("21");
    return d;
}
} // namespace

class TestAuftragsAuswertung : public QObject {
    Q_OBJECT
private slots:
    // Only a comma is a decimal sign, surrounding blanks are ignored, and numbers are compared by
    // value, so 50,0 equals 50; an empty, unreadable or point-separated value, an empty threshold
    // or a missing comparison never holds.
    void comparison_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("vg");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("stimmt");
        QTest::newRow("50,5 > 50") << "50,5"
                                   << ">"
                                   << "50" << true;
        QTest::newRow("50 > 50 does not hold") << "50"
                                               << ">"
                                               << "50" << false;
        QTest::newRow("0,0 is the number 0") << "0,0"
                                             << ">"
                                             << "50" << false;
        QTest::newRow("0,0 < 1 holds") << "0,0"
                                       << "<"
                                       << "1" << true;
        QTest::newRow("0 = 0") << "0"
                               << "="
                               << "0,0" << true;
        QTest::newRow("negative value") << "-5,7"
                                        << "<"
                                        << "-5" << true;
        QTest::newRow("empty value never holds") << ""
                                                 << ">"
                                                 << "50" << false;
        QTest::newRow("empty value never holds with <") << ""
                                                        << "<"
                                                        << "50" << false;
        QTest::newRow("empty threshold never holds") << "60"
                                                     << ">"
                                                     << "" << false;
        QTest::newRow("unreadable value") << "Fehler"
                                          << "<"
                                          << "50" << false;
        QTest::newRow("point is no decimal sign") << "50.5"
                                                  << ">"
                                                  << "50" << false;
        QTest::newRow("no comparison chosen") << "60"
                                              << ""
                                              << "50" << false;
        QTest::newRow("blanks around") << " 60 "
                                       << ">"
                                       << " 50" << true;
        QTest::newRow("50,0 = 50") << "50,0"
                                   << "="
                                   << "50" << true;
    }
    void comparison() {
        QFETCH(QString, a);
        QFETCH(QString, vg);
        QFETCH(QString, b);
        QFETCH(bool, stimmt);
        QCOMPARE(TAuftragsPruefung::BedingungStimmt(a, vg, b), stimmt);
    }

    // A 14:30:00 order fires when that second lies after the second of the previous tick and no
    // later than the second of this one: 14:29:59 → 14:30:01 fires, while 14:30:00,1 → 14:30:00,9
    // does not, because that second was already due at the earlier tick.
    void timeCondition_data() {
        QTest::addColumn<QDateTime>("vorher");
        QTest::addColumn<QDateTime>("jetzt");
        QTest::addColumn<bool>("ok");
        const QDate tag(2026, 3, 14);
        QTest::newRow("tick within 14:30:00") << QDateTime(tag, QTime(14, 29, 59, 400))
                                              << QDateTime(tag, QTime(14, 30, 0, 400)) << true;
        QTest::newRow("late tick skips 14:30:00") << QDateTime(tag, QTime(14, 29, 59, 900))
                                                  << QDateTime(tag, QTime(14, 30, 1, 100)) << true;
        QTest::newRow("second after") << QDateTime(tag, QTime(14, 30, 0, 400))
                                      << QDateTime(tag, QTime(14, 30, 1, 400)) << false;
        QTest::newRow("second before") << QDateTime(tag, QTime(14, 29, 58, 400))
                                       << QDateTime(tag, QTime(14, 29, 59, 400)) << false;
        QTest::newRow("two ticks in one second, the second one")
            << QDateTime(tag, QTime(14, 30, 0, 100)) << QDateTime(tag, QTime(14, 30, 0, 900))
            << false;
    }
    void timeCondition() {
        QFETCH(QDateTime, vorher);
        QFETCH(QDateTime, jetzt);
        QFETCH(bool, ok);
        TAuftragData d;
        d.BedingungUhrZeit = true;
        d.Uhrzeit = QTime(14, 30, 0);
        bool gezählt = false;
        QCOMPARE(TAuftragsPruefung::ZeitpunktOK(d, vorher, jetzt, gezählt), ok);
        // Expected to be set in every row.
        QVERIFY(gezählt);
    }

    // A time-only order fires on the late tick that steps over its second, then switches itself
    // off: box cleared, timer stopped, count zero, and a further tick writes nothing.
    void timeOnlyOrderFiresOnceAtItsSecond() {
        TPruefstand p;
        TAuftragData d;
        d.BedingungUhrZeit = true;
        d.Uhrzeit = QTime(14, 30, 0);
        d.BezSendenA = QStringLiteral("Soll Heizkreis");
        d.SollwertSendenA = QStringLiteral("21");
        p.s.anfuegen(d);
        p.s.aktivieren(0);
        p.tick(); // 14:29:59
        QVERIFY(p.schreiber.schreibvorgänge.isEmpty());
        QCOMPARE(p.s.auftrag(0).statusAnzeige, QStringLiteral("Prüfung"));
        p.tick(0, 2); // late tick at 14:30:01
        QCOMPARE(p.schreiber.schreibvorgänge.size(), 1);
        QCOMPARE(p.schreiber.schreibvorgänge.first(), qMakePair(QStringLiteral("SOLL_HK"), 21.0));
        QCOMPARE(p.s.auftrag(0).statusAnzeige, QStringLiteral("gesendet"));
        QCOMPARE(p.s.titel(0), QStringLiteral("Auftrag Nr. 1 (ausgeführt)"));
        QVERIFY(!p.s.auftrag(0).haken);
        QVERIFY(!p.s.auftrag(0).Timer->isActive());
        QCOMPARE(p.s.AnzAktiveAufträge(), 0);
        p.tick();
        QCOMPARE(p.schreiber.schreibvorgänge.size(), 1);
    }

    void dateOnlyOrderFiresAtFirstTickOfThatDay() {
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        // With no quantity named, only the date decides.
        d.BezA.clear();
        d.BedingungDatum = true;
        d.Datum = kT0.date().addDays(1);
        p.s.anfuegen(d);
        p.s.aktivieren(0);
        p.tick();
        QVERIFY(p.schreiber.schreibvorgänge.isEmpty());
        // A running order takes no change; switched off, changed and on again it does.
        d.Datum = kT0.date();
        // setDaten reports refusal by returning false; the order still waits for tomorrow.
        QVERIFY(!p.s.setDaten(0, d));
        p.s.deaktivieren(0);
        QVERIFY(p.s.setDaten(0, d));
        // An empty list from aktivieren means the order was switched on without faults.
        QVERIFY(p.s.aktivieren(0).isEmpty());
        p.tick();
        QCOMPARE(p.schreiber.schreibvorgänge.size(), 1);
    }

    void orderWithoutConditionNeverFires() {
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        // The placeholder counts as no quantity, and without a date or time this order has no
        // condition at all.
        d.BezA = QStringLiteral("Bitte auswählen...");
        p.s.anfuegen(d);
        p.s.aktivieren(0);
        for (int k = 0; k < 5; ++k)
            p.tick();
        QVERIFY(p.schreiber.schreibvorgänge.isEmpty());
        QCOMPARE(p.s.auftrag(0).statusAnzeige, QStringLiteral("Prüfung"));
        // Five one-second ticks from 14:29:58: the status time follows the latest check, although
        // nothing fires.
        QCOMPARE(p.s.auftrag(0).statusUhrzeit, QStringLiteral("14:30:03"));
        QCOMPARE(p.s.AnzAktiveAufträge(), 1);
    }

    // The Vorlauf value comes from read row 1, as a poll would deliver it; an empty value, as
    // before the first poll, must not fire.
    void valueConditionFollowsTheRow_data() {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<bool>("feuert");
        QTest::newRow("50,5 fires") << "50,5" << true;
        QTest::newRow("50 does not") << "50" << false;
        QTest::newRow("0,0 does not") << "0,0" << false;
        QTest::newRow("before the first poll (empty) does not") << "" << false;
    }
    void valueConditionFollowsTheRow() {
        QFETCH(QString, wert);
        QFETCH(bool, feuert);
        TPruefstand p;
        p.s.anfuegen(vorlaufÜber50());
        p.s.aktivieren(0);
        p.s.zeileGelesen(1, 1, wert);
        p.tick();
        QCOMPARE(p.schreiber.schreibvorgänge.size(), feuert ? 1 : 0);
    }

    void quantityNoLongerListedIsFalse() {
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        d.VergleichA = QStringLiteral("<");
        // A name that is in neither row list has no value, so even "<" does not hold.
        d.BezA = QStringLiteral("Vorlauf alt");
        p.s.anfuegen(d);
        p.s.aktivieren(0);
        p.tick();
        QVERIFY(p.schreiber.schreibvorgänge.isEmpty());
    }

    // Vorlauf 55,0 meets its condition, but Rücklauf keeps 36,0 from the fixture, so nothing fires
    // until row 2 reads 29,5.
    void bothQuantitiesMustHold() {
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        d.BezB = QStringLiteral("Rücklauf");
        d.VergleichB = QStringLiteral("<");
        d.WertB = QStringLiteral("30");
        p.s.anfuegen(d);
        p.s.aktivieren(0);
        p.s.zeileGelesen(1, 1, QStringLiteral("55,0"));
        p.tick(); // Rücklauf 36,0 is not < 30
        QVERIFY(p.schreiber.schreibvorgänge.isEmpty());
        p.s.zeileGelesen(1, 2, QStringLiteral("29,5"));
        p.tick();
        QCOMPARE(p.schreiber.schreibvorgänge.size(), 1);
    }

    // Compared and sent in the register's own resolution; what cannot be sent keeps the
    // order from being switched on and says why.
    void setpointRules_data() {
        // The wanted setpoint is compared with the register's current value in its own resolution:
        // 21 against 21,0 is equal and nothing is written, while 21,5 against 21,4 differs; an
        // unreadable current value is written anyway.
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("sollwert");
        QTest::addColumn<QString>("istWert");
        QTest::addColumn<QList<double>>("gesendet");
        QTest::addColumn<QString>("bericht");
        const QString hk = QStringLiteral("Soll Heizkreis"), ww = QStringLiteral("Soll Warmwasser");
        QTest::newRow("21 sent when the register holds 20")
            << hk << "21"
            << "20" << QList<double>{21} << "Soll Heizkreis: 21 gesendet";
        QTest::newRow("21 not sent when it holds 21,0")
            << hk << "21"
            << "21,0" << QList<double>{} << "Soll Heizkreis: 21 war schon eingestellt";
        QTest::newRow("21,5 sent to a tenths register")
            << hk << "21,5"
            << "20" << QList<double>{21.5} << "Soll Heizkreis: 21,5 gesendet";
        QTest::newRow("21,5 differs from 21,4")
            << hk << "21,5"
            << "21,4" << QList<double>{21.5} << "Soll Heizkreis: 21,5 gesendet";
        QTest::newRow("actual value unreadable: sent")
            << hk << "21"
            << "" << QList<double>{21} << "Soll Heizkreis: 21 gesendet";
    }
    void setpointRules() {
        QFETCH(QString, zeile);
        QFETCH(QString, sollwert);
        QFETCH(QString, istWert);
        QFETCH(QList<double>, gesendet);
        QFETCH(QString, bericht);
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        d.BezSendenA = zeile;
        d.SollwertSendenA = sollwert;
        p.s.anfuegen(d);
        // Write row 1 holds Soll Heizkreis's current value; Vorlauf at 60 makes the order fire on
        // the first tick.
        p.s.zeileGelesen(2, 1, istWert);
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        QVERIFY(p.s.aktivieren(0).isEmpty());
        p.tick();
        QList<double> werte;
        for (const auto& w : p.schreiber.schreibvorgänge)
            werte << w.second;
        QCOMPARE(werte, gesendet);
        // Expected in every row, also where nothing had to be written because the register already
        // held the value.
        QCOMPARE(p.s.auftrag(0).statusAnzeige, QStringLiteral("gesendet"));
        QCOMPARE(p.s.auftrag(0).sendeBericht, bericht);
    }

    // "gesendet" only for what was sent: a setpoint that cannot go, a threshold that is no
    // number and a moment that has passed keep the order off, with the reason.
    void whatCannotRunIsRefusedOnActivation_data() {
        // feld selects what is spoiled: the heating setpoint, the hot-water setpoint, the target
        // register, the threshold, or a date and time already past.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("grund");
        QTest::newRow("decimals finer than the register")
            << "soll"
            << "21,55"
            << "Soll Heizkreis: 21,55 hat mehr als 1 Nachkommastelle(n)";
        QTest::newRow("decimal to a whole-number register")
            << "sollWW"
            << "48,5"
            << "Soll Warmwasser: 48,5 hat Nachkommastellen";
        QTest::newRow("text as setpoint") << "soll"
                                          << "abc"
                                          << "„abc“ ist keine Zahl";
        QTest::newRow("empty setpoint") << "soll"
                                        << ""
                                        << "kein Sollwert eingetragen";
        QTest::newRow("register missing") << "register"
                                          << "Soll alt"
                                          << "„Soll alt“ gibt es";
        QTest::newRow("threshold in words") << "schwelle"
                                            << "zehn"
                                            << "„zehn“ ist keine Zahl";
        QTest::newRow("threshold with a unit") << "schwelle"
                                               << "10 °C"
                                               << "keine Zahl";
        QTest::newRow("threshold empty") << "schwelle"
                                         << ""
                                         << "keine Zahl";
        QTest::newRow("yesterday 00:00:05") << "gestern"
                                            << ""
                                            << "Datum und Uhrzeit sind vorbei";
        QTest::newRow("today, a second ago") << "heute"
                                             << ""
                                             << "Datum und Uhrzeit sind vorbei";
    }
    void whatCannotRunIsRefusedOnActivation() {
        QFETCH(QString, feld);
        QFETCH(QString, text);
        QFETCH(QString, grund);
        TPruefstand p;
        // With Vorlauf at 60, the value condition would hold, so only the spoiled field keeps the
        // order from firing.
        TAuftragData d = vorlaufÜber50();
        if (feld == QLatin1String("soll"))
            d.SollwertSendenA = text;
        else if (feld == QLatin1String("sollWW")) {
            d.BezSendenA = QStringLiteral("Soll Warmwasser");
            d.SollwertSendenA = text;
        } else if (feld == QLatin1String("register"))
            d.BezSendenA = text;
        else if (feld == QLatin1String("schwelle"))
            d.WertA = text;
        else {
            d.BedingungDatum = d.BedingungUhrZeit = true;
            d.Datum = feld == QLatin1String("gestern") ? kT0.date().addDays(-1) : kT0.date();
            // Yesterday at 00:00:05, or today one second before kT0 (14:29:57); both lie before
            // the clock.
            d.Uhrzeit = feld == QLatin1String("gestern") ? QTime(0, 0, 5) : kT0.time().addSecs(-1);
        }
        p.s.anfuegen(d);
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        const QStringList mängel = p.s.aktivieren(0);
        // Exactly one fault, with the reason in both the returned list and the order's report; the
        // order stays off and three ticks write nothing.
        QCOMPARE(mängel.size(), 1);
        QVERIFY2(mängel.first().contains(grund), qPrintable(mängel.first()));
        QVERIFY(!p.s.auftrag(0).haken);
        QCOMPARE(p.s.auftrag(0).statusAnzeige, QStringLiteral("nicht aktiviert"));
        QVERIFY(p.s.auftrag(0).sendeBericht.contains(grund));
        QCOMPARE(p.s.AnzAktiveAufträge(), 0);
        for (int k = 0; k < 3; ++k)
            p.tick();
        QVERIFY(p.schreiber.schreibvorgänge.isEmpty());
    }

    // An order waiting for a day that passes while it is on says so instead of "Prüfung".
    void orderWhoseMomentPassesSaysItCanNoLongerFire() {
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        d.BezA.clear();
        d.BedingungDatum = d.BedingungUhrZeit = true;
        d.Datum = kT0.date();
        d.Uhrzeit = QTime(23, 59, 59);
        p.s.anfuegen(d);
        QVERIFY(p.s.aktivieren(0).isEmpty());
        // Set directly, jumping past the whole of 23:59:59 instead of ticking through it; tick(0,
        // 0) then evaluates without moving the clock.
        p.jetzt = QDateTime(kT0.date().addDays(1), QTime(0, 0, 2));
        p.tick(0, 0);
        QCOMPARE(p.s.auftrag(0).statusAnzeige, QStringLiteral("abgelaufen"));
        QVERIFY(p.s.auftrag(0).sendeBericht.contains(QStringLiteral("kann nicht mehr auslösen")));
        QCOMPARE(p.s.auftrag(0).farbe, TAuftrag::TFarbe::Fehler);
        QVERIFY(p.schreiber.schreibvorgänge.isEmpty());
    }

    // The operator edits an active order (as a half-typed "2" of "25" would): the firing
    // sends what the order was activated with, and the status names it.
    void activeOrderSendsItsActivationValues_data() {
        // Both orders of events must yield the same sends.
        QTest::addColumn<bool>("feuertVorDerÄnderung");
        QTest::newRow("edit, then fire") << false;
        QTest::newRow("fire, then edit the repetition") << true;
    }
    // The setDaten and setAlarmSchalter calls made while the order is active both return false;
    // the writes total two in both rows: the first firing, then the repetition call, while the
    // tick sixty seconds later writes nothing more.
    void activeOrderSendsItsActivationValues() {
        QFETCH(bool, feuertVorDerÄnderung);
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        d.SollwertSendenA = QStringLiteral("21,5");
        d.SendeWiederholung = QStringLiteral("jede Minute");
        d.SendeWiederholungAnzahl = QStringLiteral("1");
        p.s.anfuegen(d);
        // Alarm switches off before activation; the refused attempt to turn them on later is why
        // no SMS appears.
        p.s.setAlarmSchalter(0, false, false, false);
        QVERIFY(p.s.aktivieren(0).isEmpty());
        TAuftragData halb = d;
        halb.SollwertSendenA = QStringLiteral("2");
        if (feuertVorDerÄnderung) {
            p.s.zeileGelesen(1, 1, QStringLiteral("60"));
            p.tick();
        }
        QVERIFY(!p.s.setDaten(0, halb));
        QVERIFY(!p.s.setAlarmSchalter(0, true, true, true));
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        if (!feuertVorDerÄnderung)
            p.tick();
        p.tick(0, 60);
        p.s.TimerSendeWiederholungTimer(0);
        QCOMPARE(p.schreiber.schreibvorgänge,
                 (QList<QPair<QString, double>>{{"SOLL_HK", 21.5}, {"SOLL_HK", 21.5}}));
        QCOMPARE(p.s.auftrag(0).daten.SollwertSendenA, QStringLiteral("21,5"));
        QCOMPARE(p.s.auftrag(0).sendeBericht, QStringLiteral("Soll Heizkreis: 21,5 gesendet"));
        QVERIFY(p.sms.isEmpty());
    }

    // The write rows are looked up by name and written A then B, with one 100 ms pause between
    // them through the wait hook.
    void setpointFoundByNameWithAPauseBetweenTheTwo() {
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        d.BezSendenA = QStringLiteral("Soll Warmwasser");
        d.SollwertSendenA = QStringLiteral("50");
        d.BezSendenB = QStringLiteral("Soll Heizkreis");
        d.SollwertSendenB = QStringLiteral("19");
        p.s.anfuegen(d);
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        p.s.aktivieren(0);
        p.tick();
        QCOMPARE(p.schreiber.schreibvorgänge,
                 (QList<QPair<QString, double>>{{"SOLL_WW", 50}, {"SOLL_HK", 19}}));
        QCOMPARE(p.gewartet, QList<int>{100});
    }

    // Checked once more at firing time: a control file reloaded after the activation may
    // lack the register, and the device may refuse. Nothing sent is never "gesendet".
    void missingRegisterOrFailedWriteIsNoSuccess_data() {
        // Each case shows failure as status, report, error colour and a "nicht ausgeführt" title.
        QTest::addColumn<bool>("geräteFehler");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("bericht");
        QTest::newRow("register gone after a reload")
            << false << "Register fehlt"
            << "„Soll Heizkreis“ fehlt in der Steuerdatei";
        QTest::newRow("device refuses") << true << "Sendefehler"
                                        << "Soll Heizkreis: 21 nicht gesendet";
    }
    void missingRegisterOrFailedWriteIsNoSuccess() {
        QFETCH(bool, geräteFehler);
        QFETCH(QString, status);
        QFETCH(QString, bericht);
        TPruefstand p;
        if (geräteFehler)
            p.schreiber.fehlschlag << QStringLiteral("SOLL_HK");
        p.s.anfuegen(vorlaufÜber50());
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        QVERIFY(p.s.aktivieren(0).isEmpty());
        if (!geräteFehler)
            p.s.setZeilen(p.s.leseZeilen(), {{"Soll Warmwasser", "48", "SOLL_WW", "°C", ""}});
        p.tick();
        QCOMPARE(p.s.auftrag(0).statusAnzeige, status);
        QVERIFY2(p.s.auftrag(0).sendeBericht.startsWith(bericht),
                 qPrintable(p.s.auftrag(0).sendeBericht));
        QCOMPARE(p.s.auftrag(0).farbe, TAuftrag::TFarbe::Fehler);
        QCOMPARE(p.s.titel(0), QStringLiteral("Auftrag Nr. 1 (nicht ausgeführt)"));
    }

    // A count of 2 means two repetitions after the first firing, three writes in all; the order
    // counts as active until the last one.
    void repetitionEveryTenMinutesTwice() {
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        d.SendeWiederholung = QStringLiteral("alle 10 Min.");
        d.SendeWiederholungAnzahl = QStringLiteral("2");
        p.s.anfuegen(d);
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        p.s.aktivieren(0);
        p.tick();
        const TAuftrag& a = p.s.auftrag(0);
        QCOMPARE(p.schreiber.schreibvorgänge.size(), 1);
        // Ten minutes is 600 000 ms; the check timer stops while the repetition timer takes over.
        QCOMPARE(a.TimerSendeWiederholung->interval(), 600000);
        QVERIFY(a.TimerSendeWiederholung->isActive());
        QVERIFY(!a.Timer->isActive());
        QCOMPARE(a.wiederholungsText, QStringLiteral("(1 mal)"));
        QCOMPARE(a.statusAnzeige, QStringLiteral("sent"));
        QCOMPARE(p.s.AnzAktiveAufträge(), 1);

        p.jetzt = p.jetzt.addSecs(600);
        p.s.TimerSendeWiederholungTimer(0);
        QCOMPARE(p.schreiber.schreibvorgänge.size(), 2);
        QCOMPARE(a.wiederholungsText, QStringLiteral("(2 mal)"));
        // 14:29:59 plus 600 s, the time of this repetition.
        QCOMPARE(a.statusUhrzeit, QStringLiteral("14:39:59"));
        QCOMPARE(p.s.titel(0), QStringLiteral("Auftrag Nr. 1 (aktiviert)"));

        p.jetzt = p.jetzt.addSecs(600);
        p.s.TimerSendeWiederholungTimer(0);
        QCOMPARE(p.schreiber.schreibvorgänge.size(), 3);
        QCOMPARE(a.wiederholungsText, QStringLiteral("(3 mal)"));
        QCOMPARE(a.statusAnzeige, QStringLiteral("gesendet"));
        QCOMPARE(p.s.titel(0), QStringLiteral("Auftrag Nr. 1 (ausgeführt)"));
        QVERIFY(!a.TimerSendeWiederholung->isActive());
        QCOMPARE(p.s.AnzAktiveAufträge(), 0);
    }

    // Unknown text gives 0, the same as "keine Wiederholung"; 20 minutes gives 20 × 60 000 = 1 200
    // 000 ms.
    void repetitionIntervals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ms");
        QTest::newRow("none") << "keine Wiederholung" << 0;
        QTest::newRow("minute") << "jede Minute" << 60000;
        QTest::newRow("20") << "alle 20 Min." << 1200000;
        QTest::newRow("60") << "alle 60 Min." << 3600000;
        QTest::newRow("unknown text") << "alle 5 Min." << 0;
    }
    void repetitionIntervals() {
        QFETCH(QString, text);
        QFETCH(int, ms);
        QCOMPARE(TAuftragsPruefung::wiederholungsIntervallMs(text), ms);
    }

    void alarmRaisesFileAndSmsAndKeepsTheSwitch() {
        TPruefstand p;
        TAuftragData d = vorlaufÜber50();
        d.Auftragsname = QStringLiteral("Puffer heiß");
        d.SMStext = QStringLiteral("Bitte prüfen");
        // An empty order first, so the alarm order sits at index 1: the alarm list holds 1, the
        // file name uses order number 2.
        p.s.anfuegen(TAuftragData{});
        p.s.anfuegen(d);
        p.s.setAlarmSchalter(1, true, true, true);
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        // Only the second order is active, so the count starts at 1.
        p.s.aktivieren(1);
        QCOMPARE(p.s.AnzAktiveAufträge(), 1);
        p.tick(1);
        QCOMPARE(p.alarm.AlarmNummern(), QList<int>{1});
        QVERIFY(p.alarm.AlarmSound());
        const QString datei = p.ordner.filePath(QStringLiteral("01-Pumpe, Alarm-2.ind"));
        QVERIFY(QFile::exists(datei));
        // The value that raised the alarm, not the threshold.
        QCOMPARE(p.sms, QStringList{QStringLiteral("Alarm-Meldung (Velmor Programm):\r\nAuftrag: "
                                                   "Puffer heiß\r\nVorlauf = 60 °C (Bedingung: > "
                                                   "50)\r\nBitte prüfen")});
        // Executed, but the raised alarm keeps the switch on; the count is already down.
        QVERIFY(p.s.auftrag(1).haken);
        QCOMPARE(p.s.titel(1), QStringLiteral("Auftrag Nr. 2 (ausgeführt)"));
        QCOMPARE(p.s.AnzAktiveAufträge(), 0);
        // While the alarm is raised, deletion is refused with a reason.
        QVERIFY(!p.s.löschenVerweigert(1).isEmpty());
        // Switching off clears the alarm number and deletes the indicator file, while the count,
        // already zero, stays zero.
        p.s.deaktivieren(1);
        QCOMPARE(p.s.AnzAktiveAufträge(), 0);
        QVERIFY(p.alarm.AlarmNummern().isEmpty());
        QVERIFY(!QFile::exists(datei));
    }

    // A separate controller with an alarm folder that does not exist; it borrows clock, writer and
    // rows from the fixture.
    void missingIndicatorFileDoesNotStopSmsOrRepetition() {
        TPruefstand p;
        TAlarmZustand alarm(p.ordner.filePath(QStringLiteral("fehlt/nicht/da")),
                            [] { return QString(); });
        TAuftragsSteuerung s(&alarm);
        s.setUhr([&] { return p.jetzt; });
        s.setSchreiber(&p.schreiber);
        QStringList sms;
        s.setSmsSenden([&](const QString& t) { sms << t; });
        s.setZeilen(p.s.leseZeilen(), p.s.schreibZeilen());
        QSignalSpy hinweis(&s, &TAuftragsSteuerung::hinweis);
        TAuftragData d = vorlaufÜber50();
        d.SendeWiederholung = QStringLiteral("jede Minute");
        d.SendeWiederholungAnzahl = QStringLiteral("1");
        s.anfuegen(d);
        s.setAlarmSchalter(0, true, false, true);
        s.zeileGelesen(1, 1, QStringLiteral("60"));
        s.aktivieren(0);
        s.TimerAuftragTimer(0);
        // The failed indicator file gives one hint, yet the SMS goes out and the repetition timer
        // still runs.
        QCOMPARE(hinweis.count(), 1);
        QCOMPARE(sms.size(), 1);
        QVERIFY(s.auftrag(0).TimerSendeWiederholung->isActive());
    }

    // anzahlGeaendert carries the new count as its first argument; the menu text shows the count
    // only when it is above zero.
    void countThroughActivateExecuteDeleteAndLoad() {
        TPruefstand p;
        QSignalSpy anzahl(&p.s, &TAuftragsSteuerung::anzahlGeaendert);
        for (int k = 0; k < 3; ++k)
            p.s.anfuegen(vorlaufÜber50());
        p.s.aktivieren(0);
        p.s.aktivieren(1);
        p.s.aktivieren(2);
        QCOMPARE(p.s.AnzAktiveAufträge(), 3);
        QCOMPARE(TAuftragsSteuerung::menueText(3), QStringLiteral("&Aufträge (3)      "));
        // Order 1 of the three (index 1), while active.
        p.s.AuftragLöschen(1); // deleting an active order
        QCOMPARE(p.s.AnzAktiveAufträge(), 2);
        QCOMPARE(anzahl.last().first().toInt(), 2);
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        p.tick(0); // order 1 executes
        QCOMPARE(p.s.AnzAktiveAufträge(), 1);
        p.s.deaktivieren(0); // switching an executed order off does not count twice
        QCOMPARE(p.s.AnzAktiveAufträge(), 1);
        // Loading replaces every order, leaves two inactive ones and reports a count of zero.
        p.s.ersetzeAlle({TAuftragData{}, TAuftragData{}}); // loading
        QCOMPARE(p.s.AnzAktiveAufträge(), 0);
        QCOMPARE(anzahl.last().first().toInt(), 0);
        QCOMPARE(TAuftragsSteuerung::menueText(0), QStringLiteral("&Aufträge     "));
        QCOMPARE(p.s.anzahl(), 2);
    }

    // The only order is not removed but switched off and reset: name, target and date take
    // defaults, the date from the clock, while the comparison keeps its old value.
    void deletingTheOnlyActiveOrderSwitchesItOffAndResetsIt() {
        TPruefstand p;
        p.s.anfuegen(vorlaufÜber50());
        p.s.aktivieren(0);
        p.s.AuftragLöschen(0);
        QCOMPARE(p.s.anzahl(), 1);
        QCOMPARE(p.s.AnzAktiveAufträge(), 0);
        QVERIFY(!p.s.auftrag(0).Timer->isActive());
        QCOMPARE(p.s.titel(0), QStringLiteral("Auftrag Nr. 1 (deaktiviert)"));
        QCOMPARE(p.s.auftrag(0).daten.Auftragsname, QStringLiteral("Auftragsname"));
        QCOMPARE(p.s.auftrag(0).daten.BezSendenA, QStringLiteral("Bitte auswählen..."));
        QCOMPARE(p.s.auftrag(0).daten.Datum, kT0.date());
        QCOMPARE(p.s.auftrag(0).daten.VergleichA, QStringLiteral(">")); // left as it was
    }

    // The alarm order at index 2 moves to index 1 when index 0 is deleted, and its alarm number
    // follows; loading then clears every alarm and leaves no file in the folder.
    void deletingLowersLaterAlarmNumbersAndLoadingClearsAlarms() {
        TPruefstand p;
        for (int k = 0; k < 3; ++k)
            p.s.anfuegen(vorlaufÜber50());
        p.s.setAlarmSchalter(2, true, false, false);
        p.s.zeileGelesen(1, 1, QStringLiteral("60"));
        p.s.aktivieren(2);
        p.tick(2);
        QCOMPARE(p.alarm.AlarmNummern(), QList<int>{2});
        p.s.AuftragLöschen(0);
        QCOMPARE(p.alarm.AlarmNummern(), QList<int>{1});
        QVERIFY(p.s.auftrag(1).haken);
        p.s.ersetzeAlle({TAuftragData{}});
        QVERIFY(p.alarm.AlarmNummern().isEmpty());
        QVERIFY(QDir(p.ordner.path()).entryList(QDir::Files).isEmpty());
    }
};

// No widget is shown, so a QCoreApplication from QTEST_GUILESS_MAIN suffices.
QTEST_GUILESS_MAIN(TestAuftragsAuswertung)
#include "tst_auftragsauswertung.moc"

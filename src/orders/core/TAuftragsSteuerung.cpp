/*
 * Keeps the list of conditional orders and drives each one from Inaktiv through Pruefung and
 * Wiederholung to Ausgefuehrt. Each order owns a one-second check timer and a repetition timer.
 * aktivieren first checks the order's settings, then starts the check timer. On each tick
 * TimerAuftragTimer tests date, time and both quantities against the read rows; when all hold,
 * feuern stops the check timer, sends the two setpoints through the writer, may raise an alarm and
 * send an SMS, and may start the repetitions. The lauf counter changes on every switching, so a
 * send that returns after the operator changed the order drops its results.
 */
#include "orders/core/TAuftragsSteuerung.h"

#include "alarm/core/TAlarmZustand.h"
#include "modbus/core/SollwertRaster.h"
#include "modbus/core/TStellgroessenSchreiber.h"

#include <QThread>

using TStand = TAuftrag::TStand;
using TFarbe = TAuftrag::TFarbe;

namespace {
// Status stamps are day.month.year and hour:minute:second with leading zeros.
const QString kStatusDatumFormat = QStringLiteral("dd.MM.yyyy");
const QString kStatusZeitFormat = QStringLiteral("hh:mm:ss");
// Values fehlerStatus can take: kSendeFehler replaces any earlier status, while the other two are
// only set while no status is set yet (see stellgrössenSenden).
const QString kSendeFehler = QStringLiteral("Sendefehler");
const QString kRegisterFehlt = QStringLiteral("Register fehlt");
const QString kAbgelehnt = QStringLiteral("nicht gesendet");
const QString kAbgelaufen = QStringLiteral("abgelaufen");
const QString kNichtAktiviert = QStringLiteral("nicht aktiviert");
// Used both when activation is refused and on each tick of a running order whose date has passed.
const QString kVorbeiText = QStringLiteral("Datum und Uhrzeit sind vorbei: der Auftrag kann nicht "
                                           "mehr auslösen.");
} // namespace

// The clock and the wait default to the real time and a blocking sleep, and setUhr and setWarte
// replace them. The alarm state, the writer and the SMS sender may be null, and each of their uses
// here checks for that first.
TAuftragsSteuerung::TAuftragsSteuerung(TAlarmZustand* alarm, QObject* parent)
    : QObject(parent), m_alarm(alarm), m_uhr([] { return QDateTime::currentDateTime(); }),
      m_warte([](int ms) { QThread::msleep(ulong(ms)); }) {}

TAuftragsSteuerung::~TAuftragsSteuerung() = default;

void TAuftragsSteuerung::setZeilen(QList<TAuftragsZeile> lese, QList<TAuftragsZeile> schreib) {
    m_lese = std::move(lese);
    m_schreib = std::move(schreib);
}

// Only the text of the row changes. A row number outside 1..size is dropped. Any tabelle other
// than 1 addresses the read-write rows.
void TAuftragsSteuerung::zeileGelesen(int tabelle, int zeilenNr, const QString& text) {
    QList<TAuftragsZeile>& z = tabelle == 1 ? m_lese : m_schreib;
    if (zeilenNr >= 1 && zeilenNr <= z.size())
        z[zeilenNr - 1].wert = text;
}

// Linear search by identity. -1 means the order is no longer in the list; the timer lambdas and
// melde then do nothing.
int TAuftragsSteuerung::indexVon(const TAuftrag* a) const {
    for (std::size_t i = 0; i < m_auftraege.size(); ++i)
        if (m_auftraege[i].get() == a)
            return int(i);
    return -1;
}

// The timer lambdas capture the order's pointer, not its index, so after earlier orders are erased
// they still reach this order or, once it is gone, none. The timers belong to the order and are
// destroyed with it. The check timer is only configured here; the new order starts Inaktiv.
int TAuftragsSteuerung::anfuegen(const TAuftragData& d) {
    auto a = std::make_unique<TAuftrag>();
    a->daten = d;
    TAuftrag* p = a.get();
    a->Timer = std::make_unique<QTimer>();
    a->Timer->setInterval(kPruefIntervallMs);
    connect(a->Timer.get(), &QTimer::timeout, this, [this, p] {
        const int i = indexVon(p);
        if (i >= 0)
            TimerAuftragTimer(i);
    });
    a->TimerSendeWiederholung = std::make_unique<QTimer>();
    connect(a->TimerSendeWiederholung.get(), &QTimer::timeout, this, [this, p] {
        const int i = indexVon(p);
        if (i >= 0)
            TimerSendeWiederholungTimer(i);
    });
    m_auftraege.push_back(std::move(a));
    emit listeGeaendert();
    return anzahl() - 1;
}

bool TAuftragsSteuerung::läuft(int i) const {
    const TStand s = m_auftraege.at(std::size_t(i))->stand;
    return s == TStand::Pruefung || s == TStand::Wiederholung;
}

bool TAuftragsSteuerung::setDaten(int i, const TAuftragData& d) {
    // A half-typed value must never reach the device: the running order keeps its values.
    if (läuft(i))
        return false;
    m_auftraege.at(std::size_t(i))->daten = d;
    return true;
}

// The same rule as setDaten applies: the alarm switches of a waiting or repeating order stay as
// they are. The third parameter sets chBoxAlarmEmail.
bool TAuftragsSteuerung::setAlarmSchalter(int i, bool alarm, bool sound, bool sms) {
    if (läuft(i))
        return false;
    TAuftrag& a = *m_auftraege.at(std::size_t(i));
    a.chBoxAlarm = alarm;
    a.chBoxAlarmSound = sound;
    a.chBoxAlarmEmail = sms;
    return true;
}

const TAuftragsZeile* TAuftragsSteuerung::schreibZeile(const QString& bez) const {
    // By name: after a control-file reload a position may name another row.
    for (const TAuftragsZeile& z : m_schreib)
        if (z.bez == bez)
            return &z;
    return nullptr;
}

// With no writer, or a divisor of zero or less, the result is 1, so callers never get a
// non-positive divisor.
int TAuftragsSteuerung::teilerVon(const TAuftragsZeile& z) const {
    const int t = m_schreiber ? m_schreiber->teiler(z.kennung) : 1;
    return t > 0 ? t : 1;
}

// Milliseconds are dropped on both sides. Example: date condition on, Datum today, time 08:00:00.
// At 08:00:00.700, 08:00:00 < 08:00:00 is false, so the date is not past yet; at 08:00:01 it is.
// With a date but no time condition, only an earlier day counts as past.
bool TAuftragsSteuerung::vorbei(const TAuftragData& d, const QDateTime& jetzt) const {
    if (!d.BedingungDatum)
        return false; // the time alone comes again tomorrow
    if (d.Datum < jetzt.date())
        return true;
    if (d.Datum > jetzt.date() || !d.BedingungUhrZeit)
        return false;
    const QTime z(d.Uhrzeit.hour(), d.Uhrzeit.minute(), d.Uhrzeit.second());
    const QTime n = jetzt.time();
    return z < QTime(n.hour(), n.minute(), n.second());
}

// Collects the reasons order i could never fire or send. For each chosen condition quantity these
// are a missing comparison or a threshold that is not a number. For each chosen send register they
// are a missing row or a setpoint the row's step rejects. A date already past is added too. Names
// that are not chosen are skipped.
QStringList TAuftragsSteuerung::aktivierungsMängel(int i) const {
    const TAuftragData& d = auftrag(i).daten;
    QStringList m;
    const auto schwelle = [&](const QString& bez, const QString& vg, const QString& wert) {
        if (!Velmor::bezGewählt(bez))
            return;
        if (!Velmor::kVergleiche.contains(vg))
            m << QStringLiteral("%1: kein Vergleich gewählt, die Bedingung gilt nie.").arg(bez);
        // The threshold is trimmed and cut to 40 characters for the message.
        if (!TAuftragsPruefung::zahl(wert))
            m << QStringLiteral("%1: die Schwelle „%2“ ist keine Zahl, die Bedingung gilt nie.")
                     .arg(bez, wert.trimmed().left(40));
    };
    schwelle(d.BezA, d.VergleichA, d.WertA);
    schwelle(d.BezB, d.VergleichB, d.WertB);
    const auto sollwert = [&](const QString& bez, const QString& soll) {
        if (!Velmor::bezGewählt(bez))
            return;
        const TAuftragsZeile* z = schreibZeile(bez);
        if (!z) {
            m << QStringLiteral("Das Register „%1“ gibt es in der geladenen Steuerdatei nicht.")
                     .arg(bez);
            return;
        }
        // An empty reason from ablehnung lets the setpoint pass.
        const QString grund = SollwertRaster::ablehnung(soll, teilerVon(*z));
        if (!grund.isEmpty())
            m << QStringLiteral("%1: %2, es würde nichts gesendet.").arg(bez, grund);
    };
    sollwert(d.BezSendenA, d.SollwertSendenA);
    sollwert(d.BezSendenB, d.SollwertSendenB);
    if (vorbei(d, m_uhr()))
        m << kVorbeiText;
    return m;
}

// Only a raised alarm blocks deletion; without an alarm state no order is refused.
QString TAuftragsSteuerung::löschenVerweigert(int i) const {
    if (m_alarm && m_alarm->erhoben(i))
        return QStringLiteral("Dieser Auftrag löst noch eine aktive Alarmmeldung aus.\r\nVor dem "
                              "Löschen des Auftrags muss dieser deaktiviert werden.");
    return {};
}

void TAuftragsSteuerung::stoppeTimer(TAuftrag& a) {
    a.Timer->stop();
    a.TimerSendeWiederholung->stop();
}

// An index out of range, or an order whose alarm is still raised, is ignored without any message.
void TAuftragsSteuerung::AuftragLöschen(int i) {
    if (i < 0 || i >= anzahl() || !löschenVerweigert(i).isEmpty())
        return;
    TAuftrag& a = *m_auftraege[std::size_t(i)];
    // The last order is never erased. It is switched off if needed and reset to the starting
    // order. Only its two comparisons and its time and date switches are kept, and its date and
    // time are set to now.
    if (anzahl() == 1) {
        // The screen keeps one order: switched off first, then reset.
        if (a.haken || a.stand != TStand::Inaktiv)
            deaktivieren(i);
        stoppeTimer(a);
        TAuftragData d = Velmor::anfangsAuftrag();
        d.VergleichA = a.daten.VergleichA;
        d.VergleichB = a.daten.VergleichB;
        d.BedingungUhrZeit = a.daten.BedingungUhrZeit;
        d.BedingungDatum = a.daten.BedingungDatum;
        const QDateTime jetzt = m_uhr();
        d.Datum = jetzt.date();
        d.Uhrzeit = jetzt.time();
        a.daten = d;
        a.stand = TStand::Inaktiv;
        a.statusAnzeige = QStringLiteral("deaktiviert");
        a.statusDatum = QStringLiteral("Datum");
        a.statusUhrzeit = QStringLiteral("Uhrzeit");
        a.farbe = TFarbe::Inaktiv;
        a.wiederholungSichtbar = false;
        a.sendeBericht.clear();
        emit listeGeaendert();
        meldeAnzahl();
        return;
    }
    stoppeTimer(a);
    // Erasing destroys the order and its timers, and every later order moves down one index. The
    // alarm state is then told which index was removed.
    m_auftraege.erase(m_auftraege.begin() + i);
    if (m_alarm)
        m_alarm->auftragEntfernt(i);
    emit listeGeaendert();
    meldeAnzahl();
}

// Everything is switched off first, so raised alarms are cleared under the old indices before the
// list is replaced. anfuegen emits listeGeaendert once per order, and it is emitted once more at
// the end.
void TAuftragsSteuerung::ersetzeAlle(const QList<TAuftragData>& auftraege) {
    alleDeaktivieren();
    m_auftraege.clear();
    for (const TAuftragData& d : auftraege)
        anfuegen(d);
    emit listeGeaendert();
    meldeAnzahl();
}

// Switches off every order whose switch shows on, whose stand is not Inaktiv (done orders
// included), or whose alarm is still raised.
void TAuftragsSteuerung::alleDeaktivieren() {
    for (int i = 0; i < anzahl(); ++i) {
        const TAuftrag& a = *m_auftraege[std::size_t(i)];
        if (a.haken || a.stand != TStand::Inaktiv || (m_alarm && m_alarm->erhoben(i)))
            deaktivieren(i);
    }
}

QList<TAuftragData> TAuftragsSteuerung::alleDaten() const {
    QList<TAuftragData> l;
    for (const auto& a : m_auftraege)
        l.append(a->daten);
    return l;
}

// With Mängel, a running order is left untouched and only the list is returned. An idle order is
// marked nicht aktiviert in error colour, with the reasons as its report. Otherwise the timers
// stop and lauf is bumped, so a late write from an earlier run is discarded, and the run's
// counters and reports are cleared.
QStringList TAuftragsSteuerung::aktivieren(int i) {
    TAuftrag& a = *m_auftraege.at(std::size_t(i));
    const QStringList mängel = aktivierungsMängel(i);
    if (!mängel.isEmpty()) {
        if (!läuft(i)) {
            a.statusAnzeige = kNichtAktiviert;
            a.farbe = TFarbe::Fehler;
            a.sendeBericht = mängel.join(QLatin1Char(' '));
            melde(&a);
        }
        return mängel;
    }
    stoppeTimer(a);
    ++a.lauf;
    a.haken = true;
    a.stand = TStand::Pruefung;
    a.statusAnzeige = QStringLiteral("Prüfung");
    a.farbe = TFarbe::Pruefung;
    a.wiederholungSichtbar = false;
    a.wiederholungen = 0;
    a.fehlerStatus.clear();
    a.sendeBericht.clear();
    a.gesendet = 0;
    // The second of the activation counts: an order switched on at its very time fires.
    a.letzterTick = m_uhr().addSecs(-1);
    // Example: activated at 12:00:00 with a time condition of 12:00:00. letzterTick becomes
    // 11:59:59, so the first tick at about 12:00:01 sees the window (11:59:59, 12:00:01], which
    // holds 12:00:00.
    a.Timer->start(kPruefIntervallMs);
    melde(&a);
    meldeAnzahl();
    return {};
}

// Bumping lauf makes a send that is under way drop its results. aufheben is called whether or not
// an alarm was raised.
void TAuftragsSteuerung::deaktivieren(int i) {
    TAuftrag& a = *m_auftraege.at(std::size_t(i));
    stoppeTimer(a);
    ++a.lauf;
    a.haken = false;
    a.stand = TStand::Inaktiv;
    a.statusAnzeige = QStringLiteral("deaktiviert");
    a.farbe = TFarbe::Inaktiv;
    a.sendeBericht.clear();
    if (m_alarm)
        m_alarm->aufheben(i);
    melde(&a);
    meldeAnzahl();
}

int TAuftragsSteuerung::AnzAktiveAufträge() const {
    int n = 0;
    for (const auto& a : m_auftraege)
        if (a->stand == TStand::Pruefung || a->stand == TStand::Wiederholung)
            ++n;
    return n;
}

// A count of zero or less drops the number from the caption; both forms end in padding spaces.
QString TAuftragsSteuerung::menueText(int anzahl) {
    if (anzahl <= 0)
        return QStringLiteral("&Aufträge     ");
    return QStringLiteral("&Aufträge (") + QString::number(anzahl) + QStringLiteral(")      ");
}

QString TAuftragsSteuerung::titel(int i) const {
    const TAuftrag& a = auftrag(i);
    QString zusatz;
    switch (a.stand) {
    case TStand::Ausgefuehrt:
        // Fired, but no setpoint reached the device although one should have.
        zusatz = a.gesendet == 0 && !a.fehlerStatus.isEmpty()
                     ? QStringLiteral(" (nicht ausgeführt)")
                     : QStringLiteral(" (ausgeführt)");
        break;
    case TStand::Pruefung:
    case TStand::Wiederholung:
        zusatz = QStringLiteral(" (aktiviert)");
        break;
    case TStand::Inaktiv:
        zusatz = QStringLiteral(" (deaktiviert)");
        break;
    }
    // The order number shown starts at 1.
    return QStringLiteral("Auftrag Nr. ") + QString::number(i + 1) + zusatz;
}

void TAuftragsSteuerung::melde(TAuftrag* a) {
    const int i = indexVon(a);
    if (i >= 0)
        emit auftragGeaendert(i);
}

void TAuftragsSteuerung::meldeAnzahl() {
    const int n = AnzAktiveAufträge();
    m_letzteAnzahl = n;
    emit anzahlGeaendert(n);
}

// Every tick stamps the status time and moves letzterTick forward, even when the order is not
// waiting, so the next time window starts here. Only a switched-on order in Pruefung is checked
// any further.
void TAuftragsSteuerung::TimerAuftragTimer(int i) {
    TAuftrag& a = *m_auftraege.at(std::size_t(i));
    const QDateTime jetzt = m_uhr();
    a.statusDatum = jetzt.toString(kStatusDatumFormat);
    a.statusUhrzeit = jetzt.toString(kStatusZeitFormat);
    const QDateTime vorher = a.letzterTick;
    a.letzterTick = jetzt;
    if (!a.haken || a.stand != TStand::Pruefung) {
        melde(&a);
        return;
    }
    using namespace TAuftragsPruefung;
    bool gezählt = false;
    const TAuftragData& d = a.daten;
    // A passed date is reported again on each tick, and the order stays in Pruefung.
    if (vorbei(d, jetzt)) {
        // Stays switched on (the operator decides), but says that it waits in vain.
        a.statusAnzeige = kAbgelaufen;
        a.farbe = TFarbe::Fehler;
        a.sendeBericht = kVorbeiText;
        melde(&a);
        return;
    }
    // All three checks must hold. Because && short-circuits, the later checks are skipped once one
    // fails.
    const bool alle = ZeitpunktOK(d, vorher, jetzt, gezählt) &&
                      MessgrösseOK(d.BezA, d.VergleichA, d.WertA, m_lese, gezählt) &&
                      MessgrösseOK(d.BezB, d.VergleichB, d.WertB, m_lese, gezählt);
    // gezählt is false when no condition is configured, so such an order never fires.
    if (alle && gezählt)
        feuern(&a);
    else
        melde(&a);
}

// The check timer stops before sending, so no further tick checks the order during the send. If
// the order was switched or removed during the send, nothing more happens here: no alarm and no
// repetition.
void TAuftragsSteuerung::feuern(TAuftrag* a) {
    // Once per activation.
    a->Timer->stop();
    a->stand = TStand::Wiederholung; // counted as active until it is done
    if (!stellgrössenSenden(a))
        return;
    const int i = indexVon(a);

    // The alarm and the SMS only follow when the order's alarm switch is on. The sound switch goes
    // to the alarm state, and the SMS needs both its own switch and a sender.
    if (a->chBoxAlarm && m_alarm) {
        const QString fehler = m_alarm->erheben(i, a->chBoxAlarmSound);
        // A missing indicator file is told, but the SMS and the repetition still go.
        if (!fehler.isEmpty())
            emit hinweis(fehler);
        if (a->chBoxAlarmEmail && m_sms)
            m_sms(alarmText(i));
    }

    // Repetitions start only with a positive interval and a positive whole count, and the firing
    // itself counts as the first sending, (1 mal). Otherwise the order is marked done at once.
    const int intervall = TAuftragsPruefung::wiederholungsIntervallMs(a->daten.SendeWiederholung);
    const auto wMax = TAuftragsPruefung::ganzzahl(a->daten.SendeWiederholungAnzahl);
    if (intervall > 0 && wMax && *wMax > 0) {
        a->TimerSendeWiederholung->start(intervall);
        a->wiederholungen = 0;
        const QDateTime jetzt = m_uhr();
        a->statusDatum = jetzt.toString(kStatusDatumFormat);
        a->statusUhrzeit = jetzt.toString(kStatusZeitFormat);
        a->wiederholungSichtbar = true;
        a->wiederholungsText = QStringLiteral("(1 mal)");
        a->statusAnzeige = a->fehlerStatus.isEmpty() ? QStringLiteral("sent") : a->fehlerStatus;
        a->farbe = a->fehlerStatus.isEmpty() ? TFarbe::Pruefung : TFarbe::Fehler;
        melde(a);
        meldeAnzahl();
    } else {
        StatusFensterAufGesendetStellen(i);
        a->lblAnzSendeWiederholungen = QStringLiteral("0");
    }
}

// Returns Nichts for a name that is not chosen. Otherwise the first matching case decides: the row
// is missing, the setpoint is not on the row's step, the value is already set, there is no writer,
// the write failed, or it was sent. The comparison is made in steps, so an actual value equal to
// the setpoint in steps sends nothing.
TAuftragsSteuerung::TSendeErgebnis TAuftragsSteuerung::sendeEinen(const QString& bez,
                                                                  const QString& soll) {
    if (!Velmor::bezGewählt(bez))
        return {};
    const TAuftragsZeile* zeile = schreibZeile(bez);
    if (!zeile)
        return {TSendung::RegisterFehlt,
                QStringLiteral("„%1“ fehlt in der Steuerdatei, nicht gesendet").arg(bez)};
    // In the row's own resolution: 21,5 goes to a 0,1 row as 215, never as 21 or 22.
    const int teiler = teilerVon(*zeile);
    const auto v = SollwertRaster::inSchritten(soll, teiler);
    if (!v)
        return {TSendung::Abgelehnt, QStringLiteral("%1: %2, nicht gesendet")
                                         .arg(bez, SollwertRaster::ablehnung(soll, teiler))};
    const QString wert = SollwertRaster::text(*v, teiler);
    const auto ist = SollwertRaster::inSchritten(zeile->wert, teiler);
    if (ist && *ist == *v)
        return {TSendung::Gleich, QStringLiteral("%1: %2 war schon eingestellt").arg(bez, wert)};
    if (!m_schreiber)
        return {TSendung::Fehler, QStringLiteral("%1: %2 nicht gesendet").arg(bez, wert)};
    const QString kennung = zeile->kennung;
    // A failure text goes out as a hint and into the report. A failure without text reads
    // Sendefehler.
    const TSchreibErgebnis e = m_schreiber->schreibe(kennung, SollwertRaster::wert(*v, teiler));
    if (!e.ok && !e.text.isEmpty())
        emit hinweis(e.text);
    if (!e.ok)
        return {TSendung::Fehler, QStringLiteral("%1: %2 nicht gesendet (%3)")
                                      .arg(bez, wert, e.text.isEmpty() ? kSendeFehler : e.text)};
    return {TSendung::Gesendet, QStringLiteral("%1: %2 gesendet").arg(bez, wert)};
}

bool TAuftragsSteuerung::stellgrössenSenden(TAuftrag* a) {
    const int lauf = a->lauf;
    // The writer may show a message box; meanwhile the operator can switch or delete the
    // order, so it is looked up again after each write.
    const auto nochDa = [&] { return indexVon(a) >= 0 && a->lauf == lauf; };
    const TSendeErgebnis sa = sendeEinen(a->daten.BezSendenA, a->daten.SollwertSendenA);
    if (!nochDa())
        return false;
    // The pause only follows a setpoint that was handed to the writer, and only when a second
    // register is chosen.
    if ((sa.art == TSendung::Gesendet || sa.art == TSendung::Fehler) &&
        Velmor::bezGewählt(a->daten.BezSendenB))
        m_warte(kPauseZwischenSollwertenMs);
    const TSendeErgebnis sb = sendeEinen(a->daten.BezSendenB, a->daten.SollwertSendenB);
    if (!nochDa())
        return false;
    QStringList bericht;
    // gesendet and fehlerStatus add up over the firing and all repetitions of a run; only
    // aktivieren clears them. Gleich and Nichts contribute only their report text.
    for (const TSendeErgebnis& e : {sa, sb}) {
        if (!e.bericht.isEmpty())
            bericht << e.bericht;
        if (e.art == TSendung::Gesendet)
            ++a->gesendet;
        else if (e.art == TSendung::Fehler)
            a->fehlerStatus = kSendeFehler;
        else if (e.art == TSendung::RegisterFehlt && a->fehlerStatus.isEmpty())
            a->fehlerStatus = kRegisterFehlt;
        else if (e.art == TSendung::Abgelehnt && a->fehlerStatus.isEmpty())
            a->fehlerStatus = kAbgelehnt;
    }
    a->sendeBericht = bericht.join(QStringLiteral(" · "));
    return true;
}

// Example with a count of 3: the firing is sending 1. The ticks then bring wiederholungen to 1, 2
// and 3 and show (2 mal), (3 mal) and (4 mal). The third tick marks the order done.
void TAuftragsSteuerung::TimerSendeWiederholungTimer(int i) {
    TAuftrag* a = m_auftraege.at(std::size_t(i)).get();
    const auto wMax = TAuftragsPruefung::ganzzahl(a->daten.SendeWiederholungAnzahl);
    if (TAuftragsPruefung::wiederholungsIntervallMs(a->daten.SendeWiederholung) <= 0 || !wMax ||
        *wMax <= 0) {
        // The repetition was switched off meanwhile: the order is done.
        StatusFensterAufGesendetStellen(i);
        return;
    }
    if (!stellgrössenSenden(a))
        return;
    ++a->wiederholungen;
    const QDateTime jetzt = m_uhr();
    a->statusDatum = jetzt.toString(kStatusDatumFormat);
    a->statusUhrzeit = jetzt.toString(kStatusZeitFormat);
    a->wiederholungSichtbar = true;
    a->wiederholungsText =
        QStringLiteral("(") + QString::number(a->wiederholungen + 1) + QStringLiteral(" mal)");
    if (!a->fehlerStatus.isEmpty()) {
        a->statusAnzeige = a->fehlerStatus;
        a->farbe = TFarbe::Fehler;
    }
    if (a->wiederholungen >= *wMax)
        StatusFensterAufGesendetStellen(indexVon(a));
    else
        melde(a);
}

// Marks the order done. The status shows gesendet or the run's error, and both timers stop. The
// switch stays shown as on only while the order's alarm is raised.
void TAuftragsSteuerung::StatusFensterAufGesendetStellen(int i) {
    TAuftrag& a = *m_auftraege.at(std::size_t(i));
    // A failed write never reads as sent.
    a.statusAnzeige = a.fehlerStatus.isEmpty() ? QStringLiteral("gesendet") : a.fehlerStatus;
    a.farbe = a.fehlerStatus.isEmpty() ? TFarbe::Gesendet : TFarbe::Fehler;
    stoppeTimer(a);
    if (!(m_alarm && m_alarm->erhoben(i)))
        a.haken = false;
    a.stand = TStand::Ausgefuehrt;
    melde(&a);
    meldeAnzahl();
}

// Lines are joined with CR LF. For each chosen quantity the first read row with that name gives
// the value, with its unit added when the row has one; a name no row carries shows ?. The free
// text is added only when it differs from the empty placeholder.
QString TAuftragsSteuerung::alarmText(int i) const {
    const TAuftrag& a = auftrag(i);
    const TAuftragData& d = a.daten;
    QString t = QStringLiteral("Alarm-Meldung (Velmor Programm):\r\nAuftrag: ") + d.Auftragsname;
    // The recipient reads the value that raised the alarm, then the condition it met.
    const auto messwert = [&](const QString& bez, const QString& vg, const QString& schwelle) {
        QString wert = QStringLiteral("?");
        for (const TAuftragsZeile& z : m_lese)
            if (z.bez == bez) {
                wert = z.einh.isEmpty() ? z.wert : z.wert + QLatin1Char(' ') + z.einh;
                break;
            }
        return QStringLiteral("\r\n") + bez + QStringLiteral(" = ") + wert +
               QStringLiteral(" (Bedingung: ") + vg + QLatin1Char(' ') + schwelle +
               QLatin1Char(')');
    };
    if (Velmor::bezGewählt(d.BezA))
        t += messwert(d.BezA, d.VergleichA, d.WertA);
    if (Velmor::bezGewählt(d.BezB))
        t += messwert(d.BezB, d.VergleichB, d.WertB);
    if (d.SMStext != Velmor::kSMSTextLeer)
        t += QStringLiteral("\r\n") + d.SMStext;
    return t;
}

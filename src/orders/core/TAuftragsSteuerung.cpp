#include "orders/core/TAuftragsSteuerung.h"

#include "alarm/core/TAlarmZustand.h"
#include "modbus/core/TStellgroessenSchreiber.h"

#include <QThread>

using TStand = TAuftrag::TStand;
using TFarbe = TAuftrag::TFarbe;

namespace {
const QString kStatusDatumFormat = QStringLiteral("dd.MM.yyyy");
const QString kStatusZeitFormat = QStringLiteral("hh:mm:ss");
const QString kSendeFehler = QStringLiteral("Sendefehler");
const QString kRegisterFehlt = QStringLiteral("Register fehlt");
} // namespace

TAuftragsSteuerung::TAuftragsSteuerung(TAlarmZustand* alarm, QObject* parent)
    : QObject(parent), m_alarm(alarm), m_uhr([] { return QDateTime::currentDateTime(); }),
      m_warte([](int ms) { QThread::msleep(ulong(ms)); }) {}

TAuftragsSteuerung::~TAuftragsSteuerung() = default;

void TAuftragsSteuerung::setZeilen(QList<TAuftragsZeile> lese, QList<TAuftragsZeile> schreib) {
    m_lese = std::move(lese);
    m_schreib = std::move(schreib);
}

void TAuftragsSteuerung::zeileGelesen(int tabelle, int zeilenNr, const QString& text) {
    QList<TAuftragsZeile>& z = tabelle == 1 ? m_lese : m_schreib;
    if (zeilenNr >= 1 && zeilenNr <= z.size())
        z[zeilenNr - 1].wert = text;
}

int TAuftragsSteuerung::indexVon(const TAuftrag* a) const {
    for (std::size_t i = 0; i < m_auftraege.size(); ++i)
        if (m_auftraege[i].get() == a)
            return int(i);
    return -1;
}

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

void TAuftragsSteuerung::setDaten(int i, const TAuftragData& d) {
    m_auftraege.at(std::size_t(i))->daten = d;
}

void TAuftragsSteuerung::setAlarmSchalter(int i, bool alarm, bool sound, bool sms) {
    TAuftrag& a = *m_auftraege.at(std::size_t(i));
    a.chBoxAlarm = alarm;
    a.chBoxAlarmSound = sound;
    a.chBoxAlarmEmail = sms;
}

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

void TAuftragsSteuerung::AuftragLöschen(int i) {
    if (i < 0 || i >= anzahl() || !löschenVerweigert(i).isEmpty())
        return;
    TAuftrag& a = *m_auftraege[std::size_t(i)];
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
        emit listeGeaendert();
        meldeAnzahl();
        return;
    }
    stoppeTimer(a);
    m_auftraege.erase(m_auftraege.begin() + i);
    if (m_alarm)
        m_alarm->auftragEntfernt(i);
    emit listeGeaendert();
    meldeAnzahl();
}

void TAuftragsSteuerung::ersetzeAlle(const QList<TAuftragData>& auftraege) {
    alleDeaktivieren();
    m_auftraege.clear();
    for (const TAuftragData& d : auftraege)
        anfuegen(d);
    emit listeGeaendert();
    meldeAnzahl();
}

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

void TAuftragsSteuerung::aktivieren(int i) {
    TAuftrag& a = *m_auftraege.at(std::size_t(i));
    stoppeTimer(a);
    ++a.lauf;
    a.haken = true;
    a.stand = TStand::Pruefung;
    a.statusAnzeige = QStringLiteral("Prüfung");
    a.farbe = TFarbe::Pruefung;
    a.wiederholungSichtbar = false;
    a.wiederholungen = 0;
    a.fehlerStatus.clear();
    // The second of the activation counts: an order switched on at its very time fires.
    a.letzterTick = m_uhr().addSecs(-1);
    a.Timer->start(kPruefIntervallMs);
    melde(&a);
    meldeAnzahl();
}

void TAuftragsSteuerung::deaktivieren(int i) {
    TAuftrag& a = *m_auftraege.at(std::size_t(i));
    stoppeTimer(a);
    ++a.lauf;
    a.haken = false;
    a.stand = TStand::Inaktiv;
    a.statusAnzeige = QStringLiteral("deaktiviert");
    a.farbe = TFarbe::Inaktiv;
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
        zusatz = QStringLiteral(" (ausgeführt)");
        break;
    case TStand::Pruefung:
    case TStand::Wiederholung:
        zusatz = QStringLiteral(" (aktiviert)");
        break;
    case TStand::Inaktiv:
        zusatz = QStringLiteral(" (deaktiviert)");
        break;
    }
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
    const bool alle = ZeitpunktOK(d, vorher, jetzt, gezählt) &&
                      MessgrösseOK(d.BezA, d.VergleichA, d.WertA, m_lese, gezählt) &&
                      MessgrösseOK(d.BezB, d.VergleichB, d.WertB, m_lese, gezählt);
    if (alle && gezählt)
        feuern(&a);
    else
        melde(&a);
}

void TAuftragsSteuerung::feuern(TAuftrag* a) {
    // Once per activation.
    a->Timer->stop();
    a->stand = TStand::Wiederholung; // counted as active until it is done
    if (!stellgrössenSenden(a))
        return;
    const int i = indexVon(a);

    if (a->chBoxAlarm && m_alarm) {
        const QString fehler = m_alarm->erheben(i, a->chBoxAlarmSound);
        // A missing indicator file is told, but the SMS and the repetition still go.
        if (!fehler.isEmpty())
            emit hinweis(fehler);
        if (a->chBoxAlarmEmail && m_sms)
            m_sms(alarmText(i));
    }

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

TAuftragsSteuerung::TSendung TAuftragsSteuerung::sendeEinen(const QString& bez,
                                                            const QString& soll) {
    if (!Velmor::bezGewählt(bez))
        return TSendung::Nichts;
    const auto v = TAuftragsPruefung::ganzzahl(soll);
    if (!v)
        return TSendung::Nichts; // 21,5 or an empty field is no setpoint
    // By name at sending time: after a control-file reload a position may name another row.
    const TAuftragsZeile* zeile = nullptr;
    for (const TAuftragsZeile& z : m_schreib)
        if (z.bez == bez) {
            zeile = &z;
            break;
        }
    if (!zeile)
        return TSendung::RegisterFehlt;
    const auto ist = TAuftragsPruefung::ganzzahl(zeile->wert);
    if (ist && *ist == *v)
        return TSendung::Gleich;
    if (!m_schreiber)
        return TSendung::Fehler;
    const QString kennung = zeile->kennung;
    const TSchreibErgebnis e = m_schreiber->schreibe(kennung, *v);
    if (!e.ok && !e.text.isEmpty())
        emit hinweis(e.text);
    return e.ok ? TSendung::Gesendet : TSendung::Fehler;
}

bool TAuftragsSteuerung::stellgrössenSenden(TAuftrag* a) {
    const int lauf = a->lauf;
    // The writer may show a message box; meanwhile the operator can switch or delete the
    // order, so it is looked up again after each write.
    const auto nochDa = [&] { return indexVon(a) >= 0 && a->lauf == lauf; };
    const TSendung sa = sendeEinen(a->daten.BezSendenA, a->daten.SollwertSendenA);
    if (!nochDa())
        return false;
    if ((sa == TSendung::Gesendet || sa == TSendung::Fehler) &&
        Velmor::bezGewählt(a->daten.BezSendenB))
        m_warte(kPauseZwischenSollwertenMs);
    const TSendung sb = sendeEinen(a->daten.BezSendenB, a->daten.SollwertSendenB);
    if (!nochDa())
        return false;
    for (TSendung s : {sa, sb}) {
        if (s == TSendung::Fehler)
            a->fehlerStatus = kSendeFehler;
        else if (s == TSendung::RegisterFehlt && a->fehlerStatus.isEmpty())
            a->fehlerStatus = kRegisterFehlt;
    }
    return true;
}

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

QString TAuftragsSteuerung::alarmText(int i) const {
    const TAuftrag& a = auftrag(i);
    const TAuftragData& d = a.daten;
    QString t = QStringLiteral("Alarm-Meldung (Velmor Programm):\r\nAuftrag: ") + d.Auftragsname;
    if (Velmor::bezGewählt(d.BezA))
        t += QStringLiteral("\r\n") + d.BezA + QStringLiteral(" = ") + d.WertA;
    if (Velmor::bezGewählt(d.BezB))
        t += QStringLiteral("\r\n") + d.BezB + QStringLiteral(" = ") + d.WertB;
    if (d.SMStext != Velmor::kSMSTextLeer)
        t += QStringLiteral("\r\n") + d.SMStext;
    return t;
}

/*
 * Handles the connect, disconnect and read clicks and the poll timer's ticks on the connection
 * screen, tying the Modbus client, the poll control and the shared app state together. A connect
 * click checks slave ID and port, opens the client and turns reconnecting on; trennen undoes this,
 * waiting for the running pass before it closes the link. While modBusWarteMeldung is set, a read
 * click or tick runs the first pass through ersterDurchlauf; later ticks start background passes.
 * durchlaufBeendet refreshes the lamps, reports aborts and, after a complete pass, marks reading
 * started and clears modBusWarteMeldung. FAppClosing, set by a disconnect, silences ticks and pass
 * ends until the next connect click clears it.
 */
#include "modbus/ui/TVerbindungsSchritte.h"

#include "settings/core/TGeraete.h"

#include "common/core/TAppZustand.h"
#include "common/core/TFehler.h"
#include "common/core/TMeldungen.h"
#include "common/core/TWarteAnzeige.h"
#include "common/ui/TLangerSchritt.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollSteuerung.h"
#include "settings/core/TVerbindungsDaten.h"

#include <QLineEdit>
#include <QTimer>

// Only references are held, so screen, state, client, poll control, messages, wait display and
// poll timer must outlive this object.
TVerbindungsSchritte::TVerbindungsSchritte(TVerbindungsBildschirm& bildschirm, TAppZustand& zustand,
                                           TModbusTCPClient& client, TPollSteuerung& pollSteuerung,
                                           TMeldungen& meldungen, TWarteAnzeige& warteAnzeige,
                                           QTimer& TimerPoll, QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_zustand(zustand), m_client(client),
      m_pollSteuerung(pollSteuerung), m_meldungen(meldungen), m_warteAnzeige(warteAnzeige),
      m_TimerPoll(TimerPoll) {
    connect(m_bildschirm.pnlVerbindenMitGerät, &TKlickPanel::clicked, this,
            &TVerbindungsSchritte::LblVerbindenMitGerätClick);
    connect(m_bildschirm.pnlGeräteWerteAbrufen, &TKlickPanel::clicked, this,
            &TVerbindungsSchritte::LblGeräteWerteAbrufenClick);
    connect(&m_TimerPoll, &QTimer::timeout, this, &TVerbindungsSchritte::TimerPollTimer);
    connect(&m_pollSteuerung, &TPollSteuerung::durchlaufBeendet, this,
            &TVerbindungsSchritte::durchlaufBeendet);
}

// Either pointer may be null; trennen skips a null timer.
void TVerbindungsSchritte::setWeitereTimer(QTimer* TimerAufzeichnung, QTimer* timerSekundenUhr) {
    m_TimerAufzeichnung = TimerAufzeichnung;
    m_timerSekundenUhr = timerSekundenUhr;
}

void TVerbindungsSchritte::SomeAction(const QString& host, quint16 port) {
    try {
        m_client.Connect(host, port);
    } catch (const TFehler& f) {
        m_meldungen.zeigeMeldung(QStringLiteral("Connect failed: ") + f.text());
    }
}

void TVerbindungsSchritte::ConnectClick() {
    try {
        // Accepted connection data, once set, win over the screen's fields for IP, port and slave
        // ID alike.
        const QString host = m_daten ? m_daten->IP : m_bildschirm.edtIP->text();
        const QString portText = m_daten ? m_daten->Port : m_bildschirm.edtPort->text();
        // Every request carries the slave ID as its unit: without a valid one the device is
        // not used at all.
        const QString slave = m_daten ? m_daten->slaveNr : m_bildschirm.edtSlaveNr->text();
        if (!slaveIdGültig(slave))
            throw TFehler(slaveIdUngültigText(slave));
        bool ok = false;
        // The text is trimmed first: " 502 " gives 502, while "502a" or "" fails toInt and is
        // reported as no valid port; "-1" and "70000" parse but fail the range check.
        const int port = portText.trimmed().toInt(&ok);
        if (!ok)
            throw TFehler(QStringLiteral("\"%1\" ist keine gültige Portnummer.").arg(portText));
        if (port < 0 || port > 65535)
            throw TFehler(
                QStringLiteral("Die Portnummer %1 liegt außerhalb des Bereichs 0 bis 65535.")
                    .arg(port));
        {
            TLangerSchritt schritt;
            SomeAction(host, quint16(port));
            m_client.Connect(host, quint16(port));
        }
        // Reached only when nothing threw; on any TFehler the catch shows no connection and leaves
        // Verbunden as it was.
        m_bildschirm.AnzeigeVerbindung();
        m_zustand.Verbunden = true;
        m_pollSteuerung.setWiederVerbinden(true);
        // The overlong-pass hint may be said again once per new connection.
        m_zuLangGemeldet = false;
        m_zuLangText.clear();
    } catch (const TFehler& f) {
        m_bildschirm.AnzeigeKeineVerbindung();
        m_meldungen.zeigeMeldung(QStringLiteral("Verbindungsfehler: ") + f.text());
    }
}

void TVerbindungsSchritte::LblVerbindenMitGerätClick() {
    emit geraeteNachfrage();
    // While a lost link is being re-opened the step shows "Verbinden mit Gerät", and a click
    // does what it says: connect now.
    if (m_zustand.Verbunden && m_client.IsConnected()) {
        // Only disconnects when flag and client agree; with Verbunden set but the link lost, the
        // click connects again.
        trennen();
    } else {
        // Cleared before connecting so ticks and pass ends are handled again after an earlier
        // disconnect.
        m_zustand.FAppClosing.store(false);
        ConnectClick();
        emit einstellungenSpeichern();
    }
}

bool TVerbindungsSchritte::trennen() {
    // Set first so ticks and pass ends arriving during the wait return early; reconnecting and the
    // timers are stopped before waiting so no new pass begins.
    m_zustand.FAppClosing.store(true);
    m_pollSteuerung.setWiederVerbinden(false);
    m_TimerPoll.stop();
    if (m_TimerAufzeichnung)
        m_TimerAufzeichnung->stop();
    if (m_timerSekundenUhr)
        m_timerSekundenUhr->stop();
    emit verbindungGetrennt();
    // The running pass stops before its next row; only then is the link closed.
    m_pollSteuerung.warteAufEnde();
    const TAusgang aus = m_client.Close();
    // On a failed close the flags and the screen stay connected and the caller gets false.
    if (!aus.ok) {
        m_meldungen.zeigeMeldung(aus.text);
        return false;
    }
    m_zustand.Verbunden = false;
    m_zustand.lesenGestartet = false;
    m_bildschirm.AnzeigeKeineVerbindung();
    m_bildschirm.AnzeigeKeinDatenAbruf();
    m_bildschirm.pnlweiss->hide();
    return true;
}

void TVerbindungsSchritte::LblGeräteWerteAbrufenClick() {
    emit geraeteNachfrage();
    ModbusWerteEinlesenClick();
    emit einstellungenSpeichern();
    // Step 3 shows done only when reading has really started.
    if (m_zustand.lesenGestartet) {
        m_bildschirm.AnzeigeDatenAbruf();
        emit abrufGestartet();
    }
}

void TVerbindungsSchritte::ModbusWerteEinlesenClick() {
    // Wait window and cursor come back on every path.
    TLangerSchritt schritt(&m_warteAnzeige,
                           QStringLiteral("Der Abruf der Geräte-Messwerte wird gestartet."));
    // Makes ModbusWerteEinlesenASync take the first-pass path; the flag is cleared only in
    // OberflächeAktualisieren after a complete pass, so until then every tick repeats that path.
    m_zustand.modBusWarteMeldung = true;
    ModbusWerteEinlesenASync();
}

void TVerbindungsSchritte::ModbusWerteEinlesenASync() {
    // A link lost after the operator connected is re-opened by the pass itself; the box is
    // for an operator who never connected.
    if (!m_client.IsConnected() && !m_zustand.Verbunden) {
        // With the timer stopped, later ticks do not show the box again.
        m_TimerPoll.stop();
        m_meldungen.zeigeMeldung(QString::fromUtf8(kNichtVerbunden));
        return;
    }
    if (!m_zustand.excelGelesen) {
        m_meldungen.zeigeMeldung(QString::fromUtf8(kNichtGeladen));
        return;
    }
    // While an overlong-pass hint is held, it stays in the status line instead of this text.
    if (m_zuLangText.isEmpty())
        emit statusLeiste(QStringLiteral("Modbus-Werte werden eingelesen..."));
    if (m_zustand.modBusWarteMeldung) {
        if (m_zustand.FAppClosing.load())
            return;
        m_pollSteuerung.ersterDurchlauf();
        return;
    }
    // A tick while a pass still runs is skipped: never two passes at once.
    m_pollSteuerung.starteHintergrundDurchlauf();
}

void TVerbindungsSchritte::TimerPollTimer() {
    if (m_zustand.FAppClosing.load())
        return;
    ModbusWerteEinlesenASync();
    // Emitted after every tick not ignored by FAppClosing, even when ModbusWerteEinlesenASync
    // returned without starting a pass.
    emit tickNachStart();
}

void TVerbindungsSchritte::durchlaufBeendet(TPollDurchlauf::Ende ende, const QString& abbruchText,
                                            bool imHintergrund) {
    if (m_zustand.FAppClosing.load())
        return;
    // Step 2 and its lamps tell what the link is now, lost or re-opened.
    if (m_zustand.Verbunden) {
        if (m_client.IsConnected())
            m_bildschirm.AnzeigeVerbindung();
        else
            m_bildschirm.AnzeigeKeineVerbindung();
    }
    if (ende == TPollDurchlauf::Ende::Abgebrochen) {
        const QString text = QStringLiteral("Lesefehler: ") + abbruchText;
        m_bildschirm.lblStatusMeldungen->setText(text);
        // A background abort only sets the status label; a message box appears only for a pass run
        // in the foreground.
        if (!imHintergrund)
            m_meldungen.zeigeMeldung(abbruchText);
        return;
    }
    if (ende == TPollDurchlauf::Ende::Vollstaendig) {
        emit tabellenGelesen();
        OberflächeAktualisieren();
        meldeDauer();
    }
}

// With interval 1000 ms, a 1500 ms pass builds and emits the hint; a later 1400 ms pass returns at
// m_zuLangGemeldet; a 900 ms pass clears the text, but the flag stays set until the next connect,
// so a further overrun is not reported again.
void TVerbindungsSchritte::meldeDauer() {
    const int intervall = m_TimerPoll.interval();
    const qint64 dauer = m_pollSteuerung.letzteDauerMs();
    if (dauer <= intervall) {
        m_zuLangText.clear();
        return;
    }
    if (m_zuLangGemeldet)
        return;
    m_zuLangGemeldet = true;
    m_zuLangText = TPollSteuerung::hinweisZuLang(dauer, intervall, m_pollSteuerung.bündelung().an);
    emit statusLeiste(m_zuLangText);
}

void TVerbindungsSchritte::OberflächeAktualisieren() {
    // LblGeräteWerteAbrufenClick checks this flag to mark step 3 done.
    m_zustand.lesenGestartet = true;
    m_bildschirm.AnzeigeDatenAbruf();
    if (QWidget* links = m_bildschirm.messwerteLeiste())
        Velmor::setzeHintergrund(links, QColor(166, 202, 240));
    Velmor::setzeHintergrund(m_bildschirm.pnlRahmenErklärung, QColor(192, 220, 192));
    m_bildschirm.pnlWeitereAnweisungen->show();
    m_bildschirm.imgPfeilLinks->show();
    m_bildschirm.imgPfeilRechts->show();
    m_bildschirm.pnlweiss->show();
    m_zustand.modBusWarteMeldung = false;
}

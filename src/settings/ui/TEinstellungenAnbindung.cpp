/*
 * Keeps the settings file and the connection screen's fields in step. EinstellungenLesen fills the
 * fields, line-width lists and device name box from the file. The focus-out handlers, reached
 * through the event filter, copy edited values into the selected table entry and set
 * GeräteVerändert. EinstellungenSpeichern writes everything back and clears that flag only on
 * success. m_verbindung is a separate copy for the connect step, and slaveGeaendert and
 * buendelungGeaendert report its changes.
 */
#include "settings/ui/TEinstellungenAnbindung.h"

#include "common/core/TAppZustand.h"
#include "common/core/TFehler.h"
#include "common/core/TMeldungen.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "common/ui/VelmorWidgets.h"
#include "settings/core/TGeraeteRegister.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

TEinstellungenAnbindung::TEinstellungenAnbindung(const QString& programmOrdner,
                                                 TVerbindungsBildschirm& bildschirm,
                                                 QComboBox* comBoxLinienNormal,
                                                 QComboBox* comBoxLinienFett, TAppZustand& zustand,
                                                 TMeldungen& meldungen, QObject* parent)
    : QObject(parent), m_pfad(QDir(programmOrdner).filePath(TEinstellungsDatei::dateiname())),
      m_bildschirm(bildschirm), m_linienNormal(comBoxLinienNormal), m_linienFett(comBoxLinienFett),
      m_zustand(zustand), m_meldungen(meldungen) {
    connect(m_bildschirm.ChBoxAutomatischLaden, &QCheckBox::clicked, this,
            &TEinstellungenAnbindung::ChBoxAutomatischLadenClick);
    m_bildschirm.edtSlaveNr->installEventFilter(this);
    m_bildschirm.edtIP->installEventFilter(this);
    m_bildschirm.edtPort->installEventFilter(this);
    // IP and port take effect with the next connect, whatever the focus does; the slave ID
    // only once its field is left and the ID accepted.
    connect(m_bildschirm.edtIP, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_verbindung.IP = text; });
    connect(m_bildschirm.edtPort, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_verbindung.Port = text; });
    // Grouped reading takes effect with the next poll pass and belongs to the chosen device.
    connect(m_bildschirm.ChBoxGebündelt, &QCheckBox::clicked, this, [this](bool an) {
        // The setting is stored under the selected device's name, so choosing that device later
        // restores it. With no entry selected, only the current setting and the file change.
        TBündelEinstellung b = m_einstellungen.bündelung;
        b.an = an;
        if (const int k = gewählterEintrag(); k >= 0)
            m_einstellungen.geräte.bündelung.insert(m_einstellungen.geräte.Ger[size_t(k)].name, b);
        setBündelung(b);
        EinstellungenSpeichern();
    });
}

// Listeners learn the value from buendelungGeaendert, not from the box, whose own signals are
// blocked while it is set in code.
void TEinstellungenAnbindung::setBündelung(const TBündelEinstellung& bündelung) {
    m_einstellungen.bündelung = bündelung;
    {
        const QSignalBlocker sperre(m_bildschirm.ChBoxGebündelt);
        m_bildschirm.ChBoxGebündelt->setChecked(bündelung.an);
    }
    emit buendelungGeaendert(bündelung.an, bündelung.maxLücke);
}

bool TEinstellungenAnbindung::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && o == m_bildschirm.edtSlaveNr)
        edtSlaveNrEnter();
    // Leave checks run only for a focus change inside the window. They are also skipped while
    // m_pruefeVerlassen is lowered around a setFocus made in code, so refocusing a refused field
    // does not count as leaving another one.
    if (e->type() == QEvent::FocusOut && m_pruefeVerlassen &&
        Velmor::fokusWechseltImFenster(static_cast<QFocusEvent*>(e)->reason())) {
        // The slave ID check is deferred until the focus change has finished, so a refusal's
        // message box and its setFocus back to the field come after the field has really lost
        // focus. IP and port only store values.
        if (o == m_bildschirm.edtSlaveNr)
            QTimer::singleShot(0, this, [this]() { edtSlaveNrExit(); });
        else if (o == m_bildschirm.edtIP)
            edtIPExit();
        else if (o == m_bildschirm.edtPort)
            edtPortExit();
    }
    return QObject::eventFilter(o, e);
}

// -1 when the edit text matches no entry or the index is not below MaxGeräte, so callers may index
// Ger once they have checked k >= 0.
int TEinstellungenAnbindung::gewählterEintrag() const {
    const int k = m_bildschirm.comBoxGeräteName->currentIndex();
    return k >= 0 && k < TGeräteTabelle::MaxGeräte ? k : -1;
}

void TEinstellungenAnbindung::EinstellungenLesen() {
    QString hinweis;
    // Checked before reading, so a first start can be told apart from a file that was read.
    const bool ohneDatei = !QFile::exists(m_pfad);
    m_einstellungen = TEinstellungsDatei::lesen(m_pfad, &hinweis);
    if (ohneDatei) {
        // A first start: the preset device is listed and selected, so the first saved file
        // names it and its slave ID is its own, not another device's.
        auto& tabelle = m_einstellungen.geräte;
        tabelle.VorhandeneGeräte = std::max(tabelle.VorhandeneGeräte, 1);
        m_einstellungen.GeräteAnfangsItemText = tabelle.Ger[0].name;
    }
    const TEinstellungen& e = m_einstellungen;
    m_bildschirm.edtExcelDateiname->setText(e.excelDateiname);
    m_bildschirm.edtSlaveNr->setText(e.slaveNr);
    m_bildschirm.edtIP->setText(e.IP);
    m_bildschirm.edtPort->setText(e.Port);
    m_zustand.AutomatischLadenUndVerbinden = e.AutomatischLadenUndVerbinden;
    {
        const QSignalBlocker sperre(m_bildschirm.ChBoxAutomatischLaden);
        m_bildschirm.ChBoxAutomatischLaden->setChecked(e.AutomatischLadenUndVerbinden);
    }
    // A width the lists do not hold (none without a file) keeps the first entry that
    // start-up chose.
    for (auto [box, text] :
         {std::pair{m_linienNormal, e.linienNormal}, std::pair{m_linienFett, e.linienFett}})
        if (box && box->findText(text) >= 0)
            box->setCurrentIndex(box->findText(text));
    // The box is filled first because m_verbindung takes the device name from its current text.
    comboxGeräteNamenFüllen();
    m_verbindung = {e.IP, e.Port, e.slaveNr, m_bildschirm.comBoxGeräteName->currentText()};
    setBündelung(e.bündelung);
    // Emitted even when unchanged, so listeners start with the slave ID read from the file.
    emit slaveGeaendert(m_verbindung.slaveNr);
    if (!hinweis.isEmpty())
        m_meldungen.zeigeMeldung(hinweis);
}

void TEinstellungenAnbindung::comboxGeräteNamenFüllen() {
    QComboBox* box = m_bildschirm.comBoxGeräteName;
    const QSignalBlocker sperre(box);
    // Filled with signals blocked. If GeräteAnfangsItemText names no listed device, nothing is
    // selected and the edit text is cleared.
    box->clear();
    const auto& tabelle = m_einstellungen.geräte;
    for (int i = 0; i < tabelle.VorhandeneGeräte; ++i)
        box->addItem(tabelle.Ger[size_t(i)].name);
    box->setCurrentIndex(box->findText(m_einstellungen.GeräteAnfangsItemText));
    if (box->currentIndex() < 0)
        box->setEditText(QString());
}

void TEinstellungenAnbindung::gerätenameÜbernehmen() {
    m_verbindung.name = m_bildschirm.comBoxGeräteName->currentText();
}

void TEinstellungenAnbindung::felderÜbernehmen() {
    gerätenameÜbernehmen();
    m_verbindung.IP = m_bildschirm.edtIP->text();
    m_verbindung.Port = m_bildschirm.edtPort->text();
    const QString slave = m_bildschirm.edtSlaveNr->text();
    // alteSlaveNr follows the new device, so leaving the slave field afterwards does not offer to
    // delete the previous device's files.
    alteSlaveNr = slave;
    if (m_verbindung.slaveNr != slave) {
        m_verbindung.slaveNr = slave;
        emit slaveGeaendert(slave);
    }
}

bool TEinstellungenAnbindung::EinstellungenSpeichern() {
    TEinstellungen& e = m_einstellungen;
    const QString name = m_bildschirm.comBoxGeräteName->currentText();
    const int gewählt = gewählterEintrag();
    const bool neuesGerät =
        gewählt >= 0 && name.trimmed().isEmpty() && e.geräte.Ger[size_t(gewählt)].name.isEmpty();
    // The start values of the file are what the screen shows, including the name box text as the
    // device to select at the next start.
    if (!neuesGerät) {
        e.excelDateiname = m_bildschirm.edtExcelDateiname->text();
        e.slaveNr = m_bildschirm.edtSlaveNr->text();
        e.GeräteAnfangsItemText = name;
        e.IP = m_bildschirm.edtIP->text();
        e.Port = m_bildschirm.edtPort->text();
    } else {
        // A device being entered has no name yet and no data worth starting with: the start
        // lines keep naming a device of the table (the one they named, else the first).
        const TGeräteTabelle& t = e.geräte;
        int k = -1;
        for (int i = 0; i < t.VorhandeneGeräte && k < 0; ++i)
            if (!t.Ger[size_t(i)].name.isEmpty() &&
                t.Ger[size_t(i)].name == e.GeräteAnfangsItemText)
                k = i;
        // The second pass runs only when the first found nothing. Example: names [A, B, ""], entry
        // 2 selected, GeräteAnfangsItemText "B" gives k = 1, so B's fields are written. With "C",
        // A (k = 0) is used. If no entry has a name, the start values stay as they were.
        for (int i = 0; i < t.VorhandeneGeräte && k < 0; ++i)
            if (!t.Ger[size_t(i)].name.isEmpty())
                k = i;
        if (k >= 0) {
            const TGeräte& g = t.Ger[size_t(k)];
            e.excelDateiname = g.excelDateiname;
            e.slaveNr = g.slaveNr;
            e.GeräteAnfangsItemText = g.name;
            e.IP = g.IP;
            e.Port = g.Port;
        }
    }
    e.AutomatischLadenUndVerbinden = m_zustand.AutomatischLadenUndVerbinden;
    if (m_linienNormal)
        e.linienNormal = m_linienNormal->currentText();
    if (m_linienFett)
        e.linienFett = m_linienFett->currentText();
    // Writes the whole settings, table included. A TFehler is shown to the operator instead of
    // being passed on.
    try {
        TEinstellungsDatei::schreiben(m_pfad, e);
        m_zustand.GeräteVerändert = false;
        return true;
    } catch (const TFehler& f) {
        m_meldungen.zeigeMeldung(f.text());
        return false;
    }
}

void TEinstellungenAnbindung::ChBoxAutomatischLadenClick() {
    // Pending device changes are offered for saving first, because the save below writes the table
    // as it stands.
    if (m_zustand.GeräteVerändert)
        emit geraeteNachfrage();
    m_zustand.AutomatischLadenUndVerbinden = m_bildschirm.ChBoxAutomatischLaden->isChecked();
    EinstellungenSpeichern();
}

void TEinstellungenAnbindung::edtSlaveNrEnter() {
    // Remembered on focus-in, so edtSlaveNrExit can tell whether this visit changed the ID.
    alteSlaveNr = m_bildschirm.edtSlaveNr->text();
}

bool TEinstellungenAnbindung::edtSlaveNrExit() {
    const QString text = m_bildschirm.edtSlaveNr->text();
    const int k = gewählterEintrag();
    auto& tabelle = m_einstellungen.geräte;
    // On refusal the field keeps its text and gets the focus back, with leave checks off during
    // setFocus. Nothing is stored.
    if (const QString fehler = TGeraeteRegister::slaveFehler(tabelle, k, text); !fehler.isEmpty()) {
        m_meldungen.zeigeMeldung(fehler);
        m_pruefeVerlassen = false;
        m_bildschirm.edtSlaveNr->setFocus();
        m_pruefeVerlassen = true;
        return false;
    }
    // Stored only when it differs, so merely visiting the field does not mark the devices changed.
    if (k >= 0 && tabelle.Ger[size_t(k)].slaveNr != text) {
        tabelle.Ger[size_t(k)].slaveNr = text;
        m_zustand.GeräteVerändert = true;
    }
    if (m_verbindung.slaveNr != text) {
        m_verbindung.slaveNr = text;
        emit slaveGeaendert(text);
    }
    // Per-device files are named with the slave ID, so after a change the files under the old ID
    // are offered for deletion. An empty old ID has nothing to offer.
    if (text != alteSlaveNr && !alteSlaveNr.isEmpty())
        TGeraeteRegister::NachfrageHilfedateienLöschen(
            QFileInfo(m_pfad).absolutePath(), alteSlaveNr,
            m_bildschirm.comBoxGeräteName->currentText(), m_meldungen);
    alteSlaveNr = text;
    return true;
}

void TEinstellungenAnbindung::edtIPExit() {
    // m_verbindung.IP already follows each keystroke. Here only the selected table entry is
    // updated, marking the devices changed when it differs. edtPortExit does the same for the
    // port.
    const int k = gewählterEintrag();
    if (k >= 0 && m_einstellungen.geräte.Ger[size_t(k)].IP != m_bildschirm.edtIP->text()) {
        m_einstellungen.geräte.Ger[size_t(k)].IP = m_bildschirm.edtIP->text();
        m_zustand.GeräteVerändert = true;
    }
}

void TEinstellungenAnbindung::edtPortExit() {
    const int k = gewählterEintrag();
    if (k >= 0 && m_einstellungen.geräte.Ger[size_t(k)].Port != m_bildschirm.edtPort->text()) {
        m_einstellungen.geräte.Ger[size_t(k)].Port = m_bildschirm.edtPort->text();
        m_zustand.GeräteVerändert = true;
    }
}

void TEinstellungenAnbindung::steuerdateiGeaendert(const QString& pfad) {
    // With no entry selected, the path is not stored in the table.
    const int k = gewählterEintrag();
    if (k >= 0 && m_einstellungen.geräte.Ger[size_t(k)].excelDateiname != pfad) {
        m_einstellungen.geräte.Ger[size_t(k)].excelDateiname = pfad;
        m_zustand.GeräteVerändert = true;
    }
}

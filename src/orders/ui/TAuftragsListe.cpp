/*
 * Keeps the orders screen's stack of TfrAuftrag frames in step with the orders held by
 * TAuftragsSteuerung: frame i in frLA stands for order i, so adding, deleting and loading change
 * both lists at the same index. User edits travel frame → FrameToData → setDaten, while state
 * changes come back from the control through auftragGeaendert → zeigeFrame. Frames sit at index ×
 * frameSchritt, and the scroll content is resized after each change. Saving writes every frame's
 * data through TAuftragsDatei; loading replaces all frames under a cover, and its error paths add
 * a fresh frame when none is left.
 */
#include "orders/ui/TAuftragsListe.h"

#include "common/ui/Dateiwahl.h"

#include "alarm/core/TAlarmZustand.h"
#include "common/core/TFehler.h"
#include "common/core/TMeldungen.h"
#include "common/core/TPollPause.h"
#include "common/ui/ScaleControls.h"
#include "orders/core/TAuftragsDatei.h"
#include "orders/core/TAuftragsSteuerung.h"
#include "orders/ui/TAuftragsBildschirm.h"
#include "orders/ui/TfrAuftrag.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScrollArea>
#include <QScrollBar>

namespace {
const QColor kInaktiv(200, 200, 200); // the system's scroll-bar grey
// Status backgrounds chosen by statusFarbe; the colour for checking comes from TRahmen instead.
const QColor kGesendet(255, 115, 115);
const QColor kFehler(255, 176, 64);

// Shows the cover over the list while it is rebuilt and takes it away on every way out.
class TAbdeckung {
public:
    // The list is hidden while it is rebuilt: frames shown into a hidden parent cost no
    // layout and paint each, which made loading grow faster than the number of orders.
    explicit TAbdeckung(TAuftragsBildschirm& b) : m_b(b) {
        m_b.pnlScrollboxInhalt3Abdeckung->show();
        // The cover goes to the top of its siblings before the content is hidden, so the area
        // never shows empty.
        m_b.pnlScrollboxInhalt3Abdeckung->raise();
        m_b.pnlScrollBoxInhalt3->hide();
    }
    // Runs on every exit from the block in AufträgeLadenOD, including an exception, so the list is
    // not left hidden.
    ~TAbdeckung() {
        m_b.pnlScrollBoxInhalt3->show();
        m_b.pnlScrollboxInhalt3Abdeckung->hide();
    }

private:
    TAuftragsBildschirm& m_b;
};
// Numbers the order from 1 for the user and puts each defect on its own dash line: index 2 with
// defects x and y gives "Auftrag Nr. 3 wird nicht aktiviert:" followed by "- x" and "- y".
QString nichtAktiviert(int i, const QStringList& mängel) {
    return QStringLiteral("Auftrag Nr. %1 wird nicht aktiviert:\r\n\r\n- ").arg(i + 1) +
           mängel.join(QStringLiteral("\r\n- "));
}
} // namespace

TAuftragsListe::TAuftragsListe(TAuftragsBildschirm& bildschirm, TAuftragsSteuerung& steuerung,
                               TAlarmZustand* alarm, TMeldungen& meldungen, TRahmen rahmen,
                               QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_steuerung(steuerung), m_alarm(alarm),
      m_meldungen(meldungen), m_rahmen(std::move(rahmen)) {
    // By default the Qt file dialogs are used, parented to the screen; setDateiDialog replaces
    // this function, and every dialog in this class goes through it.
    m_dialog = [this](bool speichern, const QString& titel, const QString& vorschlag,
                      const QString& filter) {
        return speichern ? QFileDialog::getSaveFileName(&m_bildschirm, titel, vorschlag, filter)
                         : QFileDialog::getOpenFileName(&m_bildschirm, titel, vorschlag, filter);
    };
    // A state change in the control redraws only the frame with that index.
    connect(&m_steuerung, &TAuftragsSteuerung::auftragGeaendert, this, &TAuftragsListe::zeigeFrame);
    // The order count becomes the menu text through TAuftragsSteuerung::menueText.
    connect(&m_steuerung, &TAuftragsSteuerung::anzahlGeaendert, this,
            [this](int n) { emit menueTextGeaendert(TAuftragsSteuerung::menueText(n)); });
    connect(m_bildschirm.pnlAuftrrägeSpeichern, &TKlickPanel::clicked, this,
            &TAuftragsListe::AufträgeSpeichernDialog);
    // After loading, focus is taken from whatever widget holds it, so no field of the rebuilt
    // frames stays focused.
    connect(m_bildschirm.pnlAuftrrägeLaden, &TKlickPanel::clicked, this, [this] {
        AufträgeLadenDialog();
        if (QWidget* w = QApplication::focusWidget())
            w->clearFocus();
    });
}

TAuftragsListe::~TAuftragsListe() = default;

// Program folder plus the device's file name; without aktGerät an empty prefix goes into
// TAuftragsDatei::dateiname.
QString TAuftragsListe::standardDatei() const {
    return QDir(m_rahmen.programmOrdner)
        .filePath(TAuftragsDatei::dateiname(m_rahmen.aktGerät ? m_rahmen.aktGerät() : QString()));
}

// Vertical distance between frame tops. Frame 0, when present, gives the real scaled heights;
// without it kHoehe × yF is used and the body term is 0. With a frame 320 high, overlap 60 and
// body 236: max(320 − 60 + 7, 240) = 267.
int TAuftragsListe::frameSchritt() const {
    const TfrAuftrag* f = frLA.value(0);
    const int höhe = f ? f->height() : int(std::lround(TfrAuftrag::kHoehe * m_rahmen.yF));
    const int körper = f ? f->pnlAuftrag->height() : 0;
    // Never so close that a frame hides a control of the one above.
    return std::max(höhe - m_rahmen.auftragsFrameÜberlappung + 7, körper + 4);
}

// At least as tall as the viewport, otherwise frames × step plus 100 spare: 3 frames at 267 give
// 901.
void TAuftragsListe::inhaltsHoehe() {
    QWidget* inhalt = m_bildschirm.pnlScrollBoxInhalt3;
    const int sicht = m_bildschirm.ScrollBox3->viewport()->height();
    inhalt->resize(inhalt->width(), std::max(sicht, int(frLA.size()) * frameSchritt() + 100));
}

// Takes the colour as int; Inaktiv and any value outside the four cases end at the grey.
QColor TAuftragsListe::statusFarbe(int farbe) const {
    switch (TAuftrag::TFarbe(farbe)) {
    case TAuftrag::TFarbe::Pruefung:
        return m_rahmen.clHellGrün;
    case TAuftrag::TFarbe::Gesendet:
        return kGesendet;
    case TAuftrag::TFarbe::Fehler:
        return kFehler;
    case TAuftrag::TFarbe::Inaktiv:
        break;
    }
    return kInaktiv;
}

// Both lists are checked, since a frame can exist before its order and the control can signal an
// index that has no frame.
void TAuftragsListe::zeigeFrame(int i) {
    if (i < 0 || i >= frLA.size() || i >= m_steuerung.anzahl())
        return;
    const TAuftrag& a = m_steuerung.auftrag(i);
    frLA[i]->zeigeZustand(a, m_steuerung.titel(i), statusFarbe(int(a.farbe)));
}

// The frame becomes a child of the scroll content. panFarbNr must be set before the call, since it
// picks the body colour. The lambdas capture the frame, not its index, so renumbering after a
// delete needs no reconnect.
TfrAuftrag* TAuftragsListe::neuerFrame(int index) {
    auto* f = new TfrAuftrag(m_bildschirm.pnlScrollBoxInhalt3);
    // The "tag" property is kept equal to the list index; VerschiebeFramesNachOben renews it.
    f->setProperty("tag", index);
    ScaleControlTree(f, m_rahmen.xF, m_rahmen.yF);
    f->setFarbe(panFarbNr, m_rahmen.panFarbe[std::size_t(panFarbNr)]);
    connect(f, &TfrAuftrag::plusGeklickt, this, &TAuftragsListe::ErzeugeNeuesAuftragsfeld);
    connect(f, &TfrAuftrag::loeschenGeklickt, this, [this, f] { AuftragsFeldLöschenClick(f); });
    connect(f, &TfrAuftrag::aktivierenGeklickt, this, [this, f] { pnlChBoxAuftragClick(f); });
    // The index is looked up at each signal; a frame without an order yet is ignored. Data and
    // alarm switches go to the control, then the live values are redrawn.
    connect(f, &TfrAuftrag::geaendert, this, [this, f] {
        const int i = int(frLA.indexOf(f));
        if (i < 0 || i >= m_steuerung.anzahl())
            return;
        m_steuerung.setDaten(i, f->FrameToData());
        m_steuerung.setAlarmSchalter(i, f->chBoxAlarm->isChecked(), f->chBoxAlarmSound->isChecked(),
                                     f->chBoxAlarmEmail->isChecked());
        f->zeigeAktWerte(m_steuerung.leseZeilen());
    });
    return f;
}

// AufträgeAutomatischLaden starts true, so the first showing loads the standard file;
// AufträgeLadenDialog clears the flag, and later showings only make sure one frame exists.
void TAuftragsListe::auftragsBildschirmGezeigt() {
    if (AufträgeAutomatischLaden) {
        AufträgeLadenDialog();
        return;
    }
    // Colour 4 for the first frame.
    if (frLA.isEmpty()) {
        panFarbNr = 4;
        ErzeugeNeuesAuftragsfeld();
        if (QWidget* w = QApplication::focusWidget())
            w->clearFocus();
    }
    inhaltsHoehe();
}

// New frames take the next colour after the last one, skip the colour of the one before it, and
// wrap after 4. Last 2 with 3 before it: 3 clashes, so 4. Last 4 with 3 before it: 5 wraps to 1.
void TAuftragsListe::ErzeugeNeuesAuftragsfeld() {
    // No more than a file can bring back.
    if (frLA.size() >= TAuftragsDatei::kMaxAufträge) {
        m_meldungen.zeigeMeldung(QStringLiteral("Es sind höchstens %1 Aufträge möglich.")
                                     .arg(TAuftragsDatei::kMaxAufträge));
        return;
    }
    // Guard tied to TimerPoll for the whole method.
    TPollPause pause(m_rahmen.TimerPoll);
    // Painting is off while the frame is built; it is switched back on at the end.
    m_bildschirm.pnlScrollBoxInhalt3->setUpdatesEnabled(false);
    // frNr is the new frame's index, equal to the count before appending.
    frNr = int(frLA.size());
    if (!frLA.isEmpty()) {
        panFarbNr = frLA.last()->farbNr() + 1;
        if (frLA.size() >= 2 && frLA[frLA.size() - 2]->farbNr() == panFarbNr)
            ++panFarbNr;
        if (panFarbNr > 4)
            panFarbNr -= 4;
    }
    // Covers an out-of-range value, such as the default 0 before any frame exists.
    if (panFarbNr < 1 || panFarbNr > 4)
        panFarbNr = 4;
    TfrAuftrag* f = neuerFrame(frNr);
    const int schritt = frameSchritt();
    // The count before appending is the new index: the third frame's top is 2 × step.
    f->move(int(std::lround(5 * m_rahmen.xF)), int(frLA.size()) * schritt);
    TAuftragData d;
    const QDateTime jetzt = QDateTime::currentDateTime();
    d.Datum = jetzt.date();
    // Seconds precision; milliseconds are dropped.
    d.Uhrzeit = QTime(jetzt.time().hour(), jetzt.time().minute(), jetzt.time().second());
    // The frame is appended before the order, so zeigeFrame's bounds check passes once the order
    // exists. The lists are filled before DataToFrame so that names can be selected.
    frLA.append(f);
    m_steuerung.anfuegen(d);
    fülleAuftragsComboBoxen(frNr);
    f->DataToFrame(d);
    // The order takes what the frame really shows, such as the default name text, not the raw
    // TAuftragData.
    m_steuerung.setDaten(frNr, f->FrameToData());
    zeigeFrame(frNr);
    f->show();
    f->raise();
    inhaltsHoehe();
    m_bildschirm.pnlScrollBoxInhalt3->setUpdatesEnabled(true);
}

void TAuftragsListe::fülleAuftragsComboBoxen(int frNummer) {
    if (TfrAuftrag* f = frLA.value(frNummer))
        f->fülleListen(m_steuerung.leseZeilen(), m_steuerung.schreibZeilen(), false);
}

void TAuftragsListe::setZeilen(const QList<TAuftragsZeile>& lese,
                               const QList<TAuftragsZeile>& schreib) {
    m_steuerung.setZeilen(lese, schreib);
    for (int i = 0; i < frLA.size(); ++i) {
        frLA[i]->fülleListen(lese, schreib, true);
        m_steuerung.setDaten(i, frLA[i]->FrameToData());
        frLA[i]->zeigeAktWerte(lese);
    }
}

void TAuftragsListe::zeileGelesen(int tabelle, int zeilenNr, const QString& neu) {
    m_steuerung.zeileGelesen(tabelle, zeilenNr, neu);
    if (tabelle != 1)
        return;
    for (TfrAuftrag* f : std::as_const(frLA))
        f->zeigeAktWerte(m_steuerung.leseZeilen());
}

void TAuftragsListe::zeigeAlarmLinien(bool sichtbar) {
    for (int i = 0; i < frLA.size(); ++i)
        frLA[i]->setAlarmLinieSichtbar(sichtbar && m_alarm && m_alarm->erhoben(i));
}

// Refusal is checked before the question and again after it. A single frame is never removed; its
// order is reset instead, so the list never becomes empty.
void TAuftragsListe::AuftragsFeldLöschenClick(TfrAuftrag* frame) {
    const int i = int(frLA.indexOf(frame));
    if (i < 0)
        return;
    // A non-empty text is the reason for refusing; it is shown and nothing changes.
    const QString verweigert = m_steuerung.löschenVerweigert(i);
    if (!verweigert.isEmpty()) {
        m_meldungen.zeigeMeldung(verweigert);
        return;
    }
    if (!m_meldungen.frageJaNein(QStringLiteral("Soll dieser Auftrag wirklich gelöscht werden?")))
        return;
    // The question may have taken a while; the frame is looked up again.
    const int jetzt = int(frLA.indexOf(frame));
    if (jetzt < 0 || !m_steuerung.löschenVerweigert(jetzt).isEmpty())
        return;
    // Frame 0 is the only frame here, so index 0 is also jetzt.
    if (frLA.size() == 1) {
        // The only order is switched off and reset; the frame stays.
        m_steuerung.AuftragLöschen(0);
        anfangsFrameAufAnfangswerte();
        return;
    }
    // Control, then list, then widget, so both lists keep matching indices.
    m_steuerung.AuftragLöschen(jetzt);
    frLA.removeAt(jetzt);
    // Deferred, because this runs from the frame's own delete button signal.
    frame->deleteLater();
    frame->hide();
    VerschiebeFramesNachOben(jetzt);
    // frNr points at the last frame again.
    frNr = int(frLA.size()) - 1;
    inhaltsHoehe();
}

// Lists are refilled without keeping the choice, then filled from the control's order 0 as it is
// after the reset.
void TAuftragsListe::anfangsFrameAufAnfangswerte() {
    TfrAuftrag* frame = frLA.value(0);
    if (!frame || m_steuerung.anzahl() == 0)
        return;
    frame->fülleListen(m_steuerung.leseZeilen(), m_steuerung.schreibZeilen(), false);
    frame->DataToFrame(m_steuerung.auftrag(0).daten);
    zeigeFrame(0);
    inhaltsHoehe();
}

// Each following frame moves up to index × step and gets its new tag. Raising them in order keeps
// every frame above the one before it, so each covers the "+" button of its predecessor.
void TAuftragsListe::VerschiebeFramesNachOben(int StartIndex) {
    const int schritt = frameSchritt();
    for (int i = StartIndex; i < frLA.size(); ++i) {
        frLA[i]->move(frLA[i]->x(), i * schritt);
        frLA[i]->setProperty("tag", i);
        frLA[i]->raise();
        zeigeFrame(i);
    }
}

// Only the widgets go; the control's orders are replaced separately by the caller.
void TAuftragsListe::löscheAlleVorhandenenAufträge() {
    while (!frLA.isEmpty()) {
        TfrAuftrag* f = frLA.takeFirst();
        // Disconnected first, so no later signal of a dying frame reaches this list.
        f->disconnect(this);
        f->hide();
        f->deleteLater();
    }
}

// Ticking works as a toggle. An active order is switched off at once without a question. An
// inactive one takes the frame's values, is checked, asked about, then looked up and checked
// again.
void TAuftragsListe::pnlChBoxAuftragClick(TfrAuftrag* frame) {
    int i = int(frLA.indexOf(frame));
    if (i < 0)
        return;
    // haken is the order's activation tick.
    if (m_steuerung.auftrag(i).haken) {
        m_steuerung.deaktivieren(i);
        frame->setAlarmLinieSichtbar(false);
        return;
    }
    // What the frame shows is what the order will run on; checked before the question.
    m_steuerung.setDaten(i, frame->FrameToData());
    m_steuerung.setAlarmSchalter(i, frame->chBoxAlarm->isChecked(),
                                 frame->chBoxAlarmSound->isChecked(),
                                 frame->chBoxAlarmEmail->isChecked());
    // Defects found before the question stop activation at once.
    const QStringList mängel = m_steuerung.aktivierungsMängel(i);
    if (!mängel.isEmpty()) {
        m_steuerung.aktivieren(i); // stays off; its status tells why
        m_meldungen.zeigeMeldung(nichtAktiviert(i, mängel));
        return;
    }
    if (!m_meldungen.frageJaNein(QStringLiteral(
            "Mit Aktivierung dieses Auftrags werden unter Umständen wichtige Schaltvorgänge im "
            "Gerät programmiert.\r\n\r\nEs wird dringend empfohlen, die eingegebenen Werte noch "
            "einmal zu überprüfen. -  Fortfahren ?")))
        return;
    // The frame may be gone or already active after the question.
    i = int(frLA.indexOf(frame));
    if (i < 0 || m_steuerung.auftrag(i).haken)
        return;
    // The question may have taken a while: the frame's values once more, then checked again.
    m_steuerung.setDaten(i, frame->FrameToData());
    m_steuerung.setAlarmSchalter(i, frame->chBoxAlarm->isChecked(),
                                 frame->chBoxAlarmSound->isChecked(),
                                 frame->chBoxAlarmEmail->isChecked());
    // Returns the defects found at activation; empty means the order was switched on.
    const QStringList spät = m_steuerung.aktivieren(i);
    if (!spät.isEmpty())
        m_meldungen.zeigeMeldung(nichtAktiviert(i, spät));
}

// Saves what the frames show, in frame order. Errors are left to the caller;
// AufträgeSpeichernDialog catches TFehler.
void TAuftragsListe::AufträgeSpeichernOD(const QString& Dateiname) {
    QList<TAuftragData> alle;
    for (TfrAuftrag* f : std::as_const(frLA))
        alle.append(f->FrameToData());
    TAuftragsDatei::schreiben(Dateiname, alle);
}

// The device prefix goes both into the filter name and into the filter itself.
void TAuftragsListe::AufträgeSpeichernDialog() {
    const QString präfix = m_rahmen.aktGerät ? m_rahmen.aktGerät() : QString();
    // The dialog starts in the program folder, where the automatic load looks.
    const QString datei = m_dialog(true, QStringLiteral("Aufträge speichern"), standardDatei(),
                                   Velmor::dateiFilter(präfix + QStringLiteral("Auftragsdateien"),
                                                       präfix, {QStringLiteral("Aufträge*.dat")}));
    // An empty path means the dialog was cancelled.
    if (datei.isEmpty())
        return;
    TPollPause pause(m_rahmen.TimerPoll);
    try {
        AufträgeSpeichernOD(datei);
        m_meldungen.zeigeMeldung(QStringLiteral("Aufträge in Datei gespeichert: ") +
                                 QDir::toNativeSeparators(datei));
    } catch (const TFehler& f) {
        m_meldungen.zeigeMeldung(f.text());
    }
}

// The automatic path loads the standard file once, without a question; a manual load asks first,
// because all current orders are replaced.
void TAuftragsListe::AufträgeLadenDialog() {
    TPollPause pause(m_rahmen.TimerPoll);
    QString datei;
    // The flag is cleared here, so only the first call takes this path.
    if (AufträgeAutomatischLaden) {
        AufträgeAutomatischLaden = false;
        datei = standardDatei();
    } else {
        if (!m_meldungen.frageJaNein(QStringLiteral(
                "Achtung: Durch das Laden einer Auftragssammlung werden alle momentan geöffneten "
                "Aufträge gelöscht! Fortfahren?")))
            return;
        // The device's own order files.
        const QString präfix = m_rahmen.aktGerät ? m_rahmen.aktGerät() : QString();
        datei = m_dialog(false, QStringLiteral("Aufträge-Datei laden"),
                         QDir(m_rahmen.programmOrdner).path(),
                         Velmor::dateiFilter(präfix + QStringLiteral("Auftragsdateien"), präfix,
                                             {QStringLiteral("Aufträge*.dat")}));
        if (datei.isEmpty())
            return;
    }
    // With no file, the current frames stay, and one fresh frame is created if none exist.
    if (!QFile::exists(datei)) {
        m_meldungen.zeigeMeldung(
            QStringLiteral("Die Standard-Auftragsdatei (") + QDir::toNativeSeparators(datei) +
            QStringLiteral(") konnte nicht gefunden werden.") + QStringLiteral("\r\n") +
            QStringLiteral("Bitte eine andere Datei laden oder neue Aufträge "
                           "erstellen."));
        AufträgeAutomatischLaden = false;
        if (frLA.isEmpty()) {
            panFarbNr = 4;
            ErzeugeNeuesAuftragsfeld();
        }
        inhaltsHoehe();
        return;
    }
    AufträgeLadenOD(datei);
}

// Read errors and rejected files leave the current frames as they are. An accepted file replaces
// everything under the cover; a non-fatal message in inhalt.fehler is shown afterwards.
void TAuftragsListe::AufträgeLadenOD(const QString& Dateiname) {
    TAuftragsDateiInhalt inhalt;
    try {
        inhalt = TAuftragsDatei::lesen(Dateiname);
    } catch (const TFehler& f) {
        m_meldungen.zeigeMeldung(f.text());
        if (frLA.isEmpty())
            ErzeugeNeuesAuftragsfeld();
        return;
    }
    // abgelehnt means the whole file was refused; fehler carries the reason.
    if (inhalt.abgelehnt) {
        m_meldungen.zeigeMeldung(inhalt.fehler);
        if (frLA.isEmpty()) {
            panFarbNr = 4;
            ErzeugeNeuesAuftragsfeld();
        }
        return;
    }
    {
        // The cover lasts until the end of this block, so the message below appears with the list
        // visible.
        TAbdeckung abdeckung(m_bildschirm);
        // Active orders are switched off (alarms and indicator files too) before they go.
        löscheAlleVorhandenenAufträge();
        m_steuerung.ersetzeAlle(inhalt.auftraege);
        // Starting at 3 makes the first increment give 4, then the colours cycle 1 to 4: five
        // orders get 4, 1, 2, 3, 4.
        panFarbNr = 3;
        frNr = -1;
        for (int i = 0; i < inhalt.auftraege.size(); ++i) {
            ++frNr;
            if (++panFarbNr > 4)
                panFarbNr = 1;
            TfrAuftrag* f = neuerFrame(i);
            f->move(int(std::lround(5 * m_rahmen.xF)), i * frameSchritt());
            frLA.append(f);
            fülleAuftragsComboBoxen(i);
            f->DataToFrame(inhalt.auftraege[i]);
            f->setzeHinweise(m_steuerung.leseZeilen(), m_steuerung.schreibZeilen());
            m_steuerung.setDaten(i, f->FrameToData());
            zeigeFrame(i);
            f->show();
            f->raise();
        }
        inhaltsHoehe();
    }
    // A message here does not stop the load; it tells about what was accepted.
    if (!inhalt.fehler.isEmpty())
        m_meldungen.zeigeMeldung(inhalt.fehler);
    // A file without orders still leaves one fresh frame.
    if (frLA.isEmpty()) {
        panFarbNr = 4;
        ErzeugeNeuesAuftragsfeld();
    }
}

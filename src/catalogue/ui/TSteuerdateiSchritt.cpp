/*
 * Drives the control-file step of the connection screen: picking a file in a dialog, checking a
 * typed name when the focus leaves the field, and loading the file. A load pauses polling, builds
 * the catalogue, derives one shared query plan and hands it to poll control, the setpoint writer
 * and the measurement rows; if a TFehler is thrown, the previous catalogue and its plan stay in
 * use. m_pruefeVerlassen is cleared around text and focus changes the code makes itself, so the
 * focus-out check runs only for the user's own moves. Signals tell other parts when the file name
 * changed, before and after a load, and when a load succeeded.
 */
#include "catalogue/ui/TSteuerdateiSchritt.h"

#include "catalogue/core/TKatalog.h"
#include "common/core/TAppZustand.h"
#include "common/core/TMeldungen.h"
#include "common/core/TPollPause.h"
#include "common/core/TWarteAnzeige.h"
#include "common/ui/TLangerSchritt.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "measure/ui/TMesszeilen.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/core/TSollwertSchreiber.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

TSteuerdateiSchritt::TSteuerdateiSchritt(TVerbindungsBildschirm& bildschirm, TAppZustand& zustand,
                                         TKatalog& katalog, TMeldungen& meldungen,
                                         TWarteAnzeige& warteAnzeige, TPollSteuerung& pollSteuerung,
                                         TSollwertSchreiber& schreiber, TMesszeilen& messzeilen,
                                         QTimer& TimerPoll, QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_zustand(zustand), m_katalog(katalog),
      m_meldungen(meldungen), m_warteAnzeige(warteAnzeige), m_pollSteuerung(pollSteuerung),
      m_schreiber(schreiber), m_messzeilen(messzeilen), m_TimerPoll(TimerPoll) {
    // A click on the panel and a mouse release on the red LED both lead to the same load.
    connect(m_bildschirm.pnlExcelEinlesen, &TKlickPanel::clicked, this,
            &TSteuerdateiSchritt::lblExcelEinlesenClick);
    // The filter feeds mouse releases on the LED and the image, key presses on the image and the
    // field's focus-out into eventFilter.
    m_bildschirm.LedExcelRot->installEventFilter(this);
    m_bildschirm.imgSymbolDateiLaden->installEventFilter(this);
    m_bildschirm.edtExcelDateiname->installEventFilter(this);
}

bool TSteuerdateiSchritt::eventFilter(QObject* o, QEvent* e) {
    // Space, Return or Enter on the image act like a click and are consumed.
    if (e->type() == QEvent::KeyPress && o == m_bildschirm.imgSymbolDateiLaden) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
            imgSymbolDateiLadenClick();
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == m_bildschirm.imgSymbolDateiLaden) {
            imgSymbolDateiLadenClick();
            return true;
        }
        if (o == m_bildschirm.LedExcelRot) {
            lblExcelEinlesenClick();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && o == m_bildschirm.edtExcelDateiname && m_pruefeVerlassen &&
        Velmor::fokusWechseltImFenster(static_cast<QFocusEvent*>(e)->reason())) {
        // Deferred: moving the focus back from inside the focus change confuses the widgets.
        QTimer::singleShot(0, this, [this]() { edtExcelDateinameExit(); });
    }
    // All other events pass on unchanged; a focus-out is handled above but not consumed.
    return QObject::eventFilter(o, e);
}

void TSteuerdateiSchritt::imgSymbolDateiLadenClick() {
    const QString alt = m_bildschirm.edtExcelDateiname->text();
    // The dialog opens in the folder of the name already entered; with an empty field the dialog
    // picks its own start folder.
    const QString ordner = alt.isEmpty() ? QString() : QFileInfo(alt).absolutePath();
    const QString datei =
        QFileDialog::getOpenFileName(m_bildschirm.window(), QString::fromUtf8(kDialogTitel), ordner,
                                     QString::fromUtf8(kDialogFilter));
    if (!datei.isEmpty()) {
        // The dialog's choice is not checked for its extension: a .csv file may be loaded.
        m_pruefeVerlassen = false;
        m_bildschirm.edtExcelDateiname->setText(datei);
        m_pruefeVerlassen = true;
        emit steuerdateiGeaendert(datei);
    }
}

bool TSteuerdateiSchritt::edtExcelDateinameExit() {
    const QString name = m_bildschirm.edtExcelDateiname->text();
    // An empty field (a device just added) names no file yet: nothing to refuse or store.
    if (name.isEmpty())
        return true;
    // The match is case-sensitive and needs no dot: "a.XLS" is refused, while a name ending in
    // "xls" without a dot passes.
    if (!name.endsWith(QLatin1String("xls")) && !name.endsWith(QLatin1String("xlsx"))) {
        m_meldungen.zeigeMeldung(
            QStringLiteral("Der Dateiname muss mit der Typ-Bezeichnung .xls oder .xlsx enden."));
        // The check is off while the focus is moved back, so setFocus does not start the check
        // again.
        m_pruefeVerlassen = false;
        m_bildschirm.edtExcelDateiname->setFocus();
        m_pruefeVerlassen = true;
        return false;
    }
    emit steuerdateiGeaendert(name);
    return true;
}

void TSteuerdateiSchritt::lblExcelEinlesenClick() {
    // Settings are saved after every attempt, whether or not the load succeeded.
    emit geraeteNachfrage();
    const bool ok = ExcelDateiEinlesenClick();
    emit einstellungenSpeichern();
    // Step 1 shows done only for a file that was really taken.
    if (ok) {
        m_bildschirm.anzeigeExcelEingelesen();
        Velmor::setzeHintergrund(m_bildschirm.pnlRahmenErklärung, m_farbeErledigt);
    }
}

bool TSteuerdateiSchritt::ExcelDateiEinlesenClick() {
    // A load never runs while a pass walks the rows: pause polling and let a pass end.
    const TPollPause pause(m_TimerPoll);
    m_pollSteuerung.warteAufEnde();

    // The wait display is ended on both paths before any message is shown.
    TLangerSchritt schritt(&m_warteAnzeige,
                           QStringLiteral("Einlesen und Prüfen der Excel-Steuerdatei..."));
    const QString pfad = m_bildschirm.edtExcelDateiname->text();
    try {
        // The new catalogue is built in a local first, so a throw leaves m_katalog untouched; the
        // plan is then built from the moved-in tables.
        TKatalog neu = KatalogLaden(pfad);
        m_katalog = std::move(neu);
        // One shared plan is handed to all three users, so polling, writing and the displayed rows
        // work from the same tables.
        auto plan = std::make_shared<const TAbfragePlan>(
            TAbfragePlan::ausTabellen(m_katalog.cdsRead, m_katalog.cdsReadWrite));
        m_pollSteuerung.setPlan(plan);
        m_schreiber.setPlan(plan);
        m_messzeilen.aufbauen(plan);
    } catch (const TFehler& f) {
        // A repeated Kennung or Bezeichnung is refused like every other refused file: the
        // previous catalogue, its rows and polling go on.
        schritt.beenden();
        m_meldungen.zeigeMeldung(f.text());
        return false;
    }
    schritt.beenden();
    // The state flag is set only after a successful load.
    m_zustand.excelGelesen = true;
    m_bildschirm.anzeigeExcelEingelesen();
    // The IP field gets the focus only when automatic loading and connecting is off.
    if (!m_zustand.AutomatischLadenUndVerbinden)
        m_bildschirm.edtIP->setFocus();
    emit geladen();
    return true;
}

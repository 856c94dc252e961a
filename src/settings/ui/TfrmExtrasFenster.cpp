/*
 * Builds a modal dialog with three tabs (settings, the instructions PDF, an about page) and ties
 * its controls to the settings binding, the app state, the connection screen's checkbox and the
 * auto-save timer that the caller passes in. A show from the program runs FormShow, which sizes
 * the window for the current tab and fills the fields from the settings and the journal callback.
 * Changing tabs resizes the window, and the first visit to the instructions tab loads the PDF. OK
 * writes the choices back, then saves settings, credentials and journal days in that order and
 * closes only if all of them succeed. A key filter sends Escape and Enter from any control to
 * Cancel and OK.
 */
#include "settings/ui/TfrmExtrasFenster.h"

#include "common/core/TAppZustand.h"
#include "common/core/TFehler.h"
#include "common/core/TMeldungen.h"
#include "common/core/VelmorVersion.h"
#include "common/ui/VelmorWidgets.h"
#include "diagram/core/TJournalEinstellung.h"
#include "settings/core/TExtrasAuswahl.h"
#include "settings/ui/TEinstellungenAnbindung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kBreite = 900;
constexpr int kHoehe = 800;
// The about tab uses this shorter height; every other tab uses kHoehe.
constexpr int kHoeheUeber = 650;
constexpr int kSchrift = 11;

const QColor kKnopfFarbe(200, 225, 250);

// The label name is built by replacing the first three characters of `name` with "lbl", so "pnlOK"
// becomes "lblOK". NoFocus keeps these buttons out of the tab order.
TKlickPanel* knopf(QWidget* parent, const QString& name, const QString& text, int breite) {
    auto* p = Velmor::neuerKnopf(parent, name, QStringLiteral("lbl") + name.mid(3), text,
                                 QRect(0, 0, breite, 36), kKnopfFarbe, kSchrift);
    p->setFixedSize(breite, 36);
    p->setFocusPolicy(Qt::NoFocus);
    return p;
}

// Created without a parent; the layout it is added to takes ownership.
QLabel* beschriftung(const QString& text) {
    auto* l = new QLabel(text);
    Velmor::setzeSchrift(l, kSchrift);
    return l;
}

} // namespace

// The pages are built before the connects below because pnlOK, pnlAbbrechen and
// pnlTestSMSEinstellungen only exist once erzeugeEinstellungen has run. The PDF document is
// parented to the dialog, so it lives as long as the dialog does.
TfrmExtrasFenster::TfrmExtrasFenster(TEinstellungenAnbindung& einstellungen, TAppZustand& zustand,
                                     QCheckBox* ChBoxAutomatischLaden,
                                     QTimer* TimerAutomDatenSpeicherung,
                                     const QString& bedienungshinweisePfad, TMeldungen& meldungen,
                                     QWidget* parent)
    : QDialog(parent), FEinstellungen(einstellungen), FZustand(zustand),
      FChBoxAutomatischLaden(ChBoxAutomatischLaden),
      FTimerAutomDatenSpeicherung(TimerAutomDatenSpeicherung),
      FBedienungshinweisePfad(bedienungshinweisePfad), FMeldungen(meldungen),
      FDokument(new QPdfDocument(this)) {
    setObjectName(QStringLiteral("frmExtrasFenster"));
    setWindowTitle(QStringLiteral("Extras"));
    setModal(true);

    pcExtrasFenster = new QTabWidget(this);
    pcExtrasFenster->setObjectName(QStringLiteral("pcExtrasFenster"));
    Velmor::setzeSchrift(pcExtrasFenster->tabBar(), kSchrift);
    // The order of addTab fixes the tab indices, and waehleSeite finds a page by the object name
    // each page sets.
    pcExtrasFenster->addTab(erzeugeEinstellungen(), QStringLiteral(" Einstellungen "));
    pcExtrasFenster->addTab(erzeugeBedienungshinweise(), QStringLiteral(" Bedienungshinweise "));
    pcExtrasFenster->addTab(erzeugeUeberVelmor(), QStringLiteral(" Über Velmor "));
    auto* rahmen = new QVBoxLayout(this);
    rahmen->setContentsMargins(6, 6, 6, 6);
    rahmen->addWidget(pcExtrasFenster);
    // Each tab change resizes the window and may trigger the one-time PDF load.
    connect(pcExtrasFenster, &QTabWidget::currentChanged, this,
            &TfrmExtrasFenster::pageControlExtrasFensterChange);

    connect(pnlOK, &TKlickPanel::clicked, this, &TfrmExtrasFenster::pnlOKClick);
    connect(pnlAbbrechen, &TKlickPanel::clicked, this, &TfrmExtrasFenster::pnlAbbrechenClick);
    connect(pnlTestSMSEinstellungen, &TKlickPanel::clicked, this,
            &TfrmExtrasFenster::pnlTestSMSEinstellungenClick);

    // The window sees every key first, whichever control has the focus.
    installEventFilter(this);
    // This must stay after every page is built, because findChildren only returns widgets that
    // exist now. A widget added later gets no filter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Starting size only; FormShow resizes again for the current tab.
    resize(kBreite, kHoehe);
}

TfrmExtrasFenster::~TfrmExtrasFenster() = default;

QWidget* TfrmExtrasFenster::erzeugeEinstellungen() {
    // The page has no parent until addTab reparents it into the tab widget.
    tshEinstellungen = new QWidget;
    tshEinstellungen->setObjectName(kEinstellungen);
    auto* pnlEinstellungen = new QFrame(tshEinstellungen);
    pnlEinstellungen->setObjectName(QStringLiteral("pnlEinstellungen"));
    auto* seite = new QVBoxLayout(tshEinstellungen);
    seite->setContentsMargins(0, 0, 0, 0);
    seite->addWidget(pnlEinstellungen);
    auto* spalte = new QVBoxLayout(pnlEinstellungen);
    spalte->setContentsMargins(24, 20, 24, 20);
    spalte->setSpacing(18);

    chBoxAutomLadenUndVerbinden = new QCheckBox(
        QStringLiteral("Beim Progammstart:\n   - die Steuerdatei automatisch laden,\n   - mit dem "
                       "Gerät per Modbus verbinden und \n   - Abruf der Messwerte beginnen"));
    chBoxAutomLadenUndVerbinden->setObjectName(QStringLiteral("chBoxAutomLadenUndVerbinden"));
    Velmor::setzeSchrift(chBoxAutomLadenUndVerbinden, kSchrift);
    chBoxAutomLadenUndVerbinden->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 18px; height: 18px; }"));
    spalte->addWidget(chBoxAutomLadenUndVerbinden);

    ComBoxSpeicherUhrzeit = new QComboBox;
    ComBoxSpeicherUhrzeit->setObjectName(QStringLiteral("ComBoxSpeicherUhrzeit"));
    // FormShow picks entries through TExtrasAuswahl::uhrzeitIndex and intervallIndex, so these
    // item lists and those index lookups must agree.
    ComBoxSpeicherUhrzeit->addItems(TExtrasAuswahl::speicherUhrzeiten());
    ComBoxSpeicherUhrzeit->setMaxVisibleItems(25);
    ComBoxAutomDatenSpeicherInterval = new QComboBox;
    ComBoxAutomDatenSpeicherInterval->setObjectName(
        QStringLiteral("ComBoxAutomDatenSpeicherInterval"));
    ComBoxAutomDatenSpeicherInterval->addItems(TExtrasAuswahl::speicherIntervalle());
    auto* speichern = new QGridLayout;
    speichern->setHorizontalSpacing(12);
    speichern->addWidget(beschriftung(QStringLiteral("Daten automatisch speichern um (Uhr):")), 0,
                         0);
    speichern->addWidget(ComBoxSpeicherUhrzeit, 0, 1);
    speichern->addWidget(beschriftung(QStringLiteral("... und dann immer nach Stunden")), 1, 0);
    speichern->addWidget(ComBoxAutomDatenSpeicherInterval, 1, 1);
    for (QComboBox* box : {ComBoxSpeicherUhrzeit, ComBoxAutomDatenSpeicherInterval}) {
        Velmor::setzeSchrift(box, kSchrift);
        box->setMinimumWidth(110);
    }
    spnJournalTage = new QSpinBox;
    spnJournalTage->setObjectName(QStringLiteral("spnJournalTage"));
    // The range comes from TJournalEinstellung. The default below stays only until FormShow reads
    // the stored value, and only when a read callback is set.
    spnJournalTage->setRange(TJournalEinstellung::kMinTage, TJournalEinstellung::kMaxTage);
    spnJournalTage->setValue(TJournalEinstellung::kStandardTage);
    Velmor::setzeSchrift(spnJournalTage, kSchrift);
    spnJournalTage->setMinimumWidth(110);
    speichern->addWidget(beschriftung(QStringLiteral("Journal: Messwerte aufbewahren (Tage)")), 2,
                         0);
    speichern->addWidget(spnJournalTage, 2, 1);
    // Stretching the empty third column keeps the labels and boxes packed to the left.
    speichern->setColumnStretch(2, 1);
    spalte->addLayout(speichern);

    auto* twilio = new QGroupBox(
        QStringLiteral("Twilio Zugangsdaten zum Senden von Alarm-Nachrichten per SMS"));
    twilio->setObjectName(QStringLiteral("grpTwilio"));
    Velmor::setzeSchrift(twilio, kSchrift);
    auto* felder = new QFormLayout(twilio);
    felder->setContentsMargins(16, 20, 16, 16);
    felder->setHorizontalSpacing(16);
    felder->setVerticalSpacing(10);
    // The pointer is taken by reference, so each call fills the member field it is given and adds
    // it as a form row.
    const auto feld = [&](QLineEdit*& edt, const char* name, const QString& text) {
        edt = new QLineEdit;
        edt->setObjectName(QLatin1String(name));
        Velmor::setzeSchrift(edt, kSchrift);
        felder->addRow(beschriftung(text), edt);
    };
    feld(edtAccountSID, "edtAccountSID", QStringLiteral("Account SID"));
    feld(edtAuthToken, "edtAuthToken", QStringLiteral("Auth Token"));
    feld(edtFromNumber, "edtFromNumber", QStringLiteral("FromNumber"));
    feld(edtToNumber, "edtToNumber", QStringLiteral("ToNumber"));
    pnlTestSMSEinstellungen = knopf(twilio, QStringLiteral("pnlTestSMSEinstellungen"),
                                    QStringLiteral("Test: Alarm-SMS "), 200);
    // The empty label puts the test button in the field column, under the edit fields.
    felder->addRow(QString(), pnlTestSMSEinstellungen);
    spalte->addWidget(twilio);
    spalte->addStretch(1);

    // OK and Cancel sit only on the settings page, but Enter and Escape reach them from every tab
    // through the event filter.
    pnlOK = knopf(pnlEinstellungen, QStringLiteral("pnlOK"), QStringLiteral("OK"), 140);
    pnlAbbrechen =
        knopf(pnlEinstellungen, QStringLiteral("pnlAbbrechen"), QStringLiteral("Abbrechen"), 140);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(pnlOK);
    knoepfe->addSpacing(16);
    knoepfe->addWidget(pnlAbbrechen);
    spalte->addLayout(knoepfe);
    return tshEinstellungen;
}

QWidget* TfrmExtrasFenster::erzeugeBedienungshinweise() {
    tshBedienungshinweise = new QWidget;
    tshBedienungshinweise->setObjectName(kBedienungshinweise);
    wbPDF = new QPdfView;
    wbPDF->setObjectName(QStringLiteral("wbPDF"));
    wbPDF->setPageMode(QPdfView::PageMode::MultiPage);
    wbPDF->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    lblPdfFehlt = beschriftung(QString());
    lblPdfFehlt->setObjectName(QStringLiteral("lblPdfFehlt"));
    lblPdfFehlt->setAlignment(Qt::AlignCenter);
    lblPdfFehlt->setWordWrap(true);
    // The viewer is added first, so it is the current widget until a failed load switches the
    // stack to the message label.
    auto* stapel = new QStackedLayout(tshBedienungshinweise);
    stapel->addWidget(wbPDF);
    stapel->addWidget(lblPdfFehlt);
    return tshBedienungshinweise;
}

QWidget* TfrmExtrasFenster::erzeugeUeberVelmor() {
    tshUeberVelmor = new QWidget;
    tshUeberVelmor->setObjectName(kUeberVelmor);
    // setOpenLinks(false) stops clicks on links from replacing the page content.
    memUeberVelmor = new QTextBrowser;
    memUeberVelmor->setObjectName(QStringLiteral("memUeberVelmor"));
    memUeberVelmor->setReadOnly(true);
    memUeberVelmor->setOpenLinks(false);
    memUeberVelmor->document()->setDocumentMargin(16);
    Velmor::setzeSchrift(memUeberVelmor, kSchrift);
    // The version text is HTML-escaped before arg() puts it in place of %1, so characters such as
    // '<' show as text.
    memUeberVelmor->setHtml(
        QStringLiteral(
            "<h2>Velmor</h2><p><b>Version %1</b></p>"
            "<p>Velmor überwacht und steuert eine Wärmepumpe oder jedes andere Gerät, das "
            "Modbus TCP spricht.</p>"
            "<p>Aus einer Steuerdatei, die die Register des Geräts beschreibt, baut Velmor die "
            "Messwert-Anzeige auf, fragt alle Werte alle 5 Sekunden ab und zeigt sie skaliert "
            "an.</p><ul>"
            "<li>Sollwerte werden über die Messwertzeilen, 30 Direkt-Buttons und bedingte "
            "Aufträge an das Gerät geschrieben.</li>"
            "<li>Bis zu 28 Messreihen werden über 24 Stunden aufgezeichnet und als Diagramm mit "
            "Legende gezeigt, als CSV-Datei gespeichert und wieder geladen.</li>"
            "<li>Aufträge lösen Alarme aus: blinkende Anzeige, Signalton, Hinweisdateien und "
            "SMS.</li>"
            "<li>Bis zu 30 Geräte mit eigener Steuerdatei, Adresse und eigenen Dateien.</li>"
            "</ul>"
            "<p>Alle Einstellungen und Daten liegen als Textdateien im Programmordner.</p>"
            "<p>Die Bedienungshinweise stehen unter <i>Extras – Bedienungshinweise</i>.</p>")
            .arg(Velmor::versionText().toHtmlEscaped()));
    auto* spalte = new QVBoxLayout(tshUeberVelmor);
    spalte->addWidget(memUeberVelmor);
    return tshUeberVelmor;
}

// A name that matches no page leaves the current tab as it is. setCurrentIndex emits
// currentChanged only when the index actually changes.
void TfrmExtrasFenster::waehleSeite(const QString& seite) {
    for (int i = 0; i < pcExtrasFenster->count(); ++i)
        if (pcExtrasFenster->widget(i)->objectName() == seite)
            pcExtrasFenster->setCurrentIndex(i);
}

QString TfrmExtrasFenster::aktuelleSeite() const {
    // Relies on at least one tab existing; the constructor always adds three.
    return pcExtrasFenster->currentWidget()->objectName();
}

void TfrmExtrasFenster::zeigeSeite(const QString& seite) {
    waehleSeite(seite);
    // An already visible window gets no new show event, so FormShow is called directly to reload
    // the fields. Otherwise show() leads to showEvent, which calls FormShow.
    if (isVisible()) {
        FormShow();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TfrmExtrasFenster::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They are skipped so that values being edited are not overwritten.
    if (!e->spontaneous())
        FormShow();
}

void TfrmExtrasFenster::FormShow() {
    // Done first, so the size and the lazy PDF load match whichever tab was selected before the
    // show.
    pageControlExtrasFensterChange();
    chBoxAutomLadenUndVerbinden->setChecked(FZustand.AutomatischLadenUndVerbinden);
    const TEinstellungen& e = FEinstellungen.einstellungen();
    ComBoxAutomDatenSpeicherInterval->setCurrentIndex(
        TExtrasAuswahl::intervallIndex(e.automDatenSpeicherInterval));
    // With automatic saving off, the time box is set to the entry that uhrzeitIndex returns for
    // "ni", not to the stored time.
    ComBoxSpeicherUhrzeit->setCurrentIndex(TExtrasAuswahl::uhrzeitIndex(
        e.automDatenSpeicherung ? e.automDatenSpeicherUhrzeit : QStringLiteral("ni")));
    // Without a read callback the spin box keeps whatever value it last had.
    if (FJournalTageLesen)
        spnJournalTage->setValue(FJournalTageLesen());
    // The account fields are left as they are: they show what was read or typed last.
}

void TfrmExtrasFenster::pageControlExtrasFensterChange() {
    // The about tab gets 650 pixels of height and every other tab gets 800, at the same width.
    resize(kBreite, pcExtrasFenster->currentWidget() == tshUeberVelmor ? kHoeheUeber : kHoehe);
    if (pcExtrasFenster->currentWidget() == tshBedienungshinweise)
        ladeBedienungsanleitung();
}

// The document is opened once per program run; later visits show it as it was left.
void TfrmExtrasFenster::ladeBedienungsanleitung() {
    if (FBedienungshinweiseGeladen)
        return;
    // The flag is set before loading, so a failed load is not retried on later visits and the
    // error text stays shown.
    FBedienungshinweiseGeladen = true;
    const QPdfDocument::Error fehler = FDokument->load(FBedienungshinweisePfad);
    // Relies on the page's layout being the QStackedLayout set up in erzeugeBedienungshinweise.
    auto* stapel = static_cast<QStackedLayout*>(tshBedienungshinweise->layout());
    if (fehler == QPdfDocument::Error::None) {
        wbPDF->setDocument(FDokument);
        stapel->setCurrentWidget(wbPDF);
        return;
    }
    // A missing file gets its own wording; every other load error shares the second message.
    const QString grund = fehler == QPdfDocument::Error::FileNotFound
                              ? QStringLiteral("Die Datei wurde nicht gefunden:")
                              : QStringLiteral("Die Datei kann nicht angezeigt werden:");
    // QFileInfo turns a relative path into an absolute one based on the current working directory,
    // so the message shows where the file was looked for.
    lblPdfFehlt->setText(QStringLiteral("Die Bedienungshinweise sind nicht verfügbar.\n") + grund +
                         QLatin1Char('\n') + QFileInfo(FBedienungshinweisePfad).absoluteFilePath());
    stapel->setCurrentWidget(lblPdfFehlt);
}

bool TfrmExtrasFenster::zugangsdatenSpeichern() {
    // An unset callback counts as success, so OK and the test button go on.
    if (!FZugangsdatenSpeichern)
        return true;
    try {
        FZugangsdatenSpeichern();
        return true;
    } catch (const TFehler& f) {
        FMeldungen.zeigeMeldung(f.text());
        return false;
    }
}

// The combo choices, the timer and the auto-start state take effect before any file is written. A
// failed save keeps the window open but leaves these changes in place.
void TfrmExtrasFenster::pnlOKClick() {
    TEinstellungen& e = FEinstellungen.einstellungen();
    TExtrasAuswahl::übernehmen(ComBoxSpeicherUhrzeit->currentText(),
                               ComBoxAutomDatenSpeicherInterval->currentText(), e);
    if (FTimerAutomDatenSpeicherung) {
        // start() uses whatever interval the timer already has; no interval is set here.
        if (e.automDatenSpeicherung)
            FTimerAutomDatenSpeicherung->start();
        else
            FTimerAutomDatenSpeicherung->stop();
    }
    const bool automatisch = chBoxAutomLadenUndVerbinden->isChecked();
    // The connection screen's box runs its own click handler when its state changes.
    if (FChBoxAutomatischLaden && FChBoxAutomatischLaden->isChecked() != automatisch) {
        FChBoxAutomatischLaden->setChecked(automatisch);
        FEinstellungen.ChBoxAutomatischLadenClick();
    }
    FZustand.AutomatischLadenUndVerbinden = automatisch;
    // A file that cannot be written keeps the window open; the message tells why.
    if (!FEinstellungen.EinstellungenSpeichern() || !zugangsdatenSpeichern())
        return;
    if (FJournalTageSpeichern && !FJournalTageSpeichern(spnJournalTage->value()))
        return;
    accept();
}

void TfrmExtrasFenster::pnlAbbrechenClick() {
    // Nothing is saved. The account fields keep any typed text, because FormShow does not reset
    // them.
    reject();
}

void TfrmExtrasFenster::pnlTestSMSEinstellungenClick() {
    // The signal is emitted only after the credentials file is written, so the test message uses
    // the values in the fields.
    if (zugangsdatenSpeichern())
        emit testSmsAngefordert();
}

bool TfrmExtrasFenster::FormKeyPress(int key) {
    switch (key) {
    case Qt::Key_Escape:
        pnlAbbrechenClick();
        return true;
    case Qt::Key_Return:
    // Both the main Return key and the keypad Enter confirm. Because the filter sees keys first,
    // Enter inside an edit field also triggers OK.
    case Qt::Key_Enter:
        pnlOKClick();
        return true;
    default:
        return false;
    }
}

bool TfrmExtrasFenster::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        // An open drop-down list is a window of its own and keeps Enter and Escape.
        auto* w = qobject_cast<QWidget*>(o);
        // Objects that are not widgets, and keys the window does not use, pass on to QDialog's own
        // filter.
        if (w && w->window() == this && FormKeyPress(static_cast<QKeyEvent*>(e)->key()))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

QString TfrmExtrasFenster::accountSID() const {
    // Each getter and setter works directly on its edit field; nothing is stored apart from the
    // field.
    return edtAccountSID->text();
}
void TfrmExtrasFenster::setAccountSID(const QString& text) {
    edtAccountSID->setText(text);
}
QString TfrmExtrasFenster::authToken() const {
    return edtAuthToken->text();
}
void TfrmExtrasFenster::setAuthToken(const QString& text) {
    edtAuthToken->setText(text);
}
QString TfrmExtrasFenster::fromNumber() const {
    return edtFromNumber->text();
}
void TfrmExtrasFenster::setFromNumber(const QString& text) {
    edtFromNumber->setText(text);
}
QString TfrmExtrasFenster::toNumber() const {
    return edtToNumber->text();
}
void TfrmExtrasFenster::setToNumber(const QString& text) {
    edtToNumber->setText(text);
}

void TfrmExtrasFenster::setZugangsdatenSpeichern(std::function<void()> speichern) {
    // Replaces any earlier callback. An empty function makes saving a no-op that reports success.
    FZugangsdatenSpeichern = std::move(speichern);
}

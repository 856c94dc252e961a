#include "app/ui/TForm1.h"

#include "alarm/core/TTwilioZugangsdaten.h"

#include "alarm/core/TAlarmZustand.h"
#include "alarm/core/TSmsVersand.h"
#include "alarm/ui/TAlarmAnzeige.h"
#include "modbus/core/TSollwertAdapter.h"
#include "orders/core/TAuftragsSteuerung.h"
#include "orders/ui/TAuftragsListe.h"
#include "settings/core/TGeraete.h"

#include "app/ui/Teroeffnungsbildschirm.h"
#include "app/ui/TfrmMeldungsfenster.h"
#include "catalogue/ui/TSteuerdateiSchritt.h"
#include "common/core/TFehler.h"
#include "common/core/TMeldungen.h"
#include "common/core/TPollPause.h"
#include "common/core/TProgrammOrdner.h"
#include "common/core/TSpeicherRueckgabe.h"
#include "common/core/VelmorVersion.h"
#include "common/ui/ScaleControls.h"
#include "common/ui/THintForm.h"
#include "common/ui/TKurzZeile.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "measure/ui/TMesszeilen.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/core/TSollwertSchreiber.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "orders/ui/TAuftragsBildschirm.h"
#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"
#include "settings/core/TGeraete.h"
#include "settings/ui/TEinstellungenAnbindung.h"
#include "settings/ui/TGeraeteVerwaltung.h"
#include "settings/ui/TfrmExtrasFenster.h"

#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TJournal.h"
#include "diagram/core/TJournalEinstellung.h"
#include "diagram/core/TUhr.h"
#include "diagram/ui/TDiagrammDateien.h"
#include "diagram/ui/TDiagrammSteuerung.h"
#include "diagram/ui/TJournalTagAnzeige.h"
#include "diagram/ui/TKurvenAuswahl.h"
#include "diagram/ui/TLegende.h"
#include "measure/ui/TAenderungsZaehlerLeiste.h"
#include "measure/ui/TAufzeichnungsAuswahl.h"
#include "settings/core/TGeraete.h"
#include <QApplication>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

namespace {

// The client area: the screens fill it whatever its size.
class TClientBereich : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        for (QObject* o : children())
            if (auto* b = qobject_cast<TBildschirm*>(o))
                b->setGeometry(rect());
    }
};

// Scroll boxes scroll vertically only, with a visible bar and a line step of 20 pixels.
void scrollBoxEinrichten(QScrollArea* box) {
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->verticalScrollBar()->setTracking(true);
    box->verticalScrollBar()->setSingleStep(20);
}

QTimer* neuerTimer(QObject* parent, const char* name, int intervall, bool an) {
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(intervall);
    if (an)
        t->start();
    return t;
}

} // namespace

TForm1::TForm1(const QString& programmOrdner, TMeldungen* meldungen,
               Teroeffnungsbildschirm* begruessung, QWidget* parent,
               const QString& installationsOrdner, const TUhr* uhr)
    : QMainWindow(parent), FProgrammOrdner(programmOrdner),
      FInstallationsOrdner(installationsOrdner), FMeldungen(meldungen), FBegruessung(begruessung),
      FUhr(uhr) {
    setObjectName(QStringLiteral("Form1"));
    erzeugeOberflaeche();
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

QString TForm1::dateiImProgrammordner(const QString& name) const {
    return QDir(FProgrammOrdner).filePath(name);
}

void TForm1::erzeugeOberflaeche() {
    FClientBereich = new TClientBereich(this);
    FClientBereich->setObjectName(QStringLiteral("ClientBereich"));
    setCentralWidget(FClientBereich);

    FVerbindung = new TVerbindungsBildschirm(FClientBereich);
    FMesswerte = new TMesswerteBildschirm(FClientBereich);
    FDiagramme = new TDiagrammBildschirm(FClientBereich);
    FDirektsteuerung = new TDirektsteuerungBildschirm(FClientBereich);
    FAuftraege = new TAuftragsBildschirm(FClientBereich);

    // The heading shared by all screens; it lies above them.
    FUeberschrift = Velmor::neuesLabel(FClientBereich, QStringLiteral("lblÜberschrift"), QString(),
                                       QRect(90, 12, 660, 44), 20, true);

    erzeugeMenue();

    auto* leiste = new QStatusBar(this);
    leiste->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(leiste);
    // A long text (an SMS failure with the server's answer) is cut, never widens the window.
    auto* panel0 = new TKurzZeile(QStringLiteral("Bereit"), leiste);
    panel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
    panel0->setIndent(6);
    leiste->addWidget(panel0, 1);
    FStatusPanels.append(panel0);

    FLangerHinweis = new TLangerHinweis(this);
    verbindeSeitenleisten();
    connect(FVerbindung, &TKlickPanel::clicked, this, [this] {
        if (FZustand.GeräteVerändert)
            emit geraeteAenderungenNachfragen();
    });
}

void TForm1::erzeugeMenue() {
    QMenuBar* leiste = menuBar();
    leiste->setObjectName(QStringLiteral("MainMenu1"));

    auto eintrag = [this](QWidget* ziel, const char* name, const QString& text) {
        auto* a = new QAction(text, ziel);
        a->setObjectName(QLatin1String(name));
        ziel->addAction(a);
        return a;
    };

    QMenu* datei = leiste->addMenu(QStringLiteral("   &Datei   "));
    datei->setObjectName(QStringLiteral("Datei1"));
    datei->menuAction()->setObjectName(QStringLiteral("Datei1"));
    connect(datei, &QMenu::aboutToShow, this, &TForm1::HideLongHint);
    connect(eintrag(datei, "Datenspeichern1", QStringLiteral("Daten &speichern (.csv)")),
            &QAction::triggered, this, &TForm1::datenSpeichernAngefordert);
    connect(eintrag(datei, "AlteDatenladencsv1", QStringLiteral("&Alte Daten laden (.csv)")),
            &QAction::triggered, this, &TForm1::alteDatenLadenAngefordert);
    connect(eintrag(datei, "JournalTag1", QStringLiteral("&Tag aus dem Journal anzeigen …")),
            &QAction::triggered, this, &TForm1::journalTagAngefordert);
    datei->addSeparator();
    connect(eintrag(datei, "Beenden1", QStringLiteral("Programm be&enden")), &QAction::triggered,
            this, [this] {
                if (beendenBestätigt())
                    close();
            });

    auto bildschirm = [&](const char* name, const QString& text, auto ziel) {
        connect(eintrag(leiste, name, text), &QAction::triggered, this, [this, ziel] {
            HideLongHint();
            (this->*ziel)();
        });
    };
    bildschirm("Verbindung1", QStringLiteral("   &Verbindung   "),
               &TForm1::zeigeVerbindungsBildschirm);
    bildschirm("MessundSteuerwerte1", QStringLiteral("   &Mess- und Steuerwerte   "),
               &TForm1::MesswerteBildschirm_Zeigen);
    bildschirm("Diagramme1", QStringLiteral("   &Diagramm    "), &TForm1::Diagramme1Click);
    bildschirm("Direktsteuerung1", QStringLiteral("   Direktsteuerung     "),
               &TForm1::BildschirmDirektsteuerungZeigen);
    bildschirm("Auftraege1", QStringLiteral("&Aufträge   "), &TForm1::auftragsBildschirmzeigen);

    QMenu* extras = leiste->addMenu(QStringLiteral("   &Extras   "));
    extras->setObjectName(QStringLiteral("Extras1"));
    extras->menuAction()->setObjectName(QStringLiteral("Extras1"));
    connect(extras, &QMenu::aboutToShow, this, &TForm1::HideLongHint);
    auto extrasSeite = [&](const char* name, const QString& text, const QString& seite) {
        connect(eintrag(extras, name, text), &QAction::triggered, this,
                [this, seite] { emit extrasSeiteAngefordert(seite); });
    };
    extrasSeite("tshBedienungshinweise", QStringLiteral("&Bedienungshinweise"),
                QStringLiteral("tshBedienungshinweise"));
    extrasSeite("tshEinstellungen", QStringLiteral("&Einstellungen"),
                QStringLiteral("tshEinstellungen"));
    extrasSeite("berKestra1", QStringLiteral("&Über Velmor"), QStringLiteral("tshUeberVelmor"));
}

void TForm1::verbindeSeitenleisten() {
    const QList<TBildschirm*> bildschirme{FVerbindung, FMesswerte, FDiagramme, FDirektsteuerung,
                                          FAuftraege};
    for (TBildschirm* b : bildschirme) {
        if (TSeitenleiste* blau = b->messwerteLeiste()) {
            connect(blau, &TKlickPanel::clicked, this, &TForm1::MesswerteBildschirm_Zeigen);
            connect(blau, &TSeitenleiste::mitStrgUeberfahren, this,
                    &TForm1::MesswerteBildschirm_Zeigen);
        }
        if (TSeitenleiste* orange = b->diagrammLeiste()) {
            connect(orange, &TKlickPanel::clicked, this, &TForm1::DiagrammeBildschirmZeigen);
            connect(orange, &TSeitenleiste::mitStrgUeberfahren, this,
                    &TForm1::DiagrammeBildschirmZeigen);
        }
    }
}

void TForm1::erzeugeTimer() {
    FTimer.TimerPoll = neuerTimer(this, "TimerPoll", 5000, false);
    FTimer.TimerAufzeichnung = neuerTimer(this, "TimerAufzeichnung", 30000, false);
    FTimer.timerSekundenUhr = neuerTimer(this, "timerSekundenUhr", 1000, false);
    // The mouse-speed sampler asks the display for the cursor 50 times a second; only the
    // diagram's paint boxes use its figures, so it runs while the mouse is over them.
    FTimer.TimerMausBewegung = neuerTimer(this, "TimerMausBewegung", 20, false);
    FTimer.TimerAutomDatenSpeicherung = neuerTimer(this, "TimerAutomDatenSpeicherung", 700, false);
    FTimer.TimerDiagrammHinweis = neuerTimer(this, "TimerDiagrammHinweis", 1000, true);
    FTimer.TimerUhrzeit = neuerTimer(this, "TimerUhrzeit", 1000, false);
    FTimer.TimerButtonMoveBeginn = neuerTimer(this, "TimerButtonMoveBeginn", 600, false);
    FTimer.TimerCheckMouseUpAndPos = neuerTimer(this, "TimerCheckMouseUpAndPos", 30, false);
    FTimer.TimerDirBtnSendung = neuerTimer(this, "TimerDirBtnSendung", 4000, false);
    connect(FTimer.TimerMausBewegung, &QTimer::timeout, this, &TForm1::TimerMausBewegungTimer);
    FSpeicherRueckgabe = new TSpeicherRueckgabe(this);
}

// Start-up. Steps whose work belongs to other parts of the program are marked where they
// plug in; their order matters.
void TForm1::FormCreate() {
    // 1. The instructions file lies beside the program (an installed one ships it there while
    //    the data folder is the user's).
    FBedienungshinweisePfad = Velmor::mitgelieferteDatei(
        FProgrammOrdner, FInstallationsOrdner, QStringLiteral("Velmor Bedienungshinweise.pdf"));

    // 2. Caption, heading, maximised.
    setWindowTitle(QString::fromUtf8(Velmor::kProgrammTitel));
    FUeberschrift->setText(QStringLiteral("Grundeinstellungen zur Verbindung"));
    if (const QScreen* s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    // 3. Change counters off: they are built switched off with the diagram parts below
    //    (erzeugeZaehlerTeile), as they sit on the diagram screen.

    // 4. Tool-tips stay visible for HinweisZeigen seconds (the message filter shows them,
    //    so rows generated later get the same pause).
    FZustand.HinweisZeigen = 30;

    // 5. Colours; all three status displays to "not done".
    farbEinstellungen();

    // 6. Zoom button colours. [diagram plugs in here]

    // 7. Scroll boxes of the rows and of the orders.
    scrollBoxEinrichten(FMesswerte->ScrollBox2);
    // A window smaller than the screen it was scaled for still reaches every column.
    FMesswerte->ScrollBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollBoxEinrichten(FAuftraege->ScrollBox3);

    // 8. Connection fields from device entry 0 (still empty); the settings file overwrites.
    FVerbindung->edtExcelDateiname->clear();
    FVerbindung->edtIP->clear();
    FVerbindung->edtPort->clear();
    FVerbindung->edtSlaveNr->setText(QStringLiteral("1"));

    // 9. The Modbus client.
    FClient = std::make_unique<TModbusTCPClient>();

    // 10. Recording selection counters. [recording selection plugs in here]

    // 11. First entry of both line-width lists.
    FDiagramme->comBoxLinienNormal->setCurrentIndex(0);
    FDiagramme->comBoxLinienFett->setCurrentIndex(0);

    // 12.-17. Timers (poll and recording off), flags.
    erzeugeTimer();
    // 13. Catalogue tables: FKatalog, empty until a control file is loaded.
    // 15. Rows of the measurement screen, polling, writing and the connection steps.
    erzeugeMesswerteTeile();
    FZustand.excelGelesen = false;
    FZustand.Verbunden = false;
    FZustand.lesenGestartet = false;
    FZustand.edtNichtAktualisieren.clear();
    // 15./16. Row tables, automatic data saving. [measurement rows, diagram files plug in]

    // 18.-20. Alarm list, device table, settings file, SMS credentials.
    erzeugeAlarmTeile();
    FEinstellungen->EinstellungenLesen();
    erzeugeGeraeteTeile();
    erzeugeExtrasTeile();

    // 21. Automatic data saving runs unless its time is "never". [diagram files decide]
    if (FEinstellungen->einstellungen().automDatenSpeicherung)
        FTimer.TimerAutomDatenSpeicherung->start();

    // 22. Status displays as the automatic start will leave them.
    if (FZustand.AutomatischLadenUndVerbinden) {
        FVerbindung->lblExcelEinlesen->setText(QStringLiteral("Steuerdatei eingelesen"));
        FVerbindung->AnzeigeVerbindung();
        FVerbindung->AnzeigeDatenAbruf();
    } else {
        FVerbindung->lblExcelEinlesen->setText(QStringLiteral("Steuerdatei einlesen"));
        FVerbindung->AnzeigeKeineVerbindung();
        FVerbindung->AnzeigeKeinDatenAbruf();
    }

    // 23.-26. Diagram manager and its controls; counter lists; recording notice.
    erzeugeDiagrammTeile();
    erzeugeZaehlerTeile();
    FDiagramme->pnlHinweisAufzeichnungRahmen->hide();
    FDiagramme->pnlHinweisAufzeichnungRahmen->lower();

    // 27. The diagram's scroll timer: created with the diagram parts (step 23).

    // 28. The first pass reads under the wait message.
    FZustand.modBusWarteMeldung = true;

    // 29. Only the connection screen may show.
    FMesswerte->hide();
    FDiagramme->hide();
    FDirektsteuerung->hide();
    FAuftraege->hide();

    // 30. Automatic start or the connection screen.
    if (FZustand.AutomatischLadenUndVerbinden) {
        automatischLadenUndVerbinden();
    } else {
        zeigeVerbindungsBildschirm();
    }

    // 31. Clock.
    FTimer.TimerUhrzeit->start(1000);

    // 32. Screen adaptation.
    const QScreen* s = screen();
    const QSize groesse = s ? s->geometry().size() : QSize();
    FSkalierung = Velmor::berechneSkalierung(groesse.width(), groesse.height());

    // 33. Quick-button grid.
    erzeugeDirektsteuerungsTeile();

    // 34. Scale the window's controls, once.
    ScaleControls(FClientBereich, FSkalierung.xF, FSkalierung.yF);
    FMesszeilen->setSkalierung(FSkalierung.xF, FSkalierung.yF, true);

    // 35. Order frames.
    erzeugeAuftragsTeile();

    // 36. Orders screen and the wheel options hidden.
    FAuftraege->hide();
    FDiagramme->pnlMausradOptionen->hide();

    // 37. The application-wide message filter.
    qApp->installEventFilter(this);
    FFilterAktiv = true;
}

void TForm1::erzeugeMesswerteTeile() {
    FPollSteuerung = std::make_unique<TPollSteuerung>(*FClient, FZustand.FAppClosing);
    FSchreiber = std::make_unique<TSollwertSchreiber>(*FClient, FPollSteuerung->unitId());
    // Orders and quick buttons write through it.
    FSollwertAdapter = std::make_unique<TSollwertAdapter>(*FSchreiber, FTimer.TimerPoll);
    FMesszeilen = new TMesszeilen(*FMesswerte, FZustand, *FMeldungen, *FLangerHinweis, this);
    FMesszeilen->setFarben(FFarben.clGelbBeschreibbar, FFarben.clWertGeändert,
                           QList<QColor>(FFarben.panFarbe.begin() + 1, FFarben.panFarbe.end()));
    FMesszeilen->setSchreiber(FSchreiber.get());
    FMesszeilen->setTimerPoll(FTimer.TimerPoll);
    FSteuerdatei = new TSteuerdateiSchritt(*FVerbindung, FZustand, FKatalog, *FMeldungen, *this,
                                           *FPollSteuerung, *FSchreiber, *FMesszeilen,
                                           *FTimer.TimerPoll, this);
    FSteuerdatei->setFarbeErledigt(FFarben.clHellGrün);
    FVerbindungsSchritte =
        new TVerbindungsSchritte(*FVerbindung, FZustand, *FClient, *FPollSteuerung, *FMeldungen,
                                 *this, *FTimer.TimerPoll, this);
    FVerbindungsSchritte->setWeitereTimer(FTimer.TimerAufzeichnung, FTimer.timerSekundenUhr);
    FEinstellungen =
        new TEinstellungenAnbindung(FProgrammOrdner, *FVerbindung, FDiagramme->comBoxLinienNormal,
                                    FDiagramme->comBoxLinienFett, FZustand, *FMeldungen, this);
    // A line width the operator chooses is in the settings file at once.
    for (QComboBox* linien : {FDiagramme->comBoxLinienNormal, FDiagramme->comBoxLinienFett})
        connect(linien, &QComboBox::activated, FEinstellungen,
                [this] { FEinstellungen->EinstellungenSpeichern(); });

    connect(FPollSteuerung.get(), &TPollSteuerung::ergebnisse, FMesszeilen,
            &TMesszeilen::zeigeErgebnisse);
    connect(FPollSteuerung.get(), &TPollSteuerung::durchlaufBeendet, FMesszeilen,
            [this](TPollDurchlauf::Ende ende) {
                if (ende == TPollDurchlauf::Ende::Vollstaendig && !FZustand.FAppClosing.load())
                    FMesszeilen->durchlaufAbgeschlossen();
                if (FSpeicherRueckgabe)
                    FSpeicherRueckgabe->nachDurchlauf();
            });
    connect(FMesszeilen, &TMesszeilen::statusMeldung, FVerbindung->lblStatusMeldungen,
            &QLabel::setText);
    const auto statusLeiste = [this](const QString& text) {
        if (QLabel* p = statusPanel(0))
            p->setText(text);
    };
    // A pass's outcome does not hide that passes take longer than the interval.
    connect(FMesszeilen, &TMesszeilen::statusLeiste, this,
            [this, statusLeiste](const QString& text) {
                const QString& zuLang = FVerbindungsSchritte->zuLangText();
                statusLeiste(zuLang.isEmpty() ? text : zuLang + QStringLiteral(" – ") + text);
            });
    connect(FVerbindungsSchritte, &TVerbindungsSchritte::statusLeiste, this, statusLeiste);
    const auto nachfrage = [this]() {
        if (FZustand.GeräteVerändert)
            emit geraeteAenderungenNachfragen();
    };
    connect(FSteuerdatei, &TSteuerdateiSchritt::geraeteNachfrage, this, nachfrage);
    connect(FVerbindungsSchritte, &TVerbindungsSchritte::geraeteNachfrage, this, nachfrage);
    connect(FEinstellungen, &TEinstellungenAnbindung::geraeteNachfrage, this, nachfrage);
    connect(FSteuerdatei, &TSteuerdateiSchritt::einstellungenSpeichern, FEinstellungen,
            &TEinstellungenAnbindung::EinstellungenSpeichern);
    connect(FVerbindungsSchritte, &TVerbindungsSchritte::einstellungenSpeichern, FEinstellungen,
            &TEinstellungenAnbindung::EinstellungenSpeichern);
    connect(FSteuerdatei, &TSteuerdateiSchritt::steuerdateiGeaendert, FEinstellungen,
            &TEinstellungenAnbindung::steuerdateiGeaendert);
    connect(FEinstellungen, &TEinstellungenAnbindung::slaveGeaendert, FPollSteuerung.get(),
            &TPollSteuerung::setSlaveText);
    connect(FEinstellungen, &TEinstellungenAnbindung::buendelungGeaendert, FPollSteuerung.get(),
            [this](bool an, int maxLücke) {
                FPollSteuerung->setBündelung({an, maxLücke});
            });
    FVerbindungsSchritte->setVerbindungsDaten(&FEinstellungen->verbindungsDaten());
    // Once step 3 is done the values are polled whatever screen is shown: orders and quick
    // buttons act on them, and the order frames show them as live.
    connect(FVerbindungsSchritte, &TVerbindungsSchritte::abrufGestartet, this, [this] {
        if (!FDiagrammSteuerung || !FDiagrammSteuerung->alteDatenGeladen)
            FTimer.TimerPoll->start();
    });
}

// Start-up with automatic start: load, connect, start polling, show the measurement screen.
// What fails is reported by its step; the window always ends on a usable screen and the
// three status displays show what really happened.
void TForm1::automatischLadenUndVerbinden() {
    const bool geladen = FSteuerdatei->ExcelDateiEinlesenClick();
    if (geladen) {
        FVerbindungsSchritte->ConnectClick();
        if (FZustand.Verbunden)
            FVerbindungsSchritte->ModbusWerteEinlesenClick();
    }
    if (!FZustand.excelGelesen) {
        FVerbindung->lblExcelEinlesen->setText(QStringLiteral("Steuerdatei einlesen"));
        FVerbindung->anzeigeExcelNichtEingelesen();
    }
    if (!FZustand.Verbunden)
        FVerbindung->AnzeigeKeineVerbindung();
    if (!FZustand.lesenGestartet)
        FVerbindung->AnzeigeKeinDatenAbruf();
    if (FZustand.dreiSchritteErledigt())
        MesswerteBildschirm_Zeigen();
    else
        zeigeVerbindungsBildschirm();
}

void TForm1::farbEinstellungen() {
    FFarben.clHellGrün = QColor(145, 245, 155);
    FFarben.clGrauRot = QColor(220, 170, 170);
    FFarben.clHellRot = QColor(255, 200, 200);
    FFarben.clGrauGrün = QColor(155, 220, 155);
    FFarben.clGelbBeschreibbar = QColor(255, 255, 200);
    FFarben.clWertGeändert = QColor(255, 180, 180);
    FFarben.panFarbe = {QColor(),
                        QColor(255, 240, 240),
                        QColor(240, 255, 240),
                        QColor(240, 240, 255),
                        QColor(255, 255, 240),
                        QColor(240, 255, 255)};
    FFarben.panFarbNr = 0;
    FVerbindung->setzeFarben(FFarben.clHellGrün, FFarben.clGrauRot);
    FVerbindung->anzeigeExcelNichtEingelesen();
    FVerbindung->AnzeigeKeineVerbindung();
    FVerbindung->AnzeigeKeinDatenAbruf();
}

QLabel* TForm1::statusPanel(int i) const {
    return i >= 0 && i < FStatusPanels.size() ? FStatusPanels[i] : nullptr;
}

TForm1::TBildschirmArt TForm1::aktuellerBildschirm() const {
    if (!FMesswerte->isHidden())
        return TBildschirmArt::Messwerte;
    if (!FDiagramme->isHidden())
        return TBildschirmArt::Diagramme;
    if (!FDirektsteuerung->isHidden())
        return TBildschirmArt::Direktsteuerung;
    if (!FAuftraege->isHidden())
        return TBildschirmArt::Auftraege;
    return TBildschirmArt::Verbindung;
}

QString TForm1::geräteName() const {
    return FEinstellungen->verbindungsDaten().name;
}

void TForm1::zeigeBildschirm(TBildschirm* ziel, const QString& ueberschrift) {
    for (TBildschirm* b :
         {static_cast<TBildschirm*>(FVerbindung), static_cast<TBildschirm*>(FMesswerte),
          static_cast<TBildschirm*>(FDiagramme), static_cast<TBildschirm*>(FDirektsteuerung),
          static_cast<TBildschirm*>(FAuftraege)})
        if (b != ziel)
            b->hide();
    ziel->show();
    ziel->raise();
    FUeberschrift->setText(ueberschrift);
    FUeberschrift->raise();
    // Timers that serve only the diagram rest while another screen is shown: the
    // mouse-speed sampler (the paint boxes start it when the mouse enters them) and the
    // scroll repair (the diagram's build-up starts it again).
    if (ziel != FDiagramme) {
        if (FTimer.TimerMausBewegung)
            FTimer.TimerMausBewegung->stop();
        if (FTimer.TimerScroll)
            FTimer.TimerScroll->stop();
    }
    if (FSpeicherRueckgabe)
        FSpeicherRueckgabe->bald();
    emit bildschirmGewechselt(aktuellerBildschirm());
}

void TForm1::zeigeVerbindungsBildschirm() {
    BegruessungSchliessen();
    if (aktuellerBildschirm() == TBildschirmArt::Verbindung)
        return;
    if (FZustand.GeräteVerändert)
        emit geraeteAenderungenNachfragen();
    zeigeBildschirm(FVerbindung, QStringLiteral("Grundeinstellungen zur Verbindung"));
}

bool TForm1::MesswerteBildschirm_Zeigen() {
    BegruessungSchliessen();
    if (aktuellerBildschirm() == TBildschirmArt::Messwerte)
        return true;
    if (FZustand.GeräteVerändert)
        emit geraeteAenderungenNachfragen();
    FMesswerte->geräteLabel()->setText(geräteName());
    if (!FZustand.dreiSchritteErledigt()) {
        fehlermeldung();
        return false;
    }
    FAufzeichnungsAuswahl->beimZeigenDesBildschirms();
    if (!FDiagrammSteuerung->alteDatenGeladen)
        FTimer.TimerPoll->start();
    zeigeBildschirm(FMesswerte, QStringLiteral("Mess- und Steuerwerte"));
    return true;
}

bool TForm1::DiagrammeBildschirmZeigen() {
    if (aktuellerBildschirm() == TBildschirmArt::Diagramme)
        return true;
    if (!FZustand.dreiSchritteErledigt()) {
        fehlermeldung();
        return false;
    }
    return diagrammOeffnen();
}

// The menu opens the diagram without the three steps: after a disconnect the recorded day
// can still be looked at.
bool TForm1::Diagramme1Click() {
    if (aktuellerBildschirm() == TBildschirmArt::Diagramme)
        return true;
    return diagrammOeffnen();
}

bool TForm1::diagrammOeffnen() {
    if (FZustand.GeräteVerändert)
        emit geraeteAenderungenNachfragen();
    FDiagramme->geräteLabel()->setText(QStringLiteral("(") + geräteName() + QStringLiteral(")"));
    if (!FDiagrammSteuerung->DiagrammeBildschirmZeigen())
        return false;
    FDiagrammSteuerung->AddMesswerteZuDiagrammen();
    return true;
}

void TForm1::BildschirmDirektsteuerungZeigen() {
    if (aktuellerBildschirm() == TBildschirmArt::Direktsteuerung)
        return;
    if (FZustand.GeräteVerändert)
        emit geraeteAenderungenNachfragen();
    FDirektsteuerung->geräteLabel()->setText(QStringLiteral("(") + geräteName() +
                                             QStringLiteral(")"));
    zeigeBildschirm(FDirektsteuerung, QStringLiteral("One-Click-Direktsteuerung"));
    FDirektsteuerung->BildschirmDirektsteuerungZeigen();
}

void TForm1::auftragsBildschirmzeigen() {
    if (aktuellerBildschirm() == TBildschirmArt::Auftraege)
        return;
    if (FZustand.GeräteVerändert)
        emit geraeteAenderungenNachfragen();
    FAuftraege->geräteLabel()->setText(QStringLiteral("(") + geräteName() + QStringLiteral(")"));
    zeigeBildschirm(FAuftraege, QStringLiteral("Aufträge"));
    FAuftraege->pnlScrollBoxInhalt3->resize(FAuftraege->pnlScrollBoxInhalt3->width(),
                                            FAuftraege->ScrollBox3->viewport()->height());
    if (FAuftragsListe)
        FAuftragsListe->auftragsBildschirmGezeigt();
}

void TForm1::zeigeBildschirmNachName(const QString& name) {
    HideLongHint();
    if (name == QLatin1String("verbindung"))
        zeigeVerbindungsBildschirm();
    else if (name == QLatin1String("messwerte"))
        MesswerteBildschirm_Zeigen();
    else if (name == QLatin1String("diagramm"))
        DiagrammeBildschirmZeigen();
    else if (name == QLatin1String("direktsteuerung"))
        BildschirmDirektsteuerungZeigen();
    else if (name == QLatin1String("auftraege"))
        auftragsBildschirmzeigen();
}

void TForm1::fehlermeldung() {
    if (FMeldungen)
        FMeldungen->zeigeMeldung(Velmor::kDreiSchritteMeldung);
}

void TForm1::BegruessungSchliessen() {
    if (FBegruessung) {
        FBegruessung->hide();
        FBegruessung.reset();
    }
}

void TForm1::ShowLongHint(const QString& AHint, int X, int Y) {
    FLangerHinweis->ShowLongHint(AHint, X, Y);
}

void TForm1::HideLongHint() {
    if (FLangerHinweis)
        FLangerHinweis->HideLongHint();
}

void TForm1::zeigeWarteMeldung(const QString& text) {
    schliesseWarteMeldung();
    FMeldungsfenster = new TfrmMeldungsfenster(this);
    FMeldungsfenster->zeigen(text);
}

void TForm1::schliesseWarteMeldung() {
    delete FMeldungsfenster;
    FMeldungsfenster = nullptr;
}

void TForm1::TimerMausBewegungTimer() {
    FMausGeschwindigkeit.abtasten(QCursor::pos(), FZustand.FAppClosing);
    // A resting mouse gives nothing new to sample: the sampler rests too until the next move
    // over the diagram (TKurvenAuswahl starts it again), so an untouched diagram screen
    // does not wake the program 50 times a second. The figures stay what they were (no
    // movement), as if it had gone on sampling.
    if (FMausGeschwindigkeit.MausDX == 0 && FMausGeschwindigkeit.MausDY == 0)
        FTimer.TimerMausBewegung->stop();
}

void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // The poll timer must not fire while a key is handled.
    TPollPause pause(FTimer.TimerPoll);
    const QList<TBildschirm*> bildschirme{FVerbindung, FMesswerte, FDiagramme, FDirektsteuerung,
                                          FAuftraege};
    for (TBildschirm* b : bildschirme)
        if (b && b->isVisible()) {
            b->tasteGedrueckt(key, modifiers);
            break;
        }
}

void TForm1::FormKeyPress(int key) {
    if (key == Qt::Key_Escape)
        HideLongHint();
}

void TForm1::mousePressEvent(QMouseEvent* e) {
    // FormMouseDown: any button on the window's own surface closes the long hint.
    HideLongHint();
    QMainWindow::mousePressEvent(e);
}

bool TForm1::eventFilter(QObject* o, QEvent* e) {
    if (FFilterAktiv && AppMessage(o, e))
        return true;
    return QMainWindow::eventFilter(o, e);
}

bool TForm1::AppMessage(QObject* o, QEvent* e) {
    switch (e->type()) {
    case QEvent::Wheel: {
        // A wheel over a combo box in the order list scrolls the list instead of changing
        // the combo box's choice.
        auto* w = qobject_cast<QWidget*>(o);
        QScrollArea* box = FAuftraege->ScrollBox3;
        if (w && box->isAncestorOf(w)) {
            QWidget* combo = w;
            while (combo && combo != box && !qobject_cast<QComboBox*>(combo))
                combo = combo->parentWidget();
            if (qobject_cast<QComboBox*>(combo)) {
                QApplication::sendEvent(box->viewport(), e);
                return true;
            }
        }
        return false;
    }
    case QEvent::ToolTip: {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->window() != this || w->toolTip().isEmpty())
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), w->toolTip(), w, QRect(),
                           FZustand.HinweisZeigen * 1000);
        return true;
    }
    case QEvent::KeyPress: {
        // Key preview: the window sees each key once, before the control that has focus.
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->window() != this)
            return false;
        QWidget* fokus = QApplication::focusWidget();
        QWidget* erster = fokus && fokus->window() == this ? fokus : this;
        if (w != erster)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        FormKeyDown(k->key(), k->modifiers());
        FormKeyPress(k->key());
        return false;
    }
    default:
        return false;
    }
}

// Shutdown, in this order: stop flag first, so that the poll worker stops before the objects
// it uses are destroyed.
bool TForm1::beendenBestätigt() {
    const int n = FAuftragsSteuerung ? FAuftragsSteuerung->AnzAktiveAufträge() : 0;
    if (n <= 0 || !FMeldungen)
        return true;
    return FMeldungen->frageJaNein(
        n == 1 ? QStringLiteral("1 Auftrag ist aktiv und wird nach dem Beenden nicht mehr "
                                "ausgeführt. Beenden?")
               : QStringLiteral("%1 Aufträge sind aktiv und werden nach dem Beenden nicht mehr "
                                "ausgeführt. Beenden?")
                     .arg(n));
}

void TForm1::closeEvent(QCloseEvent* e) {
    // Only the window's own close button asks here; the menu asked already, and a close
    // the program makes itself (a signal from the system) must not wait for an answer.
    if (e->spontaneous() && !FBeendet && !beendenBestätigt()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

void TForm1::FormDestroy() {
    if (FBeendet)
        return;
    FBeendet = true;

    // 1. Stop flag: a running pass stops before its next row and its results are dropped.
    FZustand.FAppClosing = true;
    if (FFilterAktiv) {
        qApp->removeEventFilter(this);
        FFilterAktiv = false;
    }
    HideLongHint();
    if (FExtrasFenster)
        FExtrasFenster->hide();

    // 2.-4. Alarm files and list, settings file, order frames and their timers.
    if (FAlarm)
        FAlarm->alleAufheben();
    if (FEinstellungen)
        FEinstellungen->EinstellungenSpeichern();
    delete FAuftragsListe;
    FAuftragsListe = nullptr;
    delete FAuftragsSteuerung;
    FAuftragsSteuerung = nullptr;

    // 5. Wait window.
    zeigeWarteMeldung(QStringLiteral("Beenden des Programms..."));

    // 6. Timers off and destroyed, in this order.
    for (QTimer** t :
         {&FTimer.TimerAutomDatenSpeicherung, &FTimer.TimerMausBewegung, &FTimer.timerSekundenUhr,
          &FTimer.TimerAufzeichnung, &FTimer.TimerPoll, &FTimer.TimerDiagrammHinweis,
          &FTimer.TimerUhrzeit, &FTimer.TimerButtonMoveBeginn, &FTimer.TimerCheckMouseUpAndPos,
          &FTimer.TimerDirBtnSendung}) {
        if (*t) {
            (*t)->stop();
            delete *t;
            *t = nullptr;
        }
    }

    // 7. Diagram-file text list. [diagram files plug in here]

    // 8. Wait for a running poll task, without time limit.
    if (FMesszeilen)
        FMesszeilen->setTimerPoll(nullptr);
    if (FPollSteuerung)
        FPollSteuerung->warteAufEnde();

    // 9. Recording and diagram manager.
    if (FDiagrammManager)
        FDiagrammManager->StopAufzeichnung();

    // 10. Close the client; a failure does not stop the shutdown. Its users go first.
    delete FVerbindungsSchritte;
    FVerbindungsSchritte = nullptr;
    delete FSteuerdatei;
    FSteuerdatei = nullptr;
    FDirektsteuerung->setSchreiber(nullptr);
    if (FAuftragsSteuerung)
        FAuftragsSteuerung->setSchreiber(nullptr);
    FSollwertAdapter.reset();
    FSchreiber.reset();
    FPollSteuerung.reset();
    if (FClient) {
        try {
            FClient->Close();
        } catch (const std::exception&) {
        }
        FClient.reset();
    }

    // 11.-13. Paint handlers, rows, catalogue tables.
    FDiagramme->PaintBoxDiagramm->maler = nullptr;
    delete FDiagrammSteuerung; // with the strip and the legend
    FDiagrammSteuerung = nullptr;
    FKurvenAuswahl = nullptr;
    FLegende = nullptr;
    FDiagrammDateien = nullptr;
    delete FAufzeichnungsAuswahl;
    FAufzeichnungsAuswahl = nullptr;
    FDiagrammManager.reset();
    delete FMesszeilen;
    FMesszeilen = nullptr;
    FKatalog = TKatalog{};

    // 14. Wait window away.
    schliesseWarteMeldung();
    BegruessungSchliessen();
}

void TForm1::erzeugeDirektsteuerungsTeile() {
    TDirektsteuerungBildschirm* d = FDirektsteuerung;
    d->setMeldungen(FMeldungen);
    d->setSchreiber(FSollwertAdapter.get());
    d->setTimer(FTimer.TimerPoll, FTimer.TimerButtonMoveBeginn, FTimer.TimerCheckMouseUpAndPos,
                FTimer.TimerDirBtnSendung);
    d->setProgrammOrdner(FProgrammOrdner);
    d->setGeräteDateiPrefix([this] { return aktGerätPräfix(); });
    d->setReihenFarben(QList<QColor>(FFarben.panFarbe.begin() + 1, FFarben.panFarbe.end()));
    d->setSollwertZeilen([this] {
        QList<TSollwertZeile> zeilen;
        if (!FMesszeilen)
            return zeilen;
        const auto& dzS = FMesszeilen->dzS;
        for (int n = 1; n < dzS.size(); ++n) {
            const TDatenZeileSchreibregister& r = dzS[n];
            zeilen.append({r.kennung, r.Bez ? r.Bez->text() : QString(), r.Bem,
                           r.Erläuterung ? r.Erläuterung->toolTip() : QString(),
                           r.istWert ? r.istWert->text() : QString()});
        }
        return zeilen;
    });
    d->setModulNamen([this] {
        QList<std::optional<QString>> namen;
        if (!FMesszeilen || !FZustand.excelGelesen)
            return namen;
        for (int nr : std::as_const(FMesszeilen->DirBtnPanels))
            namen.append(nr >= 0 && nr < FMesszeilen->modul.size()
                             ? std::optional<QString>(FMesszeilen->modul[nr].Name)
                             : std::nullopt);
        return namen;
    });
    connect(FMesszeilen, &TMesszeilen::istWertGelesen, d,
            &TDirektsteuerungBildschirm::istWertGelesen);
    d->PanelDirBtnFormatieren();
}

// The Extras window opens from the menu on the page asked for.
void TForm1::erzeugeExtrasTeile() {
    connect(this, &TForm1::extrasSeiteAngefordert, this,
            [this](const QString& seite) { extrasFenster()->zeigeSeite(seite); });
}

TfrmExtrasFenster* TForm1::extrasFenster() {
    if (!FExtrasFenster) {
        FExtrasFenster = new TfrmExtrasFenster(
            *FEinstellungen, FZustand, FVerbindung->ChBoxAutomatischLaden,
            FTimer.TimerAutomDatenSpeicherung, FBedienungshinweisePfad, *FMeldungen, this);
        verbindeSmsSeite(FExtrasFenster);
        FExtrasFenster->setJournalTage(
            [this] { return FJournal->aufbewahrungTage(); },
            [this](int tage) {
                QString fehler;
                const QString pfad = dateiImProgrammordner(TJournalEinstellung::dateiName());
                if (!TJournalEinstellung::speichern(pfad, tage, &fehler)) {
                    FMeldungen->zeigeMeldung(QStringLiteral("\"%1\" kann nicht "
                                                            "gespeichert werden: %2")
                                                 .arg(QDir::toNativeSeparators(pfad), fehler));
                    return false;
                }
                FJournal->setAufbewahrungTage(tage);
                return true;
            });
    }
    return FExtrasFenster;
}

// The SMS page shows the credentials the station holds; OK and the test button write them
// to the credentials file first. The token field never shows a stored token in the clear.
void TForm1::verbindeSmsSeite(TfrmExtrasFenster* x) {
    x->edtAuthToken->setEchoMode(QLineEdit::Password);
    const auto zeigeFelder = [this, x] {
        const TTwilioFelder& f = FSms->felder();
        x->setAccountSID(f.edtAccountSID);
        // The stored-token notice is a placeholder, readable and never part of a typed token.
        const bool gespeichert = f.edtAuthToken == TTwilioZugangsdaten::kTokenHinweis;
        x->setAuthToken(gespeichert ? QString() : f.edtAuthToken);
        x->edtAuthToken->setPlaceholderText(gespeichert ? TTwilioZugangsdaten::kTokenHinweis
                                                        : QString());
        x->setFromNumber(f.edtFromNumber);
        x->setToNumber(f.edtToNumber);
    };
    zeigeFelder();
    x->setZugangsdatenSpeichern([this, x, zeigeFelder] {
        TTwilioFelder& f = FSms->felder();
        f.edtAccountSID = x->accountSID();
        f.edtAuthToken = x->authToken();
        f.edtFromNumber = x->fromNumber();
        f.edtToNumber = x->toNumber();
        FSms->TwilioDatenSpeichern(); // throws TFehler with the operator's message
        zeigeFelder();
    });
    connect(x, &TfrmExtrasFenster::testSmsAngefordert, this,
            [this] { FSms->SendeAlarmSms(QStringLiteral("Test-SMS")); });
    // Cancel writes nothing, but the SID and numbers typed stay and the next SMS uses them;
    // the token is taken only by OK or the test button.
    connect(x, &QDialog::rejected, this, [this, x] {
        TTwilioFelder& f = FSms->felder();
        f.edtAccountSID = x->accountSID();
        f.edtFromNumber = x->fromNumber();
        f.edtToNumber = x->toNumber();
    });
}

// The device controls of the connection screen. Switching devices closes the old device's
// link and unloads its control file before the fields show the new device.
void TForm1::erzeugeGeraeteTeile() {
    FGeraete = new TGeraeteVerwaltung(FProgrammOrdner, *FVerbindung, *FEinstellungen, FZustand,
                                      *FMeldungen, this);
    connect(this, &TForm1::geraeteAenderungenNachfragen, FGeraete,
            &TGeraeteVerwaltung::SpeicherNachfrageGeräte);
    connect(FGeraete, &TGeraeteVerwaltung::geraetWirdGewechselt, this, [this]() {
        // Whatever the lamps showed (an automatic start marks the steps done before they
        // run), the new device is neither connected nor polled.
        FVerbindungsSchritte->trennen();
        if (QLabel* p = statusPanel(0))
            p->setText(QStringLiteral("Bereit")); // nothing is read from the new device yet
        FZustand.excelGelesen = false;
        FVerbindung->lblExcelEinlesen->setText(QStringLiteral("Steuerdatei einlesen"));
        FVerbindung->anzeigeExcelNichtEingelesen();
        // Nothing of the old device may act on, or be saved for, the new one: its orders
        // go off (alarms and indicator files with them), and the new device's orders,
        // buttons and selection load again when their screens are next shown.
        if (FAuftragsSteuerung)
            FAuftragsSteuerung->alleDeaktivieren();
        if (FAlarm)
            FAlarm->alleAufheben();
        if (FAuftragsListe)
            FAuftragsListe->AufträgeAutomatischLaden = true;
        FDirektsteuerung->DirButtonsAutomatischLaden = true;
        if (FAufzeichnungsAuswahl)
            FAufzeichnungsAuswahl->CheckBoxAuswahlAutomatischLaden = true;
    });
}

QString TForm1::aktGerätPräfix() const {
    // The device in use, not the box and field texts while they are being edited: the files
    // of a device switched away from are still found under its own name.
    return aktGerät(FEinstellungen->verbindungsDaten().slaveNr, geräteName());
}

// Alarm state, indicator files, the alarm display and the SMS side with its credentials.
void TForm1::erzeugeAlarmTeile() {
    FAlarm = new TAlarmZustand(
        FProgrammOrdner, [this] { return aktGerätPräfix(); }, this);
    FMeldungsWarteschlange = new TMeldungsWarteschlange(*FMeldungen, this);
    FSms = new TSmsVersand(dateiImProgrammordner(TTwilioZugangsdaten::dateiname()), this);
    // A short or damaged file never stops the start: missing lines count as empty.
    const QString hinweis = FSms->TwilioDatenLaden();
    if (!hinweis.isEmpty())
        if (QLabel* p = statusPanel(0))
            p->setText(hinweis);
    FAlarmAnzeige = new TAlarmAnzeige(FClientBereich, *FAlarm, FZustand.FAppClosing);
    connect(FTimer.timerSekundenUhr, &QTimer::timeout, FAlarmAnzeige,
            &TAlarmAnzeige::timerSekundenUhrTimer);
    connect(FAlarm, &TAlarmZustand::alarmErhoben, this, [this] {
        if (FTimer.timerSekundenUhr && !FTimer.timerSekundenUhr->isActive())
            FTimer.timerSekundenUhr->start();
    });
    connect(&FSms->sms(), &TTwilioSms::ergebnis, this, [this](const QString& text, bool) {
        if (QLabel* p = statusPanel(0))
            p->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        FMeldungsWarteschlange->melde(text);
    });
    // Disconnecting clears every alarm of the device and its indicator files.
    connect(FVerbindungsSchritte, &TVerbindungsSchritte::verbindungGetrennt, FAlarm,
            &TAlarmZustand::alleAufheben);
}

// The orders: evaluation, sending through the setpoint writer, the frames of the orders
// screen, the live labels fed by each poll pass, the menu caption and the clock.
void TForm1::erzeugeAuftragsTeile() {
    FAuftragsSteuerung = new TAuftragsSteuerung(FAlarm, this);
    FAuftragsSteuerung->setSchreiber(FSollwertAdapter.get());
    FAuftragsSteuerung->setSmsSenden([this](const QString& text) { FSms->SendeAlarmSms(text); });
    connect(FAuftragsSteuerung, &TAuftragsSteuerung::hinweis, FMeldungsWarteschlange,
            &TMeldungsWarteschlange::melde);

    TAuftragsListe::TRahmen rahmen;
    rahmen.programmOrdner = FProgrammOrdner;
    rahmen.aktGerät = [this] { return aktGerätPräfix(); };
    rahmen.TimerPoll = FTimer.TimerPoll;
    rahmen.xF = FSkalierung.xF;
    rahmen.yF = FSkalierung.yF;
    rahmen.auftragsFrameÜberlappung = FSkalierung.auftragsFrameÜberlappung;
    rahmen.panFarbe = FFarben.panFarbe;
    rahmen.clHellGrün = FFarben.clHellGrün;
    FAuftragsListe =
        new TAuftragsListe(*FAuftraege, *FAuftragsSteuerung, FAlarm, *FMeldungen, rahmen, this);
    connect(FAuftragsListe, &TAuftragsListe::menueTextGeaendert, this, [this](const QString& t) {
        if (auto* a = menuBar()->findChild<QAction*>(QStringLiteral("Auftraege1")))
            a->setText(t);
    });
    connect(FAlarmAnzeige, &TAlarmAnzeige::linienSichtbar, FAuftragsListe,
            &TAuftragsListe::zeigeAlarmLinien);
    connect(FAuftraege->pnlTestSMSAufträge, &TKlickPanel::clicked, this,
            [this] { FSms->SendeAlarmSms(QStringLiteral("Test-SMS")); });

    // The rows the orders look at, after each load of the control file and now.
    const auto zeilen = [this] {
        QList<TAuftragsZeile> lese, schreib;
        for (int i = 1; i < FMesszeilen->dz.size(); ++i) {
            const TDatenZeile& z = FMesszeilen->dz[i];
            lese.append({z.Bez ? z.Bez->text() : QString(), z.Wert ? z.Wert->text() : QString(),
                         z.kennung, z.Einh ? z.Einh->text() : QString(),
                         z.Erläuterung ? z.Erläuterung->toolTip() : QString()});
        }
        for (int i = 1; i < FMesszeilen->dzS.size(); ++i) {
            const TDatenZeileSchreibregister& z = FMesszeilen->dzS[i];
            schreib.append({z.Bez ? z.Bez->text() : QString(),
                            z.istWert ? z.istWert->text() : QString(), z.kennung,
                            z.Einh ? z.Einh->text() : QString(),
                            z.Erläuterung ? z.Erläuterung->toolTip() : QString()});
        }
        FAuftragsListe->setZeilen(lese, schreib);
    };
    connect(FSteuerdatei, &TSteuerdateiSchritt::geladen, this, zeilen);
    zeilen();
    connect(FMesszeilen, &TMesszeilen::zeileGelesen, FAuftragsListe,
            [this](int tabelle, int nr, const QString& neu, const QString&) {
                FAuftragsListe->zeileGelesen(tabelle, nr, neu);
            });
    connect(FTimer.TimerUhrzeit, &QTimer::timeout, this, &TForm1::TimerUhrzeitTimer);
}

void TForm1::TimerUhrzeitTimer() {
    // The clock labels are looked up once: searching the whole window every second would
    // walk every row of a large control file.
    if (!FUhrLabelsGesucht) {
        FUhrLabelsGesucht = true;
        for (const char* n : {"lblDatum1", "lblDatum3", "lblDatum4"})
            if (auto* l = FClientBereich->findChild<QLabel*>(QLatin1String(n)))
                FDatumLabels.append(l);
        for (const char* n : {"lblUhrzeit1", "lblUhrzeit3", "lblUhrzeit4"})
            if (auto* l = FClientBereich->findChild<QLabel*>(QLatin1String(n)))
                FUhrzeitLabels.append(l);
    }
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QLocale de(QLocale::German, QLocale::Germany);
    const QString datum = de.toString(jetzt.date(), QStringLiteral("dddd, dd.MM.yyyy"));
    const QString zeit = jetzt.toString(QStringLiteral("hh:mm:ss"));
    for (const QPointer<QLabel>& l : std::as_const(FDatumLabels))
        if (l && l->text() != datum)
            l->setText(datum);
    for (const QPointer<QLabel>& l : std::as_const(FUhrzeitLabels))
        if (l)
            l->setText(zeit);
}

// Recording selection on the measurement screen, the series store and the diagram screen.
void TForm1::erzeugeDiagrammTeile() {
    if (!FUhr) {
        FSystemUhr = std::make_unique<TUhr>();
        FUhr = FSystemUhr.get();
    }
    FDiagrammManager = std::make_unique<TDiagrammManager>(*FUhr, FZustand.FAppClosing);

    FAufzeichnungsAuswahl =
        new TAufzeichnungsAuswahl(*FMesszeilen, *FMesswerte, FZustand, *FMeldungen, this);
    FAufzeichnungsAuswahl->setTimer(FTimer.TimerPoll, FTimer.TimerAufzeichnung);
    FAufzeichnungsAuswahl->setProgrammOrdner(FProgrammOrdner);
    FAufzeichnungsAuswahl->setGeraetePraefix([this]() { return aktGerätPräfix(); });
    connect(FMesszeilen, &TMesszeilen::zeilenAufgebaut, FAufzeichnungsAuswahl,
            &TAufzeichnungsAuswahl::zeilenAngelegt);

    FDiagrammSteuerung = new TDiagrammSteuerung(
        *FDiagramme, *FDiagrammManager, *FAufzeichnungsAuswahl, FZustand, *FMeldungen, *FUhr, this);
    FTimer.TimerScroll = neuerTimer(this, "TimerScroll", 50, false);
    FDiagrammSteuerung->setTimer({FTimer.TimerPoll, FTimer.TimerAufzeichnung,
                                  FTimer.TimerDiagrammHinweis, FTimer.TimerScroll});
    FDiagrammSteuerung->setBildschirmFaktor([this]() { return FSkalierung.xF; });
    FDiagrammSteuerung->setZeigen(
        [this]() { zeigeBildschirm(FDiagramme, QStringLiteral("Diagramm")); });
    connect(FAufzeichnungsAuswahl, &TAufzeichnungsAuswahl::auswahlGeaendert, FDiagrammSteuerung,
            &TDiagrammSteuerung::auswahlGeaendert);
    connect(FVerbindungsSchritte, &TVerbindungsSchritte::tabellenGelesen, FDiagrammSteuerung,
            &TDiagrammSteuerung::dauerAktualisieren);

    FKurvenAuswahl = new TKurvenAuswahl(*FDiagramme, *FDiagrammManager, *FDiagrammSteuerung,
                                        FZustand, FMausGeschwindigkeit, FDiagrammSteuerung);
    FKurvenAuswahl->setTimerMausBewegung(FTimer.TimerMausBewegung);
    FLegende = new TLegende(*FDiagramme, *FDiagrammManager, *FDiagrammSteuerung, *FKurvenAuswahl,
                            FDiagrammSteuerung);
    FLegende->setBildschirmFaktor([this]() { return FSkalierung.xF; });
    FDiagrammSteuerung->setInteraktion(FKurvenAuswahl, FLegende);
    connect(FVerbindungsSchritte, &TVerbindungsSchritte::tickNachStart, FLegende,
            &TLegende::AktualisiereWerteInPanelZeilen);

    FDiagrammDateien =
        new TDiagrammDateien(*FDiagramme, *FDiagrammManager, *FDiagrammSteuerung, *FLegende,
                             *FAufzeichnungsAuswahl, *FMeldungen, *FUhr, FDiagrammSteuerung);
    FDiagrammDateien->setTimer(FTimer.TimerPoll, FTimer.TimerAufzeichnung);
    FDiagrammDateien->setProgrammOrdner(FProgrammOrdner);
    FDiagrammDateien->setGeraetePraefix([this]() { return aktGerätPräfix(); });
    FDiagrammDateien->setAutomatischeEinstellungen([this]() {
        // Saving that is off saves never, whatever hour is remembered.
        const TEinstellungen& e = FEinstellungen->einstellungen();
        return QPair<QString, QString>(e.automDatenSpeicherung ? e.automDatenSpeicherUhrzeit
                                                               : QStringLiteral("ni"),
                                       e.automDatenSpeicherInterval);
    });
    connect(this, &TForm1::datenSpeichernAngefordert, FDiagrammDateien,
            &TDiagrammDateien::btnDatenSatzSpeichernClick);
    connect(this, &TForm1::alteDatenLadenAngefordert, FDiagrammDateien,
            &TDiagrammDateien::AlteDatenladencsv1Click);
    connect(FTimer.TimerAutomDatenSpeicherung, &QTimer::timeout, FDiagrammDateien,
            &TDiagrammDateien::automSpeicherungPrüfen);
    erzeugeJournalTeile();
}

// The recording journal of the current device, its past days and its retention setting.
void TForm1::erzeugeJournalTeile() {
    FJournal = new TJournal(*FDiagrammManager, *FUhr, FDiagrammSteuerung);
    const QString einstellung = dateiImProgrammordner(TJournalEinstellung::dateiName());
    FJournal->setAufbewahrungTage(TJournalEinstellung::lesen(einstellung));
    const auto journalOeffnen = [this] {
        FJournal->oeffnen(
            dateiImProgrammordner(aktGerätPräfix() + QStringLiteral("Journal.sqlite")));
    };
    connect(FDiagrammSteuerung, &TDiagrammSteuerung::reihenAufgebaut, FJournal,
            [this, journalOeffnen](bool neuAngefangen) {
                journalOeffnen();
                FJournal->reihenAufgebaut(neuAngefangen);
            });
    connect(FDiagrammManager.get(), &TDiagrammManager::aufzeichnungGestartet, FJournal,
            &TJournal::aufzeichnungGestartet);
    connect(FDiagrammSteuerung, &TDiagrammSteuerung::messwerteZugefuehrt, FJournal,
            &TJournal::taktAufgezeichnet);
    connect(FJournal, &TJournal::meldung, this,
            [this](const QString& text) { FMeldungen->zeigeMeldung(text); });
    FJournalTag = new TJournalTagAnzeige(*FDiagramme, *FDiagrammManager, *FDiagrammSteuerung,
                                         *FLegende, *FJournal, *FMeldungen, FDiagrammSteuerung);
    FJournalTag->setTimer(FTimer.TimerPoll, FTimer.TimerAufzeichnung);
    connect(this, &TForm1::journalTagAngefordert, FJournalTag, [this, journalOeffnen] {
        journalOeffnen();
        FJournalTag->tagWaehlen();
    });
}

// The three change counters below the diagram, fed with every row the poll shows.
void TForm1::erzeugeZaehlerTeile() {
    FZählerLeiste = new TAenderungsZaehlerLeiste(FDiagramme->pnlUnten, *FMeldungen,
                                                 [this] { return FUhr->jetzt(); });
    FZählerLeiste->move(8, 6);
    const auto listenFüllen = [this] {
        if (!FDiagrammManager || FDiagrammManager->AufzeichnungAktiv())
            return;
        QStringList namen, einheiten;
        for (const auto& r : FDiagrammManager->Messreihen()) {
            namen << r->Bez();
            einheiten << r->Einh();
        }
        FZählerLeiste->ListboxenFuellen(namen, einheiten);
    };
    // Refilled (and the counters reset) when the diagram screen is next built up, not on
    // every change of a recording box or colour.
    connect(FDiagramme, &TDiagrammBildschirm::gezeigt, FZählerLeiste, listenFüllen);
    connect(FMesszeilen, &TMesszeilen::zeileGelesen, FZählerLeiste,
            [this](int tabelle, int nr, const QString& neu, const QString& vorher) {
                const QLineEdit* bez = nullptr;
                if (tabelle == 1 && nr > 0 && nr < FMesszeilen->dz.size())
                    bez = FMesszeilen->dz[nr].Bez;
                else if (tabelle == 2 && nr > 0 && nr < FMesszeilen->dzS.size())
                    bez = FMesszeilen->dzS[nr].Bez;
                if (bez)
                    FZählerLeiste->zeileGelesen(bez->text(), neu, vorher);
            });
    // The second timer is shared with the alarm display: it is started here, never stopped.
    connect(FTimer.timerSekundenUhr, &QTimer::timeout, FZählerLeiste,
            &TAenderungsZaehlerLeiste::aktualisiereZeitDiffs);
    connect(FZählerLeiste, &TAenderungsZaehlerLeiste::sekundenUhrBenoetigt, this, [this] {
        if (FTimer.timerSekundenUhr && !FTimer.timerSekundenUhr->isActive())
            FTimer.timerSekundenUhr->start();
    });
}

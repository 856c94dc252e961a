#pragma once

#include "catalogue/core/TKatalog.h"
#include "common/core/Bildschirmskalierung.h"
#include "common/core/TAppZustand.h"
#include "common/core/TMausGeschwindigkeit.h"
#include "common/core/TWarteAnzeige.h"
#include "common/ui/TFarbPalette.h"

#include <QFuture>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class TAlarmAnzeige;
class TAlarmZustand;
class TAuftragsListe;
class TAuftragsSteuerung;
class TMeldungsWarteschlange;
class TSmsVersand;
class TSollwertAdapter;
class QTimer;
class TAufzeichnungsAuswahl;
class TAuftragsBildschirm;
class TDiagrammManager;
class TDiagrammSteuerung;
class TKurvenAuswahl;
class TLegende;
class TDiagrammDateien;
class TJournal;
class TJournalTagAnzeige;
class TAenderungsZaehlerLeiste;
class TUhr;
class TSpeicherRueckgabe;
class TBildschirm;
class TDiagrammBildschirm;
class TDirektsteuerungBildschirm;
class TLangerHinweis;
class TMeldungen;
class TMesswerteBildschirm;
class TModbusTCPClient;
class TVerbindungsBildschirm;
class TVerbindungsSchritte;
class TSteuerdateiSchritt;
class TEinstellungenAnbindung;
class TMesszeilen;
class TPollSteuerung;
class TSollwertSchreiber;
class Teroeffnungsbildschirm;
class TfrmMeldungsfenster;
class TfrmExtrasFenster;
class TGeraeteVerwaltung;

// The window's timers. Each is created with its interval and initial state at start-up and
// destroyed at shutdown (then null).
struct THauptTimer {
    QTimer* TimerPoll = nullptr;                  // 5000 ms, off
    QTimer* TimerAufzeichnung = nullptr;          // 30000 ms, off
    QTimer* timerSekundenUhr = nullptr;           // 1000 ms, off
    QTimer* TimerMausBewegung = nullptr;          // 20 ms, on
    QTimer* TimerAutomDatenSpeicherung = nullptr; // 700 ms, on unless saving is "never"
    QTimer* TimerDiagrammHinweis = nullptr;       // 1000 ms, on
    QTimer* TimerUhrzeit = nullptr;               // 1000 ms, on
    QTimer* TimerButtonMoveBeginn = nullptr;      // 600 ms, off
    QTimer* TimerCheckMouseUpAndPos = nullptr;    // 30 ms, off
    QTimer* TimerDirBtnSendung = nullptr;         // 4000 ms, off
    QTimer* TimerScroll = nullptr;                // 50 ms, off
};

// The main window. Owns every long-lived object of the program, switches between the five
// screens, holds the window-wide timers and runs start-up (FormCreate, from the constructor)
// and shutdown (FormDestroy, from the destructor).
class TForm1 : public QMainWindow, public TWarteAnzeige {
    Q_OBJECT
public:
    enum class TBildschirmArt { Verbindung, Messwerte, Diagramme, Direktsteuerung, Auftraege };

    // `programmOrdner` is the folder of the executable: every data file lies there.
    // `begruessung` (may be null) is the splash window; the main window takes it over and
    // closes it when the first screen is shown.
    // `installationsOrdner` holds the files shipped with the program (the instructions) when
    // it differs from the program folder (an installed package); empty: the program folder.
    // `uhr` is the clock of the series store and the diagram (the system clock when none is
    // given; tests put in their own).
    TForm1(const QString& programmOrdner, TMeldungen* meldungen,
           Teroeffnungsbildschirm* begruessung = nullptr, QWidget* parent = nullptr,
           const QString& installationsOrdner = QString(), const TUhr* uhr = nullptr);
    ~TForm1() override;

    // Long-lived objects and shared state.
    TAppZustand& zustand() { return FZustand; }
    const TFarbPalette& farben() const { return FFarben; }
    TFarbPalette& farben() { return FFarben; }
    const THauptTimer& timer() const { return FTimer; }
    TModbusTCPClient* client() const { return FClient.get(); }
    TMeldungen* meldungen() const { return FMeldungen; }
    TMausGeschwindigkeit& mausGeschwindigkeit() { return FMausGeschwindigkeit; }

    QString programmOrdner() const { return FProgrammOrdner; }
    // Full path of a data file beside the program.
    QString dateiImProgrammordner(const QString& name) const;
    QString bedienungshinweisePfad() const { return FBedienungshinweisePfad; }

    const Velmor::TSkalierung& skalierung() const { return FSkalierung; }
    double xF() const { return FSkalierung.xF; }
    double yF() const { return FSkalierung.yF; }

    // Screens and window-wide controls.
    TVerbindungsBildschirm* verbindung() const { return FVerbindung; }
    TMesswerteBildschirm* messwerte() const { return FMesswerte; }
    TDiagrammBildschirm* diagramme() const { return FDiagramme; }
    TDirektsteuerungBildschirm* direktsteuerung() const { return FDirektsteuerung; }
    TAuftragsBildschirm* auftraege() const { return FAuftraege; }
    QLabel* lblÜberschrift() const { return FUeberschrift; }
    // Panel i of the status bar; panel 0 reads "Bereit" at start.
    QLabel* statusPanel(int i) const;
    TBildschirmArt aktuellerBildschirm() const;

    // Screen switching. The measurement and diagram screens refuse (and return false) while
    // the three connection steps are not done.
    void zeigeVerbindungsBildschirm();
    bool MesswerteBildschirm_Zeigen();
    bool DiagrammeBildschirmZeigen();
    // Menu "Diagramm": opens the diagram also when the three steps are not done.
    bool Diagramme1Click();
    void BildschirmDirektsteuerungZeigen();
    void auftragsBildschirmzeigen();
    // Shows a screen by its short name ("verbindung", "messwerte", "diagramm",
    // "direktsteuerung", "auftraege"), as its menu entry would.
    void zeigeBildschirmNachName(const QString& name);
    void fehlermeldung();
    void BegruessungSchliessen();

    // Long hints.
    TLangerHinweis* langerHinweis() const { return FLangerHinweis; }
    void ShowLongHint(const QString& AHint, int X, int Y);
    void HideLongHint();

    // Wait window for long steps.
    void zeigeWarteMeldung(const QString& text) override;
    void schliesseWarteMeldung() override;

    // The catalogue, the measurement rows, polling, writing and the connection steps.
    TKatalog& katalog() { return FKatalog; }
    TMesszeilen* messzeilen() const { return FMesszeilen; }
    TPollSteuerung* pollSteuerung() const { return FPollSteuerung.get(); }
    TSollwertSchreiber* schreiber() const { return FSchreiber.get(); }
    TSteuerdateiSchritt* steuerdatei() const { return FSteuerdatei; }
    TVerbindungsSchritte* verbindungsSchritte() const { return FVerbindungsSchritte; }
    TEinstellungenAnbindung* einstellungen() const { return FEinstellungen; }
    TGeraeteVerwaltung* geraete() const { return FGeraete; }
    // The Extras window, created on first use and kept until the program ends.
    TfrmExtrasFenster* extrasFenster();

    // Orders, alarms and SMS.
    TAuftragsSteuerung* auftragsSteuerung() const { return FAuftragsSteuerung; }
    TAuftragsListe* auftragsListe() const { return FAuftragsListe; }
    TAlarmZustand* alarm() const { return FAlarm; }
    TAlarmAnzeige* alarmAnzeige() const { return FAlarmAnzeige; }
    // The SMS credentials and sender; the Extras window's SMS page works on its fields.
    TSmsVersand* smsVersand() const { return FSms; }
    TMeldungsWarteschlange* meldungsWarteschlange() const { return FMeldungsWarteschlange; }
    // Device file prefix of the device in use ("01-Wärmepumpe, ").
    QString aktGerätPräfix() const;
    void TimerUhrzeitTimer();

    // Recording selection, series store and the diagram screen's work.
    TAufzeichnungsAuswahl* aufzeichnungsAuswahl() const { return FAufzeichnungsAuswahl; }
    TDiagrammManager* diagrammManager() const { return FDiagrammManager.get(); }
    TDiagrammSteuerung* diagrammSteuerung() const { return FDiagrammSteuerung; }
    TKurvenAuswahl* kurvenAuswahl() const { return FKurvenAuswahl; }
    TLegende* legende() const { return FLegende; }
    TDiagrammDateien* diagrammDateien() const { return FDiagrammDateien; }
    TJournal* journal() const { return FJournal; }
    TJournalTagAnzeige* journalTagAnzeige() const { return FJournalTag; }
    TAenderungsZaehlerLeiste* zählerLeiste() const { return FZählerLeiste; }
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormKeyPress(int key);
    // Shutdown; runs from the destructor, once.
    void FormDestroy();

signals:
    // Menu entries whose work other parts of the program do.
    void datenSpeichernAngefordert();
    void alteDatenLadenAngefordert();
    void journalTagAngefordert();
    // The Extras window on one of its pages: "tshBedienungshinweise", "tshEinstellungen",
    // "tshUeberVelmor".
    void extrasSeiteAngefordert(const QString& seite);
    // A screen is about to be shown while device data are changed: ask to save them.
    // (moc takes only ASCII names for signals.)
    void geraeteAenderungenNachfragen();
    void bildschirmGewechselt(TForm1::TBildschirmArt art);

protected:
    // The application-wide message filter and the key preview.
    bool eventFilter(QObject* o, QEvent* e) override;
    // Closing the window by hand asks first while orders are active.
    void closeEvent(QCloseEvent* e) override;
    // A click on the window's own surface.
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool diagrammOeffnen();
    void FormCreate();
    void erzeugeOberflaeche();
    void erzeugeMenue();
    void erzeugeTimer();
    void farbEinstellungen();
    void TimerMausBewegungTimer();
    bool AppMessage(QObject* o, QEvent* e);
    void zeigeBildschirm(TBildschirm* ziel, const QString& ueberschrift);
    void verbindeSeitenleisten();
    void erzeugeMesswerteTeile();
    void erzeugeDirektsteuerungsTeile();
    void erzeugeExtrasTeile();
    void verbindeSmsSeite(TfrmExtrasFenster* x);
    void erzeugeGeraeteTeile();
    void erzeugeAlarmTeile();
    void erzeugeAuftragsTeile();
    void erzeugeDiagrammTeile();
    void erzeugeJournalTeile();
    void erzeugeZaehlerTeile();
    void automatischLadenUndVerbinden();
    QString geräteName() const;

    QString FProgrammOrdner;
    QString FInstallationsOrdner;
    QString FBedienungshinweisePfad;
    TMeldungen* FMeldungen;
    std::unique_ptr<Teroeffnungsbildschirm> FBegruessung;
    TfrmMeldungsfenster* FMeldungsfenster = nullptr;
    TLangerHinweis* FLangerHinweis = nullptr;

    TAppZustand FZustand;
    TFarbPalette FFarben;
    THauptTimer FTimer;
    Velmor::TSkalierung FSkalierung;
    TMausGeschwindigkeit FMausGeschwindigkeit;
    std::unique_ptr<TModbusTCPClient> FClient;
    TKatalog FKatalog;
    std::unique_ptr<TPollSteuerung> FPollSteuerung;
    std::unique_ptr<TSollwertSchreiber> FSchreiber;
    TMesszeilen* FMesszeilen = nullptr;
    TSteuerdateiSchritt* FSteuerdatei = nullptr;
    TVerbindungsSchritte* FVerbindungsSchritte = nullptr;
    TEinstellungenAnbindung* FEinstellungen = nullptr;
    TfrmExtrasFenster* FExtrasFenster = nullptr;
    TGeraeteVerwaltung* FGeraete = nullptr;
    TAlarmZustand* FAlarm = nullptr;
    TSmsVersand* FSms = nullptr;
    TMeldungsWarteschlange* FMeldungsWarteschlange = nullptr;
    TAlarmAnzeige* FAlarmAnzeige = nullptr;
    TAuftragsSteuerung* FAuftragsSteuerung = nullptr;
    std::unique_ptr<TSollwertAdapter> FSollwertAdapter;
    TAuftragsListe* FAuftragsListe = nullptr;
    std::unique_ptr<TUhr> FSystemUhr;
    QPointer<TSpeicherRueckgabe> FSpeicherRueckgabe;
    const TUhr* FUhr = nullptr;
    std::unique_ptr<TDiagrammManager> FDiagrammManager;
    TAufzeichnungsAuswahl* FAufzeichnungsAuswahl = nullptr;
    TDiagrammSteuerung* FDiagrammSteuerung = nullptr;
    TKurvenAuswahl* FKurvenAuswahl = nullptr;
    TLegende* FLegende = nullptr;
    TDiagrammDateien* FDiagrammDateien = nullptr;
    TJournal* FJournal = nullptr;
    TJournalTagAnzeige* FJournalTag = nullptr;
    TAenderungsZaehlerLeiste* FZählerLeiste = nullptr;

    QWidget* FClientBereich = nullptr;
    QLabel* FUeberschrift = nullptr;
    QList<QLabel*> FStatusPanels;
    TVerbindungsBildschirm* FVerbindung = nullptr;
    TMesswerteBildschirm* FMesswerte = nullptr;
    TDiagrammBildschirm* FDiagramme = nullptr;
    TDirektsteuerungBildschirm* FDirektsteuerung = nullptr;
    TAuftragsBildschirm* FAuftraege = nullptr;

    QList<QPointer<QLabel>> FDatumLabels;
    QList<QPointer<QLabel>> FUhrzeitLabels;
    bool FUhrLabelsGesucht = false;

    bool FFilterAktiv = false;
    bool FBeendet = false;
    // Asks before quitting while orders are active; true: quit.
    bool beendenBestätigt();
};

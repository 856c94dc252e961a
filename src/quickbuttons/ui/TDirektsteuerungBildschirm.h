#pragma once

#include "common/ui/TBildschirm.h"
#include "modbus/core/TStellgroessenSchreiber.h"
#include "quickbuttons/core/TButtonDatei.h"
#include "quickbuttons/core/TDirBtnCombo.h"
#include "quickbuttons/ui/TButtonDateiDialoge.h"

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class TMeldungen;

// The direct-control screen: the definition area above and the 5 × 6 quick-button grid
// below. In function mode a click writes the button's setpoint to the device (with undo);
// in edit mode a click opens the button, a long press drags it onto another one.
class TDirektsteuerungBildschirm : public TBildschirm {
    Q_OBJECT
public:
    explicit TDirektsteuerungBildschirm(QWidget* parent = nullptr);
    ~TDirektsteuerungBildschirm() override;

    // What the screen needs from the rest of the program; set before PanelDirBtnFormatieren.
    void setMeldungen(TMeldungen* meldungen) { FMeldungen = meldungen; }
    void setSchreiber(TStellgroessenSchreiber* schreiber);
    // The window's timers: poll, long press (600 ms), drag check (30 ms), send feedback (4 s).
    void setTimer(QTimer* TimerPoll, QTimer* TimerButtonMoveBeginn, QTimer* TimerCheckMouseUpAndPos,
                  QTimer* TimerDirBtnSendung);
    // The read-write rows of the loaded catalogue, as they are now.
    void setSollwertZeilen(std::function<QList<TSollwertZeile>()> zeilen) {
        FSollwertZeilen = std::move(zeilen);
    }
    // Names of the first five modules (nullopt where there is none).
    void setModulNamen(std::function<QList<std::optional<QString>>()> namen) {
        FModulNamen = std::move(namen);
    }
    // Folder of the data files and the current device's file prefix.
    void setProgrammOrdner(const QString& ordner) { FProgrammOrdner = ordner; }
    void setGeräteDateiPrefix(std::function<QString()> prefix) { FPrefix = std::move(prefix); }
    void setDateiDialoge(TButtonDateiDialoge* dialoge) { FDialoge = dialoge; }
    // Background colours of the five rows.
    void setReihenFarben(const QList<QColor>& farben) { FReihenFarben = farben; }

    // Builds the grid once (start-up).
    void PanelDirBtnFormatieren();
    // The screen's part of showing it (the window has just brought it to front).
    void BildschirmDirektsteuerungZeigen();
    // A read-write row got a new actual value (row numbers from 1).
    void istWertGelesen(int zeilenNr, const QString& text);

    // Grid (slots 0 … 29 visible, 30 the clipboard).
    void BenenneDirBtnReihenTitel();
    void TitelBtnLabelHorizontalZentrieren(int r);
    void ResetAlleDirBtnTitel();
    void ResetAlleDirBtn();
    void comBoxSollWertBezfüllen();
    void comBoxSollwertFüllen();
    void PanelNrBerührt(int i);
    void PanelNrGrau(int i);
    void ComboBoxenGrau();
    void pnlDirektButtonsClick();
    static void LockControl(QWidget* control, bool sperren);

    // Sending.
    void lblPnlDirBtnClick(int i);
    void DirBtnWertSenden(int i);
    void DirBtnSendeFarben(int i);
    void TimerDirBtnSendungTimer();
    void pnlDirBtnRückgängigClick();
    void pnlDirBtnRückgängigMouseEnter();
    void pnlDirBtnRückgängigMouseLeave();
    void pnlDirBtnStatusAnzeigeClick();

    // Editing.
    void pnlDirBtnBearbeitungClick();
    void memDirButtonExit(int i);
    void lblDirBtnReihenTitelClick(int r);
    void memDirBtnReihenTitelExit(int r);
    void comBoxSollwertBezSelect();
    void comBoxSollwertSelect();
    void comBoxSollwertKeyPress();
    // A typed setpoint confirmed (Enter or leaving the field) goes into the caption like a
    // chosen one when "Sollwert-Angaben in Button übernehmen" is ticked.
    void comBoxSollwertEingabeFertig();
    void chBoxDirBtnAngabenÜbernehmenClick();
    void ButtonAusschneiden1Click(int i);
    void ButtonKopieren1Click(int i);
    void ButtonEinfuegen1Click(int i);
    void ButtonLoeschen1Click(int i);
    void lblPnlDirBtnOnMouseDown(int i, const QPoint& globalPos);
    void TimerButtonMoveBeginnTimer();
    void TimerCheckMouseUpAndPosTimer();
    int PanelBerührung() const;
    void TauschePanels(int a, int b);
    void pnlDirBtnKopieWeg();

    // Button file.
    void pnlDirektButtonsSpeichernClick();
    void pnlDirektButtonsWiederherstellenClick();
    void ExportButtonsNachCSV(const QString& datei);
    void ImportButtonsVonCSV(const QString& datei);

    // State, readable by the window and by tests.
    std::array<TDirBtnCombo, Velmor::kDirBtnSlots> DirBtnCombo;
    bool DirBtnBearbeitung = false;
    int DirBtnEdit = -1;
    int DirBtnTitelEdit = -1;
    bool DirBtnTitelÜbernahme = true;
    bool DirButtonsAutomatischLaden = true;
    bool DirBtnAngabenÜbernehmen = true;
    int SendeBtnNr = -1;
    int alteSendeBezIndex = 0;
    qint64 alterSendeWertInt = 0; // in steps of the row's resolution (alterSendeTeiler)
    int alterSendeTeiler = 1;
    int alteBtnNr = -1;
    int comboxSollwertBez30 = 0;
    QString comboxSollwert30;
    int VerschiebeDirBtnNr = -1;
    int PanelBerührungAlt = -1;

    // Controls.
    QComboBox* comBoxSollwertBez;
    QComboBox* comBoxSollwert;
    QLineEdit* edtDirBtnAktIvIstWert;
    QLabel* lblDirBtnAktIvIstWert;
    QFrame* pnlComBoxSollwerteBez;
    QFrame* pnlComBoxSollwert;
    QFrame* pnlIstWert;
    TKlickPanel* pnlDirBtnErläuterung;
    TKlickPanel* pnlDirBtnRückgängig;
    QScrollArea* scrBoxDirButton;
    QWidget* pnlDirBtnBereich; // the scroll box's content
    TKlickPanel* pnlDirBtnStatusAnzeigeUnterlage;
    TKlickPanel* pnlDirBtnStatusAnzeige;
    QLabel* lblStatusAnzeige;
    TKlickPanel* pnlDirBtnBearbeitungUnterlage;
    TKlickPanel* pnlDirBtnBearbeitung;
    QLabel* lblButtonBearbeitung;
    QFrame* pnlAngabenÜbernehmen;
    QCheckBox* chBoxDirBtnAngabenÜbernehmen;
    TKlickPanel* pnlDirektButtonsSpeichern;
    TKlickPanel* pnlDirektButtonsWiederherstellen;
    TKlickPanel* pnlSenkrechteGelbeLinie;
    TKlickPanel* pnlSenkrechteGelbeLinieLinks;
    QMenu* PopupMenu1;

    std::array<TKlickPanel*, Velmor::kDirBtnReihen> pnlDirBtnReihe{};
    std::array<QFrame*, Velmor::kDirBtnReihen> pnlDirBtnReihenTitelRahmen{};
    std::array<QFrame*, Velmor::kDirBtnReihen> pnlDirBtnReihenTitel{};
    std::array<QPlainTextEdit*, Velmor::kDirBtnReihen> memDirBtnReihenTitel{};
    std::array<QLabel*, Velmor::kDirBtnReihen> lblDirBtnReihenTitel{};
    std::array<QFrame*, Velmor::kDirBtnSlots> pnlDirBtnRahmen{};
    std::array<QFrame*, Velmor::kDirBtnSlots> pnlDirButton{};
    std::array<QPlainTextEdit*, Velmor::kDirBtnSlots> memDirButton{};
    std::array<QLabel*, Velmor::kDirBtnSlots> lblPnlDirBtn{};
    QFrame* pnlDirBtnKopie() const { return FDirBtnKopie; }
    QLabel* lblDirBtnKopie = nullptr;

    // Colours of a quick button.
    static QColor farbeSendend() { return QColor(255, 180, 180); }
    static QColor farbeGesendet() { return QColor(145, 245, 155); }
    static QColor farbeRückgängig() { return QColor(255, 200, 200); }
    static QColor farbeLeerlauf() { return QColor(227, 227, 227); }   // 3-D light
    static QColor farbeRahmenGrau() { return QColor(200, 200, 200); } // scroll-bar grey

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void erzeugeSteuerleiste(int x0);
    int slotVon(const QObject* o) const;
    int reiheVon(const QObject* o) const;
    QList<TSollwertZeile> sollwertZeilen() const;
    // Entry of the setpoint-name list that the button means (its name decides), or its
    // stored entry when the name is gone.
    int eintragVon(const TDirBtnCombo& b, const QList<TSollwertZeile>& zeilen) const;
    void setzeFarbe(QWidget* w, const QColor& farbe);
    void setzeEditFarbe(QWidget* w, const QColor& farbe);
    void wähleNamenEintrag(int eintrag);
    void zeigeMeldung(const QString& text);
    void offenenButtonÜbernehmen();
    void slotLeeren(int i);
    void kopiereSlot(int von, int nach);
    void zieheKopie(const QPoint& globalPos);
    void zieheEnde();
    void berührungZeigen();
    TButtonBelegung belegung() const;
    QString prefix() const;
    QString ordner() const;
    void schreibeMitPause(const QString& kennung, double wert, bool& ok);
    int teilerVon(const QString& kennung) const;

    TMeldungen* FMeldungen = nullptr;
    TStellgroessenSchreiber* FSchreiber = nullptr;
    QPointer<QTimer> FTimerPoll;
    QPointer<QTimer> FTimerButtonMoveBeginn;
    QPointer<QTimer> FTimerCheckMouseUpAndPos;
    QPointer<QTimer> FTimerDirBtnSendung;
    std::function<QList<TSollwertZeile>()> FSollwertZeilen;
    std::function<QList<std::optional<QString>>()> FModulNamen;
    std::function<QString()> FPrefix;
    QString FProgrammOrdner;
    TButtonDateiDialoge* FDialoge = nullptr;
    std::unique_ptr<TButtonDateiDialoge> FQtDialoge;
    QList<QColor> FReihenFarben;

    QPointer<QFrame> FDirBtnKopie;
    QString alteSendeKennung; // the register the last send wrote
    int FPopupSlot = -1;
    bool FLinksGedrückt = false;
    bool FZiehen = false;       // the drag image follows the mouse
    bool FZiehenBegann = false; // this press became a drag: its release is no click
    bool FDoppelklick = false;  // the second press of a double click: its release is no click
    QPoint FZiehVersatz;
    QPoint FLetzteMausPos;
    bool FAufbau = false; // programmatic list changes must not re-enter the handlers
};

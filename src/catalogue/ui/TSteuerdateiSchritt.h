#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QTimer;
class TMeldungen;
class TMesszeilen;
class TPollSteuerung;
class TSollwertSchreiber;
class TVerbindungsBildschirm;
class TWarteAnzeige;
struct TAppZustand;
struct TKatalog;

// Step 1 of the connection screen: choosing the control file, loading and checking it, and
// handing the new catalogue to the poll pass, the writer and the measurement screen.
// A refused file changes nothing: the previous catalogue and screen stay as they were.
class TSteuerdateiSchritt : public QObject {
    Q_OBJECT
public:
    TSteuerdateiSchritt(TVerbindungsBildschirm& bildschirm, TAppZustand& zustand, TKatalog& katalog,
                        TMeldungen& meldungen, TWarteAnzeige& warteAnzeige,
                        TPollSteuerung& pollSteuerung, TSollwertSchreiber& schreiber,
                        TMesszeilen& messzeilen, QTimer& TimerPoll, QObject* parent = nullptr);

    // The folder symbol: file dialog; puts the chosen path into the file field.
    void imgSymbolDateiLadenClick();
    // Leaving the file field: extension check. False when the name was refused.
    bool edtExcelDateinameExit();
    // The step-1 button: load, save the settings, show step 1 done.
    void lblExcelEinlesenClick();
    // The load itself (also used by the automatic start). True when the file was taken.
    bool ExcelDateiEinlesenClick();

    // Colour of a completed step (the palette's light green).
    void setFarbeErledigt(const QColor& farbe) { m_farbeErledigt = farbe; }

    static constexpr const char* kDialogTitel = "Excel-Datei auswählen";
    static constexpr const char* kDialogFilter = "Excel-Dateien (*.xls *.xlsx);;Alle Dateien (*.*)";

signals:
    void geraeteNachfrage();                        // ask about unsaved device changes first
    void einstellungenSpeichern();                  // the settings file records the control file
    void steuerdateiGeaendert(const QString& pfad); // store in the selected device entry
    void geladen();                                 // a new catalogue is in place

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TVerbindungsBildschirm& m_bildschirm;
    TAppZustand& m_zustand;
    TKatalog& m_katalog;
    TMeldungen& m_meldungen;
    TWarteAnzeige& m_warteAnzeige;
    TPollSteuerung& m_pollSteuerung;
    TSollwertSchreiber& m_schreiber;
    TMesszeilen& m_messzeilen;
    QTimer& m_TimerPoll;
    bool m_pruefeVerlassen = true;
    QColor m_farbeErledigt{145, 245, 155};
};

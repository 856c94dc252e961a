#pragma once

#include "measure/core/TMesswerteLayout.h"
#include "modbus/core/TAbfragePlan.h"
#include "modbus/core/TPollDurchlauf.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
class TFarbBox;
class TLangerHinweis;
class TMeldungen;
class TMesswerteBildschirm;
class TSollwertSchreiber;
struct TAppZustand;

// One read row of the measurement screen.
struct TDatenZeile {
    int PanelNr = 0;
    QString kennung;
    QCheckBox* ChBox = nullptr;
    TFarbBox* clBox = nullptr;
    QLineEdit* Bez = nullptr;
    QString alterWert;
    QLineEdit* Wert = nullptr;
    QLabel* Einh = nullptr;
    QPushButton* Erläuterung = nullptr;
    QLabel* Marke = nullptr; // "B" or "D", when the row has one
    QString Bem2;
    bool aufzeichnen = false;
    bool Dualwert = false;
    bool Berechnet = false;
    double Schnitt = 0;
    QString min, max;
};

// One read-write (setpoint) row of the measurement screen.
struct TDatenZeileSchreibregister {
    int PanelNr = 0;
    QString kennung;
    QCheckBox* ChBox = nullptr;
    TFarbBox* clBox = nullptr;
    QLineEdit* Bez = nullptr;
    QString alterIstWert;
    QLineEdit* istWert = nullptr;
    QLineEdit* SollWert = nullptr;
    QLabel* Einh = nullptr;
    QPushButton* Erläuterung = nullptr;
    QStringList Bem; // the remark's lines: the setpoint choices of the quick buttons
    QPushButton* Eing = nullptr;
    QLineEdit* AlterWert = nullptr;
    QLabel* Marke = nullptr;
    bool aufzeichnen = false;
    bool Dualwert = false;
    double Schnitt = 0;
    QString min, max;
};

struct TModul {
    QFrame* panel = nullptr;
    QLabel* Titel = nullptr;
    QString Name;
    int reads = 0;
    int writes = 0;
};

// The generated rows of the measurement screen: builds module panels and rows from a
// loaded catalogue, shows the values a poll pass produced, and handles the row controls
// ("?", clicking into a setpoint, "Eingeben").
class TMesszeilen : public QObject {
    Q_OBJECT
public:
    TMesszeilen(TMesswerteBildschirm& bildschirm, TAppZustand& zustand, TMeldungen& meldungen,
                TLangerHinweis& langerHinweis, QObject* parent = nullptr);
    ~TMesszeilen() override;

    // Rows built after the window has been scaled are scaled the same way, so the screen
    // looks the same whether the file was loaded at start-up or later.
    void setSkalierung(double xF, double yF, bool fensterSkaliert);
    void setSchreiber(TSollwertSchreiber* schreiber) { m_schreiber = schreiber; }
    void setTimerPoll(QTimer* timer) { m_TimerPoll = timer; }
    void setFarben(const QColor& gelbBeschreibbar, const QColor& wertGeändert,
                   const QList<QColor>& panFarbe);

    // The three build steps, in this order, for a freshly loaded catalogue.
    void aufbauen(std::shared_ptr<const TAbfragePlan> plan);
    void ErzeugeMesswertePanels();
    void ErzeugeDynamischeZeilen();
    void LadeDatenAusExcel();

    // Shows one batch of a pass's results, in row order.
    void zeigeErgebnisse(const QList<TZeilenErgebnis>& ergebnisse);

    // Handlers of the generated controls.
    void edtSollwertMouseDown(QLineEdit* Sender);
    void btnEingebenMouseDown(QPushButton* Sender);
    void btnErläuterungMouseDown(QPushButton* Sender);
    void pnlModulMouseDown();
    // Enter in a setpoint being typed acts as its "Eingeben"; Escape puts the shown value back.
    void edtSollwertEingabe(QLineEdit* edit);
    void edtSollwertAbbrechen(QLineEdit* edit);

    // A pass has completed: values it did not refresh keep their text, shown in grey, until
    // they are read again.
    void durchlaufAbgeschlossen();

    // The status bar's text for a completed pass: how many rows got a value, and the last
    // failure when some did not.
    static QString durchlaufErgebnis(int gelesen, int ohneWert, const QString& fehler);

    // Row of a generated control from its tag: read rows carry n, read-write rows 1000 + n.
    static void MachFeldInfoZum(const QObject* Sender, bool& read, int& zeile, bool& write);

    // dz[n] / dzS[n] for row n; element 0 stays empty.
    QList<TDatenZeile> dz;
    QList<TDatenZeileSchreibregister> dzS;
    QList<TModul> modul; // module k at index k; index 0 unused
    int panFarbNr = 0;
    QList<int> DirBtnPanels;
    int gesamtPanelHöhe = 0;
    QString alterWertMem;

signals:
    // The status line after the last value row of a batch.
    void statusMeldung(const QString& text);
    // A row read a new value; `vorher` is what it showed until now. Emitted also for the edit
    // being typed in (the change counters and the orders' live labels hook in here).
    void zeileGelesen(int tabelle, int zeilenNr, const QString& neu, const QString& vorher);
    // A read-write row got a new actual value (for the quick-button screen).
    void istWertGelesen(int zeilenNr, const QString& text);
    // Progress texts for the status bar.
    void statusLeiste(const QString& text);
    // A catalogue's rows are built and filled (the recording selection hooks in here).
    void zeilenAufgebaut();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct TSpalte {
        int left = 0;
        int width = 0;
        QColor farbe;
    };
    TSpalte spalte(const char* vorlage) const;
    void entferneAlles();
    QFrame* CreatePanelFromTemplate(int Nr, const TModulLayout& m);
    QLabel* CreateTitelLabelFromTemplate(QFrame* parent, const QString& name);
    QLineEdit* CreateEditFromTemplate(QWidget* parent, const char* vorlage, int tag, bool readOnly,
                                      int top, bool linksbuendig);
    QLabel* CreateLabelFromTemplate(QWidget* parent, const char* vorlage, int tag, int top);
    void setzeWertPalette(QLineEdit* e, const QColor& grund) const;
    QCheckBox* CreateCheckBoxFromTemplate(QWidget* parent, const char* vorlage, int tag, int top);
    TFarbBox* CreateColorComboFromTemplate(QWidget* parent, const char* vorlage, int tag, int top);
    QPushButton* CreateErlButtonFromTemplate(QWidget* parent, const char* vorlage, int tag,
                                             int top);
    QPushButton* CreateEingabeButtonFromTemplate(QWidget* parent, const char* vorlage, int tag,
                                                 int top);
    QLabel* CreateDualPanelFromTemplate(QWidget* parent, const char* vorlage, int tag, int top,
                                        bool berechnet);
    void skaliere(QWidget* w) const;
    int skaliertY(int y) const;
    static QWidget* zeilenBehälter(QWidget* panel, int y);
    static void behälterEinpassen(QWidget* zeile);

    TMesswerteBildschirm& m_bildschirm;
    TAppZustand& m_zustand;
    TMeldungen& m_meldungen;
    TLangerHinweis& m_langerHinweis;
    TSollwertSchreiber* m_schreiber = nullptr;
    QTimer* m_TimerPoll = nullptr;
    std::shared_ptr<const TAbfragePlan> m_plan;
    TMesswerteLayout m_layout;
    QList<TSpalte> m_spalten;
    QStringList m_spaltenNamen;
    int m_vorlageTop = 0;
    int m_vorlageHoehe = 0;
    int m_vorlageBreite = 0;
    QSet<int> m_gelesenLese, m_gelesenSchreib; // rows refreshed since the last completed pass
    int m_passGelesen = 0, m_passOhneWert = 0; // rows of the running pass
    QString m_passFehler;                      // its last failure
    QColor m_textFarbe{Qt::black};
    double m_xF = 1.0, m_yF = 1.0;
    bool m_fensterSkaliert = false;
    QColor m_gelbBeschreibbar{255, 255, 200};
    QColor m_wertGeändert{255, 180, 180};
    QList<QColor> m_panFarbe;
    QList<QPointer<QFrame>> m_panels;
};

#pragma once

#include "common/ui/TBildschirm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The connection screen: the control file, the device's address and the three steps with
// their status lamps.
class TVerbindungsBildschirm : public TBildschirm {
    Q_OBJECT
public:
    explicit TVerbindungsBildschirm(QWidget* parent = nullptr);

    // Colours of a completed step and of one not yet done.
    void setzeFarben(const QColor& erledigt, const QColor& offen);

    // The three status displays: button colour, button text and lamps of each step.
    void anzeigeExcelEingelesen();
    void anzeigeExcelNichtEingelesen();
    void AnzeigeVerbindung();
    void AnzeigeKeineVerbindung();
    void AnzeigeDatenAbruf();
    void AnzeigeKeinDatenAbruf();

    // Step 1: control file.
    QLabel* lblExcelDateiLesen;
    QLineEdit* edtExcelDateiname;
    TBild* imgSymbolDateiLaden;
    TKlickPanel* pnlExcelEinlesen;
    QLabel* lblExcelEinlesen;
    TLampe* LedExcelGrün;
    TLampe* LedExcelRot;

    // Step 2: device and connection.
    QLabel* lblVerbindungModbus;
    QLineEdit* edtSlaveNr;
    QComboBox* comBoxGeräteName;
    QLineEdit* edtIP;
    QLineEdit* edtPort;
    TKlickPanel* pnlGerätHinzufügen;
    TKlickPanel* pnlGerätLöschen;
    TKlickPanel* pnlVerbindenMitGerät;
    QLabel* LblVerbindenMitGerät;
    TLampe* LedVerbindungGrün;
    TLampe* LedVerbindungRot;

    // Step 3: polling.
    QLabel* lblModbusAufzeichnen;
    TKlickPanel* pnlGeräteWerteAbrufen;
    QLabel* LblGeräteWerteAbrufen;
    TLampe* LedDatenAbrufGrün;
    TLampe* LedDatenAbrufRot;

    // Step 4: automatic start.
    QLabel* lblAutomatischLaden;
    QCheckBox* ChBoxAutomatischLaden;
    QCheckBox* ChBoxGebündelt; // "Register gebündelt lesen" of the chosen device

    QLabel* lblStatusMeldungen;
    QFrame* pnlRahmenErklärung;
    QPlainTextEdit* memAnfangserklärung;
    // Shown after the first completed poll pass: explains the two side strips.
    QFrame* pnlweiss;
    QLabel* pnlWeitereAnweisungen;
    TBild* imgPfeilLinks;
    TBild* imgPfeilRechts;

private:
    void zeigeErledigt(TKlickPanel* knopf, QLabel* label, const QString& text, TLampe* grün,
                       TLampe* rot);
    void zeigeOffen(TKlickPanel* knopf, QLabel* label, const QString& text, TLampe* rot);

    QColor FErledigt;
    QColor FOffen;
};

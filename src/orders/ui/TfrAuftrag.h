#pragma once

#include "orders/core/TAuftragData.h"
#include "orders/core/TAuftragsSteuerung.h"

#include <QFrame>
#include <QMap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class TKlickPanel;

// One order on the orders screen: its settings, its activation switch and its status box.
// Thin: it shows what the order list and the evaluation hold and reports every change.
class TfrAuftrag : public QFrame {
    Q_OBJECT
public:
    explicit TfrAuftrag(QWidget* parent = nullptr);

    // Design height of the frame, the "+" strip below the body included (the next frame
    // covers that strip, so only the last frame shows its "+").
    static constexpr int kHoehe = 320;
    static constexpr int kBreite = 1740;

    TAuftragData FrameToData() const;
    void DataToFrame(const TAuftragData& d);
    // Shows the state of the order as the evaluation holds it.
    void zeigeZustand(const TAuftrag& a, const QString& titel, const QColor& statusFarbe);
    void setFarbe(int panFarbNr, const QColor& farbe);
    int farbNr() const;
    // The four register lists: prompt, empty line, then the rows' names. Keeps the choice
    // by name when `auswahlBehalten` is set (after a reload of the control file).
    void fülleListen(const QList<TAuftragsZeile>& lese, const QList<TAuftragsZeile>& schreib,
                     bool auswahlBehalten);
    // Selects in each list the entry named in the data (letter case ignored).
    void wähleNachNamen(const TAuftragData& d);
    void setzeHinweise(const QList<TAuftragsZeile>& lese, const QList<TAuftragsZeile>& schreib);
    void setAlarmLinieSichtbar(bool sichtbar);
    // A running order keeps the values it was activated with: its fields take no input.
    void setGesperrt(bool gesperrt);
    // The live values behind the chosen quantities.
    void zeigeAktWerte(const QList<TAuftragsZeile>& lese);

    QFrame* pnlAuftrag;
    QLabel* lblAuftragNr;
    QFrame* pnlRahmenvonChBoxAuftrag;
    TKlickPanel* pnlChBoxAuftrag;
    QLabel* lblChBoxAuftrag;
    QLineEdit* edtAuftragsname;
    TKlickPanel* pnlAuftragLöschen;
    QFrame* pnlRahmenPlusAuftrag;
    TKlickPanel* pnlPlusAuftrag;
    QCheckBox* cbBedingungUhrZeit;
    QTimeEdit* dtPUhrzeit;
    QCheckBox* cbBedingungDatum;
    QDateEdit* dtPDatum;
    TKlickPanel* pnlAuftragJetzt;
    QComboBox* cbBezA;
    QComboBox* cbVergleichA;
    QLineEdit* edtWertA;
    QLabel* lblAktWertA;
    QLabel* lblEinheitMessgrA;
    QComboBox* cbBezB;
    QComboBox* cbVergleichB;
    QLineEdit* edtWertB;
    QLabel* lblAktWertB;
    QLabel* lblEinheitMessgrB;
    QComboBox* cbBezSendenA;
    QLineEdit* edtSollwertSendenA;
    QComboBox* cbBezSendenB;
    QLineEdit* edtSollwertSendenB;
    QComboBox* cbSendeWiederholung;
    QLineEdit* edtSendeWiederholungAnzahl;
    QFrame* pnlRahmenSendeStatus;
    QFrame* pnlSendeStatus;
    QLineEdit* edtSendeStatus;
    QLineEdit* edtStatusDatum;
    QLineEdit* edtStatusUhrzeit;
    QLineEdit* edtSendeStatusAnzeige;
    QLabel* lblSendeWiederholung;
    QLabel* lblAnzSendeWiederholungen;
    QFrame* pnlChBoxAlarm;
    QCheckBox* chBoxAlarm;
    QCheckBox* chBoxAlarmSound;
    QCheckBox* chBoxAlarmEmail;
    QLineEdit* edtSMSText;
    QFrame* pnlRoteAlarmLinie;
    QLabel* lblPanFarbNr;
    QLabel* lblSendeBericht; // what the last sending did, or why the order cannot run

signals:
    // Any setting changed by the operator.
    void geaendert();
    void aktivierenGeklickt();
    void loeschenGeklickt();
    void plusGeklickt();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void hintFestlegungen(QComboBox* cb);
    void cbSendeWiederholungSelect(int index);
    void edtSendeWiederholungAnzahlExit();
    void pnlAuftragJetztClick();
    void chBoxAlarmSchalten(bool an);

    QString listenText(const QComboBox* c) const;
    void wähle(QComboBox* c, const QString& text);

    QList<TAuftragsZeile> m_lese, m_schreib;
    QMap<const QComboBox*, QString>
        m_fehlend; // chosen names no row carries any more // for the hints of the chosen rows
    bool m_fülle = false; // lists are being filled: no change reports
};

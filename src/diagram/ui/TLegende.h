#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class TDiagrammBildschirm;
class TDiagrammManager;
class TDiagrammSteuerung;
class TKurvenAuswahl;

// The floating legend window: one row per series with designation, latest value, "D" mark
// and a check box; hovering previews, clicking switches a curve on or off.
class TLegende : public QObject {
    Q_OBJECT
public:
    TLegende(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
             TDiagrammSteuerung& steuerung, TKurvenAuswahl& auswahl, QObject* parent = nullptr);
    void setBildschirmFaktor(std::function<double()> xF) { m_xF = std::move(xF); }

    void editZeilenZeigen();
    void EditZeilenFensterAusrichten();
    void zeilenPanelWeg();
    void PanelEditZeilenAktualisieren();
    // Row colours and the switched-on mark only; asks for no repaint of the diagram.
    void zeilenFarbenSetzen();
    // Every poll tick: the value column of every row that has a series.
    void AktualisiereWerteInPanelZeilen();
    void EditZeileMouseEnter(int i);
    void EditZeileMouseLeave();
    void PanelEditZeileClick(int i);
    void editZeilenChBoxClick(int i);
    void setzeHaken(int i, bool an); // without the click handler
    void pnlLegendeZeigenVerbergenClick();

    bool ZeilenPanelSichtbar = false;
    bool endlosSchleifeVerhindern = false;
    QList<QFrame*> editRahmen;
    QList<QLineEdit*> editZeile;
    QList<QLineEdit*> IndikZeile;
    QList<QLabel*> DualZeile;
    QList<QLineEdit*> werteZeile;
    QList<QCheckBox*> editZeileSichtbar;
    QLabel* editRahmenHinweis1 = nullptr;
    QLabel* editRahmenHinweis2 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int zeileVon(QObject* o) const;
    void entferneZeilen();
    double xF() const;

    TDiagrammBildschirm& m_bildschirm;
    TDiagrammManager& m_manager;
    TDiagrammSteuerung& m_steuerung;
    TKurvenAuswahl& m_auswahl;
    std::function<double()> m_xF;
    QPoint m_ziehStart;
    bool m_ziehen = false;
};

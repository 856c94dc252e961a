#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>

class QPainter;
class TDiagrammBildschirm;
class TDiagrammManager;
class TDiagrammSteuerung;
class TMausGeschwindigkeit;
struct TAppZustand;

// The selection strip beside the drawing (one colour field per series: show, hide, preview,
// highlight), the show/hide-all toggle, and the curve search under the mouse in the drawing
// with its tooltip and information fields.
class TKurvenAuswahl : public QObject {
    Q_OBJECT
public:
    TKurvenAuswahl(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                   TDiagrammSteuerung& steuerung, TAppZustand& zustand,
                   const TMausGeschwindigkeit& maus, QObject* parent = nullptr);
    // The 20 ms speed sampler; runs while the mouse is over the strip or the drawing.
    void setTimerMausBewegung(QTimer* timer) { m_TimerMausBewegung = timer; }

    void ZeichneAuswahlPanelEvent(QPainter& p);
    void AuswahlPanelMouseMove(int y);
    void AuswahlPanelMouseLeave(QPoint cursor);
    void AuswahlPanelClick(int y);
    void pnlAlleKreuzeClick();
    void pnlAlleKreuzeMouseEnter();
    void PaintBoxAuswahlMouseEnter();
    void PaintBoxDiagrammMouseEnter();
    void PaintBoxDiagrammMouseLeave();
    // Returns the tooltip text it showed (empty: none).
    QString PaintBoxDiagrammMouseMove(int X, int Y, bool linksGedrueckt);
    // Screen build-up: interaction state back to "nothing touched", toggle to "hide all".
    void zuruecksetzen();
    // The toggle's caption and label after a visibility change.
    void alleKreuzeAnpassen();

    int aktFarbfeldNr = -1;
    bool PaintBoxAusgang = false;
    int vorübergehendSichtbar = -1;
    QPoint letzteMausPunktImPanel;
    // The speed limit of the strip is 3 pixels per 20 ms, of the drawing 1.
    int mausWeg() const;

signals:
    // Touched, switched-on, highlighted or visible series changed: the legend follows.
    void zustandGeaendert();
    // A row of the legend is to be checked or unchecked (without its click handler).
    void legendenHaken(int reihe, bool an);
    void legendeZeigen();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void infoFelderLeeren();
    void infoFelder(int reihe, double zeitpunkt, double wert, bool mitZeit);
    void neuZeichnen();

    TDiagrammBildschirm& m_bildschirm;
    TDiagrammManager& m_manager;
    TDiagrammSteuerung& m_steuerung;
    TAppZustand& m_zustand;
    const TMausGeschwindigkeit& m_maus;
    QPointer<QTimer> m_TimerMausBewegung;
};

#pragma once

#include "common/ui/TBildschirm.h"

class QComboBox;
class QLineEdit;
class QScrollArea;

// The diagram screen: top panel with settings and the touched-curve fields, the drawing in
// its scroll box with the selection strip, the bottom panel with counters and zoom buttons,
// and the floating legend window.
class TDiagrammBildschirm : public TBildschirm {
    Q_OBJECT
public:
    // Alt + arrows zoom, arrows scroll, Ctrl + Shift shows or hides the legend.
    bool tasteGedrueckt(int key, Qt::KeyboardModifiers modifiers) override;

    explicit TDiagrammBildschirm(QWidget* parent = nullptr);

    // Horizontal zoom of the drawing.
    double XZoom = 1.0;
    // Left edge of the legend window when it was last hidden.
    int pnlEditZeilenLetzteLeft = 100;

    // Alt + arrow left / right: zoom in / out by 1.1 (no limits, unlike the wheel).
    void zoomPerTaste(bool vergroessern);
    // Arrow left / right without Alt: scroll the drawing by 200 pixels.
    void scrollePerTaste(int dx);
    // Ctrl + Shift: show or hide the legend window, keeping its left edge.
    void legendeUmschalten();
    // Applies a changed zoom to the drawing; the diagram part connects to zoomGeaendert.
    void DiagrammZoomAnpassen();

    QFrame* pnlOben;
    QLabel* lblMesswerteImZeitlichenVerlauf;
    QComboBox* comBoxLinienNormal;
    QComboBox* comBoxLinienFett;
    TKlickPanel* pnlDatenSpeichern;
    TKlickPanel* pnlAlteDatenLaden;
    TKlickPanel* pnlAufzeichnungNeuStarten;
    QFrame* pnlStartzeit;
    QFrame* pnlDauerDerAufzeichnung;
    QFrame* pnlMausBezeichnung;
    QLabel* lblBezeichnungen;
    QFrame* pnlMausUhrZeit;
    QFrame* pnlMausMesswert;
    TKlickPanel* pnlAlleKreuze;
    QLabel* lblAlleKreuze;
    QLabel* lblKurveAnklicken;

    QFrame* pnlMitte;
    QScrollArea* ScrollBoxDiagramm;
    TPaintBox* PaintBoxDiagramm;
    QFrame* PnlAuswahl;
    TPaintBox* PaintBoxAuswahl;
    QLineEdit* edtMax;
    QLineEdit* edtMin;
    QFrame* pnlHinweisAufzeichnungRahmen;

    QFrame* pnlUnten;
    TKlickPanel* pnlZoomWeit;
    TKlickPanel* pnlZoomMittel;
    TKlickPanel* pnlZoomEng;
    TKlickPanel* pnlLegendeZeigenVerbergen;

    TKlickPanel* pnlEditZeilen;
    QFrame* pnlMausradOptionen;
    QComboBox* cbMausradOptionen;

signals:
    void zoomGeaendert(double XZoom);
};

#pragma once

#include "common/ui/TBildschirm.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QScrollArea;

// The surface the diagram is painted on; the painting itself is handed in.
class TDiagrammFlaeche : public TPaintBox {
    Q_OBJECT
public:
    using TPaintBox::TPaintBox;
    std::function<void(QPainter&, const QRect&)> maler;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The diagram screen: top panel with settings and the touched-curve fields, the drawing in
// its scroll box with the selection strip, the bottom panel with counters and zoom buttons,
// and the floating legend window.
class TDiagrammBildschirm : public TBildschirm {
    Q_OBJECT
public:
    // Alt + arrows zoom, arrows scroll, Ctrl + Shift shows or hides the legend.
    bool tasteGedrueckt(int key, Qt::KeyboardModifiers modifiers) override;

    explicit TDiagrammBildschirm(QWidget* parent = nullptr);

    // Horizontal zoom of the drawing, and the screen-width factor (screen width / 1920).
    double XZoom = 1.0;
    double xF = 1.0;
    // Left edge of the legend window when it was last hidden.
    int pnlEditZeilenLetzteLeft = 100;
    // The operator hid the legend (button or Ctrl + Shift) or dragged it aside: it stays so
    // until the operator changes it again, whatever the highlighting or the recording tick do.
    bool legendeVerborgen = false;
    bool legendeVerschoben = false;

    // Alt + arrow left / right: zoom in / out by 1.1, within the wheel's limits.
    void zoomPerTaste(bool vergroessern);
    // Arrow left / right without Alt: scroll the drawing by 200 pixels.
    void scrollePerTaste(int dx);
    // The legend button and Ctrl + Shift: show or hide the legend window, keeping its left edge.
    void legendeUmschalten();
    // The legend button names what a click does: "Verbergen" while the legend shows.
    void legendeKnopfAnpassen();
    // The current curve's remark: hint of the designation and of the "?" beside it.
    void setzeBemerkung(const QString& bemerkung);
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
    QLabel* lblStartzeitWert;
    QFrame* pnlDauerDerAufzeichnung;
    QLabel* lblDauerWert;
    QFrame* pnlMausBezeichnung;
    QLabel* lblBezeichnungen;
    QFrame* pnlErläuterung;
    QFrame* pnlMausUhrZeit;
    QLabel* lblMausUhrZeit;
    QFrame* pnlMausMesswert;
    QLabel* lblMausMesswert;
    QLabel* lblDurchschnitt;
    TKlickPanel* pnlAlleKreuze;
    QLabel* lblAlleKreuzeZeichen; // "☐" or "☑" on the toggle
    QLabel* lblAlleKreuze;
    QLabel* lblKurveAnklicken;

    QFrame* pnlMitte;
    QScrollArea* ScrollBoxDiagramm;
    TDiagrammFlaeche* PaintBoxDiagramm;
    QFrame* PnlAuswahl;
    TPaintBox* PaintBoxAuswahl;
    QLineEdit* edtMax;
    QLineEdit* edtMin;
    QFrame* pnlHinweisAufzeichnungRahmen;
    QLabel* lblHinweisAufzeichnung;

    QFrame* pnlUnten;
    TKlickPanel* pnlZoomWeit;
    TKlickPanel* pnlZoomMittel;
    TKlickPanel* pnlZoomEng;
    TKlickPanel* pnlLegendeZeigenVerbergen;

    TKlickPanel* pnlEditZeilen;
    QFrame* pnlMausradOptionen;
    QComboBox* cbMausradOptionen;

    // Everything right of the side strip lies on this panel inside its own scroll box: a
    // window smaller than the screen scrolls to the colour strip, the buttons and the newest
    // data instead of cutting them off.
    QScrollArea* ScrollBoxBildschirm;
    QWidget* pnlDiagrammInhalt;

signals:
    void zoomGeaendert(double XZoom);
    // The screen became visible or was hidden (samplers that serve only this screen).
    void gezeigt();
    void verborgen();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void inhaltEinpassen();
};

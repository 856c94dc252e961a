/*
 * Builds the diagram screen at fixed coordinates: a top panel with settings and the touched
 * point's fields, a middle panel with the scrolling drawing and the selection strip, and a bottom
 * panel with the zoom and legend buttons. Everything except the side strip is then moved onto a
 * content panel inside a scroll area that inhaltEinpassen fits to the window. Arrow and modifier
 * keys scroll, zoom or toggle the floating legend. Zoom changes and showing or hiding are reported
 * through signals. The drawing paints through the maler function its owner installs.
 */
#include "diagram/ui/TDiagrammBildschirm.h"

#include "common/ui/TWertFeld.h"
#include "diagram/core/TDiagrammGeometrie.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using namespace Velmor;

namespace {

QFrame* neuesPanel(QWidget* parent, const QString& name, const QRect& r, const QColor& farbe,
                   QFrame::Shadow schatten = QFrame::Raised) {
    // The panel is a Qt child of parent, which owns and deletes it.
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setGeometry(r);
    p->setFrameStyle(QFrame::Panel | schatten);
    setzeHintergrund(p, farbe);
    return p;
}

QComboBox* neueListe(QWidget* parent, const QString& name, const QRect& r,
                     const QStringList& eintraege) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(r);
    c->addItems(eintraege);
    return c;
}

} // namespace

TDiagrammBildschirm::TDiagrammBildschirm(QWidget* parent)
    : TBildschirm(QStringLiteral("pnlDiagramme"), parent) {
    erzeugeMesswerteLeiste(QStringLiteral("pnlMesswerteLinks2"),
                           QStringLiteral("lblMesswerteLinks2"));
    // x0 leaves room for the side strip plus a 10-pixel margin, and breite ends 10 pixels before
    // kBreite. The three main panels share both values.
    const int x0 = kLeistenBreite + 10;
    const int breite = kBreite - x0 - 10;
    const QColor grau(224, 228, 234);
    const QColor knopf(214, 220, 228);

    // Top: heading line, settings and the fields of the touched curve.
    pnlOben = neuesPanel(this, QStringLiteral("pnlOben"), QRect(x0, 60, breite, 150), grau);
    // The subtitle shrinks its font rather than cutting the long text of loaded data.
    auto* untertitel = new TPassendesLabel(
        QStringLiteral("Messwerte im zeitlichen Verlauf der letzten 24 Stunden"), pnlOben);
    untertitel->setObjectName(QStringLiteral("lblMesswerteImZeitlichenVerlauf"));
    untertitel->setWordWrap(false);
    untertitel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    untertitel->setGeometry(14, 8, 640, 28);
    setzeSchrift(untertitel, 13, true);
    lblMesswerteImZeitlichenVerlauf = untertitel;
    erzeugeGeräteLabel(QStringLiteral("lblGerät2"));
    neuesLabel(pnlOben, QStringLiteral("lblLinien"), QStringLiteral("Linien"),
               QRect(660, 10, 60, 24), 10);
    // Line widths in pixels, as the label beside them says: 1 to 5 for normal lines and 3 to 7 for
    // bold ones.
    comBoxLinienNormal = neueListe(pnlOben, QStringLiteral("comBoxLinienNormal"),
                                   QRect(720, 8, 56, 28), {"1", "2", "3", "4", "5"});
    neuesLabel(pnlOben, QStringLiteral("lblLinienFett"), QStringLiteral("fett:"),
               QRect(786, 10, 40, 24), 10);
    comBoxLinienFett = neueListe(pnlOben, QStringLiteral("comBoxLinienFett"), QRect(828, 8, 56, 28),
                                 {"3", "4", "5", "6", "7"});
    neuesLabel(pnlOben, QStringLiteral("lblInPixel"), QStringLiteral("(in Pixel)"),
               QRect(892, 10, 90, 24), 10);
    pnlDatenSpeichern = neuerKnopf(
        pnlOben, QStringLiteral("pnlDatenSpeichern"), QStringLiteral("lblDatenSpeichern"),
        QStringLiteral("Daten speichern (.csv)"), QRect(1010, 6, 230, 32), knopf, 10);
    pnlAlteDatenLaden = neuerKnopf(
        pnlOben, QStringLiteral("pnlAlteDatenLaden"), QStringLiteral("lblAlteDatenLaden"),
        QStringLiteral("Alte Daten laden (.csv)"), QRect(1250, 6, 230, 32), knopf, 10);
    pnlAufzeichnungNeuStarten =
        neuerKnopf(pnlOben, QStringLiteral("pnlAufzeichnungNeuStarten"),
                   QStringLiteral("lblAufzeichnungNeuStarten"),
                   QStringLiteral("Aufzeichnung neu starten"), QRect(1490, 6, 250, 32), knopf, 10);
    pnlStartzeit = neuesPanel(pnlOben, QStringLiteral("pnlStartzeit"), QRect(14, 48, 420, 32),
                              Qt::white, QFrame::Sunken);
    neuesLabel(pnlStartzeit, QStringLiteral("lblStartzeit"), QStringLiteral("Start-Zeitpunkt:"),
               QRect(8, 4, 150, 24), 10);
    lblStartzeitWert = neuesLabel(pnlStartzeit, QStringLiteral("lblStartzeitWert"), QString(),
                                  QRect(160, 4, 254, 24), 10, true);
    pnlDauerDerAufzeichnung = neuesPanel(pnlOben, QStringLiteral("pnlDauerDerAufzeichnung"),
                                         QRect(444, 48, 460, 32), Qt::white, QFrame::Sunken);
    neuesLabel(pnlDauerDerAufzeichnung, QStringLiteral("lblDauerDerAufzeichnung"),
               QStringLiteral("Dauer der Aufzeichnung:"), QRect(8, 4, 230, 24), 10);
    lblDauerWert = neuesLabel(pnlDauerDerAufzeichnung, QStringLiteral("lblDauerWert"), QString(),
                              QRect(240, 4, 214, 24), 10, true);
    lblKurveAnklicken =
        neuesLabel(pnlOben, QStringLiteral("lblKurveAnklicken"),
                   QStringLiteral("Diagrammkurve mit dem Mauszeiger berühren oder anklicken:"),
                   QRect(14, 100, 520, 28), 10);
    pnlMausBezeichnung = neuesPanel(pnlOben, QStringLiteral("pnlMausBezeichnung"),
                                    QRect(540, 96, 478, 36), Qt::white, QFrame::Sunken);
    lblBezeichnungen = neuesLabel(pnlMausBezeichnung, QStringLiteral("lblBezeichnungen"), QString(),
                                  QRect(8, 4, 462, 28), 10);
    // The "?" beside the designation: its hint carries the curve's remark.
    pnlErläuterung = neuesPanel(pnlOben, QStringLiteral("pnlErläuterung"), QRect(1022, 96, 38, 36),
                                Qt::white, QFrame::Sunken);
    auto* fragezeichen = neuesLabel(pnlErläuterung, QStringLiteral("lblErläuterung"),
                                    QStringLiteral("?"), QRect(2, 2, 34, 32), 12, true);
    fragezeichen->setAlignment(Qt::AlignCenter);
    fragezeichen->setAttribute(Qt::WA_TransparentForMouseEvents);
    pnlMausUhrZeit = neuesPanel(pnlOben, QStringLiteral("pnlMausUhrZeit"), QRect(1070, 96, 200, 36),
                                Qt::white, QFrame::Sunken);
    lblMausUhrZeit = neuesLabel(pnlMausUhrZeit, QStringLiteral("lblMausUhrZeit"), QString(),
                                QRect(8, 4, 184, 28), 10);
    pnlMausMesswert = neuesPanel(pnlOben, QStringLiteral("pnlMausMesswert"),
                                 QRect(1280, 96, 200, 36), Qt::white, QFrame::Sunken);
    lblMausMesswert = neuesLabel(pnlMausMesswert, QStringLiteral("lblMausMesswert"), QString(),
                                 QRect(8, 4, 184, 28), 10);
    lblDurchschnitt = neuesLabel(pnlOben, QStringLiteral("lblDurchschnitt"), QStringLiteral("Ø = "),
                                 QRect(1494, 100, 190, 28), 10);
    // Placed from breite, so the label and its box stay at the right edge of the top panel.
    lblAlleKreuze =
        neuesLabel(pnlOben, QStringLiteral("lblAlleKreuze"), QStringLiteral("Alle\r\nverbergen"),
                   QRect(breite - 150, 92, 86, 44), 9);
    lblAlleKreuze->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlAlleKreuze =
        neuerKnopf(pnlOben, QStringLiteral("pnlAlleKreuze"), QStringLiteral("lblAlleKreuzeZeichen"),
                   QStringLiteral("☐"), QRect(breite - 60, 96, 40, 36), knopf, 14);
    // The label that neuerKnopf created under this name inside the button is looked up by name and
    // kept.
    lblAlleKreuzeZeichen =
        pnlAlleKreuze->findChild<QLabel*>(QStringLiteral("lblAlleKreuzeZeichen"));

    // Middle: the drawing and the selection strip.
    pnlMitte = neuesPanel(this, QStringLiteral("pnlMitte"), QRect(x0, 216, breite, 660), grau,
                          QFrame::Plain);
    // The drawing is a fixed 2880 by 530 widget inside this scroll area, which scrolls once the
    // drawing exceeds its viewport.
    ScrollBoxDiagramm = new QScrollArea(pnlMitte);
    ScrollBoxDiagramm->setObjectName(QStringLiteral("ScrollBoxDiagramm"));
    // The viewport ends at breite - 104, leaving the column from breite - 98 free for the limit
    // fields and the selection strip.
    ScrollBoxDiagramm->setGeometry(6, 6, breite - 110, 648);
    PaintBoxDiagramm = new TDiagrammFlaeche;
    PaintBoxDiagramm->setObjectName(QStringLiteral("PaintBoxDiagramm"));
    PaintBoxDiagramm->setGeometry(0, 0, 2880, 530);
    setzeHintergrund(PaintBoxDiagramm, Qt::white);
    ScrollBoxDiagramm->setWidget(PaintBoxDiagramm);
    // edtMax sits above the selection strip and edtMin below it, with the strip filling y 36 to
    // 624 between them.
    edtMax = new TWertFeld(pnlMitte);
    edtMax->setObjectName(QStringLiteral("edtMax"));
    edtMax->setGeometry(breite - 98, 6, 92, 26);
    edtMax->setReadOnly(true);
    // Read-only limits: they never take the focus (entering them moves it away).
    edtMax->setFocusPolicy(Qt::NoFocus);
    PnlAuswahl = neuesPanel(pnlMitte, QStringLiteral("PnlAuswahl"), QRect(breite - 98, 36, 92, 588),
                            Qt::white, QFrame::Sunken);
    PaintBoxAuswahl = new TPaintBox(PnlAuswahl);
    PaintBoxAuswahl->setObjectName(QStringLiteral("PaintBoxAuswahl"));
    PaintBoxAuswahl->setGeometry(2, 2, 88, 584);
    edtMin = new TWertFeld(pnlMitte);
    edtMin->setObjectName(QStringLiteral("edtMin"));
    edtMin->setGeometry(breite - 98, 628, 92, 26);
    edtMin->setReadOnly(true);
    // Read-only limits: they never take the focus (entering them moves it away).
    edtMin->setFocusPolicy(Qt::NoFocus);
    pnlHinweisAufzeichnungRahmen =
        neuesPanel(pnlMitte, QStringLiteral("pnlHinweisAufzeichnungRahmen"),
                   QRect(500, 240, 700, 140), QColor(255, 255, 200));
    lblHinweisAufzeichnung =
        neuesLabel(pnlHinweisAufzeichnungRahmen, QStringLiteral("lblHinweisAufzeichnung"),
                   QString(), QRect(20, 20, 660, 100), 14, true);
    lblHinweisAufzeichnung->setAlignment(Qt::AlignCenter);
    // The hint frame starts hidden with an empty text.
    pnlHinweisAufzeichnungRahmen->hide();

    // Bottom: change counters (left) and the settings panel with the zoom buttons.
    pnlUnten = neuesPanel(this, QStringLiteral("pnlUnten"), QRect(x0, 882, breite, 118), grau);
    auto* einstellungen = neuesPanel(pnlUnten, QStringLiteral("pnlDiagrammEinstellungen"),
                                     QRect(breite - 520, 8, 506, 102), grau, QFrame::Sunken);
    neuesLabel(einstellungen, QStringLiteral("lblZoom"), QStringLiteral("Zoom:"),
               QRect(12, 10, 80, 26), 10, true);
    const QColor blass(235, 235, 235);
    pnlZoomWeit =
        neuerKnopf(einstellungen, QStringLiteral("pnlZoomWeit"), QStringLiteral("lblZoomWeit"),
                   QStringLiteral("Weit"), QRect(12, 44, 110, 40), blass, 10);
    // Each zoom button's hint names its zoom value.
    pnlZoomWeit->setToolTip(QStringLiteral("Zoom-Wert: 2.0"));
    pnlZoomMittel =
        neuerKnopf(einstellungen, QStringLiteral("pnlZoomMittel"), QStringLiteral("lblZoomMittel"),
                   QStringLiteral("Mittel"), QRect(130, 44, 110, 40), blass, 10);
    pnlZoomMittel->setToolTip(QStringLiteral("Zoom-Wert: 1.0"));
    pnlZoomEng =
        neuerKnopf(einstellungen, QStringLiteral("pnlZoomEng"), QStringLiteral("lblZoomEng"),
                   QStringLiteral("Eng"), QRect(248, 44, 110, 40), blass, 10);
    pnlZoomEng->setToolTip(QStringLiteral("Zoom-Wert: 0.8"));
    pnlLegendeZeigenVerbergen =
        neuerKnopf(einstellungen, QStringLiteral("pnlLegendeZeigenVerbergen"),
                   QStringLiteral("lblLegendeZeigenVerbergen"), QStringLiteral("verbergen"),
                   QRect(378, 44, 116, 40), knopf, 10);
    neuesLabel(einstellungen, QStringLiteral("lblLegende"), QStringLiteral("Legende:"),
               QRect(378, 10, 116, 26), 10, true);
    // What the wheel does, beside the zoom buttons: a plain wheel only rolls up and down.
    auto* rad = new TPassendesLabel(QStringLiteral("Mausrad: auf/ab · Umschalt+Rad: Zeitachse\n"
                                                   "Alt+Rad: Zoom · Pfeiltasten: verschieben"),
                                    einstellungen);
    rad->setObjectName(QStringLiteral("lblMausradHinweis"));
    rad->setGeometry(92, 4, 280, 38);
    setzeSchrift(rad, 8);

    // Floating windows, hidden until used.
    pnlEditZeilen = new TKlickPanel(this);
    pnlEditZeilen->setObjectName(QStringLiteral("pnlEditZeilen"));
    // The legend window opens at pnlEditZeilenLetzteLeft, the same left edge that
    // legendeUmschalten later saves and restores.
    pnlEditZeilen->setGeometry(pnlEditZeilenLetzteLeft, 236, 540, 600);
    pnlEditZeilen->setFarbe(QColor(192, 192, 192));
    pnlEditZeilen->hide();
    pnlMausradOptionen =
        neuesPanel(this, QStringLiteral("pnlMausradOptionen"), QRect(x0 + 20, 230, 300, 60), grau);
    cbMausradOptionen =
        neueListe(pnlMausradOptionen, QStringLiteral("cbMausradOptionen"), QRect(10, 14, 280, 30),
                  {QStringLiteral("normal: vertikal scroll"), QStringLiteral("horizontal scroll"),
                   QStringLiteral("Diagramm-Zoom (horizontal)")});
    pnlMausradOptionen->hide();

    // All but the side strip onto the scrolled panel, at the same place on the screen.
    const int links = messwerteLeiste() ? messwerteLeiste()->width() : 0;
    ScrollBoxBildschirm = new QScrollArea(this);
    ScrollBoxBildschirm->setObjectName(QStringLiteral("ScrollBoxBildschirm"));
    ScrollBoxBildschirm->setFrameStyle(QFrame::NoFrame);
    // Starts as large as the screen minus the strip; inhaltEinpassen resizes both on every resize.
    ScrollBoxBildschirm->setGeometry(links, 0, kBreite - links, kHoehe);
    pnlDiagrammInhalt = new QWidget;
    pnlDiagrammInhalt->setObjectName(QStringLiteral("pnlDiagrammInhalt"));
    pnlDiagrammInhalt->setGeometry(0, 0, kBreite - links, kHoehe);
    setzeHintergrund(pnlDiagrammInhalt, hintergrund());
    const QObjectList kinder = children(); // a copy: moving a child changes the list
    for (QObject* o : kinder) {
        auto* w = qobject_cast<QWidget*>(o);
        // The side strip and the scroll area itself must stay direct children of the screen.
        if (!w || w == messwerteLeiste() || w == ScrollBoxBildschirm)
            continue;
        const QRect r = w->geometry().translated(-links, 0);
        // Hidden by the code above (the floating windows) stays hidden; the rest shows with
        // the panel.
        const bool verborgen = w->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                               w->testAttribute(Qt::WA_WState_Hidden);
        w->setParent(pnlDiagrammInhalt);
        // The geometry is set after reparenting, because the old coordinates were relative to the
        // screen.
        w->setGeometry(r);
        // hide() marks the widget as explicitly hidden again, so showing the content panel leaves
        // the floating windows hidden.
        if (verborgen)
            w->hide();
    }
    ScrollBoxBildschirm->setWidget(pnlDiagrammInhalt);
}

void TDiagrammBildschirm::resizeEvent(QResizeEvent* e) {
    TBildschirm::resizeEvent(e);
    // Every resize refits the scroll box and the content panel to the new size.
    inhaltEinpassen();
}

// The box fills the screen beside the strip; the panel is as large as its controls need,
// and larger where the window is.
void TDiagrammBildschirm::inhaltEinpassen() {
    const int links = messwerteLeiste() ? messwerteLeiste()->width() : 0;
    // The width is clamped at 0 for a window narrower than the side strip.
    ScrollBoxBildschirm->setGeometry(links, 0, std::max(0, width() - links), height());
    QRect bedarf;
    // bedarf starts as a null QRect, and uniting with a null rectangle returns the other one, so
    // the first panel sets it.
    for (QWidget* w : {static_cast<QWidget*>(pnlOben), static_cast<QWidget*>(pnlMitte),
                       static_cast<QWidget*>(pnlUnten)})
        bedarf = bedarf.united(w->geometry());
    const QSize sicht = ScrollBoxBildschirm->maximumViewportSize();
    // QRect::right is left + width - 1, hence the + 1. The content panel never gets smaller than
    // the viewport, so it also fills a larger window.
    pnlDiagrammInhalt->resize(std::max(bedarf.right() + 1, sicht.width()),
                              std::max(bedarf.bottom() + 1, sicht.height()));
}

void TDiagrammBildschirm::zoomPerTaste(bool vergroessern) {
    const double alt = XZoom;
    XZoom = TDiagrammGeometrie::zoomSchritt(XZoom, vergroessern, xF);
    // The signal is emitted only when zoomSchritt returns a different value; an unchanged zoom
    // triggers nothing.
    if (XZoom != alt)
        DiagrammZoomAnpassen();
}

void TDiagrammBildschirm::scrollePerTaste(int dx) {
    QScrollBar* leiste = ScrollBoxDiagramm->horizontalScrollBar();
    // QScrollBar::setValue clamps to its range, so scrolling past either end stops at that end.
    leiste->setValue(leiste->value() + dx);
}

void TDiagrammBildschirm::legendeUmschalten() {
    if (pnlEditZeilen->isVisible()) {
        // The current left edge is saved and reused on the next show, so the window reappears at
        // the same x; y is left unchanged.
        pnlEditZeilenLetzteLeft = pnlEditZeilen->x();
        legendeVerborgen = true;
        pnlEditZeilen->hide();
    } else {
        legendeVerborgen = false;
        pnlEditZeilen->move(pnlEditZeilenLetzteLeft, pnlEditZeilen->y());
        pnlEditZeilen->show();
        // raise puts it above the sibling panels it floats over.
        pnlEditZeilen->raise();
    }
    legendeKnopfAnpassen();
}

void TDiagrammBildschirm::legendeKnopfAnpassen() {
    // isVisibleTo(this) rather than isVisible keeps the button right even while the screen itself
    // is hidden.
    const bool gezeigt = pnlEditZeilen->isVisibleTo(this);
    if (auto* text = pnlLegendeZeigenVerbergen->findChild<QLabel*>())
        text->setText(gezeigt ? QStringLiteral("Verbergen") : QStringLiteral("Anzeigen"));
    // Two colours set the two states apart, matching the text above.
    pnlLegendeZeigenVerbergen->setFarbe(gezeigt ? QColor(0xFF, 0xC8, 0xC8)
                                                : QColor(0xA0, 0xFF, 0xA0));
}

void TDiagrammBildschirm::DiagrammZoomAnpassen() {
    emit zoomGeaendert(XZoom);
}

bool TDiagrammBildschirm::tasteGedrueckt(int key, Qt::KeyboardModifiers modifiers) {
    bool benutzt = false;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // Left passes true to zoomPerTaste, so Alt+Left enlarges and Alt+Right shrinks; without
        // Alt the arrows scroll 200 pixels.
        const bool links = key == Qt::Key_Left;
        if (modifiers & Qt::AltModifier)
            zoomPerTaste(links);
        else
            scrollePerTaste(links ? -200 : 200);
        benutzt = true;
    }
    // This test does not depend on the key, so any key pressed with Shift and Ctrl held toggles
    // the legend; Shift+Ctrl+Left both scrolls and toggles.
    if ((modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier)) {
        legendeUmschalten();
        benutzt = true;
    }
    // True when either branch handled the key.
    return benutzt;
}

void TDiagrammFlaeche::paintEvent(QPaintEvent* e) {
    // Without a painter function nothing is drawn here.
    if (!maler)
        return;
    QPainter p(this);
    // Painting is clipped to the exposed rectangle, which is also passed on so the painter
    // function can skip the rest.
    p.setClipRect(e->rect());
    maler(p, e->rect());
}

void TDiagrammBildschirm::showEvent(QShowEvent* e) {
    TBildschirm::showEvent(e);
    // The signal follows the base handler, so receivers see the screen already shown.
    emit gezeigt();
}

void TDiagrammBildschirm::hideEvent(QHideEvent* e) {
    TBildschirm::hideEvent(e);
    emit verborgen();
}

void TDiagrammBildschirm::setzeBemerkung(const QString& bemerkung) {
    // The "?" label lets mouse events through to its panel, so the panel's hint shows the same
    // remark as the designation field.
    lblBezeichnungen->setToolTip(bemerkung);
    pnlErläuterung->setToolTip(bemerkung);
}

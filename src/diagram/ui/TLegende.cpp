/*
 * Builds and keeps the floating legend window pnlEditZeilen: one row per series with designation,
 * switched-on indicator, optional dual marker, latest value and visibility check box. It follows
 * TKurvenAuswahl: legendeZeigen builds missing rows and colours them, zustandGeaendert recolours
 * and repaints, and legendenHaken ticks a box without running its handler. Row widgets carry their
 * series index in a dynamic property, so one event filter maps enter, leave and press on any row
 * back to the series. The same filter drags the window by its background or header, and it builds
 * the rows when the window is shown while empty. The preview index vorübergehendSichtbar is shared
 * with TKurvenAuswahl.
 */
#include "diagram/ui/TLegende.h"

#include "common/core/Rundung.h"
#include "common/ui/TWertFeld.h"

#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TKurvenSuche.h"
#include "diagram/core/TLegendenGeometrie.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TDiagrammSteuerung.h"
#include "diagram/ui/TKurvenAuswahl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>

using namespace Velmor;

namespace {
// Sizes of the measurement screen's designation and value templates.
constexpr int kBezBreite = 360;
constexpr int kBezHoehe = 25;
constexpr int kWertBreite = 70;
const QColor kSilber(192, 192, 192);
// Name of the dynamic property holding a row's series index; zeileVon reads it as -1 on widgets
// without it.
const char* const kZeile = "legendenZeile";

// The fields are read-only and never take focus, so hovering and clicking rows never starts
// editing; wert selects TWertFeld.
QLineEdit* neuesFeld(QWidget* parent, const QRect& r, bool wert = false) {
    QLineEdit* e = wert ? new TWertFeld(parent) : new QLineEdit(parent);
    e->setGeometry(r);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Skips setPalette when the colour is already set, so a recolour of all rows changes only the rows
// that differ.
void setzeFarbe(QWidget* w, const QColor& c) {
    if (w->palette().color(QPalette::Base) == c)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}
} // namespace

TLegende::TLegende(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                   TDiagrammSteuerung& steuerung, TKurvenAuswahl& auswahl, QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_manager(manager), m_steuerung(steuerung),
      m_auswahl(auswahl) {
    // Filtering the window itself catches its Show and Hide and the presses that drag it.
    m_bildschirm.pnlEditZeilen->installEventFilter(this);
    connect(m_bildschirm.pnlLegendeZeigenVerbergen, &TKlickPanel::clicked, this,
            &TLegende::pnlLegendeZeigenVerbergenClick);
    // Asked for by the strip's painting: builds a legend that is not there yet and colours its
    // rows, but never asks for another paint (that kept a core busy while a curve was
    // highlighted), and never shows a legend the operator has hidden.
    connect(&m_auswahl, &TKurvenAuswahl::legendeZeigen, this, [this]() {
        if (!ZeilenPanelSichtbar)
            editZeilenZeigen();
        if (!endlosSchleifeVerhindern)
            zeilenFarbenSetzen();
    });
    connect(&m_auswahl, &TKurvenAuswahl::zustandGeaendert, this,
            &TLegende::PanelEditZeilenAktualisieren);
    connect(&m_auswahl, &TKurvenAuswahl::legendenHaken, this, &TLegende::setzeHaken);
}

// Falls back to 1 when no scale function is set or it yields 0 or less, so widths never collapse.
double TLegende::xF() const {
    const double f = m_xF ? m_xF() : 1.0;
    return f > 0 ? f : 1.0;
}

int TLegende::zeileVon(QObject* o) const {
    const QVariant v = o->property(kZeile);
    return v.isValid() ? v.toInt() : -1;
}

void TLegende::editZeilenZeigen() {
    QWidget* fenster = m_bildschirm.pnlEditZeilen;
    const int n = m_manager.anzahl();
    // Nothing is built without series, and an already visible window is left as it is.
    if (n == 0 || fenster->isVisible())
        return;
    fenster->hide();
    fenster->lower();
    // Rows of an earlier build go first: one row per series.
    entferneZeilen();

    const QWidget* auswahl = m_bildschirm.PnlAuswahl;
    const int auswahlTop = auswahl->y();
    const int obenUnten = m_bildschirm.pnlOben->y() + m_bildschirm.pnlOben->height();
    const TLegendenGeometrie::TMasse m = TLegendenGeometrie::berechne(
        n, auswahl->height(), auswahlTop, m_bildschirm.pnlOben->height(), xF(),
        m_bildschirm.pnlUnten->y() - obenUnten);
    // Lower rows when many series share the room: fields and fonts shrink with them.
    const int feldHoehe = std::min(kBezHoehe, m.zeilenHoehe - 8);
    // Font points scale with the field height, at least 6; e.g. a field height of 20 gives 20*9/25
    // = 7 in integer arithmetic, and at full height 0 leaves the fonts unchanged.
    const int punkte = feldHoehe < kBezHoehe ? std::max(6, feldHoehe * 9 / kBezHoehe) : 0;
    fenster->resize(m.breite, m.hoehe);
    // Only the vertical position comes from the geometry; EditZeilenFensterAusrichten then sets x.
    fenster->move(fenster->x(), m.top + m_bildschirm.pnlOben->y());
    EditZeilenFensterAusrichten();

    // The drag handle; beside the column header, its font shrinks on a narrow screen.
    auto* griff = new TPassendesLabel(
        QStringLiteral("Legende ein/ausblenden mit Tasten <Strg><Shift>"), fenster);
    griff->setObjectName(QStringLiteral("editRahmenHinweis1"));
    setzeSchrift(griff, 9);
    editRahmenHinweis1 = griff;
    editRahmenHinweis1->installEventFilter(this);
    // The designation field is as wide as the screen's template, which scales with the
    // screen width like the window itself.
    const int bezBreite = int(Velmor::rundeGerade(kBezBreite * xF()));
    // The column header over the value and check-box columns, up to the window's edge; the
    // font shrinks rather than cutting "sichtbar".
    const int hinweis2X = 14 + 7 + bezBreite + 12;
    auto* spalten = new TPassendesLabel(QStringLiteral("Akt. Messwert    sichtbar"), fenster);
    spalten->setObjectName(QStringLiteral("editRahmenHinweis2"));
    spalten->setGeometry(hinweis2X, 3, qMax(0, fenster->width() - hinweis2X - 4), 16);
    setzeSchrift(spalten, 9);
    editRahmenHinweis2 = spalten;
    // The handle ends 6 px before the column header.
    griff->setGeometry(5, 3, qMax(0, hinweis2X - 5 - 6), 16);
    for (int p = 0; p < n; ++p) {
        const TMessreihe* r = m_manager.reihe(p);
        m_manager.FHighlightIndex = p;
        auto* rahmen = new TKlickPanel(fenster);
        rahmen->setFarbe(kSilber);
        // The frame spans the designation plus 153 px for indicator, value and box; its height is
        // the field height plus 8.
        rahmen->setGeometry(14, TLegendenGeometrie::zeilenTop(m, p, n, auswahl->height()),
                            bezBreite + 153, feldHoehe + 8);
        // Frame, designation and value carry the index; indicator, dual label and box do not, so
        // the filter ignores them as rows.
        rahmen->setProperty(kZeile, p);
        rahmen->installEventFilter(this);
        auto* bez = neuesFeld(rahmen, QRect(7, 3, bezBreite, feldHoehe));
        bez->setText(r->Bez());
        bez->setProperty(kZeile, p);
        bez->installEventFilter(this);
        const int rechts = 7 + bezBreite;
        auto* indik = neuesFeld(rahmen, QRect(rechts + 2, 3, 16, feldHoehe));
        indik->setText(QStringLiteral("☑"));
        setzeFarbe(indik, Qt::yellow);
        indik->hide();
        auto* dual = new QLabel(QStringLiteral("D"), rahmen);
        dual->setGeometry(rechts + 20, 4, 20, feldHoehe - 2);
        dual->setAlignment(Qt::AlignCenter);
        dual->setAutoFillBackground(true);
        setzeSchrift(dual, 12);
        dual->hide();
        QRect wertRect(rechts + 20, 3, kWertBreite, feldHoehe);
        // A dual series moves the value 20 px right and makes it 20 px narrower to make room for
        // the visible 'D'.
        if (r->IstDualWert()) {
            wertRect = QRect(rechts + 40, 3, kWertBreite - 20, feldHoehe);
            dual->show();
        }
        auto* wert = neuesFeld(rahmen, wertRect, true);
        wert->setAlignment(Qt::AlignRight);
        if (!r->Punkte().empty())
            wert->setText(TKurvenSuche::zahlAllgemein(r->Punkte().back().Wert) +
                          QStringLiteral(" ") + r->Einh());
        wert->setProperty(kZeile, p);
        wert->installEventFilter(this);
        auto* box = new QCheckBox(rahmen);
        // The box sits 20 px to the right of the value field, centred vertically for its 20 px
        // height.
        box->setGeometry(wertRect.right() + 1 + 20, 3 + (feldHoehe - 20) / 2, 20, 20);
        if (punkte > 0)
            for (QWidget* w : {static_cast<QWidget*>(bez), static_cast<QWidget*>(wert),
                               static_cast<QWidget*>(indik)})
                setzeSchrift(w, punkte);
        box->setChecked(true);
        // The click is routed through the strip's click handler, so strip, manager and toggle
        // change together.
        connect(box, &QCheckBox::clicked, this, [this, p]() { editZeilenChBoxClick(p); });
        editRahmen.append(rahmen);
        editZeile.append(bez);
        IndikZeile.append(indik);
        DualZeile.append(dual);
        werteZeile.append(wert);
        editZeileSichtbar.append(box);
    }
    // Ticks are corrected from the manager once all rows exist; setChecked does not emit clicked,
    // so this toggles no series.
    for (int p = 0; p < n; ++p)
        editZeileSichtbar[p]->setChecked(m_manager.istSichtbar(p));
    // Means the rows are built, not that the window is visible.
    ZeilenPanelSichtbar = true;
    if (m_bildschirm.legendeVerborgen)
        return; // built, but hidden as the operator left it
    fenster->show();
    fenster->raise();
}

void TLegende::EditZeilenFensterAusrichten() {
    QWidget* fenster = m_bildschirm.pnlEditZeilen;
    if (m_bildschirm.legendeVerschoben)
        return; // where the operator put it
    const bool sichtbar = fenster->isVisible();
    const int auswahlLinks = m_bildschirm.pnlMitte->x() + m_bildschirm.PnlAuswahl->x();
    // x follows TLegendenGeometrie::links from the strip's left edge, the window and drawing
    // widths and xKoordinate; y is kept.
    fenster->move(TLegendenGeometrie::links(auswahlLinks, fenster->width(),
                                            m_bildschirm.PaintBoxDiagramm->width(),
                                            m_steuerung.xKoordinate),
                  fenster->y());
    fenster->setVisible(sichtbar);
}

void TLegende::entferneZeilen() {
    // Deletes every child widget, including both header labels, then empties the row lists and
    // header pointers so none outlive their widgets.
    for (QObject* c : m_bildschirm.pnlEditZeilen->children())
        if (c->isWidgetType())
            delete c;
    editRahmen.clear();
    editZeile.clear();
    IndikZeile.clear();
    DualZeile.clear();
    werteZeile.clear();
    editZeileSichtbar.clear();
    editRahmenHinweis1 = editRahmenHinweis2 = nullptr;
}

void TLegende::zeilenPanelWeg() {
    QWidget* fenster = m_bildschirm.pnlEditZeilen;
    // Clearing ZeilenPanelSichtbar lets the next legendeZeigen or Show build the rows again.
    entferneZeilen();
    m_bildschirm.edtMin->clear();
    m_bildschirm.edtMax->clear();
    ZeilenPanelSichtbar = false;
    fenster->hide();
    fenster->lower();
}

void TLegende::PanelEditZeilenAktualisieren() {
    // Set only during this recolour, so a legendeZeigen raised meanwhile still builds rows but
    // skips its own recolour.
    endlosSchleifeVerhindern = true;
    zeilenFarbenSetzen();
    m_bildschirm.PaintBoxDiagramm->update();
    // The strip is repainted only while no series is previewed.
    if (m_auswahl.vorübergehendSichtbar < 0)
        m_bildschirm.PaintBoxAuswahl->update();
    endlosSchleifeVerhindern = false;
}

void TLegende::zeilenFarbenSetzen() {
    const int an = m_steuerung.letzterEingeschalteterGraph;
    const QColor fenster = QApplication::palette().color(QPalette::Base);
    for (int i = 0; i < editZeile.size(); ++i) {
        // Yellow marks the touched, switched-on or previewed series; other rows get the
        // application's base colour. The loop assumes all row lists have editZeile's length.
        const bool gelb = i == m_steuerung.letzterBeruehrterGraph || i == an ||
                          i == m_auswahl.vorübergehendSichtbar;
        setzeFarbe(editZeile[i], gelb ? Qt::yellow : fenster);
        setzeFarbe(werteZeile[i], gelb ? Qt::yellow : fenster);
        // isVisibleTo the frame reads the indicator's own hidden flag even while the window is
        // hidden, so setVisible runs only on a change.
        if (IndikZeile[i]->isVisibleTo(editRahmen[i]) != (i == an))
            IndikZeile[i]->setVisible(i == an);
        if (i == an)
            IndikZeile[i]->raise();
    }
}

void TLegende::AktualisiereWerteInPanelZeilen() {
    // Bounded by both the row count and the series count, so an index beyond either is never read.
    for (int i = 0; i < werteZeile.size() && i < m_manager.anzahl(); ++i) {
        const TMessreihe* r = m_manager.reihe(i);
        if (!r->Punkte().empty())
            werteZeile[i]->setText(TKurvenSuche::zahlAllgemein(r->Punkte().back().Wert) +
                                   QStringLiteral(" ") + r->Einh());
    }
}

void TLegende::EditZeileMouseEnter(int i) {
    const TMessreihe* r = m_manager.reihe(i);
    // Re-entering the already touched series does nothing, so moving between the widgets of one
    // row repeats no work.
    if (!r || i == m_steuerung.letzterBeruehrterGraph)
        return;
    // A hidden series is previewed as on the strip, and the strip or EditZeileMouseLeave hides it
    // again.
    if (!m_manager.istSichtbar(i)) {
        m_manager.zeigeReihe(i);
        m_auswahl.vorübergehendSichtbar = i;
    }
    m_manager.FHighlightIndex = i;
    m_steuerung.letzterBeruehrterGraph = i;
    m_bildschirm.PaintBoxDiagramm->update();
    m_bildschirm.PaintBoxAuswahl->update();
    m_bildschirm.edtMax->setText(TKurvenSuche::zahlAllgemein(r->Max()));
    m_bildschirm.edtMin->setText(TKurvenSuche::zahlAllgemein(r->Min()));
    m_bildschirm.lblBezeichnungen->setText(r->Bez());
    m_bildschirm.lblBezeichnungen->show();
    m_bildschirm.setzeBemerkung(r->Bem());
    if (i < editZeile.size()) {
        editZeile[i]->setToolTip(r->Bem());
        werteZeile[i]->setToolTip(r->Bem());
        m_bildschirm.lblMausMesswert->setText(werteZeile[i]->text());
    }
    m_bildschirm.lblMausUhrZeit->clear();
    m_bildschirm.lblDurchschnitt->setText(
        TKurvenSuche::durchschnittText(m_manager.DurchschnittVonReihe(i), r->Einh()));
    // Ends with the recolour, which also repaints both boxes.
    PanelEditZeilenAktualisieren();
}

// Ends only the preview; highlight and touched index stay until another row or the strip resets
// them.
void TLegende::EditZeileMouseLeave() {
    if (m_auswahl.vorübergehendSichtbar >= 0)
        m_manager.verbergeReihe(m_auswahl.vorübergehendSichtbar);
    m_auswahl.vorübergehendSichtbar = -1;
}

void TLegende::PanelEditZeileClick(int i) {
    const TMessreihe* r = m_manager.reihe(i);
    // A dual-value series cannot be switched on; clicking the switched-on row again switches it
    // off (-1).
    if (!r || r->IstDualWert())
        return;
    m_steuerung.letzterEingeschalteterGraph = m_steuerung.letzterEingeschalteterGraph == i ? -1 : i;
    PanelEditZeilenAktualisieren();
    if (m_steuerung.letzterEingeschalteterGraph >= 0)
        m_bildschirm.pnlErläuterung->setToolTip(r->Bem());
}

void TLegende::editZeilenChBoxClick(int i) {
    const int n = m_manager.anzahl();
    if (n == 0)
        return;
    const int h = TKurvenSuche::feldHoehe(n);
    // Turns the row into the middle of its strip field: e.g. row 2 with fields 30 px high gives (3
    // - 0.5) * 30 = 75, inside 60..89.
    m_auswahl.AuswahlPanelClick(int(std::lround((i + 1 - 0.5) * h)));
}

void TLegende::setzeHaken(int i, bool an) {
    if (i >= 0 && i < editZeileSichtbar.size()) {
        // Blocks the box's signals while it is set, so the tick does not reach the handlers again.
        const QSignalBlocker sperre(editZeileSichtbar[i]);
        editZeileSichtbar[i]->setChecked(an);
    }
}

void TLegende::pnlLegendeZeigenVerbergenClick() {
    m_bildschirm.legendeUmschalten();
}

bool TLegende::eventFilter(QObject* o, QEvent* e) {
    QWidget* fenster = m_bildschirm.pnlEditZeilen;
    if (o == fenster && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
        // Shown by the button before any rows were built: build them now.
        if (e->type() == QEvent::Show && !ZeilenPanelSichtbar && m_manager.anzahl() > 0) {
            fenster->hide();
            editZeilenZeigen();
        }
        // Show and Hide both adjust the legend button; the event still reaches the window.
        m_bildschirm.legendeKnopfAnpassen();
        return QObject::eventFilter(o, e);
    }
    // Dragging by the window's background or its header.
    if (o == fenster || o == editRahmenHinweis1) {
        const auto maus = [e]() { return static_cast<QMouseEvent*>(e); };
        if (e->type() == QEvent::MouseButtonPress && maus()->button() == Qt::LeftButton) {
            m_ziehen = true;
            // Stores the offset between cursor and window position; each move keeps that offset
            // constant.
            m_ziehStart = maus()->globalPosition().toPoint() - fenster->pos();
            return true;
        }
        if (e->type() == QEvent::MouseMove && m_ziehen) {
            fenster->move(maus()->globalPosition().toPoint() - m_ziehStart);
            // Any drag marks the window as moved, so EditZeilenFensterAusrichten leaves it where
            // it is from then on.
            m_bildschirm.legendeVerschoben = true;
            return true;
        }
        // The release ends the drag without being consumed.
        if (e->type() == QEvent::MouseButtonRelease)
            m_ziehen = false;
        return QObject::eventFilter(o, e);
    }
    // Any remaining object is a row widget; -1 means it carries no row index.
    const int i = zeileVon(o);
    if (i < 0)
        return QObject::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::Enter:
        EditZeileMouseEnter(i);
        break;
    case QEvent::Leave:
        EditZeileMouseLeave();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            PanelEditZeileClick(i);
        // Every press on a row is consumed, including other buttons, which do nothing.
        return true;
    default:
        break;
    }
    return QObject::eventFilter(o, e);
}

/*
 * Drives the mouse interaction of the strip of colour fields and of the diagram drawing through
 * one event filter, which is installed on both paint boxes and on the show/hide-all panel and
 * hands paint, enter, leave, move and press to the handlers below. Visibility and FHighlightIndex
 * are shared with TDiagrammManager, and the last touched and switched-on series and the previous
 * field with TDiagrammSteuerung. Changes are reported through zustandGeaendert, legendenHaken and
 * legendeZeigen so the legend can follow. Hovering a hidden series shows it temporarily, recorded
 * in vorübergehendSichtbar, until the next move, leave or click hides it or keeps it. Movement
 * faster than the mausWeg limits skips the work.
 */
#include "diagram/ui/TKurvenAuswahl.h"

#include "common/core/TAppZustand.h"
#include "common/core/TMausGeschwindigkeit.h"
#include "common/ui/Farbzahl.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TKurvenSuche.h"
#include "diagram/core/TUhr.h"
#include "diagram/core/Tageszahl.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TDiagrammSteuerung.h"

#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

using namespace TKurvenSuche;

namespace {
// Shown in the remark field after the mouse leaves the strip.
const QString kKeineKurve =
    QStringLiteral("Eine Diagramkurve anklicken, um Messpunkte zu erkunden.");
} // namespace

TKurvenAuswahl::TKurvenAuswahl(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                               TDiagrammSteuerung& steuerung, TAppZustand& zustand,
                               const TMausGeschwindigkeit& maus, QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_manager(manager), m_steuerung(steuerung),
      m_zustand(zustand), m_maus(maus) {
    // Mouse tracking delivers MouseMove without a pressed button, which the hover preview needs.
    m_bildschirm.PaintBoxAuswahl->installEventFilter(this);
    m_bildschirm.PaintBoxAuswahl->setMouseTracking(true);
    m_bildschirm.PaintBoxDiagramm->installEventFilter(this);
    m_bildschirm.PaintBoxDiagramm->setMouseTracking(true);
    m_bildschirm.pnlAlleKreuze->setToolTip(QStringLiteral("Alle verbergen/ anzeigen"));
    m_bildschirm.pnlAlleKreuze->installEventFilter(this);
    connect(m_bildschirm.pnlAlleKreuze, &TKlickPanel::clicked, this,
            &TKurvenAuswahl::pnlAlleKreuzeClick);
    connect(&m_manager, &TDiagrammManager::aufzeichnungGestartet, this,
            &TKurvenAuswahl::alleKreuzeAnpassen);
}

// Sums the two components measured by the speed sampler; e.g. 2 and 2 give 4, above the strip's
// limit of 3.
int TKurvenAuswahl::mausWeg() const {
    return m_maus.MausDX + m_maus.MausDY;
}

void TKurvenAuswahl::neuZeichnen() {
    m_bildschirm.PaintBoxAuswahl->update();
    m_bildschirm.PaintBoxDiagramm->update();
}

bool TKurvenAuswahl::eventFilter(QObject* o, QEvent* e) {
    // Hovering the show/hide-all toggle shows the legend.
    if (o == m_bildschirm.pnlAlleKreuze && e->type() == QEvent::Enter) {
        pnlAlleKreuzeMouseEnter();
        return QObject::eventFilter(o, e);
    }
    // Every object other than the two paint boxes passes through untouched.
    const bool streifen = o == m_bildschirm.PaintBoxAuswahl;
    const bool zeichnung = o == m_bildschirm.PaintBoxDiagramm;
    if (!streifen && !zeichnung)
        return QObject::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::Paint:
        // Only the strip is painted here; the drawing's Paint falls through to the widget's own
        // handling.
        if (streifen) {
            // While the application is closing, the paint is swallowed without drawing.
            if (m_zustand.FAppClosing.load())
                return true;
            QPainter p(m_bildschirm.PaintBoxAuswahl);
            ZeichneAuswahlPanelEvent(p);
            return true;
        }
        break;
    case QEvent::Enter:
        streifen ? PaintBoxAuswahlMouseEnter() : PaintBoxDiagrammMouseEnter();
        break;
    case QEvent::Leave:
        if (streifen) {
            if (m_TimerMausBewegung)
                m_TimerMausBewegung->stop();
            // QCursor::pos is global, like letzteMausPunktImPanel, which AuswahlPanelMouseMove
            // also takes from QCursor::pos.
            AuswahlPanelMouseLeave(QCursor::pos());
        } else {
            PaintBoxDiagrammMouseLeave();
        }
        break;
    case QEvent::MouseMove: {
        // The sampler rests while the mouse rests; a move wakes it.
        if (m_TimerMausBewegung && !m_TimerMausBewegung->isActive())
            m_TimerMausBewegung->start();
        // A left-button drag without Ctrl counts as linksGedrueckt; a drag with Ctrl is treated as
        // plain hovering.
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint pos = me->position().toPoint();
        if (streifen)
            AuswahlPanelMouseMove(pos.y());
        else
            PaintBoxDiagrammMouseMove(pos.x(), pos.y(),
                                      (me->buttons() & Qt::LeftButton) &&
                                          !(me->modifiers() & Qt::ControlModifier));
        break;
    }
    // Only left presses toggle on the strip, and other presses there do nothing; any press on the
    // drawing runs the same curve search as a move, with the pressed button.
    case QEvent::MouseButtonPress:
        if (streifen && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            AuswahlPanelClick(static_cast<QMouseEvent*>(e)->position().toPoint().y());
        else if (zeichnung) {
            auto* me = static_cast<QMouseEvent*>(e);
            PaintBoxDiagrammMouseMove(me->position().toPoint().x(), me->position().toPoint().y(),
                                      me->button() == Qt::LeftButton &&
                                          !(me->modifiers() & Qt::ControlModifier));
        }
        break;
    default:
        break;
    }
    // Apart from the strip's Paint, events are not consumed, so the widgets still receive them.
    return QObject::eventFilter(o, e);
}

// Paints one field per series, each feldHoehe(n) high and stacked from the top in manager order;
// with no series the strip is only cleared white.
void TKurvenAuswahl::ZeichneAuswahlPanelEvent(QPainter& p) {
    const int n = m_manager.anzahl();
    QWidget* w = m_bildschirm.PaintBoxAuswahl;
    if (n == 0) {
        p.fillRect(w->rect(), Qt::white);
        return;
    }
    // Asks for the legend while the mouse is over the strip (PaintBoxAusgang false) or while a
    // series is highlighted.
    if (!PaintBoxAusgang || m_manager.FHighlightIndex >= 0)
        emit legendeZeigen();
    p.fillRect(w->rect(), Qt::white);
    const int h = feldHoehe(n);
    // The border width carries over to the next field: after a visible series' check mark the
    // following border is drawn 2 px wide, and a highlighted field resets it to 1.
    int stift = 1;
    for (int i = 0; i < n; ++i) {
        const int y = i * h;
        const TMessreihe* r = m_manager.reihe(i);
        p.setPen(QPen(Qt::black, stift));
        p.setBrush(Velmor::farbeAusZahl(r->Farbe()));
        p.drawRect(0, y, w->width() - 1, h - 1);
        // The check mark needs fields taller than 20 px: its 13-px box starts 7 px down, reaching
        // 20.
        if (m_manager.istSichtbar(i) && h > 20) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            p.drawRect(7, y + 7, 13, 13);
            p.setPen(QPen(Qt::black, 2));
            p.drawPolyline(QPolygon({QPoint(7, y + 10), QPoint(12, y + 17), QPoint(18, y + 7)}));
            stift = 2;
        }
        // A yellow frame inset by 1 px marks the highlighted series.
        if (i == m_manager.FHighlightIndex) {
            p.setPen(QPen(Qt::yellow, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(1, y + 1, w->width() - 3, h - 3);
            stift = 1;
        }
    }
}

// Leaves edtMin and edtMax alone, and resets the average label to its bare prefix.
void TKurvenAuswahl::infoFelderLeeren() {
    m_bildschirm.lblBezeichnungen->clear();
    m_bildschirm.setzeBemerkung(QString());
    m_bildschirm.lblMausMesswert->clear();
    m_bildschirm.lblMausUhrZeit->clear();
    m_bildschirm.lblDurchschnitt->setText(QStringLiteral("Ø = "));
}

// An unknown index, for which reihe returns null, leaves every field untouched.
void TKurvenAuswahl::infoFelder(int reihe, double zeitpunkt, double wert, bool mitZeit) {
    const TMessreihe* r = m_manager.reihe(reihe);
    if (!r)
        return;
    m_bildschirm.edtMin->setText(zahlAllgemein(r->Min()));
    m_bildschirm.edtMax->setText(zahlAllgemein(r->Max()));
    m_bildschirm.lblBezeichnungen->setText(r->Bez());
    m_bildschirm.lblBezeichnungen->show();
    m_bildschirm.setzeBemerkung(r->Bem());
    m_bildschirm.lblMausMesswert->setText(zahlAllgemein(wert) + QStringLiteral(" ") + r->Einh());
    // With mitZeit false the previous time text stays.
    if (mitZeit)
        m_bildschirm.lblMausUhrZeit->setText(uhrzeitText(zeitpunkt));
    m_bildschirm.lblDurchschnitt->setText(
        durchschnittText(m_manager.DurchschnittVonReihe(reihe), r->Einh()));
}

void TKurvenAuswahl::AuswahlPanelMouseMove(int y) {
    if (m_zustand.FAppClosing.load())
        return;
    const int n = m_manager.anzahl();
    if (n == 0)
        return;
    // Each move first hides the series the last move previewed, so at most one series is shown
    // temporarily; a fast move thus ends the preview without starting a new one.
    if (vorübergehendSichtbar >= 0 && m_manager.istSichtbar(vorübergehendSichtbar)) {
        m_manager.verbergeReihe(vorübergehendSichtbar);
        vorübergehendSichtbar = -1;
    }
    // Above 3 the mouse is only passing: highlight, fields and letzteMausPunktImPanel stay as they
    // were.
    if (mausWeg() > 3)
        return;
    const int i = feldBei(y, n);
    aktFarbfeldNr = i;
    // A negative field index skips the update but still records the cursor.
    if (i >= 0) {
        const TMessreihe* r = m_manager.reihe(i);
        m_manager.FHighlightIndex = i;
        m_steuerung.letzterBeruehrterGraph = i;
        m_bildschirm.edtMax->setText(zahlAllgemein(r->Max()));
        m_bildschirm.edtMin->setText(zahlAllgemein(r->Min()));
        m_bildschirm.lblBezeichnungen->setText(r->Bez());
        m_bildschirm.lblBezeichnungen->show();
        m_bildschirm.setzeBemerkung(r->Bem());
        if (!r->Punkte().empty())
            m_bildschirm.lblMausMesswert->setText(zahlAllgemein(r->Punkte().back().Wert) +
                                                  QStringLiteral(" ") + r->Einh());
        // The strip shows the current clock time, not the time of the last point.
        m_bildschirm.lblMausUhrZeit->setText(
            m_manager.uhr().jetzt().toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr"));
        m_bildschirm.lblDurchschnitt->setText(
            durchschnittText(m_manager.DurchschnittVonReihe(i), r->Einh()));
        // A hidden series is shown for the preview and remembered, so a leave or the next move
        // hides it again.
        if (!m_manager.istSichtbar(i)) {
            m_manager.zeigeReihe(i);
            vorübergehendSichtbar = i;
            emit zustandGeaendert();
        }
        // Repaints only when the field changes, or when no previous field is recorded, as after a
        // leave or zuruecksetzen.
        if (i != m_steuerung.vorhFarbfeldNr || m_steuerung.vorhFarbfeldNr == -1) {
            neuZeichnen();
            m_steuerung.vorhFarbfeldNr = i;
            emit zustandGeaendert();
        }
    }
    letzteMausPunktImPanel = QCursor::pos();
}

void TKurvenAuswahl::AuswahlPanelMouseLeave(QPoint cursor) {
    // isNull skips the push-back before any point in the strip was recorded; pushing the cursor 10
    // px back inside keeps the strip's state as it was.
    if (cursor.x() > letzteMausPunktImPanel.x() && !letzteMausPunktImPanel.isNull()) {
        // The strip is not left to the right: the legend and the window edge lie there.
        QCursor::setPos(letzteMausPunktImPanel.x() - 10, letzteMausPunktImPanel.y());
        return;
    }
    // A real leave resets every touch and highlight index to -1, hides the preview and sets
    // PaintBoxAusgang, so the strip's paint asks for the legend only while something is
    // highlighted.
    m_steuerung.vorhFarbfeldNr = -1;
    m_manager.FHighlightIndex = -1;
    m_steuerung.letzterEingeschalteterGraph = -1;
    m_steuerung.letzterBeruehrterGraph = -1;
    if (vorübergehendSichtbar >= 0)
        m_manager.verbergeReihe(vorübergehendSichtbar);
    vorübergehendSichtbar = -1;
    m_bildschirm.lblBezeichnungen->hide();
    m_bildschirm.setzeBemerkung(kKeineKurve);
    m_bildschirm.lblMausUhrZeit->clear();
    m_bildschirm.lblMausMesswert->clear();
    neuZeichnen();
    PaintBoxAusgang = true;
    emit zustandGeaendert();
}

void TKurvenAuswahl::AuswahlPanelClick(int y) {
    const int n = m_manager.anzahl();
    if (n == 0)
        return;
    const int i = feldBei(y, n);
    // Clicking the previewed series keeps it: it stays visible and is just no longer marked
    // temporary, with no toggle and no legend tick.
    if (i >= 0 && i == vorübergehendSichtbar) {
        vorübergehendSichtbar = -1;
        emit zustandGeaendert();
        return;
    }
    if (i >= 0) {
        // Otherwise the click toggles visibility and ticks or unticks that row in the legend.
        const bool an = !m_manager.istSichtbar(i);
        if (an)
            m_manager.zeigeReihe(i);
        else
            m_manager.verbergeReihe(i);
        emit legendenHaken(i, an);
        neuZeichnen();
    }
    // Runs even for a click outside the fields.
    alleKreuzeAnpassen();
}

void TKurvenAuswahl::alleKreuzeAnpassen() {
    // When mehrheitlichSichtbar holds for the visible count and the total, the toggle offers
    // hiding all with an empty box, otherwise showing all with a checked box.
    const bool mehrheit =
        mehrheitlichSichtbar(int(m_manager.sichtbareReihen().size()), m_manager.anzahl());
    m_bildschirm.lblAlleKreuzeZeichen->setText(mehrheit ? QStringLiteral("☐")
                                                        : QStringLiteral("☑"));
    m_bildschirm.lblAlleKreuze->setText(mehrheit ? QStringLiteral("Alle\r\nverbergen")
                                                 : QStringLiteral("Alle\r\nanzeigen"));
}

void TKurvenAuswahl::pnlAlleKreuzeClick() {
    // The toggle's current symbol is its state: a checked box means this click shows every series,
    // an empty box hides every series; afterwards symbol and caption flip.
    const bool zeigen = m_bildschirm.lblAlleKreuzeZeichen->text() == QStringLiteral("☑");
    for (int i = 0; i < m_manager.anzahl(); ++i) {
        if (zeigen)
            m_manager.zeigeReihe(i);
        else
            m_manager.verbergeReihe(i);
        // Each legend row's tick follows too.
        emit legendenHaken(i, zeigen);
    }
    m_bildschirm.lblAlleKreuzeZeichen->setText(zeigen ? QStringLiteral("☐") : QStringLiteral("☑"));
    m_bildschirm.lblAlleKreuze->setText(zeigen ? QStringLiteral("Alle\r\nverbergen")
                                               : QStringLiteral("Alle\r\nanzeigen"));
    neuZeichnen();
}

void TKurvenAuswahl::pnlAlleKreuzeMouseEnter() {
    if (m_manager.anzahl() > 0)
        emit legendeZeigen();
}

void TKurvenAuswahl::PaintBoxAuswahlMouseEnter() {
    if (m_zustand.FAppClosing.load())
        return;
    if (m_TimerMausBewegung)
        m_TimerMausBewegung->start();
    // Clearing PaintBoxAusgang before the repaint makes the strip's paint ask for the legend.
    PaintBoxAusgang = false;
    m_bildschirm.PaintBoxAuswahl->update();
}

void TKurvenAuswahl::PaintBoxDiagrammMouseEnter() {
    if (m_TimerMausBewegung)
        m_TimerMausBewegung->start();
    // Entering the drawing acts like resting on the strip's first field.
    if (m_manager.anzahl() > 0 && feldHoehe(m_manager.anzahl()) > 10)
        AuswahlPanelMouseMove(10);
}

void TKurvenAuswahl::PaintBoxDiagrammMouseLeave() {
    if (m_TimerMausBewegung)
        m_TimerMausBewegung->stop();
}

// Packs the drawing settings and the last touched and switched-on series into TSuchParameter, lets
// GetTooltipBeiPosition find the curve at X,Y, then applies only what the result asks for.
QString TKurvenAuswahl::PaintBoxDiagrammMouseMove(int X, int Y, bool linksGedrueckt) {
    if (m_zustand.FAppClosing.load())
        return {};
    TSuchParameter p;
    const TZeichenEinstellungen z = m_steuerung.zeichenEinstellungen();
    p.zoom = z.XZoom;
    p.jetzt = z.jetzt;
    // Times are shifted by ZeitKorrekturAbstand only when shifting is on or old data is loaded.
    p.verschiebung = (z.zeitenVerschieben || z.alteDatenGeladen) ? z.ZeitKorrekturAbstand : 0.0;
    p.mausWeg = mausWeg();
    p.letzterBeruehrter = m_steuerung.letzterBeruehrterGraph;
    p.letzterEingeschalteter = m_steuerung.letzterEingeschalteterGraph;
    p.linksGedrueckt = linksGedrueckt;
    const TErgebnis e = GetTooltipBeiPosition(m_manager, X, Y, p);
    if (e.felderLeeren)
        infoFelderLeeren();
    if (e.highlightGesetzt)
        m_manager.FHighlightIndex = e.highlight;
    if (e.info.reihe >= 0)
        infoFelder(e.info.reihe, e.info.punkt.Zeitpunkt, e.info.punkt.Wert, true);
    // A result flagged zuSchnell never changes the touched or switched-on series; otherwise any
    // change repaints and notifies the legend.
    if (!e.zuSchnell && (m_steuerung.letzterBeruehrterGraph != e.beruehrt ||
                         m_steuerung.letzterEingeschalteterGraph != e.eingeschaltet)) {
        m_steuerung.letzterBeruehrterGraph = e.beruehrt;
        m_steuerung.letzterEingeschalteterGraph = e.eingeschaltet;
        neuZeichnen();
        emit zustandGeaendert();
    }
    QWidget* f = m_bildschirm.PaintBoxDiagramm;
    // The widget tooltip is set as well; an empty text hides any tooltip shown, and showText is
    // skipped while the drawing is invisible.
    f->setToolTip(e.text);
    if (e.text.isEmpty())
        QToolTip::hideText();
    else if (f->isVisible())
        QToolTip::showText(f->mapToGlobal(QPoint(X, Y)), e.text, f);
    return e.text;
}

// Resets only the interaction indices and the toggle; visibility and FHighlightIndex in the
// manager are left as they are.
void TKurvenAuswahl::zuruecksetzen() {
    m_steuerung.vorhFarbfeldNr = -1;
    m_steuerung.letzterBeruehrterGraph = -1;
    m_steuerung.letzterEingeschalteterGraph = -1;
    m_bildschirm.lblAlleKreuzeZeichen->setText(QStringLiteral("☐"));
    m_bildschirm.lblAlleKreuze->setText(QStringLiteral("Alle\r\nverbergen"));
}

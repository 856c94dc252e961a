/*
 * Drives the diagram screen by wiring manager signals, zoom panels, the wheel filter and the
 * line-width boxes to its handlers. On showing, it builds the series from the selected rows once
 * per selection, then starts the recording, the feed timer and the notice. Each recording tick
 * feeds values into the manager and schedules a repaint. Painting runs through zeichne, which
 * hands a snapshot of the settings to the painter and keeps the x coordinate it returns for the
 * next paint. The flags alteDatenGeladen and FDiagrammInitialisiert, also set from outside, decide
 * which build-up and recording steps run, and no timer drives anything until setTimer has been
 * called.
 */
#include "diagram/ui/TDiagrammSteuerung.h"

#include "common/core/TAppZustand.h"
#include "common/core/TMeldungen.h"
#include "diagram/core/TAufzeichnungsQuelle.h"
#include "diagram/core/TDiagrammGeometrie.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TUhr.h"
#include "diagram/core/Tageszahl.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TKurvenAuswahl.h"
#include "diagram/ui/TLegende.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

using namespace TDiagrammGeometrie;

namespace {
// Fill for the zoom panel whose band contains the current zoom; the other panels get kZoomBlass.
const QColor kZoomAktiv(0xA0, 0xFF, 0xA0);
const QColor kZoomBlass(235, 235, 235);

// Reads the box's current text as a positive integer. A null box, no selection, unparsable text,
// or a value of 0 or less gives ersatz: "2" gives 2, while "0" or "abc" gives ersatz.
int zahlOder(const QComboBox* c, int ersatz) {
    bool ok = false;
    const int v = c && c->currentIndex() >= 0 ? c->currentText().toInt(&ok) : 0;
    return ok && v > 0 ? v : ersatz;
}
} // namespace

TDiagrammSteuerung::TDiagrammSteuerung(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                                       TAufzeichnungsQuelle& quelle, TAppZustand& zustand,
                                       TMeldungen& meldungen, const TUhr& uhr, QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_manager(manager), m_quelle(quelle),
      m_zustand(zustand), m_meldungen(meldungen), m_uhr(uhr) {
    // The paint box calls this on every paint event; the rectangle argument is not used.
    m_bildschirm.PaintBoxDiagramm->maler = [this](QPainter& p, const QRect&) { zeichne(p); };
    // Manager changes only schedule a repaint; nothing is recomputed here.
    connect(&m_manager, &TDiagrammManager::geaendert, this,
            &TDiagrammSteuerung::AktualisiereDiagramm);
    // Both the recording start and later start-time changes refresh the start-time label.
    connect(&m_manager, &TDiagrammManager::aufzeichnungGestartet, this,
            &TDiagrammSteuerung::startzeitZeigen);
    connect(&m_manager, &TDiagrammManager::startZeitGeaendert, this,
            &TDiagrammSteuerung::startzeitZeigen);
    connect(m_bildschirm.pnlZoomWeit, &TKlickPanel::clicked, this,
            &TDiagrammSteuerung::pnlZoomWeitClick);
    connect(m_bildschirm.pnlZoomMittel, &TKlickPanel::clicked, this,
            &TDiagrammSteuerung::pnlZoomMittelClick);
    connect(m_bildschirm.pnlZoomEng, &TKlickPanel::clicked, this,
            &TDiagrammSteuerung::pnlZoomEngClick);
    connect(&m_bildschirm, &TDiagrammBildschirm::zoomGeaendert, this,
            &TDiagrammSteuerung::DiagrammZoomAnpassen);
    connect(m_bildschirm.pnlAufzeichnungNeuStarten, &TKlickPanel::clicked, this,
            &TDiagrammSteuerung::pnlAufzeichnungNeuStartenClick);
    // Filtering the viewport catches wheel events before the scroll area scrolls by itself;
    // eventFilter decides whether they are consumed.
    m_bildschirm.ScrollBoxDiagramm->viewport()->installEventFilter(this);
    connect(m_bildschirm.cbMausradOptionen, &QComboBox::activated, this,
            &TDiagrammSteuerung::cbMausradOptionenSelect);
    // Line widths are read anew in each paint (zeichenEinstellungen), so a repaint is all a change
    // needs.
    const auto neuZeichnen = [this]() { AktualisiereDiagramm(); };
    connect(m_bildschirm.comBoxLinienNormal, &QComboBox::currentIndexChanged, this, neuZeichnen);
    connect(m_bildschirm.comBoxLinienFett, &QComboBox::currentIndexChanged, this, neuZeichnen);
}

// Any timer may be null; each handler is connected only when its timer exists.
void TDiagrammSteuerung::setTimer(const TTimer& timer) {
    m_timer = timer;
    if (m_timer.TimerAufzeichnung)
        connect(m_timer.TimerAufzeichnung, &QTimer::timeout, this,
                &TDiagrammSteuerung::TimerAufzeichnungTimer);
    if (m_timer.TimerDiagrammHinweis)
        connect(m_timer.TimerDiagrammHinweis, &QTimer::timeout, this,
                &TDiagrammSteuerung::TimerDiagrammHinweisTimer);
    if (m_timer.TimerScroll) {
        connect(m_timer.TimerScroll, &QTimer::timeout, this, &TDiagrammSteuerung::TimerScrollTimer);
        // The repair rests once it has found nothing to do for a while; anything that moves
        // or resizes the drawing's box wakes it again.
        const auto wecken = [this] {
            if (m_timer.TimerScroll && !m_timer.TimerScroll->isActive() &&
                m_bildschirm.isVisible()) {
                // Restarting the idle count gives the timer a full kScrollRuheTakte quiet ticks
                // before it stops again.
                m_scrollRuhe = 0;
                m_timer.TimerScroll->start();
            }
        };
        // Value and range changes on both bars cover scrolling as well as resizing of the content
        // or the viewport.
        for (QScrollBar* b : {m_bildschirm.ScrollBoxDiagramm->horizontalScrollBar(),
                              m_bildschirm.ScrollBoxDiagramm->verticalScrollBar()}) {
            connect(b, &QScrollBar::valueChanged, this, wecken);
            connect(b, &QScrollBar::rangeChanged, this, wecken);
        }
    }
}

// Falls back to 1.0 when no factor function is set or it returns 0 or less. The result is also
// written to the screen's xF, so that field mirrors the last value read.
double TDiagrammSteuerung::xF() const {
    const double f = m_xF ? m_xF() : 1.0;
    m_bildschirm.xF = f > 0 ? f : 1.0;
    return m_bildschirm.xF;
}

bool TDiagrammSteuerung::DiagrammeBildschirmZeigen(bool neustart) {
    // Already visible and no restart requested: nothing is rebuilt, and the caller is told the
    // screen shows.
    if (m_bildschirm.isVisible() && !neustart)
        return true;
    // Without selected rows there is no series to draw, so the screen stays hidden and false is
    // returned.
    if (m_quelle.anzahlAusgewaehlt() == 0) {
        m_meldungen.zeigeMeldung(QStringLiteral(
            "Für die Diagramm-Erstellung müssen (unter \"Messwerte...\") zuerst eine oder "
            "mehrere Messreihen ausgewählt werden."));
        return false;
    }
    // Series are built once per selection, because auswahlGeaendert and a restart clear
    // FDiagrammInitialisiert; with loaded old data the existing series are kept.
    if (!FDiagrammInitialisiert && !alteDatenGeladen) {
        if (m_legende)
            m_legende->zeilenPanelWeg();
        Velmor::reihenAusZeilenAufbauen(m_manager, m_quelle);
        FDiagrammInitialisiert = true;
        emit reihenAufgebaut(m_neuAngefangen);
    }
    // The paint box height depends on how many series are dual-valued; its width starts at
    // kBreiteBeiZoom1 and is changed by the zoom at the end.
    int dual = 0;
    for (const auto& r : m_manager.Messreihen())
        dual += r->IstDualWert() ? 1 : 0;
    const int hoehe = BerechneGesamtHoehe(dual);
    m_bildschirm.PaintBoxDiagramm->setGeometry(0, 0, kBreiteBeiZoom1, hoehe);

    if (m_zeigen)
        m_zeigen();
    // Scrolls to the right end of the drawing.
    QScrollBar* h = m_bildschirm.ScrollBoxDiagramm->horizontalScrollBar();
    h->setValue(h->maximum());

    // Emitted only while no recording runs, and before StartAufzeichnung below, so a restart
    // (which stopped the recording) also resets the change counters.
    if (!m_manager.IstAufzeichnungAktiv())
        emit neueAufzeichnung();
    if (m_timer.TimerScroll) {
        m_scrollRuhe = 0;
        m_timer.TimerScroll->start();
    }
    // With loaded old data the feed timer stays off, so no live values are mixed in.
    if (!alteDatenGeladen && m_timer.TimerAufzeichnung)
        m_timer.TimerAufzeichnung->start();

    // Hover and selection state is cleared, and the x coordinate restarts at the paint box width
    // set above.
    vorhFarbfeldNr = -1;
    letzterBeruehrterGraph = -1;
    letzterEingeschalteterGraph = -1;
    xKoordinate = m_bildschirm.PaintBoxDiagramm->width();
    if (m_kurven)
        m_kurven->zuruecksetzen();

    if (!alteDatenGeladen)
        m_manager.StartAufzeichnung();
    const bool legendeGezeigt = m_legende && m_legende->ZeilenPanelSichtbar;
    // When the legend's row panel is not showing, one tick runs at once so the first values arrive
    // without waiting for the timer; then the row editor opens.
    if (!legendeGezeigt && !alteDatenGeladen) {
        TimerAufzeichnungTimer();
        if (m_legende)
            m_legende->editZeilenZeigen();
    }
    // Each visible series gets its legend check mark.
    if (m_legende)
        for (int p = 0; p < m_manager.sichtbareReihen().size(); ++p)
            m_legende->setzeHaken(p, true);
    if (!alteDatenGeladen)
        DiagrammHinweisZeigen();
    // Every successful path ends at the middle zoom, which resizes the paint box from the build-up
    // width and scrolls to the right end.
    pnlZoomMittelClick();
    return true;
}

void TDiagrammSteuerung::AddMesswerteZuDiagrammen() {
    // Loaded old data must not receive live values.
    if (alteDatenGeladen)
        return;
    Velmor::messwerteZufuehren(m_manager, m_quelle);
    // The signal fires only while recording and when the manager's count is above zero.
    if (m_manager.IstAufzeichnungAktiv() && m_manager.anzahl() > 0)
        emit messwerteZugefuehrt();
}

void TDiagrammSteuerung::TimerAufzeichnungTimer() {
    // During app shutdown nothing is fed or drawn.
    if (m_zustand.FAppClosing.load())
        return;
    // Values go in first, so the repaint and the legend alignment see the new tick.
    AddMesswerteZuDiagrammen();
    AktualisiereDiagramm();
    if (m_legende)
        m_legende->EditZeilenFensterAusrichten();
}

void TDiagrammSteuerung::startzeitZeigen(double startZeit) {
    m_bildschirm.lblStartzeitWert->setText(
        Velmor::ausTageszahl(startZeit).toString(QStringLiteral("dd.MM.yyyy,  hh:mm:ss")));
}

void TDiagrammSteuerung::dauerAktualisieren() {
    if (alteDatenGeladen)
        return;
    // Duration in ms from the manager's start time to now. The double modulo keeps a negative
    // difference inside one day: d = -1000 gives 86 399 000, shown as 23:59:59. Exactly one day
    // gives 0, shown as 00:00:00.
    const qint64 d =
        Velmor::tageszahlInMs(m_manager.jetzt()) - Velmor::tageszahlInMs(m_manager.StartZeit());
    constexpr qint64 kTag = 86'400'000;
    if (d <= kTag) {
        const qint64 imTag = ((d % kTag) + kTag) % kTag;
        m_bildschirm.lblDauerWert->setText(
            QTime::fromMSecsSinceStartOfDay(int(imTag)).toString(QStringLiteral("hh:mm:ss")));
    } else {
        m_bildschirm.lblDauerWert->setText(QStringLiteral("24 Stunden (Max.)"));
    }
}

void TDiagrammSteuerung::auswahlGeaendert() {
    // Clearing the flag makes the next DiagrammeBildschirmZeigen rebuild the series from the new
    // selection.
    m_manager.StopAufzeichnung();
    FDiagrammInitialisiert = false;
}

void TDiagrammSteuerung::pnlAufzeichnungNeuStartenClick() {
    if (!m_meldungen.frageJaNein(
            QStringLiteral("Mit dem Neustart der Aufzeichnung gehen alle Funktionsgrafen "
                           "verloren. Möchten Sie die Aufzeichnung neu starten?")))
        return;
    // The recording is stopped before the flags change, so the build-up below starts a fresh one.
    m_manager.StopAufzeichnung();
    FDiagrammInitialisiert = false;
    // Back from loaded old data the live recording returns as it was; otherwise the curves
    // start afresh.
    m_neuAngefangen = !alteDatenGeladen;
    // Clearing the old-data flags lets the build-up, the timers and the start run in full.
    alteDatenGeladen = false;
    zeitenVerschieben = false;
    m_bildschirm.lblMesswerteImZeitlichenVerlauf->setText(
        QStringLiteral("Messwerte im zeitlichen Verlauf der letzten 24 Stunden"));
    m_bildschirm.lblDauerWert->setText(QStringLiteral("00:00:00"));
    if (m_timer.TimerPoll)
        m_timer.TimerPoll->start();
    // neustart forces every build-up step although the screen is already showing.
    DiagrammeBildschirmZeigen(true);
    // The flag is true only during that build-up, so only its reihenAufgebaut signal sees it.
    m_neuAngefangen = false;
    AddMesswerteZuDiagrammen();
}

void TDiagrammSteuerung::DiagrammHinweisZeigen() {
    m_bildschirm.lblHinweisAufzeichnung->setText(
        QStringLiteral("Die ersten Punkte der Funktionsgraphen \r\nwerden in ca. 1-2 Minuten "
                       "dargestellt."));
    // The frame is shown only once per object, but the hide timer restarts on every call;
    // TimerDiagrammHinweisTimer hides it 5000 ms later.
    if (!HinweisAufzeichnungErfolgt) {
        m_bildschirm.pnlHinweisAufzeichnungRahmen->show();
        m_bildschirm.pnlHinweisAufzeichnungRahmen->raise();
        HinweisAufzeichnungErfolgt = true;
    }
    if (m_timer.TimerDiagrammHinweis)
        m_timer.TimerDiagrammHinweis->start(5000);
}

void TDiagrammSteuerung::TimerDiagrammHinweisTimer() {
    m_bildschirm.pnlHinweisAufzeichnungRahmen->hide();
    m_bildschirm.pnlHinweisAufzeichnungRahmen->lower();
    // Stopping makes the hint timer act as a one-shot.
    if (m_timer.TimerDiagrammHinweis)
        m_timer.TimerDiagrammHinweis->stop();
}

void TDiagrammSteuerung::zoomWaehlen(double zoom) {
    m_bildschirm.XZoom = zoom;
    DiagrammZoomAnpassen();
}

// Each panel derives its zoom from the current screen factor, so a changed factor takes effect on
// the next click.
void TDiagrammSteuerung::pnlZoomWeitClick() {
    zoomWaehlen(zoomWeit(xF()));
}
void TDiagrammSteuerung::pnlZoomMittelClick() {
    zoomWaehlen(zoomMittel(xF()));
}
void TDiagrammSteuerung::pnlZoomEngClick() {
    zoomWaehlen(zoomEng(xF()));
}

void TDiagrammSteuerung::DiagrammZoomAnpassen() {
    QScrollArea* box = m_bildschirm.ScrollBoxDiagramm;
    TDiagrammFlaeche* flaeche = m_bildschirm.PaintBoxDiagramm;
    const int sichtbar = box->viewport()->width();
    // The width is derived from the zoom and the visible width. A scroll bar appears only when the
    // drawing is wider than the viewport, and the view then jumps to the right end.
    const int breite = breiteFuerZoom(m_bildschirm.XZoom, sichtbar);
    flaeche->resize(breite, flaeche->height());
    box->setHorizontalScrollBarPolicy(sichtbar < breite ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
    flaeche->update();
    QScrollBar* h = box->horizontalScrollBar();
    h->setValue(h->maximum());
    DiagrammZoomPanelFabenAnpassen();
}

void TDiagrammSteuerung::DiagrammZoomPanelFabenAnpassen() {
    const double f = xF();
    const double c = bildschirmFaktor(f);
    // The bands are c·f·0.85 and c·f·1.8. With c = 1 and f = 1, zoom 0.5 lights Eng, 1.0 lights
    // Mittel and 2.0 lights Weit.
    const double unten = c * f * 0.85;
    const double oben = c * f * 1.8;
    const double z = m_bildschirm.XZoom;
    m_bildschirm.pnlZoomEng->setFarbe(z < unten ? kZoomAktiv : kZoomBlass);
    m_bildschirm.pnlZoomWeit->setFarbe(z > oben ? kZoomAktiv : kZoomBlass);
    m_bildschirm.pnlZoomMittel->setFarbe(z >= unten && z <= oben ? kZoomAktiv : kZoomBlass);
}

void TDiagrammSteuerung::TimerScrollTimer() {
    if (m_zustand.FAppClosing.load())
        return;
    // The scroll box moves the drawing itself; this only repairs a drawing that got out of
    // step (a resize while hidden).
    QScrollArea* box = m_bildschirm.ScrollBoxDiagramm;
    TDiagrammFlaeche* f = m_bildschirm.PaintBoxDiagramm;
    // The paint box belongs at the negated scroll values. A mismatch is moved and resets the idle
    // count; after kScrollRuheTakte matching ticks in a row the timer stops until a scroll bar
    // wakes it.
    const QPoint soll(-box->horizontalScrollBar()->value(), -box->verticalScrollBar()->value());
    if (f->pos() != soll) {
        f->move(soll);
        m_scrollRuhe = 0;
    } else if (++m_scrollRuhe >= kScrollRuheTakte && m_timer.TimerScroll) {
        m_timer.TimerScroll->stop();
    }
}

void TDiagrammSteuerung::AktualisiereDiagramm() {
    m_bildschirm.PaintBoxDiagramm->update();
}

TZeichenEinstellungen TDiagrammSteuerung::zeichenEinstellungen() const {
    TZeichenEinstellungen e;
    e.XZoom = m_bildschirm.XZoom;
    e.breite = m_bildschirm.PaintBoxDiagramm->width();
    e.alteDatenGeladen = alteDatenGeladen;
    e.zeitenVerschieben = zeitenVerschieben;
    e.ZeitKorrekturAbstand = ZeitKorrekturAbstand;
    // Missing or unusable choices fall back to widths 1 and 3.
    e.linienNormal = zahlOder(m_bildschirm.comBoxLinienNormal, 1);
    e.linienFett = zahlOder(m_bildschirm.comBoxLinienFett, 3);
    e.letzterBeruehrterGraph = letzterBeruehrterGraph;
    e.letzterEingeschalteterGraph = letzterEingeschalteterGraph;
    e.jetzt = m_manager.jetzt();
    return e;
}

void TDiagrammSteuerung::zeichne(QPainter& p) {
    if (m_zustand.FAppClosing.load())
        return;
    // The painter returns the x coordinate for the next call, which is kept across paints.
    xKoordinate = m_maler.ZeichneFunktionsgrafen(p, m_manager, zeichenEinstellungen(), xKoordinate);
}

bool TDiagrammSteuerung::eventFilter(QObject* o, QEvent* e) {
    // Only wheel events over the viewport are examined; returning true consumes them, so the
    // scroll area does not scroll as well.
    if (o == m_bildschirm.ScrollBoxDiagramm->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        // With Alt held some platforms report the wheel as horizontal.
        const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
        if (ScrollBoxDiagrammMouseWheel(w->position().toPoint(), delta, w->modifiers()))
            return true;
    }
    return QObject::eventFilter(o, e);
}

bool TDiagrammSteuerung::ScrollBoxDiagrammMouseWheel(QPoint pos, int delta,
                                                     Qt::KeyboardModifiers tasten) {
    QScrollArea* box = m_bildschirm.ScrollBoxDiagramm;
    // Outside the client area the event is left to default handling.
    if (!box->viewport()->rect().contains(pos))
        return false;
    // With the system scroll-line setting at 0, or a zero delta, the event is consumed without
    // effect.
    const int zeilen = QApplication::wheelScrollLines();
    if (zeilen <= 0 || delta == 0)
        return true;
    const bool shift = tasten & Qt::ShiftModifier;
    // A forward wheel (positive delta) moves toward smaller scroll values.
    const int richtung = delta > 0 ? -1 : 1;
    const auto eineZeile = [&](bool horizontal) {
        QScrollBar* b = horizontal ? box->horizontalScrollBar() : box->verticalScrollBar();
        b->setValue(b->value() + richtung * b->singleStep());
    };
    // Each line makes two single steps: the first on the horizontal bar if Shift is held, else on
    // the vertical; the second on the horizontal bar if Shift is held or option 1 is chosen. With
    // zeilen = 3 and option 0, the vertical bar moves 6 steps. Alt or option 2 instead applies one
    // zoom step after the first scroll step and stops.
    for (int i = 0; i < zeilen; ++i) {
        eineZeile(shift);
        if ((tasten & Qt::AltModifier) || MausradOption == 2) {
            const double alt = m_bildschirm.XZoom;
            m_bildschirm.XZoom = zoomSchritt(alt, delta > 0, xF());
            // The paint box is resized only when zoomSchritt actually changed the zoom.
            if (m_bildschirm.XZoom != alt)
                DiagrammZoomAnpassen();
            return true;
        }
        eineZeile(shift || MausradOption == 1);
    }
    return true;
}

void TDiagrammSteuerung::cbMausradOptionenSelect(int index) {
    // The combo index is taken directly as the option: 0 vertical, 1 horizontal, 2 zoom.
    MausradOption = index;
    m_bildschirm.pnlMausradOptionen->hide();
}

bool TDiagrammSteuerung::bildschirmSichtbar() const {
    return m_bildschirm.isVisible();
}

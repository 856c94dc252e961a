#pragma once

#include "diagram/ui/TDiagrammMaler.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class TAufzeichnungsQuelle;
class TDiagrammBildschirm;
class TDiagrammManager;
class TKurvenAuswahl;
class TLegende;
class TMeldungen;
class TUhr;
struct TAppZustand;

// The diagram screen's work: its build-up on opening, the recording (start, restart, the
// 30-second feed, start-time and duration fields, the notice), zoom and the keeping-in-step
// of the drawing with its scroll box.
class TDiagrammSteuerung : public QObject {
    Q_OBJECT
public:
    struct TTimer {
        // Guarded: shutdown destroys the window's timers before the diagram parts.
        QPointer<QTimer> TimerPoll;
        QPointer<QTimer> TimerAufzeichnung;
        QPointer<QTimer> TimerDiagrammHinweis;
        QPointer<QTimer> TimerScroll;
    };

    TDiagrammSteuerung(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                       TAufzeichnungsQuelle& quelle, TAppZustand& zustand, TMeldungen& meldungen,
                       const TUhr& uhr, QObject* parent = nullptr);

    void setTimer(const TTimer& timer);
    // The selection strip and the legend window, reset and rebuilt by the build-up.
    void setInteraktion(TKurvenAuswahl* kurven, TLegende* legende) {
        m_kurven = kurven;
        m_legende = legende;
    }
    // The screen-width factor xF is read when a zoom is chosen (it is known only once the
    // window has been scaled).
    void setBildschirmFaktor(std::function<double()> xF) { m_xF = std::move(xF); }
    // Shows the screen in front and hides the others (the main window switches screens).
    void setZeigen(std::function<void()> zeigen) { m_zeigen = std::move(zeigen); }
    void zeigen() {
        if (m_zeigen && !bildschirmSichtbar())
            m_zeigen();
    }

    // Builds and shows the screen; `neustart` runs every step although it is showing.
    // False when no row is selected for recording (the screen is then not shown).
    bool DiagrammeBildschirmZeigen(bool neustart = false);
    void AddMesswerteZuDiagrammen();
    void TimerAufzeichnungTimer();
    void pnlAufzeichnungNeuStartenClick();
    void DiagrammHinweisZeigen();
    void TimerDiagrammHinweisTimer();
    // After each read of the register tables: the duration field.
    void dauerAktualisieren();
    // The choice of recorded rows changed: the next opening starts anew.
    void auswahlGeaendert();

    void pnlZoomWeitClick();
    void pnlZoomMittelClick();
    void pnlZoomEngClick();
    void DiagrammZoomAnpassen();
    void DiagrammZoomPanelFabenAnpassen();
    void TimerScrollTimer();
    // Wheel over the drawing's scroll box (position in its client area); false when the
    // position lies outside and the event is not handled.
    bool ScrollBoxDiagrammMouseWheel(QPoint pos, int delta, Qt::KeyboardModifiers tasten);
    void cbMausradOptionenSelect(int index);
    int MausradOption = 0; // 0 vertical, 1 horizontal, 2 zoom
    void AktualisiereDiagramm();

    // Painting into any device, as the paint box does it.
    void zeichne(QPainter& p);
    TZeichenEinstellungen zeichenEinstellungen() const;

    bool FDiagrammInitialisiert = false;
    bool alteDatenGeladen = false;
    bool zeitenVerschieben = false;
    double ZeitKorrekturAbstand = 0;
    bool HinweisAufzeichnungErfolgt = false;
    int xKoordinate = 2880;
    int vorhFarbfeldNr = -1;
    int letzterBeruehrterGraph = -1;
    int letzterEingeschalteterGraph = -1;

signals:
    // A new recording begins: the change counters start afresh.
    void neueAufzeichnung();
    // The build-up made the series from the selection; `neuAngefangen` when the operator
    // restarted the recording (the curves start afresh), otherwise the journal may refill
    // them.
    void reihenAufgebaut(bool neuAngefangen);
    // One tick of the recording went into the series.
    void messwerteZugefuehrt();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Ticks (of 50 ms) without anything to repair before TimerScroll rests.
    static constexpr int kScrollRuheTakte = 10;
    int m_scrollRuhe = 0;

    bool bildschirmSichtbar() const;
    void zoomWaehlen(double zoom);
    void startzeitZeigen(double startZeit);

    TDiagrammBildschirm& m_bildschirm;
    TDiagrammManager& m_manager;
    TAufzeichnungsQuelle& m_quelle;
    TAppZustand& m_zustand;
    TMeldungen& m_meldungen;
    const TUhr& m_uhr;
    TTimer m_timer;
    TDiagrammMaler m_maler;
    std::function<void()> m_zeigen;
    TKurvenAuswahl* m_kurven = nullptr;
    TLegende* m_legende = nullptr;
    std::function<double()> m_xF;
    double xF() const;
    bool m_ersteAufbau = true;
    bool m_neuAngefangen = false;
};

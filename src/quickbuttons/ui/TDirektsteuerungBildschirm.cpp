#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"

#include "common/core/BegrenztLesen.h"
#include "modbus/core/SollwertRaster.h"

#include "common/core/TMeldungen.h"
#include "common/core/TPollPause.h"
#include "common/ui/Dateiwahl.h"
#include "common/ui/VelmorWidgets.h"
#include "measure/core/TMesswerteLayout.h"
#include "quickbuttons/core/DirBtnRegeln.h"
#include "quickbuttons/ui/TButtonDateiDialoge.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>

using namespace Velmor;

namespace {

// Poll interval in milliseconds outside a send; DirBtnWertSenden switches to the faster one after
// a successful write, and TimerDirBtnSendungTimer or a failed write switches back.
constexpr int kNormalesPollIntervall = 5000;
constexpr int kSchnellesPollIntervall = 2000;

// Entry 0 of the name list; entry 1 is an empty line that stands for "no name", and the setpoint
// names follow from kErsterSollwertEintrag on.
const QString kBitteAuswählen = QStringLiteral("Bitte auswählen...");
// Entry 0 of the setpoint list; memDirButtonExit treats this text and kSollwertStarttext as "no
// setpoint", so neither is ever stored on a button.
const QString kSollwertEintrag0 = QStringLiteral("Bitte auswählen oder eine Zahl eingeben...");
const QString kSollwertStarttext = QStringLiteral("Bitte auswählen oder eine Zahl eintragen...");
// Tooltip every button gets in edit mode; pnlDirBtnStatusAnzeigeClick clears it again.
const QString kVerschiebenHinweis =
    QStringLiteral("Verschieben des Buttons:\r\nMaustaste länger gedrückt halten.");

// Every slot frame, slot button, row title frame and combo frame is made here; setzeFarbe later
// recolours them through the same background call.
QFrame* neuerRahmen(QWidget* parent, const QString& name, const QRect& r, const QColor& farbe) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(r);
    setzeHintergrund(f, farbe);
    // A click on a frame is not a click on the screen's background.
    f->setAttribute(Qt::WA_NoMousePropagation);
    return f;
}

// The editor starts hidden under its label, has no scroll bars and wraps at the widget's width, so
// what does not fit is cut off rather than scrolled.
QPlainTextEdit* neuerEditor(QWidget* parent, const QString& name, const QRect& r, int punkt) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setGeometry(r);
    m->setFrameStyle(QFrame::NoFrame);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette pal = m->palette();
    pal.setColor(QPalette::Base, Qt::white);
    m->setPalette(pal);
    setzeSchrift(m, punkt);
    m->hide();
    return m;
}

// Shrinks its font where a long word would not fit: a row title such as "Betriebszustände"
// is wider than its frame on a 1280-wide screen.
QLabel* neuesMittelLabel(QWidget* parent, const QString& name, const QRect& r, int punkt) {
    auto* l = new TPassendesLabel({}, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    setzeSchrift(l, punkt);
    return l;
}

QString editorText(const QPlainTextEdit* m) {
    return m->toPlainText();
}

} // namespace

TDirektsteuerungBildschirm::TDirektsteuerungBildschirm(QWidget* parent)
    : TBildschirm(QStringLiteral("pnlDirektButtons"), parent) {
    erzeugeMesswerteLeiste(QStringLiteral("pnlMesswerteLinks3"),
                           QStringLiteral("lblMesswerteLinks3"));
    erzeugeDiagrammLeiste(QStringLiteral("pnlDiagramme3"), QStringLiteral("lblDiagramme3"));
    erzeugeGeräteLabel(QStringLiteral("lblGerät3"));
    // Date and time, filled by the main window's clock every second.
    neuesLabel(this, QStringLiteral("lblDatum3"), QString(), QRect(1380, 16, 280, 36), 14, true);
    neuesLabel(this, QStringLiteral("lblUhrzeit3"), QString(), QRect(1670, 16, 140, 36), 14, true);
    // Left edge shared by the definition strip and the control strip below it, just right of the
    // side bar.
    const int x0 = kLeistenBreite + 40;

    auto* definition = neuerRahmen(this, QStringLiteral("pnlDirBtnDefinition"),
                                   QRect(x0, 70, 1330, 92), QColor(224, 228, 234));
    // These three frames are recoloured together: green or red by PanelNrBerührt, idle again by
    // ComboBoxenGrau.
    pnlComBoxSollwerteBez = neuerRahmen(definition, QStringLiteral("pnlComBoxSollwerteBez"),
                                        QRect(6, 4, 536, 84), farbeLeerlauf());
    neuesLabel(pnlComBoxSollwerteBez, QStringLiteral("lblSollwertBez"),
               QStringLiteral("Sollwert-Bezeichnung"), QRect(8, 4, 400, 24), 10, true);
    comBoxSollwertBez = new QComboBox(pnlComBoxSollwerteBez);
    comBoxSollwertBez->setObjectName(QStringLiteral("comBoxSollwertBez"));
    comBoxSollwertBez->setGeometry(8, 34, 520, 34);
    pnlComBoxSollwert = neuerRahmen(definition, QStringLiteral("pnlComBoxSollwert"),
                                    QRect(548, 4, 536, 84), farbeLeerlauf());
    neuesLabel(pnlComBoxSollwert, QStringLiteral("lblSollwert"), QStringLiteral("Sollwert"),
               QRect(8, 4, 400, 24), 10, true);
    comBoxSollwert = new QComboBox(pnlComBoxSollwert);
    comBoxSollwert->setObjectName(QStringLiteral("comBoxSollwert"));
    comBoxSollwert->setGeometry(8, 34, 520, 34);
    // Editable so a number can be typed as well as picked; NoInsert keeps typed text out of the
    // list, and the length limit caps what one button stores.
    comBoxSollwert->setEditable(true);
    comBoxSollwert->setInsertPolicy(QComboBox::NoInsert);
    comBoxSollwert->lineEdit()->setMaxLength(100);
    pnlIstWert = neuerRahmen(definition, QStringLiteral("pnlIstWert"), QRect(1090, 4, 170, 84),
                             farbeLeerlauf());
    lblDirBtnAktIvIstWert =
        neuesLabel(pnlIstWert, QStringLiteral("lblDirBtnAktIvIstWert"),
                   QStringLiteral("Akt. Ist-Wert"), QRect(8, 4, 156, 24), 10, true);
    edtDirBtnAktIvIstWert = new QLineEdit(pnlIstWert);
    edtDirBtnAktIvIstWert->setObjectName(QStringLiteral("edtDirBtnAktIvIstWert"));
    edtDirBtnAktIvIstWert->setGeometry(8, 34, 154, 34);
    // Read-only; istWertGelesen, PanelNrBerührt, DirBtnWertSenden and the send timer fill it.
    edtDirBtnAktIvIstWert->setReadOnly(true);
    // The "?" button's tooltip carries the chosen setpoint row's explanation, which
    // comBoxSollwertFüllen sets.
    pnlDirBtnErläuterung = neuerKnopf(definition, QStringLiteral("pnlDirBtnErläuterung"),
                                      QStringLiteral("lblDirBtnErläuterung"), QStringLiteral("?"),
                                      QRect(1270, 38, 50, 34), QColor(214, 220, 228), 12);

    pnlDirBtnRückgängig = neuerKnopf(this, QStringLiteral("pnlDirBtnRückgängig"),
                                     QStringLiteral("lblDirBtnRückgängig"),
                                     QStringLiteral("Rückgängig: Senden des vorherigen Ist-Wertes"),
                                     QRect(x0 + 1350, 70, 390, 92), farbeRückgängig(), 11);
    pnlDirBtnRückgängig->findChild<QLabel*>()->setWordWrap(true);
    // The event filter turns hovering over the undo panel into a preview of the old value
    // (pnlDirBtnRückgängigMouseEnter and ...Leave).
    pnlDirBtnRückgängig->installEventFilter(this);
    // Hidden until a send has run its timer; TimerDirBtnSendungTimer shows it when alteBtnNr is
    // set.
    pnlDirBtnRückgängig->hide();
    connect(pnlDirBtnRückgängig, &TKlickPanel::clicked, this,
            &TDirektsteuerungBildschirm::pnlDirBtnRückgängigClick);

    erzeugeSteuerleiste(x0);

    scrBoxDirButton = new QScrollArea(this);
    scrBoxDirButton->setObjectName(QStringLiteral("scrBoxDirButton"));
    scrBoxDirButton->setGeometry(56, 234, 1808, 772);
    scrBoxDirButton->setFrameShape(QFrame::NoFrame);
    scrBoxDirButton->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrBoxDirButton->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pnlDirBtnBereich = new QWidget;
    pnlDirBtnBereich->setObjectName(QStringLiteral("pnlDirBtnBereich"));
    // Each row takes 154 px (150 panel plus a 4 px gap), and the area is not resized to the
    // viewport, so rows past 772 px scroll: five rows need 770 px and fit, six need 924 px and get
    // a scroll bar.
    pnlDirBtnBereich->setGeometry(0, 0, 1788, 154 * kDirBtnReihen);
    scrBoxDirButton->setWidget(pnlDirBtnBereich);
    scrBoxDirButton->setWidgetResizable(false);

    const QColor gelb(250, 220, 40);
    // Two 4 px yellow lines frame the scroll area left and right; they are click panels so that a
    // click on them counts as a click on the background.
    pnlSenkrechteGelbeLinieLinks = new TKlickPanel(this);
    pnlSenkrechteGelbeLinieLinks->setObjectName(QStringLiteral("pnlSenkrechteGelbeLinieLinks"));
    pnlSenkrechteGelbeLinieLinks->setGeometry(50, 234, 4, 772);
    pnlSenkrechteGelbeLinieLinks->setFrameStyle(QFrame::NoFrame);
    pnlSenkrechteGelbeLinieLinks->setFarbe(gelb);
    pnlSenkrechteGelbeLinie = new TKlickPanel(this);
    pnlSenkrechteGelbeLinie->setObjectName(QStringLiteral("pnlSenkrechteGelbeLinie"));
    pnlSenkrechteGelbeLinie->setGeometry(1866, 234, 4, 772);
    pnlSenkrechteGelbeLinie->setFrameStyle(QFrame::NoFrame);
    pnlSenkrechteGelbeLinie->setFarbe(gelb);
    // A click on the screen itself or on either line closes every open caption and title editor
    // through pnlDirektButtonsClick.
    for (TKlickPanel* p :
         {static_cast<TKlickPanel*>(this), pnlSenkrechteGelbeLinie, pnlSenkrechteGelbeLinieLinks})
        connect(p, &TKlickPanel::clicked, this, &TDirektsteuerungBildschirm::pnlDirektButtonsClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds one menu entry whose action receives the slot the menu was opened on; FPopupSlot is set
    // by the context-menu handler in PanelDirBtnFormatieren just before the menu pops up.
    const auto eintrag = [this](const char* name, const QString& text,
                                void (TDirektsteuerungBildschirm::*aktion)(int)) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, aktion] {
            // A negative FPopupSlot means no slot is known, and the action then does nothing.
            if (FPopupSlot >= 0)
                (this->*aktion)(FPopupSlot);
        });
    };
    eintrag("ButtonAusschneiden1", QStringLiteral("Button ausschneiden"),
            &TDirektsteuerungBildschirm::ButtonAusschneiden1Click);
    eintrag("ButtonKopieren1", QStringLiteral("Button kopieren"),
            &TDirektsteuerungBildschirm::ButtonKopieren1Click);
    eintrag("ButtonLoeschen1", QStringLiteral("Button löschen"),
            &TDirektsteuerungBildschirm::ButtonLoeschen1Click);
    eintrag("ButtonEinfuegen1", QStringLiteral("Button einfügen"),
            &TDirektsteuerungBildschirm::ButtonEinfuegen1Click);

    // activated and textEdited come only from the operator, not from setCurrentIndex or
    // setEditText, so the screen's own updates of the lists never write into a button.
    connect(comBoxSollwertBez, &QComboBox::activated, this,
            &TDirektsteuerungBildschirm::comBoxSollwertBezSelect);
    connect(comBoxSollwert, &QComboBox::activated, this,
            &TDirektsteuerungBildschirm::comBoxSollwertSelect);
    connect(comBoxSollwert->lineEdit(), &QLineEdit::textEdited, this,
            &TDirektsteuerungBildschirm::comBoxSollwertKeyPress);
    // editingFinished lets a typed setpoint be appended to the caption the way a picked one is.
    connect(comBoxSollwert->lineEdit(), &QLineEdit::editingFinished, this,
            &TDirektsteuerungBildschirm::comBoxSollwertEingabeFertig);
}

// While a drag runs, the screen is an application-wide event filter; removing it here keeps qApp
// from calling into a destroyed screen.
TDirektsteuerungBildschirm::~TDirektsteuerungBildschirm() {
    if (FZiehen)
        qApp->removeEventFilter(this);
}

void TDirektsteuerungBildschirm::erzeugeSteuerleiste(int x0) {
    // Builds one switch: a grey click panel as underlay, a 40 px square knob whose label shows the
    // tick box, and a text label. It returns the underlay and the label so that all three click
    // targets can be wired to the same handler.
    const auto schalter = [this](const QString& unterlage, const QRect& r, TKlickPanel*& knopf,
                                 const QString& knopfName, QLabel*& label, const QString& labelName,
                                 const QString& text) {
        auto* u = new TKlickPanel(this);
        u->setObjectName(unterlage);
        u->setGeometry(r);
        u->setFarbe(farbeRahmenGrau());
        u->setCursor(Qt::PointingHandCursor);
        // Hovering colours the underlay through the matching branch of eventFilter.
        u->installEventFilter(this);
        knopf = neuerKnopf(u, knopfName, knopfName + QStringLiteral("Text"), QString(),
                           QRect(8, 6, 40, 40), Qt::white, 16);
        auto* l = new TKlickLabel(text, u);
        l->setObjectName(labelName);
        l->setGeometry(56, 6, r.width() - 62, 40);
        setzeSchrift(l, 12, true);
        label = l;
        return std::pair{u, l};
    };
    auto [status, statusLabel] =
        schalter(QStringLiteral("pnlDirBtnStatusAnzeigeUnterlage"), QRect(x0, 172, 240, 52),
                 pnlDirBtnStatusAnzeige, QStringLiteral("pnlDirBtnStatusAnzeige"), lblStatusAnzeige,
                 QStringLiteral("lblStatusAnzeige"), QStringLiteral("Funktion"));
    pnlDirBtnStatusAnzeigeUnterlage = status;
    pnlDirBtnStatusAnzeige->setToolTip(QStringLiteral("Alle verbergen/ anzeigen"));
    connect(pnlDirBtnStatusAnzeige, &TKlickPanel::clicked, this,
            &TDirektsteuerungBildschirm::pnlDirBtnStatusAnzeigeClick);
    connect(statusLabel, &TKlickLabel::clicked, this,
            &TDirektsteuerungBildschirm::pnlDirBtnStatusAnzeigeClick);
    // A click on the underlay itself also hides the undo panel before switching mode.
    connect(status, &TKlickPanel::clicked, this, [this] {
        pnlDirBtnRückgängig->hide();
        pnlDirBtnStatusAnzeigeClick();
    });

    auto [bearbeitung, bearbeitungLabel] =
        schalter(QStringLiteral("pnlDirBtnBearbeitungUnterlage"), QRect(x0 + 260, 172, 240, 52),
                 pnlDirBtnBearbeitung, QStringLiteral("pnlDirBtnBearbeitung"), lblButtonBearbeitung,
                 QStringLiteral("lblButtonBearbeitung"), QStringLiteral("Bearbeitung   "));
    pnlDirBtnBearbeitungUnterlage = bearbeitung;
    connect(pnlDirBtnBearbeitung, &TKlickPanel::clicked, this,
            &TDirektsteuerungBildschirm::pnlDirBtnBearbeitungClick);
    connect(bearbeitungLabel, &TKlickLabel::clicked, this,
            &TDirektsteuerungBildschirm::pnlDirBtnBearbeitungClick);
    connect(bearbeitung, &TKlickPanel::clicked, this, [this] {
        pnlDirBtnRückgängig->hide();
        pnlDirBtnBearbeitungClick();
    });

    pnlAngabenÜbernehmen = neuerRahmen(this, QStringLiteral("pnlAngabenÜbernehmen"),
                                       QRect(x0 + 520, 172, 460, 52), QColor(240, 240, 240));
    // Ticking this makes picked names and setpoints also go into the open button's caption;
    // chBoxDirBtnAngabenÜbernehmenClick only recolours the frame.
    chBoxDirBtnAngabenÜbernehmen = new QCheckBox(
        QStringLiteral("Sollwert-Angaben in Button übernehmen"), pnlAngabenÜbernehmen);
    chBoxDirBtnAngabenÜbernehmen->setObjectName(QStringLiteral("chBoxDirBtnAngabenÜbernehmen"));
    chBoxDirBtnAngabenÜbernehmen->setGeometry(10, 6, 440, 40);
    setzeSchrift(chBoxDirBtnAngabenÜbernehmen, 11);
    connect(chBoxDirBtnAngabenÜbernehmen, &QCheckBox::toggled, this,
            &TDirektsteuerungBildschirm::chBoxDirBtnAngabenÜbernehmenClick);

    pnlDirektButtonsSpeichern =
        neuerKnopf(this, QStringLiteral("pnlDirektButtonsSpeichern"),
                   QStringLiteral("lblDirektButtonsSpeichern"), QStringLiteral("Speichern"),
                   QRect(x0 + 1250, 172, 230, 52), QColor(214, 220, 228), 12);
    pnlDirektButtonsWiederherstellen =
        neuerKnopf(this, QStringLiteral("pnlDirektButtonsWiederherstellen"),
                   QStringLiteral("lblDirektButtonsWiederherstellen"), QStringLiteral("Laden"),
                   QRect(x0 + 1500, 172, 230, 52), QColor(214, 220, 228), 12);
    connect(pnlDirektButtonsSpeichern, &TKlickPanel::clicked, this,
            &TDirektsteuerungBildschirm::pnlDirektButtonsSpeichernClick);
    connect(pnlDirektButtonsWiederherstellen, &TKlickPanel::clicked, this,
            &TDirektsteuerungBildschirm::pnlDirektButtonsWiederherstellenClick);
}

// A null writer is allowed: teilerVon then uses 1, and schreibeMitPause reports "Nicht verbunden"
// instead of writing.
void TDirektsteuerungBildschirm::setSchreiber(TStellgroessenSchreiber* schreiber) {
    FSchreiber = schreiber;
}

// Any of the timers may be null; every use checks for that, and only the three non-null drag and
// send timers are connected here. The poll timer is only paused and retimed, never connected.
void TDirektsteuerungBildschirm::setTimer(QTimer* TimerPoll, QTimer* TimerButtonMoveBeginn,
                                          QTimer* TimerCheckMouseUpAndPos,
                                          QTimer* TimerDirBtnSendung) {
    FTimerPoll = TimerPoll;
    FTimerButtonMoveBeginn = TimerButtonMoveBeginn;
    FTimerCheckMouseUpAndPos = TimerCheckMouseUpAndPos;
    FTimerDirBtnSendung = TimerDirBtnSendung;
    if (TimerButtonMoveBeginn)
        connect(TimerButtonMoveBeginn, &QTimer::timeout, this,
                &TDirektsteuerungBildschirm::TimerButtonMoveBeginnTimer);
    if (TimerCheckMouseUpAndPos)
        connect(TimerCheckMouseUpAndPos, &QTimer::timeout, this,
                &TDirektsteuerungBildschirm::TimerCheckMouseUpAndPosTimer);
    if (TimerDirBtnSendung)
        connect(TimerDirBtnSendung, &QTimer::timeout, this,
                &TDirektsteuerungBildschirm::TimerDirBtnSendungTimer);
}

// ---------------------------------------------------------------------------------------
// The grid

void TDirektsteuerungBildschirm::PanelDirBtnFormatieren() {
    // Rows without a colour of their own in FReihenFarben get light grey.
    const auto reihenFarbe = [this](int r) {
        return r < FReihenFarben.size() ? FReihenFarben[r] : QColor(240, 240, 240);
    };
    // The grid is built layer by layer: row panels, title frames, title panels, title editors,
    // title labels, slot frames, buttons, the drag image, caption editors, caption labels. Each
    // layer is a child of an earlier one, and labels made after their editors lie above them.
    for (int r = 0; r < kDirBtnReihen; ++r) {
        auto* p = new TKlickPanel(pnlDirBtnBereich);
        p->setObjectName(QStringLiteral("pnlDirBtnReihe%1").arg(r));
        // Row r sits at y = 154·r inside the scroll area, so row 2 starts at 308.
        p->setGeometry(8, 154 * r, 1780, 150);
        p->setFarbe(reihenFarbe(r));
        // The "tag" property lets slotVon and reiheVon map a widget back to its number. Row
        // widgets carry row numbers and slot widgets carry slot numbers, so the same value can
        // mean either, and eventFilter compares the widget with the arrays before trusting it.
        p->setProperty("tag", r);
        connect(p, &TKlickPanel::clicked, this, &TDirektsteuerungBildschirm::pnlDirektButtonsClick);
        pnlDirBtnReihe[r] = p;
    }
    for (int r = 0; r < kDirBtnReihen; ++r) {
        pnlDirBtnReihenTitelRahmen[r] =
            neuerRahmen(pnlDirBtnReihe[r], QStringLiteral("pnlDirBtnReihenTitelRahmen%1").arg(r),
                        QRect(17, 35, 200, 100), farbeRahmenGrau());
        pnlDirBtnReihenTitelRahmen[r]->setProperty("tag", r);
    }
    for (int r = 0; r < kDirBtnReihen; ++r) {
        auto* t = neuerRahmen(pnlDirBtnReihenTitelRahmen[r],
                              QStringLiteral("pnlDirBtnReihenTitel%1").arg(r), QRect(5, 5, 192, 92),
                              reihenFarbe(r));
        t->setFrameStyle(QFrame::Panel | QFrame::Raised);
        setzeSchrift(t, 14);
        t->setProperty("tag", r);
        // Title panels, editors and labels all go through eventFilter for hover colour, click and
        // focus-out.
        t->installEventFilter(this);
        pnlDirBtnReihenTitel[r] = t;
    }
    for (int r = 0; r < kDirBtnReihen; ++r) {
        auto* m =
            neuerEditor(pnlDirBtnReihenTitel[r], QStringLiteral("memDirBtnReihenTitel%1").arg(r),
                        QRect(0, 0, 192, 92), 14);
        m->setProperty("tag", r);
        m->installEventFilter(this);
        memDirBtnReihenTitel[r] = m;
    }
    for (int r = 0; r < kDirBtnReihen; ++r) {
        auto* l = neuesMittelLabel(pnlDirBtnReihenTitel[r],
                                   QStringLiteral("lblDirBtnReihenTitel%1").arg(r),
                                   QRect(2, 2, 188, 88), 14);
        l->setProperty("tag", r);
        l->installEventFilter(this);
        lblDirBtnReihenTitel[r] = l;
    }
    // Every slot gets widgets, spread over the rows by DirBtn::reiheVon and DirBtn::rahmenLinks.
    // The frame of kDirBtnZwischenablage is hidden, so that slot serves only as storage for copy
    // and paste.
    for (int i = 0; i < kDirBtnSlots; ++i) {
        auto* f = neuerRahmen(pnlDirBtnReihe[DirBtn::reiheVon(i)],
                              QStringLiteral("pnlDirBtnRahmen%1").arg(i),
                              QRect(DirBtn::rahmenLinks(i), 35, 205, 101), farbeRahmenGrau());
        f->setProperty("tag", i);
        if (i == kDirBtnZwischenablage)
            f->hide();
        pnlDirBtnRahmen[i] = f;
    }
    for (int i = 0; i < kDirBtnSlots; ++i) {
        auto* b = neuerRahmen(pnlDirBtnRahmen[i], QStringLiteral("pnlDirButton%1").arg(i),
                              QRect(5, 5, 196, 92), farbeLeerlauf());
        b->setFrameStyle(QFrame::Panel | QFrame::Raised);
        b->setProperty("tag", i);
        b->installEventFilter(this);
        pnlDirButton[i] = b;
    }
    // The drag image is a child of the grid itself, so its position uses the same coordinates as
    // the slot corners that mapTo(pnlDirBtnBereich) gives in PanelBerührung.
    auto* kopie = new QFrame(pnlDirBtnBereich);
    kopie->setObjectName(QStringLiteral("pnlDirBtnKopie"));
    kopie->setGeometry(0, 0, 205, 92);
    kopie->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setzeHintergrund(kopie, Qt::red);
    kopie->installEventFilter(this);
    lblDirBtnKopie =
        neuesMittelLabel(kopie, QStringLiteral("lblDirBtnKopie"), QRect(2, 2, 201, 88), 12);
    kopie->hide();
    FDirBtnKopie = kopie;
    // Caption editor and label carry the slot's pop-up menu.
    const auto mitMenü = [this](QWidget* w, int i) {
        w->setProperty("tag", i);
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        w->installEventFilter(this);
        // The slot number is captured per widget, and FPopupSlot is set only here, just before the
        // menu opens on that widget.
        connect(w, &QWidget::customContextMenuRequested, this, [this, i, w](const QPoint& p) {
            FPopupSlot = i;
            PopupMenu1->popup(w->mapToGlobal(p));
        });
    };
    for (int i = 0; i < kDirBtnSlots; ++i) {
        memDirButton[i] = neuerEditor(pnlDirButton[i], QStringLiteral("memDirButton%1").arg(i),
                                      QRect(0, 0, 196, 92), 12);
        mitMenü(memDirButton[i], i);
    }
    for (int i = 0; i < kDirBtnSlots; ++i) {
        lblPnlDirBtn[i] = neuesMittelLabel(pnlDirButton[i], QStringLiteral("lblPnlDirBtn%1").arg(i),
                                           QRect(2, 2, 192, 88), 12);
        mitMenü(lblPnlDirBtn[i], i);
    }
    // Only the texts are cleared; each slot's indexSollwertBez keeps its value.
    for (TDirBtnCombo& b : DirBtnCombo) {
        b.Beschriftung.clear();
        b.SollwertBez.clear();
        b.SollWert.clear();
        b.IstWert.clear();
    }
    comBoxSollWertBezfüllen();
    // Starts in function mode; since the buttons now exist, this also rebuilds every label from
    // its editor and closes all editors.
    pnlDirBtnStatusAnzeigeClick();
    ComboBoxenGrau();
}

int TDirektsteuerungBildschirm::slotVon(const QObject* o) const {
    const QVariant tag = o ? o->property("tag") : QVariant();
    // The validity check is needed because toInt on a missing tag gives 0, which would make every
    // untagged widget slot 0.
    const int i = tag.isValid() ? tag.toInt() : -1;
    return i >= 0 && i < kDirBtnSlots ? i : -1;
}

int TDirektsteuerungBildschirm::reiheVon(const QObject* o) const {
    const QVariant tag = o ? o->property("tag") : QVariant();
    const int r = tag.isValid() ? tag.toInt() : -1;
    return r >= 0 && r < kDirBtnReihen ? r : -1;
}

QList<TSollwertZeile> TDirektsteuerungBildschirm::sollwertZeilen() const {
    // The rows come fresh from the callback on each call, so callers take one copy and index into
    // it rather than calling twice.
    return FSollwertZeilen ? FSollwertZeilen() : QList<TSollwertZeile>{};
}

// Picks the name-list entry for a button. A row found by DirBtn::sollwertZeileVon from the stored
// index and name gives that row plus kErsterSollwertEintrag; otherwise the stored index is used if
// the list still has it, else entry 0.
int TDirektsteuerungBildschirm::eintragVon(const TDirBtnCombo& b,
                                           const QList<TSollwertZeile>& zeilen) const {
    const int n = DirBtn::sollwertZeileVon(zeilen, b.indexSollwertBez, b.SollwertBez);
    if (n >= 0)
        return n + kErsterSollwertEintrag;
    return b.indexSollwertBez < comBoxSollwertBez->count() ? b.indexSollwertBez : 0;
}

void TDirektsteuerungBildschirm::setzeFarbe(QWidget* w, const QColor& farbe) {
    setzeHintergrund(w, farbe);
}

// Sets both Base and Button so that the colour shows on line edits and on combo boxes alike;
// setzeFarbe paints frame backgrounds instead.
void TDirektsteuerungBildschirm::setzeEditFarbe(QWidget* w, const QColor& farbe) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, farbe);
    pal.setColor(QPalette::Button, farbe);
    w->setPalette(pal);
}

void TDirektsteuerungBildschirm::wähleNamenEintrag(int eintrag) {
    const QSignalBlocker sperre(comBoxSollwertBez);
    // An index outside the list falls back to entry 0, the prompt.
    comBoxSollwertBez->setCurrentIndex(
        eintrag >= 0 && eintrag < comBoxSollwertBez->count() ? eintrag : 0);
}

void TDirektsteuerungBildschirm::zeigeMeldung(const QString& text) {
    // Empty texts and a missing message sink are dropped without a word.
    if (FMeldungen && !text.isEmpty())
        FMeldungen->zeigeMeldung(text);
}

// Opening the screen shows the empty name entry and empty values. The row titles are renamed only
// while DirBtnTitelÜbernahme is set, and the button file is loaded automatically only while
// DirButtonsAutomatischLaden is set.
void TDirektsteuerungBildschirm::BildschirmDirektsteuerungZeigen() {
    pnlDirBtnRückgängig->hide();
    wähleNamenEintrag(1);
    comBoxSollwert->setEditText(QString());
    edtDirBtnAktIvIstWert->clear();
    if (DirBtnTitelÜbernahme) {
        BenenneDirBtnReihenTitel();
        DirBtnTitelÜbernahme = false;
    }
    if (DirButtonsAutomatischLaden)
        pnlDirektButtonsWiederherstellenClick();
}

void TDirektsteuerungBildschirm::BenenneDirBtnReihenTitel() {
    // A missing name (nullopt) leaves that row's editor text as it is, and names beyond the number
    // of rows are ignored. Only the editors change here; labels follow at the next
    // ResetAlleDirBtnTitel.
    const QList<std::optional<QString>> namen =
        FModulNamen ? FModulNamen() : QList<std::optional<QString>>{};
    for (int r = 0; r < kDirBtnReihen && r < namen.size(); ++r)
        if (namen[r])
            memDirBtnReihenTitel[r]->setPlainText(*namen[r]);
}

void TDirektsteuerungBildschirm::TitelBtnLabelHorizontalZentrieren(int r) {
    lblDirBtnReihenTitel[r]->setText(
        DirBtn::titelLabelAusZeilen(DirBtn::zeilenVon(editorText(memDirBtnReihenTitel[r]))));
}

void TDirektsteuerungBildschirm::ResetAlleDirBtnTitel() {
    // Closes every title editor and rebuilds each label from its editor text, so after this the
    // editors are what the labels show.
    for (int r = 0; r < kDirBtnReihen; ++r) {
        setzeFarbe(pnlDirBtnReihenTitelRahmen[r], farbeRahmenGrau());
        TitelBtnLabelHorizontalZentrieren(r);
        pnlDirBtnReihenTitel[r]->show();
        memDirBtnReihenTitel[r]->hide();
        lblDirBtnReihenTitel[r]->show();
        lblDirBtnReihenTitel[r]->raise();
    }
    DirBtnTitelEdit = -1;
}

// An open caption editor keeps what was typed when editing ends by another way than losing
// the focus (a click on the background, another button, a mode switch, a save).
void TDirektsteuerungBildschirm::offenenButtonÜbernehmen() {
    // memDirButtonExit reads the two lists into the slot, which is why ResetAlleDirBtn calls this
    // before ComboBoxenGrau resets them; in the other order the slot's name and setpoint would be
    // lost.
    if (DirBtnEdit >= 0 && memDirButton[DirBtnEdit]->isVisible())
        memDirButtonExit(DirBtnEdit);
}

void TDirektsteuerungBildschirm::ResetAlleDirBtn() {
    offenenButtonÜbernehmen();
    for (int i = 0; i < kDirBtnSlots; ++i) {
        setzeFarbe(pnlDirBtnRahmen[i], farbeRahmenGrau());
        // Labels are rebuilt from the editors through DirBtn::beschriftungAusZeilen, not copied
        // from them.
        lblPnlDirBtn[i]->setText(
            DirBtn::beschriftungAusZeilen(DirBtn::zeilenVon(editorText(memDirButton[i]))));
        memDirButton[i]->hide();
        lblPnlDirBtn[i]->show();
        lblPnlDirBtn[i]->raise();
    }
    ComboBoxenGrau();
    DirBtnEdit = -1;
}

// Refills the name list as prompt, empty line, then one entry per setpoint row in row order, and
// selects the prompt with signals blocked.
void TDirektsteuerungBildschirm::comBoxSollWertBezfüllen() {
    const QSignalBlocker sperre(comBoxSollwertBez);
    comBoxSollwertBez->setEnabled(true);
    comBoxSollwertBez->clear();
    comBoxSollwertBez->addItem(kBitteAuswählen);
    comBoxSollwertBez->addItem(QString());
    for (const TSollwertZeile& z : sollwertZeilen())
        comBoxSollwertBez->addItem(z.bezeichnung);
    comBoxSollwertBez->setCurrentIndex(0);
}

void TDirektsteuerungBildschirm::comBoxSollwertFüllen() {
    comBoxSollwert->setEnabled(true);
    // Entry e maps to row e−2: entry 4 gives k = 3 and zeilen[2]. The prompt and the empty entry
    // (k ≤ 0) leave the setpoint list unchanged.
    const int k = comBoxSollwertBez->currentIndex() - 1;
    if (k <= 0)
        return;
    const QList<TSollwertZeile> zeilen = sollwertZeilen();
    if (k > zeilen.size())
        return;
    const TSollwertZeile& z = zeilen[k - 1];
    pnlDirBtnErläuterung->setEnabled(true);
    pnlDirBtnErläuterung->setToolTip(z.erläuterung);
    const QSignalBlocker sperre(comBoxSollwert);
    comBoxSollwert->clear();
    comBoxSollwert->addItem(kSollwertEintrag0);
    comBoxSollwert->addItem(QString());
    // The list is the two prompt lines followed by the row's bem lines passed through CleanString;
    // selecting item 0 leaves the edit text at the prompt.
    for (const QString& zeile : z.bem)
        comBoxSollwert->addItem(CleanString(zeile));
    comBoxSollwert->setCurrentIndex(0);
}

void TDirektsteuerungBildschirm::PanelNrBerührt(int i) {
    if (i < 0 || i >= kDirBtnSlots)
        return;
    const TDirBtnCombo& b = DirBtnCombo[i];
    // The lists preview the hovered button only outside editing, and only if it has a caption or a
    // real setpoint name.
    if ((!lblPnlDirBtn[i]->text().isEmpty() || b.indexSollwertBez >= kErsterSollwertEintrag) &&
        DirBtnEdit < 0) {
        comBoxSollwertBez->setEnabled(true);
        comBoxSollwert->setEnabled(true);
        edtDirBtnAktIvIstWert->setEnabled(true);
        wähleNamenEintrag(1);
        comBoxSollwert->setEditText(QString());
        edtDirBtnAktIvIstWert->clear();
        comBoxSollWertBezfüllen();
        const QList<TSollwertZeile> zeilen = sollwertZeilen();
        const int eintrag = eintragVon(b, zeilen);
        // Without a matching row the name list shows the prompt, and the actual value stays empty.
        wähleNamenEintrag(eintrag >= kErsterSollwertEintrag ? eintrag : 0);
        if (!b.SollWert.isEmpty())
            comBoxSollwert->setEditText(b.SollWert);
        const int n = comBoxSollwertBez->currentIndex() - kErsterSollwertEintrag;
        if (n >= 0 && n < zeilen.size())
            edtDirBtnAktIvIstWert->setText(zeilen[n].istWert);
    }
    // Whether or not the preview ran, the slot frame and the three combo frames turn red in edit
    // mode and green in function mode.
    const QColor farbe = DirBtnBearbeitung ? Qt::red : QColor(Qt::green);
    setzeFarbe(pnlDirBtnRahmen[i], farbe);
    for (QFrame* f : {pnlComBoxSollwerteBez, pnlComBoxSollwert, pnlIstWert})
        setzeFarbe(f, farbe);
}

void TDirektsteuerungBildschirm::PanelNrGrau(int i) {
    // A slot whose editor has the focus keeps its red frame while the mouse leaves it.
    if (i < 0 || i >= kDirBtnSlots || memDirButton[i]->hasFocus())
        return;
    setzeFarbe(pnlDirBtnRahmen[i], farbeRahmenGrau());
    // The lists are reset only when no button is being edited in edit mode, so leaving another
    // slot does not wipe the open button's choices.
    if (DirBtnEdit < 0 || !DirBtnBearbeitung)
        ComboBoxenGrau();
}

// Returns the strip to idle: grey frames, empty name entry, empty setpoint line, all three fields
// disabled and the actual value cleared.
void TDirektsteuerungBildschirm::ComboBoxenGrau() {
    for (QFrame* f : {pnlComBoxSollwerteBez, pnlComBoxSollwert, pnlIstWert})
        setzeFarbe(f, farbeLeerlauf());
    wähleNamenEintrag(1);
    {
        const QSignalBlocker sperre(comBoxSollwert);
        if (comBoxSollwert->count() > 1)
            comBoxSollwert->setCurrentIndex(1);
        comBoxSollwert->setEditText(QString());
    }
    comBoxSollwertBez->setEnabled(false);
    comBoxSollwert->setEnabled(false);
    edtDirBtnAktIvIstWert->clear();
    edtDirBtnAktIvIstWert->setEnabled(false);
}

void TDirektsteuerungBildschirm::pnlDirektButtonsClick() {
    ResetAlleDirBtnTitel();
    ResetAlleDirBtn();
    pnlDirBtnRückgängig->hide();
}

void TDirektsteuerungBildschirm::LockControl(QWidget* control, bool sperren) {
    if (!control)
        return;
    // Painting is suspended while locked, and unlocking repaints at once.
    control->setUpdatesEnabled(!sperren);
    if (!sperren)
        control->repaint();
}

void TDirektsteuerungBildschirm::istWertGelesen(int zeilenNr, const QString& text) {
    // Shows a freshly read actual value only when the name list points at that row, so reads of
    // other rows never overwrite it.
    if (comBoxSollwertBez->currentIndex() == zeilenNr + 1 &&
        comBoxSollwertBez->currentIndex() >= kErsterSollwertEintrag)
        edtDirBtnAktIvIstWert->setText(text);
}

// ---------------------------------------------------------------------------------------
// Sending

void TDirektsteuerungBildschirm::lblPnlDirBtnClick(int i) {
    // Slots from kDirButtons up are storage only and never react to clicks.
    if (i < 0 || i >= kDirButtons)
        return;
    if (!DirBtnBearbeitung) {
        pnlDirBtnRückgängig->hide();
        DirBtnWertSenden(i);
        return;
    }
    // Edit mode: open the button.
    pnlDirBtnRückgängig->hide();
    // Other editors are closed first, so their typed text is stored before this slot takes over
    // the lists.
    ResetAlleDirBtnTitel();
    ResetAlleDirBtn();
    DirBtnEdit = i;
    const TDirBtnCombo& b = DirBtnCombo[i];
    // The editor starts from the label's text, not from the stored Beschriftung.
    memDirButton[i]->setPlainText(lblPnlDirBtn[i]->text());
    setzeFarbe(pnlComBoxSollwerteBez, Qt::red);
    setzeFarbe(pnlComBoxSollwert, Qt::red);
    comBoxSollWertBezfüllen();
    pnlDirBtnErläuterung->setToolTip(QString());
    const QList<TSollwertZeile> zeilen = sollwertZeilen();
    const int eintrag = eintragVon(b, zeilen);
    wähleNamenEintrag(eintrag >= kErsterSollwertEintrag ? eintrag : 0);
    comBoxSollwert->setEnabled(true);
    // comBoxSollwertFüllen resets the setpoint list to its first item, so the button's own
    // setpoint has to be written after it.
    comBoxSollwertFüllen();
    comBoxSollwert->setEditText(QString());
    if (!b.SollWert.isEmpty()) {
        comBoxSollwert->setEditText(b.SollWert);
        const int n = comBoxSollwertBez->currentIndex() - kErsterSollwertEintrag;
        if (n >= 0 && n < zeilen.size())
            pnlDirBtnErläuterung->setToolTip(zeilen[n].erläuterung);
    }
    // Keeps the hidden drag image below the editor that opens next.
    FDirBtnKopie->lower();
    lblPnlDirBtn[i]->hide();
    memDirButton[i]->show();
    memDirButton[i]->raise();
    memDirButton[i]->setFocus(Qt::OtherFocusReason);
    setzeFarbe(pnlDirBtnRahmen[i], Qt::red);
    // Reached from the release handler after FLinksGedrückt was cleared, this stops the long-press
    // timer, so a finished click does not turn into a drag.
    if (!FLinksGedrückt && FTimerButtonMoveBeginn)
        FTimerButtonMoveBeginn->stop();
}

int TDirektsteuerungBildschirm::teilerVon(const QString& kennung) const {
    // A missing writer or a divisor of zero or less counts as 1, so values are taken as whole
    // steps.
    const int t = FSchreiber ? FSchreiber->teiler(kennung) : 1;
    return t > 0 ? t : 1;
}

void TDirektsteuerungBildschirm::schreibeMitPause(const QString& kennung, double wert, bool& ok) {
    // The poll timer stays as it was, whatever the writer does with it.
    TPollPause pause(FTimerPoll);
    TSchreibErgebnis r;
    if (FSchreiber)
        r = FSchreiber->schreibe(kennung, wert);
    else
        r.text = QStringLiteral("Nicht verbunden");
    // A poll timer that was not running before the write is stopped again, whatever the writer did
    // to it.
    if (FTimerPoll && !pause.warAktiv())
        FTimerPoll->stop();
    // The result goes back through ok, and a failed write shows its text to the operator.
    ok = r.ok;
    if (!r.ok)
        zeigeMeldung(r.text);
}

void TDirektsteuerungBildschirm::DirBtnWertSenden(int i) {
    TDirBtnCombo& b = DirBtnCombo[i];
    // Only tests that the setpoint begins with a number; the value actually sent is worked out
    // later from DirBtn::führendeZahlText.
    const int w = DirBtn::führerndeZahlAus(b.SollWert);
    if (w == kKeineZahl) {
        zeigeMeldung(QStringLiteral("Sendung nicht möglich: Die Sollwert-Zeile muss am Anfang eine "
                                    "Zahl mit einem zulässigen Sollwert enthalten."));
        return;
    }
    const QList<TSollwertZeile> zeilen = sollwertZeilen();
    // The row is found from the button's stored index and name together, so a button whose name no
    // longer exists in the loaded rows is refused.
    const int n = DirBtn::sollwertZeileVon(zeilen, b.indexSollwertBez, b.SollwertBez);
    if (n < 0) {
        // No setpoint name on the button: nothing to send and nothing to say.
        if (!b.SollwertBez.isEmpty())
            zeigeMeldung(QStringLiteral("Sendung nicht möglich: Den Sollwert \"%1\" gibt es in "
                                        "der geladenen Steuerdatei nicht.")
                             .arg(b.SollwertBez));
        return;
    }
    const TSollwertZeile& z = zeilen[n];
    // While sending, the lists show the row being written and its current actual value, which is
    // also stored as the button's IstWert.
    wähleNamenEintrag(n + kErsterSollwertEintrag);
    edtDirBtnAktIvIstWert->setText(z.istWert);
    b.IstWert = z.istWert;
    // Compared and sent in the row's own resolution: "21,5" on a 0,1 row is 215 steps.
    const int teiler = teilerVon(z.kennung);
    const QString zahl = DirBtn::führendeZahlText(b.SollWert);
    // inSchritten gives no value when the number does not fit the row's divisor, and ablehnung
    // gives the reason that goes into the message.
    const std::optional<qint64> soll = SollwertRaster::inSchritten(zahl, teiler);
    if (!soll) {
        zeigeMeldung(QStringLiteral("Sendung nicht möglich: Der Sollwert %1 passt nicht zu \"%2\" "
                                    "(%3).")
                         .arg(zahl, z.bezeichnung, SollwertRaster::ablehnung(zahl, teiler)));
        return;
    }
    const std::optional<qint64> ist = SollwertRaster::inSchritten(b.IstWert, teiler);
    if (!ist) {
        // The undo sends the old value back; a value it cannot restore exactly must not be
        // overwritten.
        zeigeMeldung(b.IstWert.trimmed().isEmpty()
                         ? QStringLiteral("Sendung nicht möglich: Für \"%1\" liegt noch kein "
                                          "Ist-Wert vor.")
                               .arg(z.bezeichnung)
                         : QStringLiteral("Sendung nicht möglich: Der Ist-Wert %1 von \"%2\" ist "
                                          "keine gültige Zahl und könnte nicht wiederhergestellt "
                                          "werden.")
                               .arg(b.IstWert, z.bezeichnung));
        return;
    }
    // When the setpoint is already the actual value, nothing is written; the window is frozen
    // while the message is shown.
    if (*ist == *soll) {
        LockControl(window(), true);
        zeigeMeldung(QStringLiteral("Dieser Sollwert entspricht bereits dem aktuellen Ist-Wert."));
        LockControl(window(), false);
        return;
    }
    // The previously sent button returns to its idle colour before the new send colours this one.
    if (SendeBtnNr >= 0 && SendeBtnNr < kDirButtons)
        setzeFarbe(pnlDirButton[SendeBtnNr], farbeLeerlauf());
    // The send timer starts before the write; its timeout later marks the button as sent and shows
    // the undo panel.
    if (FTimerDirBtnSendung)
        FTimerDirBtnSendung->start();
    DirBtnSendeFarben(i);
    // Undo data is recorded before the write: row entry, row key, old value in steps with its
    // divisor, and the button. A failed write clears it again.
    alteSendeBezIndex = n + kErsterSollwertEintrag;
    alteSendeKennung = z.kennung;
    alterSendeWertInt = *ist;
    alterSendeTeiler = teiler;
    alteBtnNr = i;
    pnlDirBtnRückgängig->setToolTip(QStringLiteral("Alten Wert Senden:\r\n") +
                                    SollwertRaster::text(alterSendeWertInt, alterSendeTeiler));
    bool ok = false;
    // The steps go back to the row's value through SollwertRaster::wert, so the 215 steps of the
    // example above go out as 21,5.
    schreibeMitPause(z.kennung, SollwertRaster::wert(*soll, teiler), ok);
    if (!ok) {
        // A value that never reached the device has nothing to undo.
        if (FTimerDirBtnSendung)
            FTimerDirBtnSendung->stop();
        setzeFarbe(pnlDirButton[i], farbeLeerlauf());
        setzeEditFarbe(edtDirBtnAktIvIstWert, Qt::white);
        // Even when the write fails, the poll interval goes back to normal, and the send mark and
        // undo panel are cleared.
        if (FTimerPoll)
            FTimerPoll->setInterval(kNormalesPollIntervall);
        alteBtnNr = -1;
        alteSendeKennung.clear();
        SendeBtnNr = -1;
        pnlDirBtnRückgängig->hide();
        return;
    }
    // After a good write the device is polled every 2 s until the send timer sets 5 s again.
    if (FTimerPoll)
        FTimerPoll->setInterval(kSchnellesPollIntervall);
    SendeBtnNr = i;
}

void TDirektsteuerungBildschirm::DirBtnSendeFarben(int i) {
    setzeFarbe(pnlDirButton[i], farbeSendend());
    setzeEditFarbe(edtDirBtnAktIvIstWert, farbeSendend());
}

void TDirektsteuerungBildschirm::TimerDirBtnSendungTimer() {
    // Stops itself after one run, marks the sent button, and shows the undo panel only if a send
    // was recorded.
    if (SendeBtnNr >= 0 && SendeBtnNr < kDirButtons)
        setzeFarbe(pnlDirButton[SendeBtnNr], farbeGesendet());
    setzeEditFarbe(edtDirBtnAktIvIstWert, Qt::white);
    if (FTimerDirBtnSendung)
        FTimerDirBtnSendung->stop();
    if (alteBtnNr >= 0)
        pnlDirBtnRückgängig->show();
    // Refreshes the actual value from whichever row the name list shows now.
    const int n = comBoxSollwertBez->currentIndex() - kErsterSollwertEintrag;
    if (n >= 0) {
        const QList<TSollwertZeile> zeilen = sollwertZeilen();
        if (n < zeilen.size())
            edtDirBtnAktIvIstWert->setText(zeilen[n].istWert);
    }
    if (FTimerPoll)
        FTimerPoll->setInterval(kNormalesPollIntervall);
}

// Hovering over the undo panel shows what it would write: the old row in the name list, the old
// value in its own resolution as setpoint, and that row's current actual value.
void TDirektsteuerungBildschirm::pnlDirBtnRückgängigMouseEnter() {
    for (QWidget* w :
         {static_cast<QWidget*>(comBoxSollwertBez), static_cast<QWidget*>(comBoxSollwert),
          static_cast<QWidget*>(edtDirBtnAktIvIstWert)})
        setzeEditFarbe(w, farbeRückgängig());
    comBoxSollWertBezfüllen();
    wähleNamenEintrag(alteSendeBezIndex);
    comBoxSollwert->setEditText(SollwertRaster::text(alterSendeWertInt, alterSendeTeiler));
    const int n = alteSendeBezIndex - kErsterSollwertEintrag;
    if (n >= 0) {
        const QList<TSollwertZeile> zeilen = sollwertZeilen();
        if (n < zeilen.size())
            edtDirBtnAktIvIstWert->setText(zeilen[n].istWert);
    }
}

// Leaving the panel puts back the empty name entry and an empty setpoint line, not what was shown
// before the hover.
void TDirektsteuerungBildschirm::pnlDirBtnRückgängigMouseLeave() {
    for (QWidget* w :
         {static_cast<QWidget*>(comBoxSollwertBez), static_cast<QWidget*>(comBoxSollwert),
          static_cast<QWidget*>(edtDirBtnAktIvIstWert)})
        setzeEditFarbe(w, Qt::white);
    wähleNamenEintrag(1);
    comBoxSollwert->setEditText(QString());
}

void TDirektsteuerungBildschirm::pnlDirBtnRückgängigClick() {
    // The row is found by its key rather than by list position, and every row with that key is
    // handled.
    if (!alteSendeKennung.isEmpty()) {
        const QList<TSollwertZeile> zeilen = sollwertZeilen();
        for (const TSollwertZeile& z : zeilen) {
            if (z.kennung != alteSendeKennung)
                continue;
            edtDirBtnAktIvIstWert->setText(z.istWert);
            // The old value is written only when the row's current actual value, converted with
            // the old divisor, differs from it; an actual value that cannot be converted also
            // counts as different.
            if (SollwertRaster::inSchritten(z.istWert, alterSendeTeiler) !=
                std::optional<qint64>(alterSendeWertInt)) {
                bool ok = false;
                schreibeMitPause(z.kennung,
                                 SollwertRaster::wert(alterSendeWertInt, alterSendeTeiler), ok);
            }
        }
    }
    // Whether or not anything was written, the panel hides and the last sent button returns to
    // idle.
    pnlDirBtnRückgängig->hide();
    if (alteBtnNr >= 0 && alteBtnNr < kDirButtons)
        setzeFarbe(pnlDirButton[alteBtnNr], farbeLeerlauf());
}

void TDirektsteuerungBildschirm::pnlDirBtnStatusAnzeigeClick() {
    // Function mode: the tick moves to "Funktion", edit tooltips go, and the actual-value field is
    // shown again.
    DirBtnBearbeitung = false;
    pnlDirBtnBearbeitung->findChild<QLabel*>()->setText(QStringLiteral("☐"));
    pnlDirBtnBearbeitung->setFarbe(Qt::white);
    pnlDirBtnStatusAnzeige->findChild<QLabel*>()->setText(QStringLiteral("☑"));
    pnlDirBtnStatusAnzeige->setFarbe(Qt::green);
    for (int i = 0; i < kDirBtnSlots; ++i)
        if (pnlDirButton[i])
            pnlDirButton[i]->setToolTip(QString());
    // The reset runs only once the buttons exist, so this can also be called before
    // PanelDirBtnFormatieren.
    if (pnlDirButton[0]) {
        ResetAlleDirBtn();
        ResetAlleDirBtnTitel();
    }
    lblDirBtnAktIvIstWert->show();
    pnlIstWert->show();
    edtDirBtnAktIvIstWert->show();
    lblStatusAnzeige->setText(QStringLiteral("Funktion aktiv"));
    // Clears DirBtnEdit even when ResetAlleDirBtn did not run.
    DirBtnEdit = -1;
}

// ---------------------------------------------------------------------------------------
// Editing

void TDirektsteuerungBildschirm::pnlDirBtnBearbeitungClick() {
    DirBtnBearbeitung = true;
    pnlDirBtnBearbeitung->findChild<QLabel*>()->setText(QStringLiteral("☑"));
    pnlDirBtnBearbeitung->setFarbe(Qt::red);
    pnlDirBtnStatusAnzeige->findChild<QLabel*>()->setText(QStringLiteral("☐"));
    pnlDirBtnStatusAnzeige->setFarbe(Qt::white);
    // The actual-value field is hidden in edit mode, since nothing is sent there.
    lblDirBtnAktIvIstWert->hide();
    pnlIstWert->hide();
    edtDirBtnAktIvIstWert->hide();
    for (int i = 0; i < kDirBtnSlots; ++i)
        if (pnlDirButton[i])
            pnlDirButton[i]->setToolTip(kVerschiebenHinweis);
    setzeFarbe(pnlComBoxSollwerteBez, farbeLeerlauf());
    setzeFarbe(pnlComBoxSollwert, farbeLeerlauf());
    ComboBoxenGrau();
    DirBtnTitelEdit = -1;
    DirBtnEdit = -1;
    // DirBtnAngabenÜbernehmen ticks the take-over box once, on the first switch into edit mode
    // that sees it set.
    if (DirBtnAngabenÜbernehmen) {
        chBoxDirBtnAngabenÜbernehmen->setChecked(true);
        DirBtnAngabenÜbernehmen = false;
    }
    // Called directly, because setChecked emits toggled only when the state changes, and the frame
    // colour must match either way.
    chBoxDirBtnAngabenÜbernehmenClick();
    lblStatusAnzeige->setText(QStringLiteral("Funktion"));
}

void TDirektsteuerungBildschirm::chBoxDirBtnAngabenÜbernehmenClick() {
    // A ticked box paints its frame red, an unticked one light grey.
    setzeFarbe(pnlAngabenÜbernehmen,
               chBoxDirBtnAngabenÜbernehmen->isChecked() ? QColor(Qt::red) : QColor(240, 240, 240));
}

void TDirektsteuerungBildschirm::memDirButtonExit(int i) {
    if (i < 0 || i >= kDirBtnSlots)
        return;
    TDirBtnCombo& b = DirBtnCombo[i];
    // Stores the editor text, the chosen list entry and, only for a real name entry, the name; the
    // setpoint's edit text is stored unless it is one of the two prompt texts.
    const QString text = editorText(memDirButton[i]);
    b.Beschriftung = text;
    b.indexSollwertBez = comBoxSollwertBez->currentIndex();
    // The list's first entry is a prompt, not a name.
    b.SollwertBez =
        b.indexSollwertBez >= kErsterSollwertEintrag ? comBoxSollwertBez->currentText() : QString();
    b.SollWert = comBoxSollwert->currentText();
    if (b.SollWert == kSollwertEintrag0 || b.SollWert == kSollwertStarttext)
        b.SollWert.clear();
    // The label gets the raw editor text here, while ResetAlleDirBtn would pass it through
    // DirBtn::beschriftungAusZeilen.
    lblPnlDirBtn[i]->setText(text);
    memDirButton[i]->hide();
    lblPnlDirBtn[i]->show();
    lblPnlDirBtn[i]->raise();
    DirBtnEdit = -1;
}

void TDirektsteuerungBildschirm::lblDirBtnReihenTitelClick(int r) {
    // Titles can be edited only in edit mode.
    if (!DirBtnBearbeitung || r < 0)
        return;
    ResetAlleDirBtnTitel();
    ResetAlleDirBtn();
    QStringList zeilen = DirBtn::zeilenVon(lblDirBtnReihenTitel[r]->text());
    // Leading empty lines are dropped: ImportButtonsVonCSV prefixes a line break to centre short
    // titles, and it must not reach the editor.
    while (!zeilen.isEmpty() && zeilen.first().isEmpty())
        zeilen.removeFirst();
    memDirBtnReihenTitel[r]->setPlainText(zeilen.join(QLatin1Char('\n')));
    lblDirBtnReihenTitel[r]->hide();
    memDirBtnReihenTitel[r]->show();
    memDirBtnReihenTitel[r]->raise();
    memDirBtnReihenTitel[r]->setFocus(Qt::OtherFocusReason);
    setzeFarbe(pnlDirBtnReihenTitelRahmen[r], Qt::red);
    DirBtnTitelEdit = r;
}

void TDirektsteuerungBildschirm::memDirBtnReihenTitelExit(int r) {
    if (r < 0)
        return;
    lblDirBtnReihenTitel[r]->setText(
        DirBtn::titelLabelNachBearbeitung(DirBtn::zeilenVon(editorText(memDirBtnReihenTitel[r]))));
    memDirBtnReihenTitel[r]->hide();
    lblDirBtnReihenTitel[r]->show();
    lblDirBtnReihenTitel[r]->raise();
    DirBtnTitelEdit = -1;
}

void TDirektsteuerungBildschirm::comBoxSollwertBezSelect() {
    // Outside editing, the operator's choice is undone at once: back to the empty name entry, with
    // the setpoint list on its first item.
    if (DirBtnEdit < 0) {
        wähleNamenEintrag(1);
        const QSignalBlocker sperre(comBoxSollwert);
        comBoxSollwert->setCurrentIndex(comBoxSollwert->count() > 0 ? 0 : -1);
        return;
    }
    TDirBtnCombo& b = DirBtnCombo[DirBtnEdit];
    b.indexSollwertBez = comBoxSollwertBez->currentIndex();
    // The prompt or the empty entry clears the button's name and shows the prompt with an empty
    // setpoint line.
    if (b.indexSollwertBez < kErsterSollwertEintrag) {
        b.SollwertBez.clear();
        wähleNamenEintrag(0);
        const QSignalBlocker sperre(comBoxSollwert);
        if (comBoxSollwert->count() > 1)
            comBoxSollwert->setCurrentIndex(1);
        return;
    }
    b.SollwertBez = comBoxSollwertBez->currentText();
    // With the take-over box ticked, the caption is replaced by the setpoint name.
    if (chBoxDirBtnAngabenÜbernehmen->isChecked()) {
        QPlainTextEdit* m = memDirButton[DirBtnEdit];
        m->setPlainText(comBoxSollwertBez->currentText());
    }
    comBoxSollwertFüllen();
}

void TDirektsteuerungBildschirm::comBoxSollwertSelect() {
    if (DirBtnEdit < 0)
        return;
    // The two prompt lines are no setpoint.
    const QString text = comBoxSollwert->currentIndex() <= 1 &&
                                 comBoxSollwert->currentText() ==
                                     comBoxSollwert->itemText(comBoxSollwert->currentIndex())
                             ? QString()
                             : comBoxSollwert->currentText();
    // The prompt lines count only when picked unchanged; text typed over them is stored as the
    // setpoint.
    DirBtnCombo[DirBtnEdit].SollWert = text;
    QPlainTextEdit* m = memDirButton[DirBtnEdit];
    if (chBoxDirBtnAngabenÜbernehmen->isChecked() && !text.isEmpty()) {
        const QStringList zeilen = DirBtn::zeilenVon(editorText(m));
        // Appends the setpoint as a new caption line unless DirBtn::zeilenVon already finds more
        // than two lines: a two-line caption gets a third line, a three-line caption gets the
        // message instead.
        if (zeilen.size() > 2) {
            zeigeMeldung(
                QStringLiteral("Diese Angabe (") + text +
                QStringLiteral(") kann so nicht in das Bezeichnungsfeld ") +
                QStringLiteral("des Buttons übernommen werden, da es bereits zu voll ist.") +
                QStringLiteral("\r\n") + QStringLiteral("Bitte das Titel-Feld manuell editieren."));
        } else {
            QString neu = editorText(m);
            if (!neu.isEmpty() && !neu.endsWith(QLatin1Char('\n')))
                neu += QLatin1Char('\n');
            m->setPlainText(neu + text);
        }
    }
    QString t = editorText(m);
    // Trailing line breaks are trimmed in every case, and the editor is rewritten only if
    // something changed.
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    if (t != editorText(m))
        m->setPlainText(t);
}

void TDirektsteuerungBildschirm::comBoxSollwertKeyPress() {
    // Every keystroke goes straight into the open button's setpoint, including clearing it to
    // empty.
    if (DirBtnEdit >= 0)
        DirBtnCombo[DirBtnEdit].SollWert = comBoxSollwert->lineEdit()->text();
}

void TDirektsteuerungBildschirm::comBoxSollwertEingabeFertig() {
    if (DirBtnEdit < 0 || !chBoxDirBtnAngabenÜbernehmen->isChecked())
        return;
    const QString text = comBoxSollwert->lineEdit()->text();
    // Chosen from the list or confirmed before: the caption has it already.
    if (text.isEmpty() || DirBtn::zeilenVon(editorText(memDirButton[DirBtnEdit])).contains(text))
        return;
    // Reuses the pick path to append the confirmed text to the caption.
    comBoxSollwertSelect();
}

// Copies only the visible caption (editor and label); callers copy the DirBtnCombo fields
// themselves.
void TDirektsteuerungBildschirm::kopiereSlot(int von, int nach) {
    memDirButton[nach]->setPlainText(editorText(memDirButton[von]));
    lblPnlDirBtn[nach]->setText(lblPnlDirBtn[von]->text());
}

void TDirektsteuerungBildschirm::ButtonKopieren1Click(int i) {
    // The copied name-list index and setpoint are kept in comboxSollwertBez30 and
    // comboxSollwert30, beside the clipboard slot.
    comboxSollwertBez30 = DirBtnCombo[i].indexSollwertBez;
    comboxSollwert30 = DirBtnCombo[i].SollWert;
    // The name travels with the index, so a pasted button still means the same register.
    DirBtnCombo[kDirBtnZwischenablage].SollwertBez = DirBtnCombo[i].SollwertBez;
    kopiereSlot(i, kDirBtnZwischenablage);
}

void TDirektsteuerungBildschirm::slotLeeren(int i) {
    memDirButton[i]->clear();
    lblPnlDirBtn[i]->clear();
    TDirBtnCombo& b = DirBtnCombo[i];
    b.Beschriftung.clear();
    b.SollwertBez.clear();
    b.SollWert.clear();
    b.IstWert.clear();
    // Entry 1 is the empty name, so a cleared slot points at no row.
    b.indexSollwertBez = 1;
    wähleNamenEintrag(1);
    const QSignalBlocker sperre(comBoxSollwert);
    if (comBoxSollwert->count() > 1)
        comBoxSollwert->setCurrentIndex(1);
    comBoxSollwert->setEditText(QString());
}

void TDirektsteuerungBildschirm::ButtonAusschneiden1Click(int i) {
    // Cut is copy followed by delete, so the clipboard holds the slot's contents from before it
    // was cleared.
    ButtonKopieren1Click(i);
    slotLeeren(i);
}

void TDirektsteuerungBildschirm::ButtonLoeschen1Click(int i) {
    slotLeeren(i);
}

void TDirektsteuerungBildschirm::ButtonEinfuegen1Click(int i) {
    // Paste writes the index, name, setpoint and caption of the last copy over the target slot;
    // the lists are refilled and set to match.
    comBoxSollWertBezfüllen();
    wähleNamenEintrag(comboxSollwertBez30);
    TDirBtnCombo& b = DirBtnCombo[i];
    b.indexSollwertBez = comboxSollwertBez30;
    b.SollwertBez = DirBtnCombo[kDirBtnZwischenablage].SollwertBez;
    comBoxSollwertFüllen();
    comBoxSollwert->setEditText(comboxSollwert30);
    b.SollWert = comboxSollwert30;
    b.Beschriftung = editorText(memDirButton[kDirBtnZwischenablage]);
    kopiereSlot(kDirBtnZwischenablage, i);
}

void TDirektsteuerungBildschirm::lblPnlDirBtnOnMouseDown(int i, const QPoint& globalPos) {
    // Every left press is recorded for the release handler. Only in edit mode does it highlight
    // the slot and start the long-press timer that can begin a drag.
    FLinksGedrückt = true;
    FZiehenBegann = false;
    FLetzteMausPos = globalPos;
    if (!DirBtnBearbeitung)
        return;
    ResetAlleDirBtnTitel();
    ResetAlleDirBtn();
    pnlDirBtnRückgängig->hide();
    setzeFarbe(pnlDirBtnRahmen[i], Qt::red);
    VerschiebeDirBtnNr = i;
    PanelBerührungAlt = -1;
    if (FTimerButtonMoveBeginn)
        FTimerButtonMoveBeginn->start();
}

void TDirektsteuerungBildschirm::TimerButtonMoveBeginnTimer() {
    if (FTimerButtonMoveBeginn)
        FTimerButtonMoveBeginn->stop();
    const int i = VerschiebeDirBtnNr;
    // The drag starts only while the button is still held, for a real button slot, and with no
    // drag already running.
    if (!FLinksGedrückt || i < 0 || i >= kDirButtons || FZiehen)
        return;
    // An open editor (the click of a short press) gives way to the drag.
    ResetAlleDirBtn();
    QFrame* kopie = FDirBtnKopie;
    // The image is placed over the pressed button in grid coordinates and shows its caption.
    const QPoint ecke = pnlDirButton[i]->mapTo(pnlDirBtnBereich, QPoint(0, 0));
    kopie->move(ecke);
    kopie->setProperty("tag", i);
    lblDirBtnKopie->setText(lblPnlDirBtn[i]->text());
    kopie->show();
    kopie->raise();
    // Offset from the image's corner to the mouse, kept for the whole drag: a press at global
    // (500,300) on a button whose corner maps to (450,280) gives (50,20), so the mouse at
    // (600,300) puts the corner at (550,280).
    FZiehVersatz = FLetzteMausPos - pnlDirBtnBereich->mapToGlobal(ecke);
    FZiehen = true;
    FZiehenBegann = true;
    // Until the button is released every mouse move and the release go to the drag, on
    // whichever control they arrive.
    qApp->installEventFilter(this);
    // The check timer keeps the highlight current and ends the drag if the release was already
    // seen.
    if (FTimerCheckMouseUpAndPos)
        FTimerCheckMouseUpAndPos->start();
}

int TDirektsteuerungBildschirm::PanelBerührung() const {
    QList<QPoint> ecken;
    // Compares the drag image's position with the corners of every button frame; a negative result
    // means no slot is touched.
    for (int i = 0; i < kDirButtons; ++i)
        ecken.append(pnlDirBtnRahmen[i]->mapTo(pnlDirBtnBereich, QPoint(0, 0)));
    return DirBtn::PanelBerührung(ecken, FDirBtnKopie->pos());
}

void TDirektsteuerungBildschirm::TimerCheckMouseUpAndPosTimer() {
    if (!FZiehen)
        return;
    berührungZeigen();
    if (!FLinksGedrückt)
        zieheEnde();
}

void TDirektsteuerungBildschirm::berührungZeigen() {
    const int t = PanelBerührung();
    if (t >= 0) {
        // When the touched slot changes, the old frame goes grey and the new one is highlighted.
        if (PanelBerührungAlt >= 0 && PanelBerührungAlt != t)
            setzeFarbe(pnlDirBtnRahmen[PanelBerührungAlt], farbeRahmenGrau());
        PanelNrBerührt(t);
        PanelBerührungAlt = t;
    } else if (PanelBerührungAlt >= 0) {
        // After leaving all slots, PanelBerührungAlt still holds the last slot touched, and
        // zieheEnde drops on that slot.
        PanelNrGrau(PanelBerührungAlt);
    }
}

void TDirektsteuerungBildschirm::zieheKopie(const QPoint& globalPos) {
    FLetzteMausPos = globalPos;
    // The mouse position is stored even with no drag running, so a drag that starts later offsets
    // from the latest point.
    if (FZiehen)
        FDirBtnKopie->move(pnlDirBtnBereich->mapFromGlobal(globalPos - FZiehVersatz));
}

void TDirektsteuerungBildschirm::zieheEnde() {
    if (!FZiehen)
        return;
    berührungZeigen(); // where the image was let go
    FZiehen = false;
    // The application-wide filter and the check timer end with the drag, so normal clicks are
    // handled again.
    qApp->removeEventFilter(this);
    if (FTimerCheckMouseUpAndPos)
        FTimerCheckMouseUpAndPos->stop();
    FDirBtnKopie->hide();
    const int ziel = PanelBerührungAlt;
    // A drop on a different slot swaps the two; a drop on the slot it came from changes nothing.
    if (ziel >= 0 && ziel != VerschiebeDirBtnNr && VerschiebeDirBtnNr >= 0)
        TauschePanels(VerschiebeDirBtnNr, ziel);
    if (ziel >= 0)
        setzeFarbe(pnlDirBtnRahmen[ziel], farbeRahmenGrau());
    setzeFarbe(pnlDirBtnRahmen[VerschiebeDirBtnNr], farbeRahmenGrau());
}

void TDirektsteuerungBildschirm::TauschePanels(int a, int b) {
    const QString labelA = lblPnlDirBtn[a]->text();
    lblPnlDirBtn[a]->setText(lblPnlDirBtn[b]->text());
    lblPnlDirBtn[b]->setText(labelA);
    const QString editorA = editorText(memDirButton[a]);
    memDirButton[a]->setPlainText(editorText(memDirButton[b]));
    memDirButton[b]->setPlainText(editorA);
    TDirBtnCombo& x = DirBtnCombo[a];
    TDirBtnCombo& y = DirBtnCombo[b];
    // The caption, index, name and setpoint are swapped, while each slot keeps its own IstWert.
    std::swap(x.Beschriftung, y.Beschriftung);
    std::swap(x.indexSollwertBez, y.indexSollwertBez);
    std::swap(x.SollwertBez, y.SollwertBez);
    std::swap(x.SollWert, y.SollWert);
    // The lists then show slot a's new contents.
    comBoxSollWertBezfüllen();
    wähleNamenEintrag(eintragVon(x, sollwertZeilen()));
    comBoxSollwert->setEditText(x.SollWert);
}

// A release on the image outside a drag cancels both drag timers and hides it.
void TDirektsteuerungBildschirm::pnlDirBtnKopieWeg() {
    if (FTimerButtonMoveBeginn)
        FTimerButtonMoveBeginn->stop();
    if (FTimerCheckMouseUpAndPos)
        FTimerCheckMouseUpAndPos->stop();
    if (FZiehen) {
        FZiehen = false;
        qApp->removeEventFilter(this);
    }
    FDirBtnKopie->hide();
}

bool TDirektsteuerungBildschirm::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type typ = e->type();
    // The drag branch comes first, because the application-wide filter sees events for every
    // widget. It returns false so the widget under the mouse still gets them.
    if (FZiehen && (typ == QEvent::MouseMove || typ == QEvent::MouseButtonRelease)) {
        auto* m = static_cast<QMouseEvent*>(e);
        zieheKopie(m->globalPosition().toPoint());
        if (typ == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
            FLinksGedrückt = false;
            zieheEnde();
        }
        return false;
    }
    if (o == FDirBtnKopie) {
        if (typ == QEvent::MouseButtonRelease)
            pnlDirBtnKopieWeg();
        return false;
    }
    if (o == pnlDirBtnRückgängig) {
        if (typ == QEvent::Enter)
            pnlDirBtnRückgängigMouseEnter();
        else if (typ == QEvent::Leave)
            pnlDirBtnRückgängigMouseLeave();
        return false;
    }
    if (o == pnlDirBtnStatusAnzeigeUnterlage || o == pnlDirBtnBearbeitungUnterlage) {
        if (typ == QEvent::Enter)
            static_cast<TKlickPanel*>(o)->setFarbe(farbeLeerlauf());
        else if (typ == QEvent::Leave)
            static_cast<TKlickPanel*>(o)->setFarbe(farbeRahmenGrau());
        return false;
    }
    const int i = slotVon(o);
    // The identity check is needed because a row panel's tag can equal a valid slot number.
    if (i >= 0 && (o == lblPnlDirBtn[i] || o == pnlDirButton[i] || o == memDirButton[i])) {
        // Entering the open editor does not re-run the hover preview.
        if (typ == QEvent::Enter && o != memDirButton[i]) {
            PanelNrBerührt(i);
        } else if (typ == QEvent::Leave) {
            // Leaving a slot with an open editor keeps its colours.
            if (!memDirButton[i]->isVisible())
                PanelNrGrau(i);
        } else if (o == lblPnlDirBtn[i] && typ == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton)
                return false;
            // A press clears any double-click state; the press is swallowed, and the click is
            // decided on release.
            FDoppelklick = false;
            lblPnlDirBtnOnMouseDown(i, m->globalPosition().toPoint());
            return true;
        } else if (o == lblPnlDirBtn[i] && typ == QEvent::MouseButtonDblClick) {
            // One double click is one send: the release that ends it sends nothing more.
            FDoppelklick = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
            return true;
        } else if (o == lblPnlDirBtn[i] && typ == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton)
                return false;
            FLinksGedrückt = false;
            // Reads the double-click flag and clears it in one step, so it affects only this
            // release.
            const bool doppelklick = std::exchange(FDoppelklick, false);
            // A release counts as a click only if no drag began, it does not end a double click,
            // and the mouse is still over the label. Otherwise the long-press timer is stopped.
            if (!FZiehenBegann && !doppelklick &&
                lblPnlDirBtn[i]->rect().contains(m->position().toPoint()))
                lblPnlDirBtnClick(i);
            else if (FTimerButtonMoveBeginn)
                FTimerButtonMoveBeginn->stop();
            return true;
        } else if (o == memDirButton[i] && typ == QEvent::FocusOut) {
            const auto grund = static_cast<QFocusEvent*>(e)->reason();
            QWidget* neu = QApplication::focusWidget();
            // Focus moving into either list keeps the editor open, since picking a name or
            // setpoint belongs to the editing.
            const bool liste =
                neu && (comBoxSollwertBez->isAncestorOf(neu) || comBoxSollwert->isAncestorOf(neu) ||
                        neu == comBoxSollwertBez || neu == comBoxSollwert);
            // A message box or the list's pop-up take the focus only for a moment.
            if (!liste && grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason &&
                memDirButton[i]->isVisible())
                memDirButtonExit(i);
        }
        return false;
    }
    const int r = reiheVon(o);
    if (r >= 0 && (o == pnlDirBtnReihenTitel[r] || o == lblDirBtnReihenTitel[r] ||
                   o == memDirBtnReihenTitel[r])) {
        if (typ == QEvent::Enter && o != memDirBtnReihenTitel[r]) {
            if (DirBtnBearbeitung)
                setzeFarbe(pnlDirBtnReihenTitelRahmen[r], Qt::red);
        } else if (typ == QEvent::Leave) {
            if (!memDirBtnReihenTitel[r]->hasFocus())
                setzeFarbe(pnlDirBtnReihenTitelRahmen[r], farbeRahmenGrau());
        } else if (o == lblDirBtnReihenTitel[r] && typ == QEvent::MouseButtonPress) {
            // A left press on a title label is swallowed; the title opens on release.
            return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        } else if (o == lblDirBtnReihenTitel[r] && typ == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
                return false;
            lblDirBtnReihenTitelClick(r);
            return true;
        } else if (o == memDirBtnReihenTitel[r] && typ == QEvent::FocusOut) {
            const auto grund = static_cast<QFocusEvent*>(e)->reason();
            if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason &&
                memDirBtnReihenTitel[r]->isVisible())
                memDirBtnReihenTitelExit(r);
        }
        return false;
    }
    // Everything else goes on to the base screen's handling.
    return TBildschirm::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------
// Button file

QString TDirektsteuerungBildschirm::prefix() const {
    // No prefix callback means an empty prefix.
    return FPrefix ? FPrefix() : QString();
}

QString TDirektsteuerungBildschirm::ordner() const {
    // The program folder, or the working directory when none is set.
    return FProgrammOrdner.isEmpty() ? QDir::currentPath() : FProgrammOrdner;
}

TButtonBelegung TDirektsteuerungBildschirm::belegung() const {
    TButtonBelegung b;
    // Titles are taken from the labels, so a title centred on import keeps its leading line break
    // in the file.
    for (int r = 0; r < kDirBtnReihen; ++r)
        b.titel[r] = lblDirBtnReihenTitel[r]->text();
    // Only the real button slots go into the file; captions come from the labels, and the rest
    // from DirBtnCombo.
    for (int i = 0; i < kDirButtons; ++i) {
        const TDirBtnCombo& c = DirBtnCombo[i];
        b.buttons[i] = {lblPnlDirBtn[i]->text(), c.indexSollwertBez, c.SollwertBez, c.SollWert};
    }
    return b;
}

void TDirektsteuerungBildschirm::pnlDirektButtonsSpeichernClick() {
    TButtonDateiDialoge* dialoge = FDialoge;
    // Injected dialogs (set in tests) come first; otherwise the Qt dialogs are created on first
    // use and kept.
    if (!dialoge) {
        if (!FQtDialoge)
            FQtDialoge = std::make_unique<TQtButtonDateiDialoge>();
        dialoge = FQtDialoge.get();
    }
    const QString p = prefix();
    // Polling is paused while the dialog is open and for the save.
    TPollPause pause(FTimerPoll);
    const QString datei = dialoge->speichernUnter(
        window(), QStringLiteral("Quick-Button-Belegung speichern"), ordner(),
        TButtonDatei::dateiname(p),
        Velmor::dateiFilter(p + QStringLiteral("Buttons"), p, {QStringLiteral("Buttons*.csv")}));
    if (datei.isEmpty())
        return;
    // Switching to function mode first stores an open caption editor, so the file holds what was
    // last typed.
    pnlDirBtnStatusAnzeigeClick();
    ExportButtonsNachCSV(datei);
}

void TDirektsteuerungBildschirm::ExportButtonsNachCSV(const QString& datei) {
    const QString fehler = TButtonDatei::speichern(datei, belegung());
    // TButtonDatei::speichern returns an error text, with empty meaning success, and one of the
    // two is shown.
    zeigeMeldung(fehler.isEmpty() ? QStringLiteral("Button-Belegung in Datei gespeichert: ") + datei
                                  : fehler);
}

void TDirektsteuerungBildschirm::pnlDirektButtonsWiederherstellenClick() {
    // Closes open editors before any dialog opens.
    pnlDirBtnStatusAnzeigeClick();
    QString datei;
    // The automatic load happens once, without a dialog, from the default file name in the program
    // folder.
    if (DirButtonsAutomatischLaden) {
        DirButtonsAutomatischLaden = false;
        datei = QDir(ordner()).filePath(TButtonDatei::dateiname(prefix()));
    } else {
        TButtonDateiDialoge* dialoge = FDialoge;
        if (!dialoge) {
            if (!FQtDialoge)
                FQtDialoge = std::make_unique<TQtButtonDateiDialoge>();
            dialoge = FQtDialoge.get();
        }
        datei = dialoge->öffnen(window(), QStringLiteral("Quick-Button-Belegung laden"), ordner(),
                                Velmor::dateiFilter(prefix() + QStringLiteral("Buttons"), prefix(),
                                                    {QStringLiteral("Buttons*.csv")}));
        // Cancelling leaves the grid as it was.
        if (datei.isEmpty())
            return;
    }
    pnlDirBtnStatusAnzeigeClick();
    // The grid shows what the file gives and nothing else: a caption without its setpoint
    // or the mark of an earlier send would promise what no button does any more.
    for (int i = 0; i < kDirBtnSlots; ++i) {
        TDirBtnCombo& b = DirBtnCombo[i];
        b.Beschriftung.clear();
        b.SollwertBez.clear();
        b.SollWert.clear();
        // A cleared slot points at entry 0 of the name list, while slotLeeren uses entry 1.
        b.indexSollwertBez = 0;
        if (i < kDirButtons) {
            lblPnlDirBtn[i]->clear();
            memDirButton[i]->clear();
            setzeFarbe(pnlDirButton[i], farbeLeerlauf());
        }
    }
    // Any pending send mark and undo are dropped with the old buttons.
    if (FTimerDirBtnSendung)
        FTimerDirBtnSendung->stop();
    SendeBtnNr = -1;
    alteBtnNr = -1;
    alteSendeKennung.clear();
    pnlDirBtnRückgängig->hide();
    // If the file does not exist, the grid stays empty and no message is shown.
    if (QFile::exists(datei))
        ImportButtonsVonCSV(datei);
}

void TDirektsteuerungBildschirm::ImportButtonsVonCSV(const QString& datei) {
    // Polling is paused while the file is read.
    TPollPause pause(FTimerPoll);
    const Velmor::TGelesen g = Velmor::leseDatei(datei, Velmor::TDateiArt::Buttons);
    if (!g.ok) {
        // A file that could not be read at all gets a message naming it; any other failure shows
        // the reader's own error text.
        zeigeMeldung(g.fehlt ? QStringLiteral("Die Button-Datei \"%1\" kann nicht gelesen werden.")
                                   .arg(QDir::toNativeSeparators(datei))
                             : g.fehler);
        return;
    }
    const TButtonDateiInhalt inhalt = TButtonDatei::lese(g.bytes);
    // Titles are replaced only when the file had them; otherwise the current titles stay.
    if (inhalt.titelGelesen) {
        for (int r = 0; r < kDirBtnReihen; ++r) {
            const QString text = inhalt.belegung.titel[r];
            memDirBtnReihenTitel[r]->setPlainText(text);
            const QStringList zeilen = DirBtn::zeilenVon(text);
            // One or two lines with a non-empty first line are pushed down one line to look
            // vertically centred: "Kessel" becomes "\nKessel" on the label, while the editor keeps
            // "Kessel".
            const bool zentrieren =
                (zeilen.size() == 1 || zeilen.size() == 2) && !zeilen.first().isEmpty();
            lblDirBtnReihenTitel[r]->setText(zentrieren ? QLatin1Char('\n') + text : text);
        }
    }
    // Only the buttons the file gave are filled; the rest stay as the caller cleared them.
    for (int i = 0; i < inhalt.buttonsGelesen; ++i) {
        const TButtonBelegung::TButton& k = inhalt.belegung.buttons[i];
        TDirBtnCombo& b = DirBtnCombo[i];
        b.Beschriftung = k.Beschriftung;
        lblPnlDirBtn[i]->setText(k.Beschriftung);
        memDirButton[i]->setPlainText(k.Beschriftung);
        // The index and name are stored as read; eintragVon and DirBtnWertSenden prefer the name
        // when it matches a row.
        b.indexSollwertBez = k.indexSollwertBez;
        b.SollwertBez = k.SollwertBez;
        b.SollWert = k.SollWert;
    }
    // Any notice from reading the file is shown after the grid is filled.
    if (!inhalt.hinweis.isEmpty())
        zeigeMeldung(inhalt.hinweis);
}

/*
 * One order's frame: a raised body panel with a title row, time and date conditions, two
 * comparisons on read rows, alarm switches, two setpoints to send, repetition and a status box,
 * plus a "+" button below the body. Data moves both ways: DataToFrame and fülleListen fill it with
 * m_fülle set, so filling reports no geaendert, and FrameToData reads it back. Four name lists
 * hold two leading entries, so a row is found at index − 2. Names missing from the current rows
 * are kept in m_fehlend, so they survive a read-back. zeigeZustand paints the status and locks the
 * inputs while the order is checking or repeating.
 */
#include "orders/ui/TfrAuftrag.h"

#include "common/ui/VelmorWidgets.h"
#include "orders/core/TAuftragsDatei.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QTimer>

using namespace Velmor;

namespace {
// Button grey; the red marks the alarm line, the activation frame and the alarm box.
const QColor kKnopf(214, 220, 228);
const QColor kRot(220, 40, 40);

// Geometries here are unscaled design pixels; TAuftragsListe scales the whole frame tree after
// creation.
QLineEdit* neuesEdit(QWidget* parent, const char* name, const QString& text, const QRect& r,
                     bool nurLesen = false) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    e->setReadOnly(nurLesen);
    // What the order file can hold again (it refuses longer fields).
    e->setMaxLength(TAuftragsDatei::kMaxFeldZeichen);
    setzeSchrift(e, 11);
    return e;
}

QComboBox* neueListe(QWidget* parent, const char* name, const QRect& r) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(r);
    c->setMaxVisibleItems(25);
    return c;
}

QCheckBox* neuerHaken(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(r);
    setzeSchrift(c, 11);
    return c;
}

} // namespace

// Index −1 means either no choice or a name the rows lack. m_fehlend then gives the stored name,
// or "" for a list without an entry.
QString TfrAuftrag::listenText(const QComboBox* c) const {
    if (c->currentIndex() >= 0)
        return c->currentText();
    // A name the rows no longer carry stays in the order: its condition must stay false.
    return m_fehlend.value(c);
}

// Matching ignores case, so "temp" selects "Temp". A name not found is kept only when bezGewählt
// accepts it, and never for the comparison or repetition lists. "Temp" missing gives index −1,
// m_fehlend "Temp" and the placeholder "Temp (fehlt)", and listenText still returns "Temp".
void TfrAuftrag::wähle(QComboBox* c, const QString& text) {
    int index = -1;
    // "" is no choice, not the empty line.
    for (int k = 0; k < c->count() && !text.isEmpty(); ++k)
        if (c->itemText(k).compare(text, Qt::CaseInsensitive) == 0) {
            index = k;
            break;
        }
    c->setCurrentIndex(index);
    if (index < 0 && bezGewählt(text) && c != cbVergleichA && c != cbVergleichB &&
        c != cbSendeWiederholung) {
        m_fehlend[c] = text;
        c->setPlaceholderText(text + QStringLiteral(" (fehlt)"));
    } else {
        m_fehlend.remove(c);
        c->setPlaceholderText(QString());
    }
}

// All positions are for the unscaled frame.
TfrAuftrag::TfrAuftrag(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("frAuftrag"));
    resize(kBreite, kHoehe);
    // zeigeZustand divides the scaled body height by 236 to get its factor, so both values must
    // change together.
    const int h = 236; // body

    pnlAuftrag = new QFrame(this);
    pnlAuftrag->setObjectName(QStringLiteral("pnlAuftrag"));
    pnlAuftrag->setGeometry(0, 0, kBreite, h);
    pnlAuftrag->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlAuftrag->setLineWidth(2);

    // Child of the body; hidden until setAlarmLinieSichtbar shows it.
    pnlRoteAlarmLinie = new QFrame(pnlAuftrag);
    pnlRoteAlarmLinie->setObjectName(QStringLiteral("pnlRoteAlarmLinie"));
    pnlRoteAlarmLinie->setGeometry(4, 4, 6, h - 8);
    setzeHintergrund(pnlRoteAlarmLinie, kRot);
    pnlRoteAlarmLinie->hide();

    // Hidden; its text is the frame's colour number, read back by farbNr.
    lblPanFarbNr = new QLabel(this);
    lblPanFarbNr->setObjectName(QStringLiteral("lblPanFarbNr"));
    lblPanFarbNr->hide();

    // Title row.
    lblAuftragNr =
        neuesLabel(pnlAuftrag, QStringLiteral("lblAuftragNr"),
                   QStringLiteral("Auftrag Nr. 1 (deaktiviert)"), QRect(20, 8, 360, 32), 13, true);
    // Red frame around the activation switch.
    pnlRahmenvonChBoxAuftrag = new QFrame(pnlAuftrag);
    pnlRahmenvonChBoxAuftrag->setObjectName(QStringLiteral("pnlRahmenvonChBoxAuftrag"));
    pnlRahmenvonChBoxAuftrag->setGeometry(390, 6, 230, 36);
    setzeHintergrund(pnlRahmenvonChBoxAuftrag, kRot);
    auto* lblDeAkt =
        neuesLabel(pnlRahmenvonChBoxAuftrag, QStringLiteral("lblDeAktivieren"),
                   QStringLiteral(" De-/Aktivieren       "), QRect(4, 2, 180, 32), 11, true);
    lblDeAkt->setStyleSheet(QStringLiteral("color: white;"));
    // A click panel standing in for a checkbox: it only emits aktivierenGeklickt, and its ☑ is
    // drawn by zeigeZustand from the order's state, not from the click.
    pnlChBoxAuftrag = new TKlickPanel(pnlRahmenvonChBoxAuftrag);
    pnlChBoxAuftrag->setObjectName(QStringLiteral("pnlChBoxAuftrag"));
    pnlChBoxAuftrag->setGeometry(190, 4, 30, 28);
    pnlChBoxAuftrag->setFarbe(Qt::white);
    pnlChBoxAuftrag->setCursor(Qt::PointingHandCursor);
    lblChBoxAuftrag = neuesLabel(pnlChBoxAuftrag, QStringLiteral("lblChBoxAuftrag"), QString(),
                                 QRect(1, 0, 28, 28), 15, true);
    lblChBoxAuftrag->setAlignment(Qt::AlignCenter);

    edtAuftragsname =
        neuesEdit(pnlAuftrag, "edtAuftragsname", kAuftragsnameLeer, QRect(640, 6, 460, 36));
    edtAuftragsname->setAlignment(Qt::AlignCenter);
    setzeSchrift(edtAuftragsname, 13, true);
    pnlAuftragLöschen = neuerKnopf(
        pnlAuftrag, QStringLiteral("pnlAuftragLöschen"), QStringLiteral("lblAuftragLöschen"),
        QStringLiteral("Auftrag löschen"), QRect(1540, 6, 180, 36), kKnopf, 11);

    // Time and date.
    auto* lblZeit = neuesLabel(pnlAuftrag, QStringLiteral("lblZeitpunkt"),
                               QStringLiteral("Zeitpunkt"), QRect(20, 52, 200, 24), 11, true);
    Q_UNUSED(lblZeit);
    cbBedingungUhrZeit = neuerHaken(pnlAuftrag, "cbBedingungUhrZeit", QStringLiteral("Uhrzeit"),
                                    QRect(20, 82, 100, 30));
    dtPUhrzeit = new QTimeEdit(pnlAuftrag);
    dtPUhrzeit->setObjectName(QStringLiteral("dtPUhrzeit"));
    dtPUhrzeit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtPUhrzeit->setGeometry(125, 82, 130, 32);
    cbBedingungDatum = neuerHaken(pnlAuftrag, "cbBedingungDatum", QStringLiteral("Datum"),
                                  QRect(20, 122, 100, 30));
    dtPDatum = new QDateEdit(pnlAuftrag);
    dtPDatum->setObjectName(QStringLiteral("dtPDatum"));
    // Short weekday and numeric date: fits beside its arrow at 1280 pixels too.
    dtPDatum->setDisplayFormat(QStringLiteral("ddd, dd.MM.yyyy"));
    dtPDatum->setCalendarPopup(true);
    // Weekday and month in German, whatever the system says.
    dtPDatum->setLocale(QLocale(QLocale::German, QLocale::Germany));
    dtPDatum->setGeometry(125, 122, 280, 32);
    pnlAuftragJetzt =
        neuerKnopf(pnlAuftrag, QStringLiteral("pnlAuftragJetzt"), QStringLiteral("lblAuftragJetzt"),
                   QStringLiteral("Jetzt"), QRect(125, 164, 100, 32), kKnopf, 11);

    // Quantities.
    neuesLabel(pnlAuftrag, QStringLiteral("lblMessgrössen"),
               QStringLiteral("Bedingung: Messgröße  Vergleich  Wert"), QRect(440, 52, 520, 24), 11,
               true);
    // k = 0 builds row A at y 82, k = 1 row B at y 122; the conditional assignments store each
    // widget into the matching A or B member.
    int y = 82;
    for (int k = 0; k < 2; ++k, y += 40) {
        const bool a = k == 0;
        QComboBox* bez = neueListe(pnlAuftrag, a ? "cbBezA" : "cbBezB", QRect(440, y, 300, 32));
        QComboBox* vg =
            neueListe(pnlAuftrag, a ? "cbVergleichA" : "cbVergleichB", QRect(748, y, 56, 32));
        // Comparison lists start with nothing chosen, so a new order has no comparison.
        vg->addItems(kVergleiche);
        vg->setCurrentIndex(-1);
        QLineEdit* wert =
            neuesEdit(pnlAuftrag, a ? "edtWertA" : "edtWertB", QString(), QRect(812, y, 100, 32));
        QLabel* akt = neuesLabel(pnlAuftrag,
                                 a ? QStringLiteral("lblAktWertA") : QStringLiteral("lblAktWertB"),
                                 QString(), QRect(920, y, 150, 32), 11);
        akt->setToolTip(QStringLiteral("Aktueller Wert der gewählten Messgröße"));
        QLabel* einh = neuesLabel(pnlAuftrag,
                                  a ? QStringLiteral("lblEinheitMessgrA")
                                    : QStringLiteral("lblEinheitMessgrB"),
                                  QString(), QRect(1070, y, 10, 32));
        (a ? cbBezA : cbBezB) = bez;
        (a ? cbVergleichA : cbVergleichB) = vg;
        (a ? edtWertA : edtWertB) = wert;
        (a ? lblAktWertA : lblAktWertB) = akt;
        (a ? lblEinheitMessgrA : lblEinheitMessgrB) = einh;
    }

    // Alarm.
    pnlChBoxAlarm = new QFrame(pnlAuftrag);
    // Red box behind the alarm tick.
    pnlChBoxAlarm->setObjectName(QStringLiteral("pnlChBoxAlarm"));
    pnlChBoxAlarm->setGeometry(440, 168, 100, 32);
    setzeHintergrund(pnlChBoxAlarm, kRot);
    chBoxAlarm =
        neuerHaken(pnlChBoxAlarm, "chBoxAlarm", QStringLiteral("Alarm"), QRect(6, 1, 92, 30));
    chBoxAlarm->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    chBoxAlarmSound =
        neuerHaken(pnlAuftrag, "chBoxAlarmSound", QStringLiteral("Sound"), QRect(552, 168, 90, 32));
    chBoxAlarmEmail =
        neuerHaken(pnlAuftrag, "chBoxAlarmEmail", QStringLiteral("SMS"), QRect(644, 168, 70, 32));
    edtSMSText = neuesEdit(pnlAuftrag, "edtSMSText", kSMSTextLeer, QRect(720, 168, 360, 32));

    // Setpoints and repetition.
    neuesLabel(pnlAuftrag, QStringLiteral("lblStellgrössen"),
               QStringLiteral("Senden: Stellgröße  Sollwert"), QRect(1100, 52, 300, 24), 11, true);
    // Same two-row pattern for the setpoints, at the same heights as the conditions.
    y = 82;
    for (int k = 0; k < 2; ++k, y += 40) {
        const bool a = k == 0;
        QComboBox* bez =
            neueListe(pnlAuftrag, a ? "cbBezSendenA" : "cbBezSendenB", QRect(1100, y, 300, 32));
        QLineEdit* soll = neuesEdit(pnlAuftrag, a ? "edtSollwertSendenA" : "edtSollwertSendenB",
                                    QString(), QRect(1408, y, 90, 32));
        (a ? cbBezSendenA : cbBezSendenB) = bez;
        (a ? edtSollwertSendenA : edtSollwertSendenB) = soll;
    }
    // Wide enough for "keine Wiederholung" on a 1280-wide screen too.
    cbSendeWiederholung = neueListe(pnlAuftrag, "cbSendeWiederholung", QRect(1100, 168, 224, 32));
    // Index 0 counts as no repetition: cbSendeWiederholungSelect and
    // edtSendeWiederholungAnzahlExit both treat it so.
    cbSendeWiederholung->addItems(kSendeWiederholungen);
    edtSendeWiederholungAnzahl = neuesEdit(pnlAuftrag, "edtSendeWiederholungAnzahl",
                                           QStringLiteral("0"), QRect(1332, 168, 60, 32));
    // Digits only, up to six, empty allowed.
    edtSendeWiederholungAnzahl->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,6}")), edtSendeWiederholungAnzahl));
    edtSendeWiederholungAnzahl->setToolTip(QStringLiteral("Anzahl der Wiederholungen"));
    neuesLabel(pnlAuftrag, QStringLiteral("lblWiederholungMal"), QStringLiteral("mal"),
               QRect(1398, 168, 40, 32), 11);

    // Status box.
    pnlRahmenSendeStatus = new QFrame(pnlAuftrag);
    // Heights 130 and 126 are the small state; zeigeZustand makes them taller when the repetition
    // line is shown.
    pnlRahmenSendeStatus->setObjectName(QStringLiteral("pnlRahmenSendeStatus"));
    pnlRahmenSendeStatus->setGeometry(1540, 52, 180, 130);
    pnlRahmenSendeStatus->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlSendeStatus = new QFrame(pnlRahmenSendeStatus);
    pnlSendeStatus->setObjectName(QStringLiteral("pnlSendeStatus"));
    pnlSendeStatus->setGeometry(2, 2, 176, 126);
    edtSendeStatus = neuesEdit(pnlSendeStatus, "edtSendeStatus", QStringLiteral("Status"),
                               QRect(4, 2, 168, 28), true);
    edtSendeStatus->setFrame(false);
    edtSendeStatus->setAlignment(Qt::AlignCenter);
    setzeSchrift(edtSendeStatus, 11, true);
    edtStatusDatum = neuesEdit(pnlSendeStatus, "edtStatusDatum", QStringLiteral("Datum"),
                               QRect(4, 32, 168, 28), true);
    edtStatusUhrzeit = neuesEdit(pnlSendeStatus, "edtStatusUhrzeit", QStringLiteral("Uhrzeit"),
                                 QRect(4, 62, 168, 28), true);
    edtSendeStatusAnzeige = neuesEdit(pnlSendeStatus, "edtSendeStatusAnzeige",
                                      QStringLiteral("deaktiviert"), QRect(4, 92, 168, 28), true);
    for (QLineEdit* e : {edtStatusDatum, edtStatusUhrzeit, edtSendeStatusAnzeige})
        e->setAlignment(Qt::AlignCenter);
    lblSendeWiederholung = neuesLabel(pnlSendeStatus, QStringLiteral("lblSendeWiederholung"),
                                      QStringLiteral("(1 mal)"), QRect(4, 122, 168, 24), 11, true);
    lblSendeWiederholung->setAlignment(Qt::AlignCenter);
    // Shown only when zeigeZustand says the repetition is visible.
    lblSendeWiederholung->hide();
    lblSendeBericht = neuesLabel(pnlAuftrag, QStringLiteral("lblSendeBericht"), QString(),
                                 QRect(1100, 204, 620, 28), 10, true);
    lblSendeBericht->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden holder for the repetition count text set by zeigeZustand.
    lblAnzSendeWiederholungen = new QLabel(QStringLiteral("0"), this);
    lblAnzSendeWiederholungen->setObjectName(QStringLiteral("lblAnzSendeWiederholungen"));
    lblAnzSendeWiederholungen->hide();

    // "+" below the body; the next frame covers it.
    pnlRahmenPlusAuftrag = new QFrame(this);
    // Drawn at y 270, below the 236 body; the next frame, placed one step lower and raised, covers
    // it.
    pnlRahmenPlusAuftrag->setObjectName(QStringLiteral("pnlRahmenPlusAuftrag"));
    pnlRahmenPlusAuftrag->setGeometry(20, 270, 48, 46);
    pnlPlusAuftrag = neuerKnopf(pnlRahmenPlusAuftrag, QStringLiteral("pnlPlusAuftrag"),
                                QStringLiteral("lblPlusAuftrag"), QStringLiteral("+"),
                                QRect(2, 2, 44, 42), kKnopf, 18);
    pnlPlusAuftrag->setToolTip(QStringLiteral("Einen neuen Auftrag anfügen"));

    // Reports.
    connect(pnlChBoxAuftrag, &TKlickPanel::clicked, this, &TfrAuftrag::aktivierenGeklickt);
    // The buttons only report; TAuftragsListe decides what happens.
    connect(pnlAuftragLöschen, &TKlickPanel::clicked, this, &TfrAuftrag::loeschenGeklickt);
    connect(pnlPlusAuftrag, &TKlickPanel::clicked, this, &TfrAuftrag::plusGeklickt);
    connect(pnlAuftragJetzt, &TKlickPanel::clicked, this, &TfrAuftrag::pnlAuftragJetztClick);
    // Reports only the user's edits; while filling, m_fülle holds it back.
    const auto melde = [this] {
        if (!m_fülle)
            emit geaendert();
    };
    for (QLineEdit* e : {edtAuftragsname, edtWertA, edtWertB, edtSollwertSendenA,
                         edtSollwertSendenB, edtSendeWiederholungAnzahl, edtSMSText})
        connect(e, &QLineEdit::textChanged, this, melde);
    for (QComboBox* c : {cbBezA, cbBezB, cbBezSendenA, cbBezSendenB}) {
        // Choosing a real entry drops any missing name. A user change also clears the value field
        // and sets the hints. This lambda is connected before melde, so the cleared value is
        // already in the data that geaendert reports.
        connect(c, &QComboBox::currentIndexChanged, this, [this, c](int index) {
            if (index >= 0) {
                m_fehlend.remove(c);
                c->setPlaceholderText(QString());
            }
            if (!m_fülle)
                hintFestlegungen(c);
        });
        connect(c, &QComboBox::currentIndexChanged, this, melde);
    }
    for (QComboBox* c : {cbVergleichA, cbVergleichB})
        connect(c, &QComboBox::currentIndexChanged, this, melde);
    // activated fires only on a user choice, not on setCurrentIndex from DataToFrame.
    connect(cbSendeWiederholung, &QComboBox::activated, this,
            &TfrAuftrag::cbSendeWiederholungSelect);
    connect(cbSendeWiederholung, &QComboBox::currentIndexChanged, this, melde);
    for (QCheckBox* c : {cbBedingungUhrZeit, cbBedingungDatum, chBoxAlarm})
        connect(c, &QCheckBox::toggled, this, melde);
    // Sound or SMS switched on also switches Alarm on.
    for (QCheckBox* c : {chBoxAlarmSound, chBoxAlarmEmail}) {
        connect(c, &QCheckBox::toggled, this, &TfrAuftrag::chBoxAlarmSchalten);
        connect(c, &QCheckBox::toggled, this, melde);
    }
    // Changing a picker switches its condition on.
    connect(dtPUhrzeit, &QTimeEdit::timeChanged, this, [this, melde] {
        // Filling does not tick the condition; only a user change does.
        if (!m_fülle)
            cbBedingungUhrZeit->setChecked(true);
        melde();
    });
    connect(dtPDatum, &QDateEdit::dateChanged, this, [this, melde] {
        if (!m_fülle)
            cbBedingungDatum->setChecked(true);
        melde();
    });
    // A click into a picker selects the section under it, so digits replace it at once.
    for (QDateTimeEdit* p :
         {static_cast<QDateTimeEdit*>(dtPUhrzeit), static_cast<QDateTimeEdit*>(dtPDatum)}) {
        // Each picker starts with its first section current.
        p->setCurrentSectionIndex(0);
        p->installEventFilter(this);
    }
    // These fields get the filter to clear their preset text on click.
    for (QWidget* w :
         {static_cast<QWidget*>(edtAuftragsname), static_cast<QWidget*>(edtSMSText),
          static_cast<QWidget*>(edtWertA), static_cast<QWidget*>(edtWertB),
          static_cast<QWidget*>(edtSollwertSendenA), static_cast<QWidget*>(edtSollwertSendenB),
          static_cast<QWidget*>(edtSendeWiederholungAnzahl)})
        w->installEventFilter(this);
}

// Events are never consumed; every branch ends in the base filter.
bool TfrAuftrag::eventFilter(QObject* o, QEvent* e) {
    if ((o == dtPUhrzeit || o == dtPDatum) &&
        (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::FocusIn)) {
        auto* p = static_cast<QDateTimeEdit*>(o);
        // After Qt has placed the cursor: select the whole section it sits in.
        QTimer::singleShot(0, p, [p] { p->setSelectedSection(p->currentSection()); });
        return QFrame::eventFilter(o, e);
    }
    if (e->type() == QEvent::MouseButtonPress) {
        // Clears the field only when it still holds its preset text, so a typed value survives a
        // click.
        auto leeren = [](QLineEdit* edt, const QString& platzhalter) {
            if (edt->text() == platzhalter)
                edt->clear();
        };
        if (o == edtAuftragsname)
            leeren(edtAuftragsname, kAuftragsnameLeer);
        else if (o == edtSMSText)
            leeren(edtSMSText, kSMSTextLeer);
        else if (o == edtWertA || o == edtWertB)
            leeren(static_cast<QLineEdit*>(o), QStringLiteral("Wert"));
        else if (o == edtSollwertSendenA || o == edtSollwertSendenB)
            leeren(static_cast<QLineEdit*>(o), QStringLiteral("Sollwert"));
        else if (o == edtSendeWiederholungAnzahl) {
            // The count field is switched to right alignment when clicked.
            edtSendeWiederholungAnzahl->setAlignment(Qt::AlignRight);
            leeren(edtSendeWiederholungAnzahl, QStringLiteral("0"));
        }
    } else if (e->type() == QEvent::FocusOut) {
        // An emptied name gets the preset text back; the count field is checked when left.
        if (o == edtAuftragsname && edtAuftragsname->text().isEmpty())
            edtAuftragsname->setText(kAuftragsnameLeer);
        else if (o == edtSendeWiederholungAnzahl)
            edtSendeWiederholungAnzahlExit();
    }
    return QFrame::eventFilter(o, e);
}

// Choosing a repetition with a missing, non-numeric or non-positive count sets the count to 1: ""
// becomes "1", while "3" stays.
void TfrAuftrag::cbSendeWiederholungSelect(int index) {
    const auto n = TAuftragsPruefung::ganzzahl(edtSendeWiederholungAnzahl->text());
    if (index > 0 && (!n || *n <= 0))
        edtSendeWiederholungAnzahl->setText(QStringLiteral("1"));
}

// A missing or non-positive count turns the repetition off: "0" or "" sets index 0, while "5"
// keeps the choice.
void TfrAuftrag::edtSendeWiederholungAnzahlExit() {
    const auto n = TAuftragsPruefung::ganzzahl(edtSendeWiederholungAnzahl->text());
    if (!n || *n <= 0)
        cbSendeWiederholung->setCurrentIndex(0);
}

// Through timeChanged and dateChanged this also ticks both conditions, since m_fülle is not set.
void TfrAuftrag::pnlAuftragJetztClick() {
    const QDateTime jetzt = QDateTime::currentDateTime();
    dtPUhrzeit->setTime(jetzt.time());
    dtPDatum->setDate(jetzt.date());
}

// One-way: switching Sound or SMS off leaves Alarm as it is.
void TfrAuftrag::chBoxAlarmSchalten(bool an) {
    if (an)
        chBoxAlarm->setChecked(true);
}

// Clears the row's value field and puts the chosen row's hint on the row's widgets. Indices −1, 0
// and 1 give an empty hint; index 4 takes row 2. Read lists use m_lese, send lists m_schreib.
void TfrAuftrag::hintFestlegungen(QComboBox* cb) {
    const int index = cb->currentIndex();
    const bool lese = cb == cbBezA || cb == cbBezB;
    QList<QWidget*> ziele;
    QLineEdit* feld = nullptr;
    if (cb == cbBezA) {
        feld = edtWertA;
        ziele = {edtWertA, cbBezA, cbVergleichA};
    } else if (cb == cbBezB) {
        feld = edtWertB;
        ziele = {edtWertB, cbBezB, cbVergleichB};
    } else if (cb == cbBezSendenA) {
        feld = edtSollwertSendenA;
        ziele = {edtSollwertSendenA, cbBezSendenA};
    } else {
        feld = edtSollwertSendenB;
        ziele = {edtSollwertSendenB, cbBezSendenB};
    }
    feld->clear();
    const QList<TAuftragsZeile>& zeilen = lese ? m_lese : m_schreib;
    const QString hinweis =
        index > 1 && index - 2 < zeilen.size() ? zeilen[index - 2].hinweis : QString();
    for (QWidget* w : ziele)
        w->setToolTip(hinweis);
}

// Lists go through listenText, so missing names are kept. Time and date are read even when their
// condition is unticked.
TAuftragData TfrAuftrag::FrameToData() const {
    TAuftragData d;
    d.Auftragsname = edtAuftragsname->text();
    d.BedingungUhrZeit = cbBedingungUhrZeit->isChecked();
    d.BedingungDatum = cbBedingungDatum->isChecked();
    d.Uhrzeit = dtPUhrzeit->time();
    d.Datum = dtPDatum->date();
    d.BezA = listenText(cbBezA);
    d.BezB = listenText(cbBezB);
    d.VergleichA = listenText(cbVergleichA);
    d.VergleichB = listenText(cbVergleichB);
    d.WertA = edtWertA->text();
    d.WertB = edtWertB->text();
    d.BezSendenA = listenText(cbBezSendenA);
    d.BezSendenB = listenText(cbBezSendenB);
    d.SollwertSendenA = edtSollwertSendenA->text();
    d.SollwertSendenB = edtSollwertSendenB->text();
    d.SendeWiederholung = listenText(cbSendeWiederholung);
    d.SendeWiederholungAnzahl = edtSendeWiederholungAnzahl->text();
    d.SMStext = edtSMSText->text();
    return d;
}

// The lists must be filled first, or names end up missing. Time and date are set under m_fülle, so
// the conditions keep the ticks from the data. An unknown comparison is not kept and reads back as
// "".
void TfrAuftrag::DataToFrame(const TAuftragData& d) {
    m_fülle = true;
    edtAuftragsname->setText(d.Auftragsname);
    cbBedingungUhrZeit->setChecked(d.BedingungUhrZeit);
    cbBedingungDatum->setChecked(d.BedingungDatum);
    dtPUhrzeit->setTime(d.Uhrzeit);
    dtPDatum->setDate(d.Datum);
    wähle(cbBezA, d.BezA);
    wähle(cbVergleichA, d.VergleichA);
    edtWertA->setText(d.WertA);
    wähle(cbBezB, d.BezB);
    wähle(cbVergleichB, d.VergleichB);
    edtWertB->setText(d.WertB);
    wähle(cbBezSendenA, d.BezSendenA);
    wähle(cbBezSendenB, d.BezSendenB);
    edtSollwertSendenA->setText(d.SollwertSendenA);
    edtSollwertSendenB->setText(d.SollwertSendenB);
    wähle(cbSendeWiederholung, d.SendeWiederholung);
    edtSendeWiederholungAnzahl->setText(d.SendeWiederholungAnzahl);
    edtSMSText->setText(d.SMStext);
    m_fülle = false;
}

// Only the four name lists; all other fields stay as they are.
void TfrAuftrag::wähleNachNamen(const TAuftragData& d) {
    m_fülle = true;
    wähle(cbBezA, d.BezA);
    wähle(cbBezB, d.BezB);
    wähle(cbBezSendenA, d.BezSendenA);
    wähle(cbBezSendenB, d.BezSendenB);
    m_fülle = false;
}

// The old choice is taken before the lists are cleared. Each list is rebuilt as "please choose", a
// blank line, then the rows, with nothing selected. Only with auswahlBehalten are names chosen
// again and hints renewed; otherwise the caller is expected to follow with DataToFrame.
void TfrAuftrag::fülleListen(const QList<TAuftragsZeile>& lese,
                             const QList<TAuftragsZeile>& schreib, bool auswahlBehalten) {
    const TAuftragData vorher = FrameToData();
    m_lese = lese;
    m_schreib = schreib;
    m_fülle = true;
    const auto fülle = [](QComboBox* c, const QList<TAuftragsZeile>& zeilen) {
        c->clear();
        c->addItem(kBitteAuswählen);
        c->addItem(QString());
        for (const TAuftragsZeile& z : zeilen)
            c->addItem(z.bez);
        c->setCurrentIndex(-1);
    };
    fülle(cbBezA, lese);
    fülle(cbBezB, lese);
    fülle(cbBezSendenA, schreib);
    fülle(cbBezSendenB, schreib);
    m_fülle = false;
    if (auswahlBehalten) {
        wähleNachNamen(vorher);
        setzeHinweise(lese, schreib);
    }
}

// Sets hints on the value fields only, and only for lists with a real row selected; the others
// keep their old hint.
void TfrAuftrag::setzeHinweise(const QList<TAuftragsZeile>& lese,
                               const QList<TAuftragsZeile>& schreib) {
    m_lese = lese;
    m_schreib = schreib;
    const auto hinweis = [](QComboBox* c, const QList<TAuftragsZeile>& z, QLineEdit* feld) {
        const int i = c->currentIndex();
        if (i > 1 && i - 2 < z.size())
            feld->setToolTip(z[i - 2].hinweis);
    };
    hinweis(cbBezA, lese, edtWertA);
    hinweis(cbBezB, lese, edtWertB);
    hinweis(cbBezSendenA, schreib, edtSollwertSendenA);
    hinweis(cbBezSendenB, schreib, edtSollwertSendenB);
}

// Only the two condition rows show live values. An empty value clears the label, otherwise value
// and unit: "21.5" with "°C" gives "21.5 °C".
void TfrAuftrag::zeigeAktWerte(const QList<TAuftragsZeile>& lese) {
    const auto zeige = [&](QComboBox* c, QLabel* l) {
        const int i = c->currentIndex();
        if (i > 1 && i - 2 < lese.size()) {
            const TAuftragsZeile& z = lese[i - 2];
            l->setText(z.wert.isEmpty() ? QString() : z.wert + QLatin1Char(' ') + z.einh);
        } else {
            l->clear();
        }
    };
    zeige(cbBezA, lblAktWertA);
    zeige(cbBezB, lblAktWertB);
}

void TfrAuftrag::zeigeZustand(const TAuftrag& a, const QString& titel, const QColor& statusFarbe) {
    lblAuftragNr->setText(titel);
    lblChBoxAuftrag->setText(a.haken ? QStringLiteral("☑") : QString());
    edtStatusDatum->setText(a.statusDatum);
    edtStatusUhrzeit->setText(a.statusUhrzeit);
    edtSendeStatusAnzeige->setText(a.statusAnzeige);
    for (QLineEdit* e : {edtSendeStatus, edtSendeStatusAnzeige}) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, statusFarbe);
        e->setPalette(pal);
    }
    // sy is the frame's vertical scale. A body scaled to 177 gives 0.75: box 98 or 117, inner 95
    // or 113, and the repetition line at 95 − 19 = 76 or 113 − 19 = 94.
    const double sy = double(pnlAuftrag->height()) / 236.0;
    const int rahmen = int(std::lround((a.wiederholungSichtbar ? 156 : 130) * sy));
    const int innen = int(std::lround((a.wiederholungSichtbar ? 150 : 126) * sy));
    pnlRahmenSendeStatus->resize(pnlRahmenSendeStatus->width(), rahmen);
    pnlSendeStatus->resize(pnlSendeStatus->width(), innen);
    lblSendeWiederholung->setText(a.wiederholungsText);
    lblSendeWiederholung->move(lblSendeWiederholung->x(), innen - int(std::lround(25 * sy)));
    lblSendeWiederholung->setVisible(a.wiederholungSichtbar);
    // An empty text keeps the previous count.
    if (!a.lblAnzSendeWiederholungen.isEmpty())
        lblAnzSendeWiederholungen->setText(a.lblAnzSendeWiederholungen);
    // One line on the frame, the whole text in the hint.
    const QString bericht = a.sendeBericht;
    lblSendeBericht->setToolTip(bericht);
    pnlRahmenSendeStatus->setToolTip(bericht);
    // Cut to the label's width with an ellipsis; the tooltips carry the whole text.
    lblSendeBericht->setText(lblSendeBericht->fontMetrics().elidedText(bericht, Qt::ElideRight,
                                                                       lblSendeBericht->width()));
    lblSendeBericht->setStyleSheet(
        a.farbe == TAuftrag::TFarbe::Fehler ? QStringLiteral("color: rgb(170, 0, 0);") : QString());
    // Locked while the order is checking or repeating; activation, delete and "+" stay usable,
    // since setGesperrt leaves them out.
    setGesperrt(a.stand == TAuftrag::TStand::Pruefung || a.stand == TAuftrag::TStand::Wiederholung);
}

// Applies to the edit controls only; the activation switch, delete and "+" buttons stay enabled.
// The body's tooltip gives the reason while locked and is cleared otherwise.
void TfrAuftrag::setGesperrt(bool gesperrt) {
    for (QWidget* w : std::initializer_list<QWidget*>{edtAuftragsname,
                                                      cbBedingungUhrZeit,
                                                      dtPUhrzeit,
                                                      cbBedingungDatum,
                                                      dtPDatum,
                                                      pnlAuftragJetzt,
                                                      cbBezA,
                                                      cbVergleichA,
                                                      edtWertA,
                                                      cbBezB,
                                                      cbVergleichB,
                                                      edtWertB,
                                                      cbBezSendenA,
                                                      edtSollwertSendenA,
                                                      cbBezSendenB,
                                                      edtSollwertSendenB,
                                                      cbSendeWiederholung,
                                                      edtSendeWiederholungAnzahl,
                                                      chBoxAlarm,
                                                      chBoxAlarmSound,
                                                      chBoxAlarmEmail,
                                                      edtSMSText})
        w->setEnabled(!gesperrt);
    const QString hinweis =
        gesperrt ? QStringLiteral("Der Auftrag ist aktiv und sendet die Werte, mit denen er "
                                  "aktiviert wurde. Zum Ändern erst deaktivieren.")
                 : QString();
    pnlAuftrag->setToolTip(hinweis);
}

// The number is kept as label text, since farbNr reads it from there.
void TfrAuftrag::setFarbe(int panFarbNr, const QColor& farbe) {
    lblPanFarbNr->setText(QString::number(panFarbNr));
    setzeHintergrund(pnlAuftrag, farbe);
}

// Text that is not a number gives 0.
int TfrAuftrag::farbNr() const {
    return lblPanFarbNr->text().toInt();
}

// Raised because body children created after the line would otherwise cover it.
void TfrAuftrag::setAlarmLinieSichtbar(bool sichtbar) {
    pnlRoteAlarmLinie->setVisible(sichtbar);
    if (sichtbar)
        pnlRoteAlarmLinie->raise();
}

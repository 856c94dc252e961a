/*
 * Builds the change-counter strip: three rows of widgets, each row paired with one
 * TÄnderungsZähler at the same index. Operator choices flow from the combo boxes into the counter
 * through wahlÜbernehmen. Poll results arrive through zeileGelesen, and the owner calls
 * aktualisiereZeitDiffs each second. Starting a counter emits sekundenUhrBenoetigt. knopfZeigen
 * and listenFreigeben keep the button and the lists in step with the counter's state. An event
 * filter limits typing to digits, shrinks the "Vorheriger Wert" font on narrow fields and clears
 * the comparison field when the operator enters it.
 */
#include "measure/ui/TAenderungsZaehlerLeiste.h"

#include "common/core/TMeldungen.h"
#include "common/ui/VelmorWidgets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Velmor;

namespace {
// Button colours for the three states drawn by knopfZeigen: ready to start, counting, and time
// limit reached.
const QColor farbeStarten(200, 255, 200);
const QColor farbeStoppen(255, 200, 200);
const QColor farbeGrenze(255, 160, 120);

QLineEdit* neuesFeld(QWidget* parent, const QString& name, const QRect& r, bool nurLesen) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(r);
    e->setReadOnly(nurLesen);
    return e;
}

QComboBox* neueListe(QWidget* parent, const QString& name, const QRect& r, bool editierbar) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(r);
    c->setEditable(editierbar);
    return c;
}
} // namespace

// All three counters share the same clock; the rows are addressed 1-based by n throughout, with
// index n - 1 in m_zeilen and m_zähler.
TAenderungsZaehlerLeiste::TAenderungsZaehlerLeiste(QWidget* parent, TMeldungen& meldungen,
                                                   TÄnderungsZähler::TUhr uhr)
    : QFrame(parent), m_meldungen(meldungen), m_zähler{TÄnderungsZähler(uhr), TÄnderungsZähler(uhr),
                                                       TÄnderungsZähler(uhr)} {
    setObjectName(QStringLiteral("pnlÄnderungen"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    resize(1160, 106);

    neuesLabel(this, QStringLiteral("lblÄnderungen"),
               QStringLiteral("Messwert-/ Zustandsänderungen"), QRect(4, 2, 250, 16), 8, true);
    // Column headings; the first column (number and time) sits under the title.
    struct TSpalte {
        const char* name;
        const char* text;
        int x, w;
    };
    // Columns with x below 100 sit under the title at y 18 with height 14. The others start at y 2
    // with height 30, so two-line texts split by "\r\n" fit.
    const TSpalte spalten[] = {
        {"lblZeit", "verg. Zeit", 24, 80},
        {"lblBezeichnung", "Bezeichnung der Messreihe", 108, 260},
        {"lblAktWert", "Akt. Wert", 372, 80},
        {"lblEinheit", "Einheit", 456, 56},
        {"lblZahl", "Zahl der\r\nÄnderungen", 516, 120},
        {"lblNeuerWert", "Der neue\r\nWert", 640, 64},
        {"lblVergleich", "ist im\r\nVergleich", 708, 64},
        {"lblAls", "als", 776, 150},
        {"lblZählen", "Zählen", 930, 130},
        {"lblReset", "Reset", 1064, 86},
    };
    for (const TSpalte& s : spalten) {
        QLabel* l = neuesLabel(this, QString::fromUtf8(s.name), QString::fromUtf8(s.text),
                               QRect(s.x, s.x < 100 ? 18 : 2, s.w, s.x < 100 ? 14 : 30), 8);
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }

    for (int i = 0; i < 3; ++i) {
        const int n = i + 1;
        const QString nr = QString::number(n);
        // Rows sit at y 34, 58 and 82.
        const int y = 34 + i * 24;
        TZeile& z = m_zeilen[i];
        neuesLabel(this, QStringLiteral("lblNr") + nr, nr + QLatin1Char('.'), QRect(4, y, 18, 22),
                   9, true);
        z.edtZeit = neuesFeld(this, QStringLiteral("edtZeit") + nr, QRect(24, y, 80, 22), true);
        z.edtZeit->setText(QStringLiteral("Startzeit"));
        z.ComBoxÄnderungBez = neueListe(this, QStringLiteral("ComBoxÄnderungBez") + nr,
                                        QRect(108, y, 260, 22), false);
        // Index 0 is the prompt; wahlÜbernehmen turns it into an empty series name, so starten
        // refuses.
        z.ComBoxÄnderungBez->addItem(TÄnderungsZähler::auswählen());
        z.edtAktWert =
            neuesFeld(this, QStringLiteral("edtAktWert") + nr, QRect(372, y, 80, 22), false);
        // The filter passes only digit keys into the value field.
        z.edtAktWert->installEventFilter(this);
        z.lblÄnderungEinheit = neuesLabel(this, QStringLiteral("lblÄnderungEinheit") + nr,
                                          QString(), QRect(456, y, 56, 22), 9);
        z.edtZahlÄnderungen =
            neuesFeld(this, QStringLiteral("edtZahlÄnderungen") + nr, QRect(516, y, 120, 22), true);
        z.edtZahlÄnderungen->setAlignment(Qt::AlignRight);
        z.edtZahlÄnderungen->setText(QStringLiteral("Anzahl Ereignisse"));
        z.ComBoxVergleich =
            neueListe(this, QStringLiteral("ComBoxVergleich") + nr, QRect(708, y, 64, 22), false);
        // Index 2 is "=", and index 3 is the empty entry that matches no relation, so nothing
        // counts while it is chosen.
        z.ComBoxVergleich->addItems(
            {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("="), QString()});
        z.comBoxVorher =
            neueListe(this, QStringLiteral("comBoxVorher") + nr, QRect(776, y, 150, 22), true);
        // Index 0 compares with the previous value; index 1 is empty, for typing a fixed number.
        z.comBoxVorher->addItems({TÄnderungsZähler::vorherigerWert(), QString()});
        // On a narrow screen the field is shorter than "Vorheriger Wert": show its beginning.
        QComboBox* vorher = z.comBoxVorher;
        connect(vorher, &QComboBox::currentIndexChanged, vorher,
                [vorher] { vorher->lineEdit()->home(false); });
        vorher->lineEdit()->home(false);
        // Typed numbers are not added as items, so indices 0 and 1 keep their meaning.
        z.comBoxVorher->setInsertPolicy(QComboBox::NoInsert);
        // The line edit receives resize and key events; the combo box itself receives focus-in and
        // key events.
        z.comBoxVorher->lineEdit()->installEventFilter(this);
        z.comBoxVorher->installEventFilter(this);
        z.pnlbtnStarten = neuerKnopf(
            this, QStringLiteral("pnlbtnStarten") + nr, QStringLiteral("lblbtnStarten") + nr,
            QStringLiteral("Starten"), QRect(930, y, 130, 22), farbeStarten, 9);
        // "max. Zählzeit erreicht" must show whole at every screen size: a label that fits
        // its font to the button.
        {
            // The plain label made by neuerKnopf is replaced by one that keeps its name, geometry
            // and font; deleting the old one removes it from the button.
            QLabel* alt = z.pnlbtnStarten->findChild<QLabel*>(QStringLiteral("lblbtnStarten") + nr);
            auto* l = new TPassendesLabel(alt->text(), z.pnlbtnStarten);
            l->setObjectName(alt->objectName());
            l->setGeometry(alt->geometry());
            l->setFont(alt->font());
            l->setAlignment(Qt::AlignCenter);
            delete alt;
            z.lblStarten = l;
        }
        z.pnlReset = neuerKnopf(this, QStringLiteral("pnlReset") + nr,
                                QStringLiteral("lblReset") + nr, QStringLiteral("Reset ") + nr,
                                QRect(1064, y, 86, 22), QColor(235, 235, 235), 9);

        // Each lambda captures the 1-based row number n.
        connect(z.pnlbtnStarten, &TKlickPanel::clicked, this,
                [this, n] { pnlbtnZählenStarten(n); });
        connect(z.pnlReset, &TKlickPanel::clicked, this, [this, n] { pnlResetClick(n); });
        connect(z.ComBoxÄnderungBez, &QComboBox::activated, this,
                [this, n](int) { ComBoxÄnderungBezSelect(n); });
        connect(z.ComBoxVergleich, &QComboBox::activated, this,
                [this, n](int) { ComBoxVergleichSelect(n); });
        connect(z.comBoxVorher, &QComboBox::activated, this,
                [this, n](int) { comBoxVorherSelect(n); });
        // Typing a number updates the counter's comparison text at once, not only on selection.
        connect(z.comBoxVorher, &QComboBox::editTextChanged, this,
                [this, n](const QString&) { wahlÜbernehmen(n); });
        // Loads the initial list choices into the counter.
        wahlÜbernehmen(n);
    }
}

void TAenderungsZaehlerLeiste::wahlÜbernehmen(int n) {
    const TZeile& z = m_zeilen[n - 1];
    TÄnderungsZähler& c = m_zähler[n - 1];
    c.setReihe(z.ComBoxÄnderungBez->currentIndex() > 0 ? z.ComBoxÄnderungBez->currentText()
                                                       : QString());
    c.setVergleich(z.ComBoxVergleich->currentText());
    c.setVorher(z.comBoxVorher->currentText());
}

// The empty first entry shifts the units by one so that a combo index maps directly. With names
// ["T1", "P2"] and units ["°C", "bar"], m_einheiten is ["", "°C", "bar"], and choosing "P2" at
// index 2 shows "bar". Each row's counter is switched off and loses its series, the button returns
// to "Starten" and the lists are enabled.
void TAenderungsZaehlerLeiste::ListboxenFuellen(const QStringList& namen,
                                                const QStringList& einheiten) {
    m_einheiten = QStringList{QString()} + einheiten;
    for (int i = 0; i < 3; ++i) {
        TZeile& z = m_zeilen[i];
        z.ComBoxÄnderungBez->clear();
        z.ComBoxÄnderungBez->addItem(TÄnderungsZähler::auswählen());
        z.ComBoxÄnderungBez->addItems(namen);
        z.lblÄnderungEinheit->clear();
        m_zähler[i].listenGefüllt();
        z.edtZahlÄnderungen->setText(QStringLiteral("0"));
        z.edtZeit->setText(QStringLiteral("Startzeit"));
        knopfZeigen(i + 1);
        listenFreigeben(i + 1, true);
        wahlÜbernehmen(i + 1);
    }
}

// Every counter is offered the row, so several rows may watch the same series. The value field is
// not overwritten while it has focus, and texts are set only when they change.
void TAenderungsZaehlerLeiste::zeileGelesen(const QString& bez, const QString& neu,
                                            const QString& vorher) {
    for (int i = 0; i < 3; ++i) {
        TÄnderungsZähler& c = m_zähler[i];
        if (!c.zeileGelesen(bez, neu, vorher))
            continue;
        TZeile& z = m_zeilen[i];
        if (z.edtAktWert->text() != c.aktWert() && !z.edtAktWert->hasFocus())
            z.edtAktWert->setText(c.aktWert());
        const QString zahl = QString::number(c.ereignisse());
        if (z.edtZahlÄnderungen->text() != zahl)
            z.edtZahlÄnderungen->setText(zahl);
    }
}

// Only counting counters are updated. When the day limit is passed, the counter has just switched
// itself off, so knopfZeigen shows the limit state; the lists stay disabled until Reset.
void TAenderungsZaehlerLeiste::aktualisiereZeitDiffs() {
    for (int i = 0; i < 3; ++i) {
        TÄnderungsZähler& c = m_zähler[i];
        if (!c.zählt())
            continue;
        m_zeilen[i].edtZeit->setText(c.aktualisiereZeitDiff());
        if (c.grenzeErreicht())
            knopfZeigen(i + 1);
    }
}

// True as soon as any of the three counters is counting.
bool TAenderungsZaehlerLeiste::zähltEiner() const {
    for (const TÄnderungsZähler& c : m_zähler)
        if (c.zählt())
            return true;
    return false;
}

// Counting takes precedence over the limit flag; the longer limit text uses the 8 pt font.
void TAenderungsZaehlerLeiste::knopfZeigen(int n) {
    const TÄnderungsZähler& c = m_zähler[n - 1];
    TZeile& z = m_zeilen[n - 1];
    if (c.zählt()) {
        z.lblStarten->setText(QStringLiteral("Zählen stoppen"));
        z.pnlbtnStarten->setFarbe(farbeStoppen);
        setzeSchrift(z.lblStarten, 9);
    } else if (c.grenzeErreicht()) {
        z.lblStarten->setText(QStringLiteral("max. Zählzeit erreicht"));
        z.pnlbtnStarten->setFarbe(farbeGrenze);
        setzeSchrift(z.lblStarten, 8);
    } else {
        z.lblStarten->setText(QStringLiteral("Starten"));
        z.pnlbtnStarten->setFarbe(farbeStarten);
        setzeSchrift(z.lblStarten, 9);
    }
}

void TAenderungsZaehlerLeiste::listenFreigeben(int n, bool frei) {
    TZeile& z = m_zeilen[n - 1];
    z.ComBoxÄnderungBez->setEnabled(frei);
    z.ComBoxVergleich->setEnabled(frei);
    z.comBoxVorher->setEnabled(frei);
}

// Toggles the row. A running counter is stopped: the count stays shown, the time returns to
// "Startzeit" and the lists unlock. Otherwise the current choices are loaded and counting starts,
// or a message appears when no series is chosen. The first time shown is near "00:00:00".
void TAenderungsZaehlerLeiste::pnlbtnZählenStarten(int n) {
    TÄnderungsZähler& c = m_zähler[n - 1];
    TZeile& z = m_zeilen[n - 1];
    if (c.zählt()) {
        c.stoppen();
        knopfZeigen(n);
        z.edtZeit->setText(QStringLiteral("Startzeit"));
        listenFreigeben(n, true);
        return;
    }
    wahlÜbernehmen(n);
    if (!c.starten()) {
        m_meldungen.zeigeMeldung(TÄnderungsZähler::keineReiheMeldung());
        return;
    }
    z.edtZahlÄnderungen->setText(QStringLiteral("0"));
    z.edtZeit->setText(c.aktualisiereZeitDiff());
    knopfZeigen(n);
    listenFreigeben(n, false);
    emit sekundenUhrBenoetigt();
}

// Clears the count and the limit flag and stops counting; the series choice stays.
void TAenderungsZaehlerLeiste::pnlResetClick(int n) {
    m_zähler[n - 1].reset();
    TZeile& z = m_zeilen[n - 1];
    z.edtZahlÄnderungen->setText(QStringLiteral("0"));
    z.edtZeit->setText(QStringLiteral("Startzeit"));
    knopfZeigen(n);
    listenFreigeben(n, true);
}

// The combo index, with the prompt at 0, indexes m_einheiten directly; the old value belongs to
// the previous series and is cleared.
void TAenderungsZaehlerLeiste::ComBoxÄnderungBezSelect(int n) {
    TZeile& z = m_zeilen[n - 1];
    const int i = z.ComBoxÄnderungBez->currentIndex();
    z.lblÄnderungEinheit->setText(i >= 0 && i < m_einheiten.size() ? m_einheiten.at(i) : QString());
    z.edtAktWert->clear();
    wahlÜbernehmen(n);
}

void TAenderungsZaehlerLeiste::ComBoxVergleichSelect(int n) {
    TZeile& z = m_zeilen[n - 1];
    // "=" against the previous value means little: a number is to be typed.
    if (z.ComBoxVergleich->currentIndex() == 2)
        z.comBoxVorher->setCurrentIndex(1);
    wahlÜbernehmen(n);
}

void TAenderungsZaehlerLeiste::comBoxVorherSelect(int n) {
    TZeile& z = m_zeilen[n - 1];
    // Against the previous value only ">" or "<" make sense: one of them is to be chosen.
    if (z.comBoxVorher->currentIndex() == 0)
        z.ComBoxVergleich->setCurrentIndex(3);
    wahlÜbernehmen(n);
}

void TAenderungsZaehlerLeiste::comBoxVorherEnter(int n) {
    // "Starten" locks the lists; the focus then passes through this one on its way out and
    // must not take the comparison value with it.
    if (m_zähler[n - 1].zählt())
        return;
    // Clearing the text also loads the empty comparison into the counter.
    m_zeilen[n - 1].comBoxVorher->setEditText(QString());
    wahlÜbernehmen(n);
}

// Works down from the combo box's own font in 0.5-point steps until "Vorheriger Wert" fits the
// field width less 6, stopping at 6 points. Example: 9 points that are too wide try 8.5, then 8,
// and so on. Starting from the box font each time lets a wider field grow back.
void TAenderungsZaehlerLeiste::vorherSchriftAnpassen(QComboBox* box) {
    QLineEdit* feld = box->lineEdit();
    if (!feld || box->font().pointSizeF() <= 0)
        return;
    QFont f = feld->font();
    const int breite = feld->width() - 6;
    const QString text = TÄnderungsZähler::vorherigerWert();
    double punkte = box->font().pointSizeF();
    for (f.setPointSizeF(punkte); punkte > 6 && QFontMetrics(f).horizontalAdvance(text) > breite;
         f.setPointSizeF(punkte))
        punkte -= 0.5;
    // The font is set only when it differs from the current one.
    if (f != feld->font())
        feld->setFont(f);
}

// Apart from editing, confirming and focus keys, only a single typed digit passes. Comma, minus,
// letters and keys without text, such as arrows, are refused.
bool TAenderungsZaehlerLeiste::tasteErlaubt(int key, const QString& text) {
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    // Moving the focus away stays possible.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return true;
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

// Returning true swallows a refused key press; every other event goes on to the base class.
bool TAenderungsZaehlerLeiste::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize) {
        // On a narrow screen "Vorheriger Wert" is drawn smaller rather than cut.
        for (const TZeile& z : m_zeilen)
            if (o == z.comBoxVorher->lineEdit())
                vorherSchriftAnpassen(z.comBoxVorher);
    } else if (e->type() == QEvent::KeyPress) {
        for (const TZeile& z : m_zeilen) {
            if (o == z.edtAktWert || o == z.comBoxVorher->lineEdit() || o == z.comBoxVorher) {
                auto* k = static_cast<QKeyEvent*>(e);
                if (!tasteErlaubt(k->key(), k->text()))
                    return true;
            }
        }
    } else if (e->type() == QEvent::FocusIn) {
        // Back from its own drop-down list or from another window, the field keeps its text:
        // only the operator entering it clears it for a number.
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
        // Focus returning from the drop-down list or from another window keeps the field's text.
        if (grund == Qt::PopupFocusReason || grund == Qt::ActiveWindowFocusReason)
            return QFrame::eventFilter(o, e);
        // Only the combo box itself, not its line edit, triggers the clearing on entry.
        for (int i = 0; i < 3; ++i)
            if (o == m_zeilen[i].comBoxVorher)
                comBoxVorherEnter(i + 1);
    }
    return QFrame::eventFilter(o, e);
}

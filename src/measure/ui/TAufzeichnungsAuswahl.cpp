/*
 * Manages which measurement rows are recorded for the diagram: the checkbox and colour list of
 * each read row (dz) and each read/write row (dzS), a pool of free colour numbers, and the count
 * of active boxes shown in two header labels. Every checkbox change goes through chBoxClick, which
 * asks for confirmation while a recording runs, enforces the series maximum and takes or returns a
 * colour. The bulk toggles, the file restore and the deselect helper set a box and then call
 * chBoxClick themselves. zeilenAngelegt must run once the rows exist, to connect their widgets and
 * install the event filter that paints the colour lists as swatches and puts the same question in
 * front of opening them. Selections are saved to and restored from a text file, automatically from
 * the program folder when CheckBoxAuswahlAutomatischLaden is set.
 */
#include "measure/ui/TAufzeichnungsAuswahl.h"

#include "common/core/BegrenztLesen.h"

#include "common/core/TAppZustand.h"
#include "common/core/TMeldungen.h"
#include "common/core/TPollPause.h"
#include "common/ui/Dateiwahl.h"
#include "common/ui/Farbzahl.h"
#include "common/ui/VelmorWidgets.h"
#include "diagram/core/TDiagrammDatei.h"
#include "measure/core/TCheckboxAuswahlDatei.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "measure/ui/TMesszeilen.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

using namespace Velmor;

namespace {

// Fixed height of each swatch entry in an open colour list, whatever the style's default height
// would be.
constexpr int kEintragHoehe = 20;

// A colour swatch: the rectangle shrunk by 2 pixels, framed black (2 pixels when selected).
void zeichneFarbfeld(QPainter& p, const QRect& r, const QColor& farbe, bool ausgewaehlt) {
    const QRect feld = r.adjusted(2, 2, -2, -2);
    p.save();
    p.setPen(QPen(Qt::black, ausgewaehlt ? 2 : 1));
    p.setBrush(farbe);
    // The extra pixel taken off the right and bottom keeps the pen's outer edge inside the
    // shrunken rectangle.
    p.drawRect(feld.adjusted(0, 0, -1, -1));
    p.restore();
}

// The entries of a colour list: swatches only, no text.
class TFarbDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
        if (!i.isValid())
            return;
        // The background is filled first because the base delegate paint, which would draw the
        // selection highlight and text, is never called.
        p->fillRect(opt.rect, opt.palette.base());
        zeichneFarbfeld(*p, opt.rect, i.data(Qt::UserRole).value<QColor>(),
                        opt.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
        // Keeps the style's width and forces only the height, so the list is as wide as usual and
        // each row is kEintragHoehe pixels tall.
        return {QStyledItemDelegate::sizeHint(opt, i).width(), kEintragHoehe};
    }
};

// Dynamic property name that marks a combo box as a colour list; eventFilter handles only boxes
// that carry it set to true.
const char* const kFarbBoxMarke = "velmorFarbBox";

} // namespace

TAufzeichnungsAuswahl::TAufzeichnungsAuswahl(TMesszeilen& zeilen, TMesswerteBildschirm& bildschirm,
                                             TAppZustand& zustand, TMeldungen& meldungen,
                                             QObject* parent)
    : QObject(parent), m_zeilen(zeilen), m_bildschirm(bildschirm), m_zustand(zustand),
      m_meldungen(meldungen) {
    // The pool starts with kFarbEintraege colour numbers before any row exists; zeilenAngelegt
    // fills it again later.
    verfügbareFarbNrn.auffuellen(kFarbEintraege);
    erzeugeKopfzeile();
}

void TAufzeichnungsAuswahl::setTimer(QTimer* TimerPoll, QTimer* TimerAufzeichnung) {
    m_TimerPoll = TimerPoll;
    m_TimerAufzeichnung = TimerAufzeichnung;
}

void TAufzeichnungsAuswahl::setDateiWahl(TDateiWahl speichern, TDateiWahl laden) {
    m_speichernWahl = std::move(speichern);
    m_ladenWahl = std::move(laden);
}

// Headings and buttons above the two halves of the rows.
void TAufzeichnungsAuswahl::erzeugeKopfzeile() {
    // Every header widget is a child of the measurement screen and is placed in its coordinates,
    // not in the scroll area's.
    QWidget* s = &m_bildschirm;
    const int y = 44;
    // Column positions are the x of template widgets inside ScrollBox2, moved by the scroll box's
    // own x plus 2; a missing template counts as offset 0.
    const int links = m_bildschirm.ScrollBox2->x() + 2;
    const auto spalteX = [&](const char* vorlage) {
        QWidget* w = m_bildschirm.vorlage(QString::fromUtf8(vorlage));
        return links + (w ? w->x() : 0);
    };
    const int xLesen = spalteX("chBox_VorlagenLesen");
    const int xSchreib = spalteX("chBox_VorlagenSollwerte");
    // Each count label sits 150 pixels to the left of its "Alle" box and is right-aligned, so its
    // text ends 4 pixels before the box.
    lblAufzeichnenLesen =
        neuesLabel(s, QStringLiteral("lblAufzeichnenLesen"), QStringLiteral("Aufzeichnen (0)"),
                   QRect(xLesen - 150, y, 146, 24), 10);
    lblAufzeichnenLesen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chBoxAlleCheckenRead = new QCheckBox(QStringLiteral("Alle"), s);
    chBoxAlleCheckenRead->setObjectName(QStringLiteral("chBoxAlleCheckenRead"));
    chBoxAlleCheckenRead->setGeometry(xLesen, y, 70, 24);
    lblAufzeichnenSchreiben =
        neuesLabel(s, QStringLiteral("lblAufzeichnenSchreiben"), QStringLiteral("Aufzeichnen (0)"),
                   QRect(xSchreib - 150, y, 146, 24), 10);
    lblAufzeichnenSchreiben->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chBoxAlleCheckenWrite = new QCheckBox(QStringLiteral("Alle"), s);
    chBoxAlleCheckenWrite->setObjectName(QStringLiteral("chBoxAlleCheckenWrite"));
    chBoxAlleCheckenWrite->setGeometry(xSchreib, y, 70, 24);

    const QColor knopf(214, 220, 228);
    // The caption and the save and load buttons start 90 pixels right of the read column; the
    // buttons follow at +155 and +260.
    const int x0 = xLesen + 90;
    // The caption keeps its whole text on narrow screens: the font shrinks instead.
    auto* lblChBoxAuswahl = new TPassendesLabel(QStringLiteral("Checkbox-Auswahl:"), s);
    lblChBoxAuswahl->setObjectName(QStringLiteral("lblChBoxAuswahl"));
    lblChBoxAuswahl->setGeometry(x0, y, 150, 24);
    lblChBoxAuswahl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Velmor::setzeSchrift(lblChBoxAuswahl, 10);
    pnlChBoxAuswahlSpeichern = neuerKnopf(
        s, QStringLiteral("pnlChBoxAuswahlSpeichern"), QStringLiteral("lblChBoxAuswahlSpeichern"),
        QStringLiteral("Speichern"), QRect(x0 + 155, y - 1, 100, 26), knopf, 10);
    pnlChBoxAuswahlWiederherstellen =
        neuerKnopf(s, QStringLiteral("pnlChBoxAuswahlWiederherstellen"),
                   QStringLiteral("lblChBoxAuswahlWiederherstellen"), QStringLiteral("Laden"),
                   QRect(x0 + 260, y - 1, 100, 26), knopf, 10);

    connect(chBoxAlleCheckenRead, &QCheckBox::clicked, this,
            &TAufzeichnungsAuswahl::chBoxAlleCheckenReadClick);
    connect(chBoxAlleCheckenWrite, &QCheckBox::clicked, this,
            &TAufzeichnungsAuswahl::chBoxAlleCheckenWriteClick);
    connect(pnlChBoxAuswahlSpeichern, &TKlickPanel::clicked, this,
            &TAufzeichnungsAuswahl::pnlChBoxAuswahlSpeichernClick);
    connect(pnlChBoxAuswahlWiederherstellen, &TKlickPanel::clicked, this,
            &TAufzeichnungsAuswahl::pnlChBoxAuswahlWiederherstellenClick);
}

QString TAufzeichnungsAuswahl::bestätigungsText() {
    return QStringLiteral(
        "Achtung: \r\nJede Veränderung der Auswahl zur Diagrammaufzeichnung (Checkbox oder "
        "Farbauswahl) führt zum Stop und zum Verlust der laufenden "
        "Messwertaufzeichnung!\r\nSoll die Auswahl trotzdem verändert werden?");
}

void TAufzeichnungsAuswahl::zeilenAngelegt() {
    // The pool and the counter start over because a new set of rows is being bound, and none of
    // them is checked yet.
    verfügbareFarbNrn.auffuellen(kFarbEintraege);
    AnzAktiveCheckBox = 0;
    const auto binde = [this](QCheckBox* box, QComboBox* farbe) {
        if (box)
            connect(box, &QCheckBox::clicked, this, [this, box]() { chBoxClick(box); });
        if (farbe) {
            farbe->setItemDelegate(new TFarbDelegate(farbe));
            farbe->setProperty(kFarbBoxMarke, true);
            farbe->installEventFilter(this);
            connect(farbe, &QComboBox::activated, this, [this, farbe]() { clBoxSelect(farbe); });
        }
    };
    // Index 0 of both row lists is skipped here and in every other loop of this class; rows are
    // numbered from 1.
    for (int i = 1; i < m_zeilen.dz.size(); ++i)
        binde(m_zeilen.dz[i].ChBox, m_zeilen.dz[i].clBox);
    for (int i = 1; i < m_zeilen.dzS.size(); ++i)
        binde(m_zeilen.dzS[i].ChBox, m_zeilen.dzS[i].clBox);
    zeigeAnzahl();
}

TAufzeichnungsAuswahl::TZeilenZugriff TAufzeichnungsAuswahl::zugriff(bool lesen, int n) const {
    TZeilenZugriff z;
    z.lesen = lesen;
    // An index out of range, or 0, leaves the result with null pointers and only the lesen flag
    // set; callers test z.box before using it.
    if (lesen && n > 0 && n < m_zeilen.dz.size()) {
        TDatenZeile& r = m_zeilen.dz[n];
        z = {r.ChBox, r.clBox, &r.aufzeichnen, true};
    } else if (!lesen && n > 0 && n < m_zeilen.dzS.size()) {
        TDatenZeileSchreibregister& r = m_zeilen.dzS[n];
        z = {r.ChBox, r.clBox, &r.aufzeichnen, false};
    }
    return z;
}

TAufzeichnungsAuswahl::TZeilenZugriff TAufzeichnungsAuswahl::zugriff(QObject* Sender) const {
    bool read = false, write = false;
    int n = 0;
    // The sender's object name decides whether it is a read or a write field and which row it
    // belongs to.
    TMesszeilen::MachFeldInfoZum(Sender, read, n, write);
    if (!read && !write)
        return {};
    // If the sender counts as a write field it is looked up in dzS, even when the read flag is
    // also set.
    return zugriff(!write, n);
}

// Asked only while a recording runs; Yes switches the recording timer off.
bool TAufzeichnungsAuswahl::änderungBestätigt() {
    // No question is needed when nothing is selected, no recording timer was handed over, or that
    // timer is not running.
    if (AnzAktiveCheckBox < 1 || !m_TimerAufzeichnung || !m_TimerAufzeichnung->isActive())
        return true;
    if (!m_meldungen.frageJaNein(bestätigungsText()))
        return false;
    // Stopping the timer here means the caller can change the selection without interrupting any
    // further recording ticks.
    m_TimerAufzeichnung->stop();
    return true;
}

void TAufzeichnungsAuswahl::chBoxClick(QCheckBox* Sender) {
    if (m_zustand.FAppClosing.load())
        return;
    TZeilenZugriff z = zugriff(Sender);
    // A click is handled only when the sender is the checkbox of the row it maps to, so anything
    // else that maps to the same row is ignored.
    if (!z.box || z.box != Sender)
        return;
    const bool jetztAn = Sender->isChecked();
    if (!änderungBestätigt()) {
        // A declined question undoes the click; jetztAn is the state Qt had already set before
        // this handler ran.
        Sender->setChecked(!jetztAn);
        return;
    }
    emit auswahlGeaendert();
    if (jetztAn) {
        // The message appears only once until msgZuVieleChBox is cleared by an uncheck, a bulk
        // toggle or the next showing of the screen; the box itself is always reset.
        if (AnzAktiveCheckBox >= kMaxAufzeichnungsReihen) {
            if (!msgZuVieleChBox)
                m_meldungen.zeigeMeldung(QStringLiteral(
                    "Maximal können nur 28 Messreihen gleichzeitig aufgezeichnet werden."));
            msgZuVieleChBox = true;
            Sender->setChecked(false);
            return;
        }
        *z.aufzeichnen = true;
        ++AnzAktiveCheckBox;
        // When every colour has been handed out the pool is filled again with the list's own
        // count, so colours start to repeat instead of running out.
        if (verfügbareFarbNrn.leer())
            verfügbareFarbNrn.auffuellen(z.farbe ? z.farbe->count() : kFarbEintraege);
        const int c = verfügbareFarbNrn.kleinstes();
        // Index 0 is never set by this step; unchecking puts the list back to 0, so 0 serves as
        // the entry of a row without a colour.
        if (z.farbe && c > 0)
            z.farbe->setCurrentIndex(c);
        verfügbareFarbNrn.entfernen(c);
    } else {
        msgZuVieleChBox = false;
        *z.aufzeichnen = false;
        // Clamped at zero because restore and deselect set the counter to 0 before unchecking
        // boxes through this method.
        AnzAktiveCheckBox = std::max(0, AnzAktiveCheckBox - 1);
        if (z.farbe) {
            // The row's colour goes back into the pool before its list is reset to 0.
            verfügbareFarbNrn.hinzufuegen(z.farbe->currentIndex());
            z.farbe->setCurrentIndex(0);
        }
    }
    // Focus moves only on a read row clicked on a visible screen, never during an automatic
    // restore.
    if (z.lesen && m_bildschirm.isVisible() && !CheckBoxAuswahlAutomatischLaden)
        Sender->setFocus();
    zeigeAnzahl();
}

void TAufzeichnungsAuswahl::zeigeAnzahl() {
    const QString text = QStringLiteral("Aufzeichnen (%1)").arg(AnzAktiveCheckBox);
    lblAufzeichnenLesen->setText(text);
    lblAufzeichnenSchreiben->setText(text);
}

bool TAufzeichnungsAuswahl::clBoxDropDown(QComboBox* Sender) {
    Q_UNUSED(Sender);
    // While the application closes the list may open without a question.
    if (m_zustand.FAppClosing.load())
        return true;
    return änderungBestätigt();
}

void TAufzeichnungsAuswahl::clBoxSelect(QComboBox* Sender) {
    if (m_zustand.FAppClosing.load())
        return;
    emit auswahlGeaendert();
    const TZeilenZugriff z = zugriff(Sender);
    // Only the chosen index is taken out of the pool; this handler does not put the previous
    // colour back.
    if (z.box)
        verfügbareFarbNrn.entfernen(Sender->currentIndex());
}

bool TAufzeichnungsAuswahl::eventFilter(QObject* o, QEvent* e) {
    // A box being destroyed still sends events from ~QWidget, when it is no QComboBox any more.
    auto* box = qobject_cast<QComboBox*>(o);
    // The property check keeps the filter away from every other widget it might be installed on;
    // those events go to the base filter.
    if (!box || !o->property(kFarbBoxMarke).toBool())
        return QObject::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::Paint: {
        // The closed list shows the swatch of its entry, no text.
        QPainter p(box);
        p.fillRect(box->rect(), box->palette().base());
        p.setPen(box->palette().mid().color());
        p.drawRect(box->rect().adjusted(0, 0, -1, -1));
        const int pfeil = 14;
        // Leaves 14 pixels on the right for the drop-down arrow, which is drawn as a small filled
        // triangle centred in that strip.
        const QRect feld = box->rect().adjusted(1, 1, -pfeil - 1, -1);
        zeichneFarbfeld(p, feld, box->currentData(Qt::UserRole).value<QColor>(), false);
        const int mx = box->width() - pfeil / 2 - 2;
        const int my = box->height() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(
            QPolygon({QPoint(mx - 4, my - 2), QPoint(mx + 4, my - 2), QPoint(mx, my + 3)}));
        // Returning true means the style never paints the box, so no text or native frame appears
        // over the swatch.
        return true;
    }
    case QEvent::Wheel:
        // A colour changes only through the list, after the question.
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // When the question is declined the event is swallowed and the list stays closed;
        // otherwise Qt opens it as usual.
        return !clBoxDropDown(box);
    case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // These are the keys that open the list or step its entry; every other key reaches the box
        // unchanged.
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Space || k == Qt::Key_F4 ||
            k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home || k == Qt::Key_End)
            return !clBoxDropDown(box);
        return false;
    }
    default:
        return QObject::eventFilter(o, e);
    }
}

// Counts ticked checkboxes in both row kinds, not the aufzeichnen flags, so it gives the true
// number after a refused or reverted click.
int TAufzeichnungsAuswahl::zähle() const {
    int n = 0;
    for (int i = 1; i < m_zeilen.dz.size(); ++i)
        if (m_zeilen.dz[i].ChBox && m_zeilen.dz[i].ChBox->isChecked())
            ++n;
    for (int i = 1; i < m_zeilen.dzS.size(); ++i)
        if (m_zeilen.dzS[i].ChBox && m_zeilen.dzS[i].ChBox->isChecked())
            ++n;
    return n;
}

void TAufzeichnungsAuswahl::alleUmschalten(bool lesen, bool an) {
    // Updates stay off while many rows change, so the screen is repainted once at the end.
    m_bildschirm.setUpdatesEnabled(false);
    msgZuVieleChBox = false;
    // Counted once before the loop; the branch at 401 uses this starting number and never reads it
    // again inside the loop.
    const int gezaehlt = zähle();
    const int n = int(lesen ? m_zeilen.dz.size() : m_zeilen.dzS.size());
    for (int i = 1; i < n; ++i) {
        const TZeilenZugriff z = zugriff(lesen, i);
        if (!z.box)
            continue;
        if (an) {
            // When more boxes were ticked than the maximum allows, a recorded row is switched off
            // and then on again in row order; chBoxClick refuses rows past the maximum, so the
            // earliest rows end up recording.
            if (*z.aufzeichnen && gezaehlt > kMaxAufzeichnungsReihen) {
                z.box->setChecked(false);
                chBoxClick(z.box);
            }
            if (!*z.aufzeichnen && !z.box->isChecked()) {
                z.box->setChecked(true);
                chBoxClick(z.box);
            }
        } else if (*z.aufzeichnen || z.box->isChecked()) {
            z.box->setChecked(false);
            chBoxClick(z.box);
        }
    }
    // After a bulk change the rows are scrolled back to the top.
    m_bildschirm.ScrollBox2->verticalScrollBar()->setValue(0);
    m_bildschirm.setUpdatesEnabled(true);
}

void TAufzeichnungsAuswahl::chBoxAlleCheckenReadClick() {
    alleUmschalten(true, chBoxAlleCheckenRead->isChecked());
}

void TAufzeichnungsAuswahl::chBoxAlleCheckenWriteClick() {
    alleUmschalten(false, chBoxAlleCheckenWrite->isChecked());
}

QString TAufzeichnungsAuswahl::geraetePraefix() const {
    return m_praefix ? m_praefix() : QString();
}

void TAufzeichnungsAuswahl::pnlChBoxAuswahlSpeichernClick() {
    // Only row 0 or no rows at all in both lists means there is nothing to save.
    if (m_zeilen.dz.size() <= 1 && m_zeilen.dzS.size() <= 1)
        return;
    // The poll pause object lives until the method returns, across the file dialog and the write.
    TPollPause pause(m_TimerPoll);
    TCheckboxAuswahl a;
    for (int i = 1; i < m_zeilen.dz.size(); ++i) {
        const TDatenZeile& r = m_zeilen.dz[i];
        // Each ticked row is stored as its row number and colour index; a row without a colour
        // list is stored with colour 0.
        if (r.ChBox && r.ChBox->isChecked())
            a.lese.append({i, r.clBox ? r.clBox->currentIndex() : 0});
    }
    for (int i = 1; i < m_zeilen.dzS.size(); ++i) {
        const TDatenZeileSchreibregister& r = m_zeilen.dzS[i];
        if (r.ChBox && r.ChBox->isChecked())
            a.schreib.append({i, r.clBox ? r.clBox->currentIndex() : 0});
    }
    const QString praefix = geraetePraefix();
    // An injected chooser is used when one was set; otherwise the save dialog opens in the program
    // folder and proposes the device-specific default file name.
    const QString pfad =
        (m_speichernWahl ? m_speichernWahl
                         : Velmor::speichernDialog(&m_bildschirm, m_programmOrdner))(
            QStringLiteral("Checkbox-Auswahl speichern"), TCheckboxAuswahlDatei::dateiname(praefix),
            auswahlFilter(praefix));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (pfad.isEmpty())
        return;
    QString fehler;
    if (TCheckboxAuswahlDatei::speichern(pfad, a, &fehler))
        m_meldungen.zeigeMeldung(QStringLiteral("Checkbox-Auswahl gespeichert."));
    else
        m_meldungen.zeigeMeldung(
            QStringLiteral("Die Checkbox-Auswahl konnte nicht gespeichert werden (%1): %2\r\n"
                           "Eine vorhandene Datei bleibt unverändert.")
                .arg(QDir::toNativeSeparators(pfad), fehler));
}

QString TAufzeichnungsAuswahl::auswahlFilter(const QString& praefix) {
    // Shows only files whose names start with the device prefix followed by "Checkbox-Auswahl" and
    // end in .txt.
    return Velmor::dateiFilter(praefix + QStringLiteral("Checkbox-Auswahl*.txt"), praefix,
                               {QStringLiteral("Checkbox-Auswahl*.txt")});
}

void TAufzeichnungsAuswahl::pnlChBoxAuswahlWiederherstellenClick() {
    ChBoxAuswahlWiederherstellen();
}

void TAufzeichnungsAuswahl::ChBoxAuswahlWiederherstellen() {
    TPollPause pause(m_TimerPoll);
    m_bildschirm.setUpdatesEnabled(false);
    const bool automatisch = CheckBoxAuswahlAutomatischLaden;
    const QString praefix = geraetePraefix();
    QString pfad;
    // An automatic restore skips the dialog and reads the default-named file from the program
    // folder.
    if (automatisch)
        pfad = QDir(m_programmOrdner).filePath(TCheckboxAuswahlDatei::dateiname(praefix));
    else
        pfad = (m_ladenWahl ? m_ladenWahl : Velmor::ladenDialog(&m_bildschirm, m_programmOrdner))(
            QStringLiteral("Checkbox-Auswahl laden"), QString(), auswahlFilter(praefix));

    QStringList uebersprungen;
    // An empty path or a missing file leaves the selection as it was and produces no message.
    if (!pfad.isEmpty() && QFile::exists(pfad)) {
        const Velmor::TGelesen datei = Velmor::leseDatei(pfad, Velmor::TDateiArt::Auswahl);
        if (!datei.ok) {
            uebersprungen.append(datei.fehler);
        } else {
            const TCheckboxAuswahl a = TCheckboxAuswahlDatei::lesen(datei.bytes);
            // The counter is set to 0 before unchecking; it is recounted from the boxes at the
            // end.
            AnzAktiveCheckBox = 0;
            const auto übernehmen = [&](bool lesen, const QList<TAuswahlEintrag>& eintraege) {
                const int n = int(lesen ? m_zeilen.dz.size() : m_zeilen.dzS.size());
                // All boxes of this row kind are unticked first, which also returns their colours
                // to the pool.
                for (int i = 1; i < n; ++i) {
                    const TZeilenZugriff z = zugriff(lesen, i);
                    if (z.box && z.box->isChecked()) {
                        z.box->setChecked(false);
                        chBoxClick(z.box);
                    }
                }
                QStringList fehlend;
                for (const TAuswahlEintrag& e : eintraege) {
                    const TZeilenZugriff z = zugriff(lesen, e.zeile);
                    // Row numbers from the file that do not exist on this screen are collected for
                    // the message instead of being applied.
                    if (!z.box) {
                        fehlend.append(QString::number(e.zeile));
                        continue;
                    }
                    if (!z.box->isChecked()) {
                        z.box->setChecked(true);
                        // Ticking goes through chBoxClick, so the question and the series maximum
                        // apply; a refused row stays unticked and keeps no stored colour.
                        chBoxClick(z.box);
                    }
                    const int c = e.farbe.value_or(0);
                    // Colour 0, a missing colour or an index beyond the list keeps the automatic
                    // colour. Example: the automatic colour is 3 and the file gives 5, so 3
                    // returns to the pool, the list shows 5 and 5 leaves the pool.
                    if (z.box->isChecked() && z.farbe && c > 0 && c < z.farbe->count()) {
                        // The stored colour replaces the automatic one, which is free again.
                        const int automatische = z.farbe->currentIndex();
                        if (automatische != c)
                            verfügbareFarbNrn.hinzufuegen(automatische);
                        z.farbe->setCurrentIndex(c);
                        verfügbareFarbNrn.entfernen(c);
                    }
                }
                if (!fehlend.isEmpty())
                    uebersprungen.append(
                        (lesen ? QStringLiteral("Lese-Zeilen, die es nicht gibt: ")
                               : QStringLiteral("Lese-/Schreib-Zeilen, die es nicht gibt: ")) +
                        fehlend.join(QStringLiteral(", ")));
            };
            übernehmen(true, a.lese);
            übernehmen(false, a.schreib);
            if (a.ohneFarbe > 0)
                uebersprungen.append(
                    QStringLiteral("%1 Zeile(n) ohne Farbangabe: automatische Farbe gewählt")
                        .arg(a.ohneFarbe));
            if (a.fehlendeZeilen > 0)
                uebersprungen.append(
                    QStringLiteral("Die Datei hat nur %1 von 6 Zeilen").arg(6 - a.fehlendeZeilen));
            // The counter is recounted from the ticked boxes because chBoxClick may have refused
            // some rows.
            AnzAktiveCheckBox = zähle();
            zeigeAnzahl();
            m_bildschirm.ScrollBox2->verticalScrollBar()->setValue(0);
        }
    }
    m_bildschirm.setUpdatesEnabled(true);
    // The automatic flag is cleared after any attempt, even a failed one, so the default file is
    // read at most once per request.
    CheckBoxAuswahlAutomatischLaden = false;
    emit auswahlGeaendert();
    if (!uebersprungen.isEmpty())
        m_meldungen.zeigeMeldung(QStringLiteral("Checkbox-Auswahl aus \"%1\" nicht vollständig "
                                                "übernommen:\r\n")
                                     .arg(QDir::toNativeSeparators(pfad)) +
                                 uebersprungen.join(QStringLiteral("\r\n")));
}

void TAufzeichnungsAuswahl::beimZeigenDesBildschirms() {
    msgZuVieleChBox = false;
    if (CheckBoxAuswahlAutomatischLaden)
        ChBoxAuswahlWiederherstellen();
    AnzAktiveCheckBox = zähle();
    zeigeAnzahl();
}

// Read rows are reported as kind 1 and read/write rows as kind 2; rows that record but have no
// value field are left out.
QList<TAufzeichnungsZeile> TAufzeichnungsAuswahl::ausgewaehlteZeilen() const {
    QList<TAufzeichnungsZeile> out;
    const auto farbe = [](const QComboBox* b) {
        // The colour is the one stored with the current entry, turned into a number; a row without
        // a list gets 0.
        return b ? farbeAlsZahl(b->currentData(Qt::UserRole).value<QColor>()) : 0;
    };
    for (int i = 1; i < m_zeilen.dz.size(); ++i) {
        const TDatenZeile& r = m_zeilen.dz[i];
        if (!r.aufzeichnen || !r.Wert)
            continue;
        out.append({1, i, r.kennung, r.Bez ? r.Bez->text() : QString(),
                    r.Einh ? r.Einh->text() : QString(),
                    r.Erläuterung ? r.Erläuterung->toolTip() : QString(), farbe(r.clBox),
                    r.Dualwert, r.min, r.max, r.Schnitt});
    }
    for (int i = 1; i < m_zeilen.dzS.size(); ++i) {
        const TDatenZeileSchreibregister& r = m_zeilen.dzS[i];
        if (!r.aufzeichnen || !r.istWert)
            continue;
        out.append({2, i, r.kennung, r.Bez ? r.Bez->text() : QString(),
                    r.Einh ? r.Einh->text() : QString(),
                    r.Erläuterung ? r.Erläuterung->toolTip() : QString(), farbe(r.clBox),
                    r.Dualwert, r.min, r.max, r.Schnitt});
    }
    return out;
}

QList<TZeilenWert> TAufzeichnungsAuswahl::aktuelleWerte() const {
    QList<TZeilenWert> out;
    for (int i = 1; i < m_zeilen.dz.size(); ++i) {
        const TDatenZeile& r = m_zeilen.dz[i];
        // Uses the same filter as ausgewaehlteZeilen, so both lists report the same rows in the
        // same order.
        if (r.aufzeichnen && r.Wert)
            out.append({1, i, r.Wert->text()});
    }
    for (int i = 1; i < m_zeilen.dzS.size(); ++i) {
        const TDatenZeileSchreibregister& r = m_zeilen.dzS[i];
        if (r.aufzeichnen && r.istWert)
            out.append({2, i, r.istWert->text()});
    }
    return out;
}

int TAufzeichnungsAuswahl::farbIndexFuer(const QString& bez) const {
    // Searched from the last read row to the first, so when two rows share a heading the later
    // one's colour index is returned.
    for (int i = int(m_zeilen.dz.size()) - 1; i >= 1; --i) {
        const TDatenZeile& r = m_zeilen.dz[i];
        // Rows are compared by the heading form of their label, as it appears in a diagram file
        // header.
        if (r.Bez && TDiagrammDatei::bezeichnungImKopf(r.Bez->text()) == bez)
            return r.clBox ? r.clBox->currentIndex() : -1;
    }
    return -1;
}

void TAufzeichnungsAuswahl::leseZeilenAbwaehlen() {
    for (int i = 1; i < m_zeilen.dz.size(); ++i) {
        QCheckBox* box = m_zeilen.dz[i].ChBox;
        if (box && box->isChecked()) {
            box->setChecked(false);
            chBoxClick(box);
        }
    }
    // The counter is forced to 0 after the loop, whatever checked read/write rows may still be
    // counted.
    AnzAktiveCheckBox = 0;
}

std::optional<TAufzeichnungsZeile> TAufzeichnungsAuswahl::leseZeileUebernehmen(const QString& bez,
                                                                               int farbIndex) {
    for (int i = 1; i < m_zeilen.dz.size(); ++i) {
        TDatenZeile& r = m_zeilen.dz[i];
        // The first read row, in order, whose heading form matches is taken; rows without a label
        // or value field are skipped.
        if (!r.Bez || !r.Wert || TDiagrammDatei::bezeichnungImKopf(r.Bez->text()) != bez)
            continue;
        if (r.ChBox) {
            // Signals are blocked while ticking, so nothing sees the change; this method does the
            // bookkeeping itself, without the question and without the series maximum.
            const QSignalBlocker sperre(r.ChBox);
            r.ChBox->setChecked(true);
        }
        r.aufzeichnen = true;
        ++AnzAktiveCheckBox;
        // A colour index from the file that fits the list is used as is and taken out of the pool.
        if (r.clBox && farbIndex >= 0 && farbIndex < r.clBox->count()) {
            r.clBox->setCurrentIndex(farbIndex);
            verfügbareFarbNrn.entfernen(farbIndex);
        } else if (r.clBox) {
            // The file gives no usable colour: the next free one, as a click would.
            if (verfügbareFarbNrn.leer())
                verfügbareFarbNrn.auffuellen(r.clBox->count());
            const int c = verfügbareFarbNrn.kleinstes();
            // A negative result from the pool falls back to index 0.
            r.clBox->setCurrentIndex(std::max(c, 0));
            verfügbareFarbNrn.entfernen(c);
        }
        zeigeAnzahl();
        TAufzeichnungsZeile z{1,
                              i,
                              r.kennung,
                              r.Bez->text(),
                              r.Einh ? r.Einh->text() : QString(),
                              r.Erläuterung ? r.Erläuterung->toolTip() : QString(),
                              r.clBox ? farbeAlsZahl(r.clBox->currentData().value<QColor>()) : 0,
                              r.Dualwert,
                              r.min,
                              r.max,
                              r.Schnitt};
        return z;
    }
    return std::nullopt;
}

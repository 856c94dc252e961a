/*
 * Builds and updates the measurement rows. aufbauen takes a query plan, lays out the module
 * panels, places read rows (dz) and setpoint rows (dzS) in them using the template's column
 * geometry, fills names, units and hints from the plan, and then emits zeilenAufgebaut. Each
 * pass's results arrive through zeigeErgebnisse, which writes values into the fields except the
 * one named in m_zustand.edtNichtAktualisieren. durchlaufAbgeschlossen then reports the pass and
 * greys the rows it did not read. The event filter routes presses and keys on row controls to
 * editing, writing a setpoint through m_schreiber, and the long hint. Slot 0 of dz, dzS and modul
 * stays unused, and a control's "tag" property carries its row number.
 */
#include "measure/ui/TMesszeilen.h"

#include "common/core/Bildschirmskalierung.h"
#include "common/core/TAppZustand.h"
#include "common/core/TMeldungen.h"
#include "common/core/TPollPause.h"
#include "common/ui/ScaleControls.h"
#include "common/ui/THintForm.h"
#include "common/ui/TWertFeld.h"
#include "common/ui/VelmorWidgets.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "modbus/core/TSollwertSchreiber.h"
#include "modbus/core/Wertdekodierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>

namespace {
// Tag offset for setpoint rows: read row 7 gets tag 7, setpoint row 7 gets 1007. MachFeldInfoZum
// removes it again.
constexpr int kTagSchreib = 1000;
// Marks the "Eingeben" buttons among the row buttons the event filter sees.
constexpr const char* kEingebenKnopf = "eingebenKnopf";
// Property that marks module panels. The event filter treats presses on them like presses on the
// background.
constexpr const char* kModulPanel = "modulPanel";

// The same names as the screen's template columns. The constructor reads each control's left edge,
// width and base colour in this order.
const char* const kVorlagen[] = {
    "chBox_VorlagenLesen",           "clBox_VorlageLesen",
    "edtBez_VorlageLesen",           "pnlDualWertVorlageLesen",
    "edtWert_VorlageLesen",          "lblEinheit_VorlageLesen",
    "btnErläuterung_VorlageLesen",   "chBox_VorlagenSollwerte",
    "clBox_VorlageSollwerte",        "edtBez_VorlageSollwerte",
    "pnlDualWertVorlageSollwerte",   "edtWert_VorlageIstWerte",
    "lblEinheit_VorlagenSollwerte",  "btnErläuterung_VorlageSollwerte",
    "edtSollwert_VorlageSollwerte",  "btnEingeben_VorlageSollwerte",
    "edtAlterwert_VorlageSollwerte",
};

// Stored as a dynamic property so MachFeldInfoZum can read it back from any sender.
void setzeTag(QObject* o, int tag) {
    o->setProperty("tag", tag);
}

// The 19 entries of a row's colour list: entry 0 stands for no colour.
void fuelleFarbListe(TFarbBox* box) {
    static const struct {
        const char* name;
        QColor farbe;
    } eintraege[] = {
        {"Keine", QColor(255, 255, 255)},  {"Black", QColor(0, 0, 0)},
        {"Maroon", QColor(128, 0, 0)},     {"Green", QColor(0, 128, 0)},
        {"Navy", QColor(0, 0, 128)},       {"Gray", QColor(128, 128, 128)},
        {"Silver", QColor(192, 192, 192)}, {"Red", QColor(255, 0, 0)},
        {"Lime", QColor(0, 255, 0)},       {"Yellow", QColor(200, 200, 30)},
        {"Blue", QColor(0, 0, 255)},       {"Fuchsia", QColor(255, 0, 255)},
        {"Aqua", QColor(0, 255, 255)},     {"MoneyGreen", QColor(192, 220, 192)},
        {"Menü-Highlight", QColor()},      {"SkyBlue", QColor(166, 202, 240)},
        {"Purple", QColor(128, 0, 128)},   {"Teal", QColor(0, 128, 128)},
        {"Olive", QColor(128, 128, 0)},
    };
    // An invalid colour (the highlight entry) takes the application palette's highlight colour.
    // Each item keeps its colour as item data, next to a 16×12 swatch. That gives 19 entries,
    // matching kFarbEintraege.
    for (const auto& e : eintraege) {
        const QColor farbe =
            e.farbe.isValid() ? e.farbe : QApplication::palette().color(QPalette::Highlight);
        QPixmap muster(16, 12);
        muster.fill(farbe);
        box->addItem(QIcon(muster), QString::fromUtf8(e.name), farbe);
    }
    // A new list starts at entry 0, no colour.
    box->setCurrentIndex(0);
}

QFont zeilenSchrift() {
    return QFont(QStringLiteral("Segoe UI"), 10);
}

// A number as the setpoint and actual-value fields hold it: German decimal comma (a point
// is taken too), no grouping, no exponent.
std::optional<double> zahl(const QString& text) {
    QString t = text.trimmed();
    // Accepts "12", "-3,5", "4." and ",5". Rejects "1.000,5", "1e3", "abc" and empty text, all of
    // which give nullopt.
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!form.match(t).hasMatch())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

void setzeTextFarbe(QLineEdit* e, const QColor& farbe) {
    // Skips setPalette when the colour is already set, so a field read in every pass does not get
    // a new palette each time. A null field is ignored.
    if (!e || e->palette().color(QPalette::Text) == farbe)
        return;
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, farbe);
    e->setPalette(pal);
}
} // namespace

TMesszeilen::TMesszeilen(TMesswerteBildschirm& bildschirm, TAppZustand& zustand,
                         TMeldungen& meldungen, TLangerHinweis& langerHinweis, QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_zustand(zustand), m_meldungen(meldungen),
      m_langerHinweis(langerHinweis) {
    // The template is read once, at its design size, before the window is scaled.
    QFrame* vorlage = m_bildschirm.pnlModulMesswerteVorlage;
    // Top, height and width of the template at design size. Layout, panel width and the template's
    // later height are all computed from these.
    m_vorlageTop = vorlage->y();
    m_vorlageHoehe = vorlage->height();
    m_vorlageBreite = vorlage->width();
    // The normal text colour, restored when a greyed value is read again.
    m_textFarbe = QApplication::palette().color(QPalette::Text);
    // A click on the screen's background or between the rows closes the long hint.
    m_bildschirm.installEventFilter(this);
    m_bildschirm.pnlScrollboxInhalt->installEventFilter(this);
    // A missing template control leaves its column default-constructed. Names and columns are
    // appended in step, so spalte() finds a column by the index of its name.
    for (const char* name : kVorlagen) {
        TSpalte s;
        if (QWidget* w = m_bildschirm.vorlage(QString::fromUtf8(name))) {
            s.left = w->x();
            s.width = w->width();
            s.farbe = w->palette().color(QPalette::Base);
        }
        m_spaltenNamen.append(QString::fromUtf8(name));
        m_spalten.append(s);
    }
    // Slot 0 of each list stays empty, so row and module numbers starting at 1 index directly.
    dz.resize(1);
    dzS.resize(1);
    modul.resize(1);
    // Five default module colours. A module's colour number farbNr picks entry farbNr − 1.
    m_panFarbe = {QColor(255, 240, 240), QColor(240, 255, 240), QColor(240, 240, 255),
                  QColor(255, 255, 240), QColor(240, 255, 255)};
}

TMesszeilen::~TMesszeilen() = default;

void TMesszeilen::setSkalierung(double xF, double yF, bool fensterSkaliert) {
    m_xF = xF;
    m_yF = yF;
    m_fensterSkaliert = fensterSkaliert;
}

void TMesszeilen::setFarben(const QColor& gelbBeschreibbar, const QColor& wertGeändert,
                            const QList<QColor>& panFarbe) {
    m_gelbBeschreibbar = gelbBeschreibbar;
    m_wertGeändert = wertGeändert;
    // A list with fewer than five colours is ignored, so m_panFarbe keeps at least five entries.
    if (panFarbe.size() >= 5)
        m_panFarbe = panFarbe;
}

TMesszeilen::TSpalte TMesszeilen::spalte(const char* vorlage) const {
    const int i = int(m_spaltenNamen.indexOf(QString::fromUtf8(vorlage)));
    // An unknown name gives a default TSpalte.
    return i >= 0 ? m_spalten.at(i) : TSpalte{};
}

void TMesszeilen::skaliere(QWidget* w) const {
    // Only when the window itself was scaled. Panels built afterwards are not covered by that
    // scaling and are scaled here on their own.
    if (m_fensterSkaliert)
        ScaleControlTree(w, m_xF, m_yF);
}

int TMesszeilen::skaliertY(int y) const {
    // The same rule for y values computed in design pixels, such as the content panel's height.
    return m_fensterSkaliert ? Velmor::skaliere(y, m_yF) : y;
}

// Deletes through QPointer, so a panel already destroyed gives null and is skipped. Row controls
// live inside the panels and go with them. The name of the edited field is cleared because that
// field no longer exists.
void TMesszeilen::entferneAlles() {
    if (m_langerHinweis.istOffen())
        m_langerHinweis.HideLongHint();
    for (const QPointer<QFrame>& p : std::as_const(m_panels))
        delete p.data();
    m_panels.clear();
    dz.clear();
    dzS.clear();
    dz.resize(1);
    dzS.resize(1);
    modul.clear();
    modul.resize(1);
    m_zustand.edtNichtAktualisieren.clear();
}

// Order matters. Panels come before rows because rows are placed in module panels, and rows come
// before data because the data fills their controls. The plan is also kept for later setpoint
// writes (schreibZeile).
void TMesszeilen::aufbauen(std::shared_ptr<const TAbfragePlan> plan) {
    m_plan = std::move(plan);
    ErzeugeMesswertePanels();
    ErzeugeDynamischeZeilen();
    LadeDatenAusExcel();
    emit zeilenAufgebaut();
}

void TMesszeilen::ErzeugeMesswertePanels() {
    // Every rebuild starts from an empty screen. Without a plan the screen stays empty.
    entferneAlles();
    if (!m_plan)
        return;
    // The layout gives module tops and heights, row positions and colour numbers, starting at the
    // template's top.
    m_layout = TMesswerteLayout::berechne(*m_plan, m_vorlageTop, panFarbNr);
    DirBtnPanels = m_layout.DirBtnPanels;
    gesamtPanelHöhe = m_layout.gesamtPanelHöhe;
    for (const TModulLayout& m : m_layout.module) {
        TModul tm;
        tm.Name = m.name;
        tm.reads = m.reads;
        tm.writes = m.writes;
        // A module without a panel keeps a null panel. zeilenBehälter then returns null and its
        // rows get no controls.
        if (m.hatPanel) {
            tm.panel = CreatePanelFromTemplate(m.nr, m);
            tm.Titel = CreateTitelLabelFromTemplate(tm.panel, m.name);
        }
        modul.append(tm);
    }
    QWidget* inhalt = m_bildschirm.pnlScrollboxInhalt;
    // The content panel is made tall enough for all panels plus 50 pixels, scaled like the panels.
    inhalt->resize(inhalt->width(), skaliertY(gesamtPanelHöhe + 50));
}

QFrame* TMesszeilen::CreatePanelFromTemplate(int Nr, const TModulLayout& m) {
    auto* panel = new TKlickPanel(m_bildschirm.pnlScrollboxInhalt);
    panel->setObjectName(QStringLiteral("pnlModul") + QString::number(Nr));
    // The template's design width: the window may have scaled the template itself already,
    // and the panel is scaled once, with its rows.
    panel->setGeometry(10, m.top, m_vorlageBreite - 10, m.hoehe);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(3);
    // farbNr 1 to 5 picks m_panFarbe[0] to [4]. For any other number value() returns a default
    // QColor.
    panel->setFarbe(m_panFarbe.value(m.farbNr - 1));
    // The mark and the filter let a press on the panel close the long hint.
    panel->setProperty(kModulPanel, true);
    panel->installEventFilter(this);
    // The headings of the two halves, above the check-box columns.
    const auto ueberschrift = [panel, this](const char* name, const QString& text,
                                            const char* spalteVorlage) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(spalte(spalteVorlage).left, 10, 440, 28);
        QFont f(QStringLiteral("Segoe UI"), 11);
        f.setBold(true);
        l->setFont(f);
    };
    ueberschrift("lblUeberschriftLesen", QStringLiteral("Messwerte/ nur Lesen"),
                 "chBox_VorlagenLesen");
    ueberschrift("lblUeberschriftSollwerte", QStringLiteral("Mess- und Sollwerte"),
                 "chBox_VorlagenSollwerte");
    // The caption of the old-value column, right above it.
    if (m.writes > 0) {
        const TSpalte alt = spalte("edtAlterwert_VorlageSollwerte");
        auto* l = new TPassendesLabel(QStringLiteral("Alter Wert"), panel);
        l->setObjectName(QStringLiteral("lblAlterWert"));
        l->setWordWrap(false);
        // Ends with the column; reaching left over the "Eingeben" column's free top, it keeps
        // a readable size on a narrow screen.
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // With the design column (left 1755, width 64) the label runs from 1715 with width 100. It
        // ends at 1815, 4 pixels before the column's right edge at 1819.
        l->setGeometry(alt.left - 40, 18, alt.width + 40 - 4, 24);
        l->setFont(zeilenSchrift());
    }
    m_panels.append(panel);
    return panel;
}

QLabel* TMesszeilen::CreateTitelLabelFromTemplate(QFrame* parent, const QString& name) {
    // Long module names ("Wärmepumpe Betriebsdaten") show whole on any screen: the label
    // draws them smaller where 18 points would cut a word.
    auto* l = new TPassendesLabel(name, parent);
    l->setObjectName(QStringLiteral("lblModulTitel"));
    // At most 160 pixels high and 10 less than the panel, so the title stays inside it.
    l->setGeometry(20, 5, 200, std::min(160, parent->height() - 10));
    QFont f(QStringLiteral("Segoe UI"), 18);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit* TMesszeilen::CreateEditFromTemplate(QWidget* parent, const char* vorlage, int tag,
                                               bool readOnly, int top, bool linksbuendig) {
    const TSpalte s = spalte(vorlage);
    // Shown values never lose digits; a name or a setpoint being typed is a plain edit.
    QLineEdit* e = readOnly && !linksbuendig ? new TWertFeld(parent) : new QLineEdit(parent);
    e->setGeometry(s.left, top, s.width, 25);
    setzeTag(e, tag);
    e->setAlignment(linksbuendig ? Qt::AlignLeft : Qt::AlignRight);
    e->setFont(zeilenSchrift());
    e->setReadOnly(readOnly);
    // Read-only fields take focus only on a click, so Tab skips them.
    e->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    return e;
}

QLabel* TMesszeilen::CreateLabelFromTemplate(QWidget* parent, const char* vorlage, int tag,
                                             int top) {
    const TSpalte s = spalte(vorlage);
    // A unit may reach beyond its column, but never under the "?" button beside it (a few
    // pixels stay free, so the last letter does not seem to touch the button); one that does
    // not fit is drawn smaller.
    const bool lesen = s.left < spalte("chBox_VorlagenSollwerte").left;
    const int frei =
        spalte(lesen ? "btnErläuterung_VorlageLesen" : "btnErläuterung_VorlageSollwerte").left -
        s.left - 4;
    auto* l = new TPassendesLabel(QString(), parent);
    l->setWordWrap(false);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setGeometry(s.left, top, std::min(s.width + 30, frei), 25);
    setzeTag(l, tag);
    l->setFont(zeilenSchrift());
    return l;
}

QCheckBox* TMesszeilen::CreateCheckBoxFromTemplate(QWidget* parent, const char* vorlage, int tag,
                                                   int top) {
    const TSpalte s = spalte(vorlage);
    auto* c = new QCheckBox(parent);
    c->setGeometry(s.left, top, s.width, 25);
    setzeTag(c, tag);
    c->setToolTip(QStringLiteral("Aufzeichnen"));
    return c;
}

TFarbBox* TMesszeilen::CreateColorComboFromTemplate(QWidget* parent, const char* vorlage, int tag,
                                                    int top) {
    const TSpalte s = spalte(vorlage);
    auto* b = new TFarbBox(parent);
    b->setGeometry(s.left, top, s.width, 25);
    setzeTag(b, tag);
    b->setToolTip(QStringLiteral("Farbe"));
    fuelleFarbListe(b);
    return b;
}

QPushButton* TMesszeilen::CreateErlButtonFromTemplate(QWidget* parent, const char* vorlage, int tag,
                                                      int top) {
    const TSpalte s = spalte(vorlage);
    auto* b = new QPushButton(QStringLiteral("?"), parent);
    b->setGeometry(s.left, top, s.width, 25);
    setzeTag(b, tag);
    // With no focus policy, pressing the button leaves the focus where it was, for example in a
    // setpoint being edited.
    b->setFocusPolicy(Qt::NoFocus);
    // The filter acts on the press and swallows the release.
    b->installEventFilter(this);
    return b;
}

QPushButton* TMesszeilen::CreateEingabeButtonFromTemplate(QWidget* parent, const char* vorlage,
                                                          int tag, int top) {
    const TSpalte s = spalte(vorlage);
    auto* b = new QPushButton(QStringLiteral("Eingeben"), parent);
    b->setGeometry(s.left, top, s.width, 25);
    setzeTag(b, tag);
    // Marks the button so the event filter can tell it from the "?" buttons.
    b->setProperty(kEingebenKnopf, true);
    b->setFocusPolicy(Qt::NoFocus);
    b->installEventFilter(this);
    return b;
}

QLabel* TMesszeilen::CreateDualPanelFromTemplate(QWidget* parent, const char* vorlage, int tag,
                                                 int top, bool berechnet) {
    const TSpalte s = spalte(vorlage);
    auto* l = new QLabel(parent);
    l->setGeometry(s.left, top, s.width, 25);
    setzeTag(l, tag);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(12);
    l->setFont(f);
    l->setAutoFillBackground(true);
    l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Computed rows show a white "B" on black; dual rows show "D" in the default palette. Read
    // rows get the mark only when dual or computed, setpoint rows only when dual.
    if (berechnet) {
        l->setText(QStringLiteral("B"));
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        l->setToolTip(QStringLiteral("Berechneter Wert"));
    } else {
        l->setText(QStringLiteral("D"));
        l->setToolTip(QStringLiteral("Dualwert (z. B.: 0/1)"));
    }
    return l;
}

// Each row's controls sit in a small transparent container of their own inside the module
// panel: a changed value then repaints against a handful of siblings instead of the whole
// panel's. The container is built at the panel's width and shrunk to its controls once they
// are placed (`behälterEinpassen`): a read row and the setpoint row on the same line must not
// lie over each other, or the later one takes every click meant for the other.
QWidget* TMesszeilen::zeilenBehälter(QWidget* panel, int y) {
    if (!panel)
        return nullptr;
    auto* zeile = new QWidget(panel);
    // One row high (28 pixels) and full panel width until behälterEinpassen shrinks it.
    zeile->setGeometry(0, y, panel->width(), 28);
    return zeile;
}

void TMesszeilen::behälterEinpassen(QWidget* zeile) {
    QRect r;
    // Uniting starts from an empty QRect, which yields the first geometry itself. Example: with
    // children spanning x 254 to 909, the container moves to x 254 and becomes 655 wide, and the
    // children shift left by 254 so they stay in place on screen.
    const QList<QWidget*> kinder = zeile->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* w : kinder)
        r = r.united(w->geometry());
    // A container without visible children keeps its full size.
    if (r.isEmpty())
        return;
    for (QWidget* w : kinder)
        w->move(w->pos() - r.topLeft());
    zeile->setGeometry(QRect(zeile->pos() + r.topLeft(), r.size()));
}

void TMesszeilen::ErzeugeDynamischeZeilen() {
    // Hidden while rows are built, then shown again below the panels.
    m_bildschirm.pnlModulMesswerteVorlage->hide();
    // Layout rows are numbered from 1, so size + 1 slots are needed.
    dz.resize(m_layout.lese.size() + 1);
    for (const TZeilenLayout& z : std::as_const(m_layout.lese)) {
        TDatenZeile& r = dz[z.zeilenNr];
        QWidget* p = zeilenBehälter(modul.value(z.modulNr).panel, z.y);
        // Rows of modules without a panel keep null controls. LadeDatenAusExcel and
        // zeigeErgebnisse check for that.
        if (!p)
            continue;
        const int n = z.zeilenNr;
        r.ChBox = CreateCheckBoxFromTemplate(p, "chBox_VorlagenLesen", n, 0);
        r.clBox = CreateColorComboFromTemplate(p, "clBox_VorlageLesen", n, 0);
        r.Bez = CreateEditFromTemplate(p, "edtBez_VorlageLesen", n, true, 0, true);
        r.Wert = CreateEditFromTemplate(p, "edtWert_VorlageLesen", n, true, 0, false);
        // The unit label is 3 pixels lower, like the template's.
        r.Einh = CreateLabelFromTemplate(p, "lblEinheit_VorlageLesen", n, 3);
        r.Erläuterung = CreateErlButtonFromTemplate(p, "btnErläuterung_VorlageLesen", n, 0);
        r.Dualwert = z.dual;
        r.Berechnet = z.berechnet;
        if (r.Dualwert || r.Berechnet)
            r.Marke = CreateDualPanelFromTemplate(p, "pnlDualWertVorlageLesen", n, 0, r.Berechnet);
        r.Schnitt = 0;
        r.PanelNr = z.modulNr;
        behälterEinpassen(p);
    }
    dzS.resize(m_layout.schreib.size() + 1);
    for (const TZeilenLayout& z : std::as_const(m_layout.schreib)) {
        TDatenZeileSchreibregister& r = dzS[z.zeilenNr];
        QWidget* p = zeilenBehälter(modul.value(z.modulNr).panel, z.y);
        if (!p)
            continue;
        // For example, setpoint row 4 gets tag 1004.
        const int tag = kTagSchreib + z.zeilenNr;
        r.ChBox = CreateCheckBoxFromTemplate(p, "chBox_VorlagenSollwerte", tag, 0);
        r.clBox = CreateColorComboFromTemplate(p, "clBox_VorlageSollwerte", tag, 0);
        r.Bez = CreateEditFromTemplate(p, "edtBez_VorlageSollwerte", tag, true, 0, true);
        r.istWert = CreateEditFromTemplate(p, "edtWert_VorlageIstWerte", tag, true, 0, false);
        r.SollWert =
            CreateEditFromTemplate(p, "edtSollwert_VorlageSollwerte", tag, false, 0, false);
        // The filter catches Return, Escape and the left press that starts editing.
        r.SollWert->installEventFilter(this);
        r.Einh = CreateLabelFromTemplate(p, "lblEinheit_VorlagenSollwerte", tag, 0);
        r.Erläuterung = CreateErlButtonFromTemplate(p, "btnErläuterung_VorlageSollwerte", tag, 0);
        r.Eing = CreateEingabeButtonFromTemplate(p, "btnEingeben_VorlageSollwerte", tag, 0);
        r.AlterWert =
            CreateEditFromTemplate(p, "edtAlterwert_VorlageSollwerte", tag, true, 0, false);
        r.Dualwert = z.dual;
        if (r.Dualwert)
            r.Marke = CreateDualPanelFromTemplate(p, "pnlDualWertVorlageSollwerte", tag, 0, false);
        r.Schnitt = 0;
        r.PanelNr = z.modulNr;
        behälterEinpassen(p);
    }
    QFrame* vorlage = m_bildschirm.pnlModulMesswerteVorlage;
    // The template panel grows with the longer half: design height plus one row height per row
    // plus 25. It then lies under the module panels.
    const int n = std::max(m_layout.lese.size(), m_layout.schreib.size());
    const int hoehe = m_vorlageHoehe + TMesswerteLayout::kZeilenHoehe * n + 25;
    vorlage->resize(vorlage->width(), skaliertY(hoehe));
    vorlage->show();
    vorlage->lower();
    // Panels are scaled here once, with all their rows in place, and raised above the template.
    for (const QPointer<QFrame>& p : std::as_const(m_panels)) {
        if (p) {
            skaliere(p);
            p->show();
            p->raise();
        }
    }
}

// Fills the controls from the plan's rows. Kennung, min and max are stored even for rows without
// controls.
void TMesszeilen::LadeDatenAusExcel() {
    emit statusLeiste(QStringLiteral("Laden der Daten aus Excel-Datei beginnt"));
    int berechnetOhneKennung = 0;
    for (const TZeilenLayout& z : std::as_const(m_layout.lese)) {
        TDatenZeile& r = dz[z.zeilenNr];
        const TAbfrageZeile& q = *z.quelle;
        r.kennung = q.kennung;
        r.min = q.min;
        r.max = q.max;
        // The computed flag is set anew from the formula, not taken from the layout.
        r.Berechnet = !q.formel.isEmpty();
        if (!q.bem2.isEmpty())
            r.Bem2 = q.bem2;
        if (!r.Bez)
            continue;
        r.Bez->setText(q.bezeichnung);
        r.Bez->setToolTip(q.kennung);
        r.Einh->setText(q.einh);
        // Two computed rows without Kennung in one module must not share a name.
        const QString name = q.kennung.isEmpty()
                                 ? QStringLiteral("edtWert_Berechnet%1").arg(++berechnetOhneKennung)
                                 : QStringLiteral("edtWert_") + q.kennung;
        // zeigeErgebnisse compares this object name with edtNichtAktualisieren.
        r.Wert->setObjectName(name);
        r.Wert->setReadOnly(true);
        setzeWertPalette(r.Wert, Qt::white);
        const QString hinweis = q.bem1.isEmpty() ? q.bezeichnung : q.bem1;
        r.Erläuterung->setToolTip(hinweis);
        r.Wert->setToolTip(hinweis);
    }
    emit statusLeiste(QStringLiteral("Einlesen der Write-Zeilen"));
    for (const TZeilenLayout& z : std::as_const(m_layout.schreib)) {
        TDatenZeileSchreibregister& r = dzS[z.zeilenNr];
        const TAbfrageZeile& q = *z.quelle;
        r.kennung = q.kennung;
        r.min = q.min;
        r.max = q.max;
        if (!r.Bez)
            continue;
        r.Bez->setText(q.bezeichnung);
        r.Bez->setToolTip(q.kennung);
        r.Einh->setText(q.einh);
        // The name identifies the field being edited and appears in the invalid-number message.
        r.SollWert->setObjectName(QStringLiteral("edtSollwert_") + q.kennung);
        r.SollWert->setReadOnly(false);
        setzeWertPalette(r.SollWert, m_gelbBeschreibbar);
        setzeWertPalette(r.istWert, r.istWert->palette().color(QPalette::Base));
        const QString t = q.bem1.isEmpty() ? q.bezeichnung : q.bem1;
        // Bem holds the hint's lines without carriage returns, so text with "\r\n" line ends
        // splits cleanly.
        r.Bem = t.split(QLatin1Char('\n'));
        for (QString& zeile : r.Bem)
            if (zeile.endsWith(QLatin1Char('\r')))
                zeile.chop(1);
        r.Erläuterung->setToolTip(t);
        r.istWert->setToolTip(t);
        r.SollWert->setToolTip(t);
    }
}

// A value field gets a palette of its own when its row is loaded, the text colour included:
// turning a stale value grey later only changes a colour in it. Left to the first greying, the
// palettes (about 0.8 KB a field) would pile up bit by bit over the first silences of the
// device, until every row had been stale once.
void TMesszeilen::setzeWertPalette(QLineEdit* e, const QColor& grund) const {
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, grund);
    pal.setColor(QPalette::Text, m_textFarbe);
    e->setPalette(pal);
}

void TMesszeilen::zeigeErgebnisse(const QList<TZeilenErgebnis>& ergebnisse) {
    QString status;
    for (const TZeilenErgebnis& e : ergebnisse) {
        // The last non-empty status of the batch wins and is shown once, at the end.
        if (!e.status.isEmpty())
            status = e.status;
        // A row without a value counts only for the pass summary, and its status becomes the
        // pass's error text.
        if (!e.wertText) {
            ++m_passOhneWert;
            if (!e.status.isEmpty())
                m_passFehler = e.status;
            continue;
        }
        ++m_passGelesen;
        const QString& text = *e.wertText;
        if (e.tabelle == 1) {
            if (e.zeilenNr <= 0 || e.zeilenNr >= dz.size())
                continue;
            TDatenZeile& r = dz[e.zeilenNr];
            if (!r.Wert)
                continue;
            // Carries the new text and the field's text before the update.
            emit zeileGelesen(1, e.zeilenNr, text, r.Wert->text());
            // Marks the row as read in this pass so durchlaufAbgeschlossen does not grey it. The
            // colour is restored even while the field is being edited.
            m_gelesenLese.insert(e.zeilenNr);
            setzeTextFarbe(r.Wert, m_textFarbe);
            // The field being typed into keeps what was typed.
            if (r.Wert->objectName() == m_zustand.edtNichtAktualisieren)
                continue;
            r.alterWert = r.Wert->text();
            // Sets the text only when it changed, to spare a repaint.
            if (r.alterWert != text)
                r.Wert->setText(text);
        } else {
            if (e.zeilenNr <= 0 || e.zeilenNr >= dzS.size())
                continue;
            TDatenZeileSchreibregister& r = dzS[e.zeilenNr];
            if (!r.SollWert)
                continue;
            emit zeileGelesen(2, e.zeilenNr, text, r.istWert->text());
            m_gelesenSchreib.insert(e.zeilenNr);
            setzeTextFarbe(r.istWert, m_textFarbe);
            setzeTextFarbe(r.SollWert, m_textFarbe);
            if (r.SollWert->objectName() == m_zustand.edtNichtAktualisieren)
                continue;
            r.alterIstWert = r.istWert->text();
            if (r.alterIstWert != text)
                r.istWert->setText(text);
            // The setpoint field follows the device's value whenever it is not being edited.
            if (r.SollWert->text() != text)
                r.SollWert->setText(text);
            emit istWertGelesen(e.zeilenNr, text);
        }
    }
    if (!status.isEmpty())
        emit statusMeldung(status);
}

// Examples: 40 read, 0 missing gives "…: 40 Werte". 38 read, 2 missing gives "…: 38 von 40 Werten"
// plus " – " and the error text. 0 read, 40 missing gives "Keine … (40 Zeilen ohne Wert)". The
// German locale groups thousands: 1234 becomes "1.234".
QString TMesszeilen::durchlaufErgebnis(int gelesen, int ohneWert, const QString& fehler) {
    const QLocale de(QLocale::German, QLocale::Germany);
    if (ohneWert == 0)
        return QStringLiteral("Modbus-Werte eingelesen: %1 Werte").arg(de.toString(gelesen));
    QString text = gelesen == 0 ? QStringLiteral("Keine Modbus-Werte gelesen (%1 Zeilen ohne Wert)")
                                      .arg(de.toString(ohneWert))
                                : QStringLiteral("Modbus-Werte eingelesen: %1 von %2 Werten")
                                      .arg(de.toString(gelesen), de.toString(gelesen + ohneWert));
    if (!fehler.isEmpty())
        text += QStringLiteral(" – ") + fehler;
    return text;
}

void TMesszeilen::durchlaufAbgeschlossen() {
    // The status bar shows what the pass came to, not that it was started.
    emit statusLeiste(durchlaufErgebnis(m_passGelesen, m_passOhneWert, m_passFehler));
    // The counters start again at zero for the next pass.
    m_passGelesen = m_passOhneWert = 0;
    m_passFehler.clear();
    const QColor grau(140, 140, 140);
    // Grey marks values the pass did not read. The next read restores the normal colour in
    // zeigeErgebnisse.
    for (int n = 1; n < dz.size(); ++n)
        if (!m_gelesenLese.contains(n))
            setzeTextFarbe(dz[n].Wert, grau);
    for (int n = 1; n < dzS.size(); ++n) {
        if (m_gelesenSchreib.contains(n))
            continue;
        setzeTextFarbe(dzS[n].istWert, grau);
        // The field being edited keeps its colour.
        if (dzS[n].SollWert && dzS[n].SollWert->objectName() != m_zustand.edtNichtAktualisieren)
            setzeTextFarbe(dzS[n].SollWert, grau);
    }
    m_gelesenLese.clear();
    m_gelesenSchreib.clear();
}

// A tag up to 1000 means a read row; a tag above 1000 means a setpoint row, with 1000 subtracted.
// 12 gives read row 12 and 1004 gives setpoint row 4. Without a tag, both flags are false and the
// row is 0.
void TMesszeilen::MachFeldInfoZum(const QObject* Sender, bool& read, int& zeile, bool& write) {
    read = write = false;
    zeile = 0;
    if (!Sender)
        return;
    const QVariant tag = Sender->property("tag");
    if (!tag.isValid())
        return;
    int i = tag.toInt();
    read = i < kTagSchreib + 1;
    write = i > kTagSchreib;
    if (write)
        i -= kTagSchreib;
    zeile = i;
}

bool TMesszeilen::eventFilter(QObject* o, QEvent* e) {
    // Module panels are known by their mark: they also see events while being destroyed.
    if (o == &m_bildschirm || o == m_bildschirm.pnlScrollboxInhalt ||
        o->property(kModulPanel).toBool()) {
        if (e->type() == QEvent::MouseButtonPress)
            pnlModulMouseDown();
        return QObject::eventFilter(o, e);
    }
    if (e->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(o);
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Filtered line edits are the setpoint fields. edtSollwertEingabe checks that the field is
        // the one being edited.
        if (edit && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            edtSollwertEingabe(edit);
            return true;
        }
        // Escape cancels only while this field is the one being edited.
        if (edit && key == Qt::Key_Escape &&
            edit->objectName() == m_zustand.edtNichtAktualisieren) {
            edtSollwertAbbrechen(edit);
            return true;
        }
        return QObject::eventFilter(o, e);
    }
    // The row buttons act on the press; their release must not reach the module panel
    // (a click there closes the long hint that "?" just opened).
    if ((e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick) &&
        qobject_cast<QPushButton*>(o))
        return true;
    // A left press is consumed, so the field or button never handles it itself.
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (auto* edit = qobject_cast<QLineEdit*>(o)) {
            edtSollwertMouseDown(edit);
            return true;
        }
        if (auto* knopf = qobject_cast<QPushButton*>(o)) {
            if (knopf->property(kEingebenKnopf).toBool())
                btnEingebenMouseDown(knopf);
            else
                btnErläuterungMouseDown(knopf);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

// Starts editing. It remembers the shown value in alterWertMem, a single member shared by all
// rows, then empties the field, aligns it left, makes it bold and names it in
// edtNichtAktualisieren so zeigeErgebnisse stops overwriting it.
void TMesszeilen::edtSollwertMouseDown(QLineEdit* Sender) {
    bool read = false, write = false;
    int n = 0;
    MachFeldInfoZum(Sender, read, n, write);
    if (!write || n <= 0 || n >= dzS.size() || !dzS[n].SollWert)
        return;
    QLineEdit* edit = dzS[n].SollWert;
    if (m_zustand.edtNichtAktualisieren == edit->objectName()) {
        edit->setFocus();
        return; // already being edited: keep what was typed
    }
    alterWertMem = edit->text();
    edit->clear();
    edit->setAlignment(Qt::AlignLeft);
    QFont f = edit->font();
    f.setBold(true);
    edit->setFont(f);
    edit->setFocus();
    m_zustand.edtNichtAktualisieren = edit->objectName();
}

void TMesszeilen::btnEingebenMouseDown(QPushButton* Sender) {
    bool read = false, write = false;
    int n = 0;
    MachFeldInfoZum(Sender, read, n, write);
    if (!write || n <= 0 || n >= dzS.size() || !dzS[n].SollWert)
        return;
    TDatenZeileSchreibregister& r = dzS[n];
    const TAbfrageZeile* q = m_plan ? m_plan->schreibZeile(r.kennung) : nullptr;
    // The typed text is converted with the plan row's scaling, or an empty scaling when the plan
    // has no such row.
    const std::optional<double> v = SollwertAusText(r.SollWert->text(), q ? q->skal : QString());
    if (!v) {
        m_meldungen.zeigeMeldung(QStringLiteral("Ungültige Zahl in:  ") + r.SollWert->objectName());
        return;
    }
    TSchreibErgebnis ergebnis{true, {}};
    {
        // The pause object lives only for this block, which holds the comparison and the write.
        const TPollPause pause(m_TimerPoll);
        const std::optional<double> ist = zahl(r.istWert->text());
        // When the actual value reads as a number equal to v, nothing is sent and ergebnis stays
        // ok.
        if (!ist || *ist != *v) {
            ergebnis = m_schreiber ? m_schreiber->NeuenWertUebernehmen(r.kennung, *v)
                                   : TSchreibErgebnis{false, QStringLiteral("Nicht verbunden")};
            if (!ergebnis.ok)
                m_meldungen.zeigeMeldung(ergebnis.text);
        }
    }
    r.SollWert->setAlignment(Qt::AlignRight);
    // On success, the old-value column shows the value from before editing, the background marks
    // the change, and editing ends so the next pass updates the field.
    if (ergebnis.ok) {
        r.AlterWert->setText(alterWertMem);
        QPalette pal = r.SollWert->palette();
        pal.setColor(QPalette::Base, m_wertGeändert);
        r.SollWert->setPalette(pal);
        m_zustand.edtNichtAktualisieren.clear();
    } else if (ergebnis.unbestätigt) {
        // Maybe written: neither the old value nor the typed one is known to be in the device.
        // The edit is released, so the next pass shows what the device really holds.
        QFont f = r.SollWert->font();
        f.setBold(false);
        r.SollWert->setFont(f);
        if (m_zustand.edtNichtAktualisieren == r.SollWert->objectName())
            m_zustand.edtNichtAktualisieren.clear();
    } else {
        // Not sent: the shown value comes back and the next pass shows what the device holds.
        edtSollwertAbbrechen(r.SollWert);
    }
}

void TMesszeilen::edtSollwertEingabe(QLineEdit* edit) {
    bool read = false, write = false;
    int n = 0;
    MachFeldInfoZum(edit, read, n, write);
    // Acts only for the row's own setpoint field while it is being edited; Return elsewhere does
    // nothing.
    if (write && n > 0 && n < dzS.size() && dzS[n].SollWert == edit &&
        edit->objectName() == m_zustand.edtNichtAktualisieren)
        btnEingebenMouseDown(dzS[n].Eing);
}

void TMesszeilen::edtSollwertAbbrechen(QLineEdit* edit) {
    QFont f = edit->font();
    f.setBold(false);
    edit->setFont(f);
    edit->setAlignment(Qt::AlignRight);
    // Brings back the value shown when editing started.
    edit->setText(alterWertMem);
    if (m_zustand.edtNichtAktualisieren == edit->objectName())
        m_zustand.edtNichtAktualisieren.clear();
}

void TMesszeilen::btnErläuterungMouseDown(QPushButton* Sender) {
    // Does nothing while the application closes or for a button without a hint. The hint text is
    // the tooltip set in LadeDatenAusExcel.
    if (m_zustand.FAppClosing.load() || Sender->toolTip().isEmpty())
        return;
    m_langerHinweis.LongHintUmschalten(Sender->toolTip());
}

void TMesszeilen::pnlModulMouseDown() {
    // Only an open long hint is closed; otherwise the press changes nothing.
    if (m_langerHinweis.istOffen())
        m_langerHinweis.HideLongHint();
}

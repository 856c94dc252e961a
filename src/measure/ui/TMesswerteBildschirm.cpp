/*
 * Builds the fixed parts of the measurement screen: a diagram strip, a device label, date and time
 * labels, a frameless scroll area with its content panel, and a hidden template panel. The
 * template panel holds one control per entry of kSpalten, made by erzeugeVorlage, so other code
 * can read each column's position and size by name through vorlage(). tasteGedrueckt scrolls the
 * content by a page, to either end or by a fixed step. resizeEvent keeps the scroll area filling
 * the window apart from the diagram strip.
 */
#include "measure/ui/TMesswerteBildschirm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

using namespace Velmor;

namespace {

// Column templates: name, kind, left, width.
enum class TArt { CheckBox, FarbBox, Edit, Marke, Einheit, Knopf };
// One column of the template row. left and width are design pixels inside the template panel; text
// is the caption, which only Marke and Knopf columns use.
struct TSpalte {
    const char* name;
    TArt art;
    int left;
    int width;
    const char* text;
};

// Lookups go by name, not by position, so every name must be unique within the template panel:
// findChild would return only one control for a repeated name.
constexpr TSpalte kSpalten[] = {
    {"chBox_VorlagenLesen", TArt::CheckBox, 254, 26, ""},
    {"clBox_VorlageLesen", TArt::FarbBox, 279, 60, ""},
    {"edtBez_VorlageLesen", TArt::Edit, 349, 360, ""},
    {"pnlDualWertVorlageLesen", TArt::Marke, 714, 25, "D"},
    {"edtWert_VorlageLesen", TArt::Edit, 740, 70, ""},
    {"lblEinheit_VorlageLesen", TArt::Einheit, 816, 20, ""},
    {"btnErläuterung_VorlageLesen", TArt::Knopf, 856, 30, "?"},
    {"chBox_VorlagenSollwerte", TArt::CheckBox, 971, 25, ""},
    {"clBox_VorlageSollwerte", TArt::FarbBox, 993, 60, ""},
    {"edtBez_VorlageSollwerte", TArt::Edit, 1063, 360, ""},
    {"pnlDualWertVorlageSollwerte", TArt::Marke, 1425, 25, "D"},
    {"edtWert_VorlageIstWerte", TArt::Edit, 1451, 57, ""},
    {"lblEinheit_VorlagenSollwerte", TArt::Einheit, 1515, 20, ""},
    {"btnErläuterung_VorlageSollwerte", TArt::Knopf, 1569, 30, "?"},
    {"edtSollwert_VorlageSollwerte", TArt::Edit, 1605, 57, ""},
    {"btnEingeben_VorlageSollwerte", TArt::Knopf, 1668, 81, "Eingeben"},
    // Ends 8 pixels short of the module panel's right bevel.
    {"edtAlterwert_VorlageSollwerte", TArt::Edit, 1755, 64, ""},
};

// Creates one template control at its column, all on one line (top 45, height 25). The unit label
// sits 3 pixels lower, at top 48. A Marke is a click panel with a centred label that fills its
// width. The switch covers every TArt, so w is set before it is used.
QWidget* erzeugeVorlage(const TSpalte& s, QWidget* parent) {
    constexpr int kTop = 45;
    constexpr int kHoehe = 25;
    QWidget* w = nullptr;
    switch (s.art) {
    case TArt::CheckBox:
        w = new QCheckBox(parent);
        break;
    case TArt::FarbBox:
        w = new TFarbBox(parent);
        break;
    case TArt::Edit:
        w = new QLineEdit(parent);
        break;
    case TArt::Marke: {
        auto* p = new TKlickPanel(parent);
        auto* l = new QLabel(QString::fromUtf8(s.text), p);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(0, 0, s.width, kHoehe);
        w = p;
        break;
    }
    case TArt::Einheit:
        w = new QLabel(parent);
        break;
    case TArt::Knopf:
        w = new QPushButton(QString::fromUtf8(s.text), parent);
        break;
    }
    // The object name is the key by which vorlage() and TMesszeilen find the control.
    w->setObjectName(QString::fromUtf8(s.name));
    w->setGeometry(s.left, s.art == TArt::Einheit ? kTop + 3 : kTop, s.width, kHoehe);
    return w;
}

} // namespace

TMesswerteBildschirm::TMesswerteBildschirm(QWidget* parent)
    : TBildschirm(QStringLiteral("pnlMesswerte"), parent) {
    erzeugeDiagrammLeiste(QStringLiteral("pnlDiagrammeRechts2"),
                          QStringLiteral("LblUmDiagrammeRechts2"));
    erzeugeGeräteLabel(QStringLiteral("lblGerät1b"));
    // Date and time, filled by the main window's clock every second.
    neuesLabel(this, QStringLiteral("lblDatum1"), QString(), QRect(1380, 16, 280, 36), 14, true);
    neuesLabel(this, QStringLiteral("lblUhrzeit1"), QString(), QRect(1670, 16, 140, 36), 14, true);

    ScrollBox2 = new QScrollArea(this);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    // Design size from the screen constants; resizeEvent later fits the box to the real window.
    ScrollBox2->setGeometry(10, 70, kBreite - kLeistenBreite - 20, kHoehe - 80);
    // No frame of its own: the module panels' bevels structure the box, and the box keeps
    // the full width for the rows on a smaller screen.
    ScrollBox2->setFrameStyle(QFrame::NoFrame);

    pnlScrollboxInhalt = new QWidget;
    pnlScrollboxInhalt->setObjectName(QStringLiteral("pnlScrollboxInhalt"));
    // 1836 is the template panel's design width, so every column fits. TMesszeilen changes the
    // height once the rows are built.
    pnlScrollboxInhalt->setGeometry(0, 0, 1836, kHoehe - 84);
    setzeHintergrund(pnlScrollboxInhalt, hintergrund());
    ScrollBox2->setWidget(pnlScrollboxInhalt);

    pnlModulMesswerteVorlage = new QFrame(pnlScrollboxInhalt);
    pnlModulMesswerteVorlage->setObjectName(QStringLiteral("pnlModulMesswerteVorlage"));
    pnlModulMesswerteVorlage->setGeometry(0, 10, 1836, 110);
    pnlModulMesswerteVorlage->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlModulMesswerteVorlage->setLineWidth(3);
    for (const TSpalte& s : kSpalten)
        erzeugeVorlage(s, pnlModulMesswerteVorlage);
    // Kept hidden until rows are built, because at this point it is only a source of column
    // geometry.
    pnlModulMesswerteVorlage->hide();
}

QWidget* TMesswerteBildschirm::vorlage(const QString& name) const {
    // Direct children only, so the inner label of a Marke is never returned. An unknown name gives
    // null.
    return pnlModulMesswerteVorlage->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

bool TMesswerteBildschirm::tasteGedrueckt(int key, Qt::KeyboardModifiers) {
    QScrollBar* leiste = ScrollBox2->verticalScrollBar();
    // A page is the visible height of the viewport. QScrollBar clamps setValue to its range, so
    // PageUp near the top stops at 0.
    const int seite = ScrollBox2->viewport()->height();
    switch (key) {
    case Qt::Key_PageUp:
        leiste->setValue(leiste->value() - seite);
        return true;
    case Qt::Key_PageDown:
        leiste->setValue(leiste->value() + seite);
        return true;
    case Qt::Key_End:
        leiste->setValue(leiste->maximum());
        return true;
    case Qt::Key_Home:
        leiste->setValue(0);
        return true;
    case Qt::Key_Up:
        // Arrow keys scroll a fixed 35 pixels per press.
        leiste->setValue(leiste->value() - 35);
        return true;
    case Qt::Key_Down:
        leiste->setValue(leiste->value() + 35);
        return true;
    default:
        return false;
    }
}

void TMesswerteBildschirm::resizeEvent(QResizeEvent* e) {
    TBildschirm::resizeEvent(e);
    // Width is the window width minus the strip and the left margin, for example 1920 − 300 − 10 =
    // 1610. The bottom margin reuses the left one. Both sizes are at least 100.
    const int rechts = diagrammLeiste() ? diagrammLeiste()->width() : 0;
    const int rand = ScrollBox2->x();
    ScrollBox2->resize(std::max(100, width() - rechts - rand),
                       std::max(100, height() - ScrollBox2->y() - rand));
}

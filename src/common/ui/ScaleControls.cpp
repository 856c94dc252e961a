#include "common/ui/ScaleControls.h"

#include "common/core/Bildschirmskalierung.h"
#include "common/ui/VelmorWidgets.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <vector>

namespace {

struct TVorher {
    QWidget* w;
    QRect geometrie;
    QFont schrift;
};

// Controls the program placed itself; Qt's own inner parts (viewports, scroll bars, the
// list of a combo box) follow their owner.
QList<QWidget*> eigeneKinder(QWidget* parent) {
    QList<QWidget*> kinder;
    QWidget* behaelter = parent;
    if (auto* box = qobject_cast<QScrollArea*>(parent)) {
        if (box->widget())
            kinder.append(box->widget());
        return kinder;
    }
    if (qobject_cast<QAbstractScrollArea*>(parent) || qobject_cast<QComboBox*>(parent) ||
        qobject_cast<QLineEdit*>(parent) || qobject_cast<QAbstractButton*>(parent))
        return kinder;
    for (QObject* o : behaelter->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->objectName().startsWith(QLatin1String("qt_")))
            kinder.append(w);
    }
    return kinder;
}

void sammeln(QWidget* parent, std::vector<TVorher>& liste) {
    for (QWidget* w : eigeneKinder(parent)) {
        liste.push_back({w, w->geometry(), w->font()});
        sammeln(w, liste);
    }
}

int schriftGroesse(const QFont& f) {
    return f.pointSize() > 0 ? f.pointSize() : f.pixelSize();
}

void setzeGroesse(QFont& f, int groesse) {
    groesse = std::max(groesse, 1);
    if (f.pointSize() > 0)
        f.setPointSize(groesse);
    else
        f.setPixelSize(groesse);
}

} // namespace

bool schriftWirdSkaliert(const QWidget* w) {
    if (qobject_cast<const TBild*>(w))
        return false;
    if (qobject_cast<const TFarbBox*>(w))
        return true;
    if (qobject_cast<const QComboBox*>(w))
        return false;
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QTextEdit*>(w))
        return true;
    if (qobject_cast<const QAbstractScrollArea*>(w))
        return false;
    // What is left of the frames are the panels.
    return qobject_cast<const QFrame*>(w) != nullptr;
}

namespace {
void skaliereListe(std::vector<TVorher>& liste, double xF, double yF) {
    for (TVorher& v : liste) {
        const QRect& g = v.geometrie;
        v.w->setGeometry(Velmor::skaliere(g.x(), xF), Velmor::skaliere(g.y(), yF),
                         Velmor::skaliere(g.width(), xF), Velmor::skaliere(g.height(), yF));
        QFont f = v.schrift;
        if (schriftWirdSkaliert(v.w))
            setzeGroesse(f, Velmor::skaliereSchrift(schriftGroesse(f), xF, yF));
        // Kinds that keep their font keep it explicitly, or they would follow their parent.
        v.w->setFont(f);
    }
}
} // namespace

void ScaleControls(QWidget* Parent, double xF, double yF) {
    if (!Parent)
        return;
    // Fonts are inherited from the parent in Qt: take every size before changing any, so
    // that a child is scaled from its own size and not a second time through its parent.
    std::vector<TVorher> liste;
    sammeln(Parent, liste);
    skaliereListe(liste, xF, yF);
}

void ScaleControlTree(QWidget* Control, double xF, double yF) {
    if (!Control)
        return;
    std::vector<TVorher> liste{{Control, Control->geometry(), Control->font()}};
    sammeln(Control, liste);
    skaliereListe(liste, xF, yF);
}

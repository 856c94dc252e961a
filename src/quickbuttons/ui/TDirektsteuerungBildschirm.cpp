#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Velmor;

TDirektsteuerungBildschirm::TDirektsteuerungBildschirm(QWidget* parent)
    : TBildschirm(QStringLiteral("pnlDirektButtons"), parent) {
    erzeugeMesswerteLeiste(QStringLiteral("pnlMesswerteLinks3"),
                           QStringLiteral("lblMesswerteLinks3"));
    erzeugeDiagrammLeiste(QStringLiteral("pnlDiagramme3"), QStringLiteral("lblDiagramme3"));
    erzeugeGeräteLabel(QStringLiteral("lblGerät3"));
    const int x0 = kLeistenBreite + 40;

    auto* definition = new QFrame(this);
    definition->setObjectName(QStringLiteral("pnlDirBtnDefinition"));
    definition->setGeometry(x0, 70, 1330, 92);
    definition->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setzeHintergrund(definition, QColor(224, 228, 234));
    neuesLabel(definition, QStringLiteral("lblSollwertBez"), QStringLiteral("Sollwert-Bezeichnung"),
               QRect(14, 8, 400, 24), 10, true);
    comBoxSollwertBez = new QComboBox(definition);
    comBoxSollwertBez->setObjectName(QStringLiteral("comBoxSollwertBez"));
    comBoxSollwertBez->setGeometry(14, 36, 520, 34);
    neuesLabel(definition, QStringLiteral("lblSollwert"), QStringLiteral("Sollwert"),
               QRect(548, 8, 400, 24), 10, true);
    comBoxSollwert = new QComboBox(definition);
    comBoxSollwert->setObjectName(QStringLiteral("comBoxSollwert"));
    comBoxSollwert->setGeometry(548, 36, 520, 34);
    comBoxSollwert->setEditable(true);
    neuesLabel(definition, QStringLiteral("lblAktIstWert"), QStringLiteral("Akt. Ist-Wert"),
               QRect(1082, 8, 140, 24), 10, true);
    edtDirBtnAktIvIstWert = new QLineEdit(definition);
    edtDirBtnAktIvIstWert->setObjectName(QStringLiteral("edtDirBtnAktIvIstWert"));
    edtDirBtnAktIvIstWert->setGeometry(1082, 36, 150, 34);
    edtDirBtnAktIvIstWert->setReadOnly(true);
    pnlDirBtnErläuterung = neuerKnopf(definition, QStringLiteral("pnlDirBtnErläuterung"),
                                      QStringLiteral("lblDirBtnErläuterung"), QStringLiteral("?"),
                                      QRect(1246, 36, 40, 34), QColor(214, 220, 228), 12);

    pnlDirBtnRückgängig = neuerKnopf(this, QStringLiteral("pnlDirBtnRückgängig"),
                                     QStringLiteral("lblDirBtnRückgängig"), QString(),
                                     QRect(x0 + 1350, 70, 390, 92), QColor(255, 200, 200), 11);
    pnlDirBtnRückgängig->hide();

    pnlDirBtnBereich = new QFrame(this);
    pnlDirBtnBereich->setObjectName(QStringLiteral("pnlDirBtnBereich"));
    pnlDirBtnBereich->setGeometry(x0, 176, kBreite - 2 * x0, 820);
}

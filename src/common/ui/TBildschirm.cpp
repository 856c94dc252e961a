/*
 * Builds the shared frame of a screen: a frameless panel in the background colour at the 1920×1010
 * design size, with side strips and a device label that subclasses create as needed. On each
 * resize the strips keep their present width and are laid out again at the left or right edge over
 * the full height.
 */
#include "common/ui/TBildschirm.h"

#include <QResizeEvent>

TBildschirm::TBildschirm(const QString& name, QWidget* parent) : TKlickPanel(parent) {
    setObjectName(name);
    setFrameStyle(QFrame::NoFrame);
    setFarbe(hintergrund());
    setGeometry(0, 0, kBreite, kHoehe);
}

QColor TBildschirm::leistenBlau() {
    return QColor(38, 98, 186);
}
QColor TBildschirm::leistenOrange() {
    return QColor(232, 128, 28);
}
QColor TBildschirm::hintergrund() {
    return QColor(236, 239, 243);
}

void TBildschirm::erzeugeMesswerteLeiste(const QString& name, const QString& labelName) {
    // The caption is split into three lines with \r\n so it fits the narrow strip.
    FMesswerteLeiste =
        new TSeitenleiste(QStringLiteral("Akt.\r\nMess-\r\nWerte"), leistenBlau(), this);
    FMesswerteLeiste->setObjectName(name);
    FMesswerteLeiste->beschriftung()->setObjectName(labelName);
    FMesswerteLeiste->setGeometry(0, 0, kLeistenBreite, kHoehe);
    // The label fills its strip, and resizeEvent keeps it that way.
    FMesswerteLeiste->beschriftung()->setGeometry(0, 0, kLeistenBreite, kHoehe);
    FMesswerteLeiste->setToolTip(QStringLiteral("Aktuelle Messwerte anzeigen"));
}

void TBildschirm::erzeugeDiagrammLeiste(const QString& name, const QString& labelName) {
    FDiagrammLeiste =
        new TSeitenleiste(QStringLiteral("Dia-\r\ngram-\r\nme"), leistenOrange(), this);
    FDiagrammLeiste->setObjectName(name);
    FDiagrammLeiste->beschriftung()->setObjectName(labelName);
    // Placed at the right edge of the design width: 1920 - 46 = 1874.
    FDiagrammLeiste->setGeometry(kBreite - kLeistenBreite, 0, kLeistenBreite, kHoehe);
    FDiagrammLeiste->beschriftung()->setGeometry(0, 0, kLeistenBreite, kHoehe);
    FDiagrammLeiste->setToolTip(QStringLiteral("Diagramme anzeigen"));
}

void TBildschirm::erzeugeGeräteLabel(const QString& name) {
    // Starts empty; its text is set from outside through geräteLabel().
    FGeräteLabel = Velmor::neuesLabel(this, name, QString(), QRect(760, 16, 700, 36), 14, true);
    FGeräteLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TBildschirm::resizeEvent(QResizeEvent* e) {
    TKlickPanel::resizeEvent(e);
    // The strips keep their (scaled) width and always span the full height.
    for (TSeitenleiste* leiste : {FMesswerteLeiste, FDiagrammLeiste}) {
        if (!leiste)
            continue;
        // The diagram strip is held at the right edge. For example, at a width of 1280 with a
        // 31-pixel strip, x is 1249.
        const int x = leiste == FDiagrammLeiste ? width() - leiste->width() : 0;
        leiste->setGeometry(x, 0, leiste->width(), height());
        leiste->beschriftung()->setGeometry(0, 0, leiste->width(), height());
    }
}

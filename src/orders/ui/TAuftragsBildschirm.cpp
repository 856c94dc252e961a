/*
 * Builds the order screen's fixed widgets at absolute positions. These are the shared side bars
 * and device label, date and clock labels at the top right, a row of save, load and test-SMS
 * buttons, and a scroll area whose content widget holds the order list. A hidden waiting label
 * with the scroll area's geometry lies over it.
 */
#include "orders/ui/TAuftragsBildschirm.h"

#include <QScrollArea>

using namespace Velmor;

TAuftragsBildschirm::TAuftragsBildschirm(QWidget* parent)
    : TBildschirm(QStringLiteral("pnlAufträge"), parent) {
    erzeugeMesswerteLeiste(QStringLiteral("pnlMesswerteLinks4"),
                           QStringLiteral("lblMesswerteLinks4"));
    erzeugeDiagrammLeiste(QStringLiteral("pnlDiagramme4"), QStringLiteral("lblDiagramme4"));
    erzeugeGeräteLabel(QStringLiteral("lblGerät4"));
    // Everything starts 20 pixels right of the side bar. The buttons step by 170, which is 160
    // wide plus a gap of 10, and the last one is 200 wide.
    const int x0 = kLeistenBreite + 20;
    const QColor knopf(214, 220, 228);

    lblDatum4 = neuesLabel(this, QStringLiteral("lblDatum4"), QString(), QRect(1380, 16, 280, 36),
                           14, true);
    lblUhrzeit4 = neuesLabel(this, QStringLiteral("lblUhrzeit4"), QString(),
                             QRect(1670, 16, 140, 36), 14, true);
    pnlAuftrrägeSpeichern = neuerKnopf(
        this, QStringLiteral("pnlAuftrrägeSpeichern"), QStringLiteral("lblAuftrrägeSpeichern"),
        QStringLiteral("Speichern"), QRect(x0, 66, 160, 36), knopf, 11);
    pnlAuftrrägeLaden =
        neuerKnopf(this, QStringLiteral("pnlAuftrrägeLaden"), QStringLiteral("lblAuftrrägeLaden"),
                   QStringLiteral("Laden"), QRect(x0 + 170, 66, 160, 36), knopf, 11);
    pnlTestSMSAufträge =
        neuerKnopf(this, QStringLiteral("pnlTestSMSAufträge"), QStringLiteral("lblTestSMSAufträge"),
                   QStringLiteral("Test: Alarm-SMS "), QRect(x0 + 340, 66, 200, 36), knopf, 11);

    ScrollBox3 = new QScrollArea(this);
    ScrollBox3->setObjectName(QStringLiteral("ScrollBox3"));
    ScrollBox3->setGeometry(x0, 112, kBreite - 2 * x0, kHoehe - 122);
    ScrollBox3->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    pnlScrollBoxInhalt3 = new QWidget;
    pnlScrollBoxInhalt3->setObjectName(QStringLiteral("pnlScrollBoxInhalt3"));
    // The content is 24 pixels narrower and 4 pixels lower than the area's own size.
    pnlScrollBoxInhalt3->setGeometry(0, 0, kBreite - 2 * x0 - 24, kHoehe - 126);
    setzeHintergrund(pnlScrollBoxInhalt3, hintergrund());
    ScrollBox3->setWidget(pnlScrollBoxInhalt3);

    // Over the scroll box, not inside it: the list behind it is rebuilt while it shows.
    pnlScrollboxInhalt3Abdeckung =
        neuesLabel(this, QStringLiteral("pnlScrollboxInhalt3Abdeckung"),
                   QStringLiteral("Bitte warten:   Die Auftragsliste wird geladen."),
                   ScrollBox3->geometry(), 16, true);
    pnlScrollboxInhalt3Abdeckung->setAlignment(Qt::AlignCenter);
    setzeHintergrund(pnlScrollboxInhalt3Abdeckung, hintergrund());
    // The cover stays hidden until it is shown. It was created after the scroll area, so as a
    // later sibling it stacks above it.
    pnlScrollboxInhalt3Abdeckung->hide();
}

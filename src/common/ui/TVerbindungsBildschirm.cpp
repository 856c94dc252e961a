/*
 * Builds the connection screen: four numbered steps at fixed design positions, each with its
 * fields, a push panel and a green and a red lamp, plus a status line, an explanation box and a
 * white panel with arrows to the side strips. The Anzeige… methods switch one step between done
 * and open. They do this by choosing the lamp, recolouring the button with the colours last given
 * to setzeFarben and changing its label text.
 */
#include "common/ui/TVerbindungsBildschirm.h"

#include "common/ui/TKurzZeile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>

using namespace Velmor;

namespace {

// A one-line edit field in the 12-point size that all edit fields of the screen share.
QLineEdit* neuesEdit(QWidget* parent, const QString& name, const QRect& r) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(r);
    setzeSchrift(e, 12);
    return e;
}

// Draws an 80×80 arrow on a transparent ground: the tip is at the left middle (0, 40), the head
// reaches x 38, and a shaft 28 pixels high (26 to 54) runs on to x 78.
QPixmap pfeil(bool nachLinks, const QColor& farbe) {
    QPixmap bild(80, 80);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(farbe);
    QPolygonF spitze{{0, 40}, {38, 6}, {38, 26}, {78, 26}, {78, 54}, {38, 54}, {38, 74}};
    // Mirrors x about the vertical centre, x' = 80 - x, so the tip moves from 0 to 80 and the
    // arrow points right.
    if (!nachLinks)
        spitze = QTransform(-1, 0, 0, 1, 80, 0).map(spitze);
    p.drawPolygon(spitze);
    return bild;
}

// Each step puts a green and a red lamp into the same rectangle; which one is seen is decided by
// hide, show and raise in zeigeErledigt and zeigeOffen.
TLampe* neueLampe(QWidget* parent, const QString& name, const QColor& farbe, const QRect& r) {
    auto* l = new TLampe(farbe, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    return l;
}

// Operator instructions, shown read-only in the explanation box.
const QString kErklärung = QStringLiteral(
    "So wird die Verbindung zum Gerät hergestellt:\n\n"
    "1. Die Excel-Steuerdatei mit dem Ordnersymbol auswählen und mit \"Steuerdatei "
    "einlesen\" laden. Sie beschreibt alle Register des Geräts.\n\n"
    "2. Slave-ID, IP-Adresse und Port des Geräts prüfen und \"Verbinden mit Gerät\" "
    "anklicken.\n\n"
    "3. Mit \"Datenabruf starten\" werden die Messwerte alle 5 Sekunden vom Gerät "
    "abgerufen.\n\n"
    "4. Ist das Häkchen gesetzt, lädt Velmor beim nächsten Start die Steuerdatei selbst und "
    "verbindet sich mit dem Gerät.\n\n"
    "Die Lampen zeigen, welche Schritte erledigt sind: rot = offen, grün = erledigt.");

} // namespace

// Every control gets an object name; the labels of the step buttons are found again by the names
// passed to neuerKnopf.
TVerbindungsBildschirm::TVerbindungsBildschirm(QWidget* parent)
    : TBildschirm(QStringLiteral("pnlVerbindung"), parent) {
    erzeugeMesswerteLeiste(QStringLiteral("pnlUMesswerteAktivLinks"),
                           QStringLiteral("lblUMesswerteAktivLinks"));
    erzeugeDiagrammLeiste(QStringLiteral("pnlDiagrammeRechts"),
                          QStringLiteral("lblDiagrammeRechts"));
    // Lamp colours and the buttons' first colour; the buttons later take the colours given to
    // setzeFarben.
    const QColor grün(40, 190, 60);
    const QColor rot(220, 40, 40);
    const QColor knopf(220, 170, 170);

    // Step 1
    lblExcelDateiLesen =
        neuesLabel(this, QStringLiteral("lblExcelDateiLesen"),
                   QStringLiteral("1. Lesen der Excel-Datei:"), QRect(90, 96, 700, 30), 14, true);
    edtExcelDateiname =
        neuesEdit(this, QStringLiteral("edtExcelDateiname"), QRect(90, 134, 716, 34));
    imgSymbolDateiLaden = new TBild(this);
    imgSymbolDateiLaden->setObjectName(QStringLiteral("imgSymbolDateiLaden"));
    // 38×38 at x 816, which is 10 pixels right of the edit field ending at 806 (90 + 716).
    imgSymbolDateiLaden->setGeometry(816, 132, 38, 38);
    // The style's folder-open icon at 32×32 inside the 38×38 picture.
    imgSymbolDateiLaden->setPixmap(
        QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(32, 32));
    imgSymbolDateiLaden->setCursor(Qt::PointingHandCursor);
    imgSymbolDateiLaden->setToolTip(QStringLiteral("Excel-Steuerdatei auswählen"));
    // Once the picture takes focus (see the focus policy below), a dotted border shows it.
    imgSymbolDateiLaden->setStyleSheet(
        QStringLiteral("TBild:focus { border: 1px dotted #1e1e1e; }"));
    pnlExcelEinlesen =
        neuerKnopf(this, QStringLiteral("pnlExcelEinlesen"), QStringLiteral("lblExcelEinlesen"),
                   QStringLiteral("Excel-Datei einlesen"), QRect(900, 124, 280, 54), knopf, 12);
    // Found by the label name given to neuerKnopf; the step methods change its text.
    lblExcelEinlesen = pnlExcelEinlesen->findChild<QLabel*>(QStringLiteral("lblExcelEinlesen"));
    // Lamps sit at x 1196, 16 pixels right of the buttons, which end at 1180 (900 + 280).
    LedExcelGrün = neueLampe(this, QStringLiteral("LedExcelGrün"), grün, QRect(1196, 135, 32, 32));
    // Made after the green lamp at the same spot, so the red one lies on top and the step starts
    // as open.
    LedExcelRot = neueLampe(this, QStringLiteral("LedExcelRot"), rot, QRect(1196, 135, 32, 32));

    // Step 2
    lblVerbindungModbus =
        neuesLabel(this, QStringLiteral("lblVerbindungModbus"),
                   QStringLiteral("2. Modbus-Verbindung zu:"), QRect(90, 226, 700, 30), 14, true);
    // Column headings for the four fields of step 2; their x positions 90, 190, 520 and 736 match
    // the fields below.
    neuesLabel(this, QStringLiteral("lblSlaveNr"), QStringLiteral("Slave-ID:"),
               QRect(90, 262, 90, 22), 10);
    neuesLabel(this, QStringLiteral("lblGeräteName"), QStringLiteral("Gerätename:"),
               QRect(190, 262, 200, 22), 10);
    neuesLabel(this, QStringLiteral("lblIP"), QStringLiteral("IP-Adresse:"),
               QRect(520, 262, 180, 22), 10);
    neuesLabel(this, QStringLiteral("lblPort"), QStringLiteral("Port:"), QRect(736, 262, 70, 22),
               10);
    edtSlaveNr = neuesEdit(this, QStringLiteral("edtSlaveNr"), QRect(90, 286, 86, 34));
    comBoxGeräteName = new QComboBox(this);
    comBoxGeräteName->setObjectName(QStringLiteral("comBoxGeräteName"));
    comBoxGeräteName->setGeometry(190, 286, 316, 34);
    // Editable, so a name not yet in the list can be typed.
    comBoxGeräteName->setEditable(true);
    // Combo boxes keep their font when the window is scaled: 10 points still show a whole
    // device name on a 1280-pixel screen.
    setzeSchrift(comBoxGeräteName, 10);
    edtIP = neuesEdit(this, QStringLiteral("edtIP"), QRect(520, 286, 202, 34));
    edtPort = neuesEdit(this, QStringLiteral("edtPort"), QRect(736, 286, 70, 34));
    const QColor hellgrau(214, 220, 228);
    pnlGerätHinzufügen =
        neuerKnopf(this, QStringLiteral("pnlGerätHinzufügen"), QStringLiteral("lblGerätHinzufügen"),
                   QStringLiteral("+ Gerät hinzufügen"), QRect(190, 330, 200, 32), hellgrau, 10);
    pnlGerätLöschen =
        neuerKnopf(this, QStringLiteral("pnlGerätLöschen"), QStringLiteral("lblGerätLöschen"),
                   QStringLiteral("- Gerät Löschen"), QRect(400, 330, 200, 32), hellgrau, 10);
    ChBoxGebündelt = new QCheckBox(QStringLiteral("Register gebündelt lesen"), this);
    ChBoxGebündelt->setObjectName(QStringLiteral("ChBoxGebündelt"));
    ChBoxGebündelt->setGeometry(616, 330, 270, 32);
    setzeSchrift(ChBoxGebündelt, 10);
    ChBoxGebündelt->setToolTip(
        QStringLiteral("Register, die dicht beieinander liegen, mit einer Anfrage lesen.\n"
                       "Hilft bei langsamen Verbindungen (Gateway, VPN, SPS) und großen "
                       "Steuerdateien.\nLehnt das Gerät eine solche Anfrage ab, werden diese "
                       "Register wieder einzeln gelesen."));
    pnlVerbindenMitGerät = neuerKnopf(
        this, QStringLiteral("pnlVerbindenMitGerät"), QStringLiteral("LblVerbindenMitGerät"),
        QStringLiteral("Verbinden mit Gerät"), QRect(900, 276, 280, 54), knopf, 12);
    LblVerbindenMitGerät =
        pnlVerbindenMitGerät->findChild<QLabel*>(QStringLiteral("LblVerbindenMitGerät"));
    LedVerbindungGrün =
        neueLampe(this, QStringLiteral("LedVerbindungGrün"), grün, QRect(1196, 287, 32, 32));
    LedVerbindungRot =
        neueLampe(this, QStringLiteral("LedVerbindungRot"), rot, QRect(1196, 287, 32, 32));

    // Step 3
    lblModbusAufzeichnen = neuesLabel(this, QStringLiteral("lblModbusAufzeichnen"),
                                      QStringLiteral("3. Abrufen der Messwerte starten:"),
                                      QRect(90, 414, 700, 30), 14, true);
    pnlGeräteWerteAbrufen = neuerKnopf(
        this, QStringLiteral("pnlGeräteWerteAbrufen"), QStringLiteral("LblGeräteWerteAbrufen"),
        QStringLiteral("Gerätewerte abrufen"), QRect(900, 402, 280, 54), knopf, 12);
    LblGeräteWerteAbrufen =
        pnlGeräteWerteAbrufen->findChild<QLabel*>(QStringLiteral("LblGeräteWerteAbrufen"));
    LedDatenAbrufGrün =
        neueLampe(this, QStringLiteral("LedDatenAbrufGrün"), grün, QRect(1196, 413, 32, 32));
    LedDatenAbrufRot =
        neueLampe(this, QStringLiteral("LedDatenAbrufRot"), rot, QRect(1196, 413, 32, 32));

    // Step 4
    lblAutomatischLaden =
        neuesLabel(this, QStringLiteral("lblAutomatischLaden"),
                   QStringLiteral("4. Zukünftig die Excel-Steuerdatei automatisch laden und die "
                                  "Verbindung herstellen:"),
                   QRect(90, 500, 780, 56), 12, true);
    // Word wrap lets the long heading take two lines in its 56-pixel-high box.
    lblAutomatischLaden->setWordWrap(true);
    ChBoxAutomatischLaden = new QCheckBox(this);
    ChBoxAutomatischLaden->setObjectName(QStringLiteral("ChBoxAutomatischLaden"));
    ChBoxAutomatischLaden->setGeometry(900, 512, 32, 32);
    // The check box has no text; a 22-pixel indicator makes it easy to see in its 32×32 area.
    ChBoxAutomatischLaden->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 22px; height: 22px; }"));

    // A long failure text is cut with "…" and shown whole in the tooltip.
    lblStatusMeldungen = new TKurzZeile(QStringLiteral("Keine Fehlermeldungen"), this);
    lblStatusMeldungen->setObjectName(QStringLiteral("lblStatusMeldungen"));
    // Runs from 90 to 1228, the right edge of the lamps (1196 + 32).
    lblStatusMeldungen->setGeometry(90, 598, 1138, 40);
    setzeSchrift(lblStatusMeldungen, 11, false);
    lblStatusMeldungen->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // TKurzZeile subtracts the indent both when it cuts and when it draws, so the cut line keeps
    // 10 pixels from the frame.
    lblStatusMeldungen->setIndent(10);
    setzeHintergrund(lblStatusMeldungen, Qt::white);

    pnlRahmenErklärung = new QFrame(this);
    pnlRahmenErklärung->setObjectName(QStringLiteral("pnlRahmenErklärung"));
    pnlRahmenErklärung->setGeometry(1290, 96, 540, 542);
    pnlRahmenErklärung->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Same colour as the step buttons' first colour (knopf).
    setzeHintergrund(pnlRahmenErklärung, QColor(220, 170, 170));
    memAnfangserklärung = new QPlainTextEdit(pnlRahmenErklärung);
    memAnfangserklärung->setObjectName(QStringLiteral("memAnfangserklärung"));
    // Leaves 12 pixels of the frame's colour on each side: 540 - 2×12 = 516 and 542 - 2×12 = 518.
    memAnfangserklärung->setGeometry(12, 12, 516, 518);
    memAnfangserklärung->setReadOnly(true);
    memAnfangserklärung->setFrameShape(QFrame::NoFrame);
    memAnfangserklärung->setPlainText(kErklärung);
    setzeSchrift(memAnfangserklärung, 11);

    pnlweiss = new QFrame(this);
    pnlweiss->setObjectName(QStringLiteral("pnlweiss"));
    // Spans 90 to 1830, the same 90-pixel margin on the right as on the left (1920 - 1830 = 90);
    // it starts hidden.
    pnlweiss->setGeometry(90, 690, 1740, 170);
    pnlweiss->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setzeHintergrund(pnlweiss, Qt::white);
    imgPfeilLinks = new TBild(pnlweiss);
    imgPfeilLinks->setObjectName(QStringLiteral("imgPfeilLinks"));
    imgPfeilLinks->setGeometry(20, 45, 80, 80);
    // Each arrow takes a strip's colour and points to that strip: blue to the left, orange to the
    // right.
    imgPfeilLinks->setPixmap(pfeil(true, leistenBlau()));
    imgPfeilRechts = new TBild(pnlweiss);
    imgPfeilRechts->setObjectName(QStringLiteral("imgPfeilRechts"));
    // 1640 + 80 = 1720 leaves 20 pixels to the white panel's right edge, matching the left arrow
    // at x 20.
    imgPfeilRechts->setGeometry(1640, 45, 80, 80);
    imgPfeilRechts->setPixmap(pfeil(false, leistenOrange()));
    pnlWeitereAnweisungen = neuesLabel(
        pnlweiss, QStringLiteral("pnlWeitereAnweisungen"),
        QStringLiteral("Die Messwerte werden jetzt regelmäßig abgerufen.\n"
                       "Blaue Leiste links: aktuelle Messwerte anzeigen.  Orange Leiste rechts: "
                       "Diagramme anzeigen.\n"
                       "Mit gedrückter Strg-Taste genügt es, die Maus über die Leiste zu "
                       "bewegen."),
        QRect(120, 20, 1500, 130), 13, false);
    pnlWeitereAnweisungen->setAlignment(Qt::AlignCenter);
    pnlweiss->hide();

    // Keyboard: Tab walks the steps top to bottom, each field before its step's button;
    // a step button is pressed with Space or Enter. A click on a step moves the focus there,
    // so the field just typed in is checked before the step runs.
    for (QWidget* w : std::initializer_list<QWidget*>{imgSymbolDateiLaden, pnlExcelEinlesen,
                                                      pnlGerätHinzufügen, pnlGerätLöschen,
                                                      pnlVerbindenMitGerät, pnlGeräteWerteAbrufen})
        w->setFocusPolicy(Qt::StrongFocus);
    const QList<QWidget*> reihenfolge{edtExcelDateiname,
                                      imgSymbolDateiLaden,
                                      pnlExcelEinlesen,
                                      edtSlaveNr,
                                      comBoxGeräteName,
                                      edtIP,
                                      edtPort,
                                      pnlGerätHinzufügen,
                                      pnlGerätLöschen,
                                      ChBoxGebündelt,
                                      pnlVerbindenMitGerät,
                                      pnlGeräteWerteAbrufen,
                                      ChBoxAutomatischLaden};
    // Each neighbouring pair is chained, so 13 entries give 12 setTabOrder calls.
    for (int i = 0; i + 1 < reihenfolge.size(); ++i)
        setTabOrder(reihenfolge[i], reihenfolge[i + 1]);
}

void TVerbindungsBildschirm::setzeFarben(const QColor& erledigt, const QColor& offen) {
    // Kept for the later step calls: zeigeErledigt and anzeigeExcelNichtEingelesen use FErledigt,
    // and zeigeOffen uses FOffen.
    FErledigt = erledigt;
    FOffen = offen;
}

void TVerbindungsBildschirm::zeigeErledigt(TKlickPanel* knopf, QLabel* label, const QString& text,
                                           TLampe* grün, TLampe* rot) {
    // Hiding the red lamp uncovers the green one beneath it; show() makes sure the green one is
    // visible.
    rot->hide();
    grün->show();
    knopf->setFarbe(FErledigt);
    label->setText(text);
}

// The green lamp stays as it is: the red one lies above it and covers it.
void TVerbindungsBildschirm::zeigeOffen(TKlickPanel* knopf, QLabel* label, const QString& text,
                                        TLampe* rot) {
    rot->show();
    // raise() puts the red lamp above the green one again, whatever order earlier show calls left.
    rot->raise();
    knopf->setFarbe(FOffen);
    label->setText(text);
}

void TVerbindungsBildschirm::anzeigeExcelEingelesen() {
    zeigeErledigt(pnlExcelEinlesen, lblExcelEinlesen, QStringLiteral("Steuerdatei eingelesen"),
                  LedExcelGrün, LedExcelRot);
}

// After this the button reads "Steuerdatei einlesen" rather than the constructor's "Excel-Datei
// einlesen".
void TVerbindungsBildschirm::anzeigeExcelNichtEingelesen() {
    zeigeOffen(pnlExcelEinlesen, lblExcelEinlesen, QStringLiteral("Steuerdatei einlesen"),
               LedExcelRot);
    // Also gives the explanation frame the colour FErledigt.
    setzeHintergrund(pnlRahmenErklärung, FErledigt);
}

void TVerbindungsBildschirm::AnzeigeVerbindung() {
    zeigeErledigt(pnlVerbindenMitGerät, LblVerbindenMitGerät,
                  QStringLiteral("Verbindung hergestellt"), LedVerbindungGrün, LedVerbindungRot);
}

void TVerbindungsBildschirm::AnzeigeKeineVerbindung() {
    // Brings back the button text the constructor set, "Verbinden mit Gerät".
    zeigeOffen(pnlVerbindenMitGerät, LblVerbindenMitGerät, QStringLiteral("Verbinden mit Gerät"),
               LedVerbindungRot);
}

void TVerbindungsBildschirm::AnzeigeDatenAbruf() {
    zeigeErledigt(pnlGeräteWerteAbrufen, LblGeräteWerteAbrufen,
                  QStringLiteral("Datenabruf gestartet"), LedDatenAbrufGrün, LedDatenAbrufRot);
}

void TVerbindungsBildschirm::AnzeigeKeinDatenAbruf() {
    // After this the button reads "Datenabruf starten" rather than the constructor's "Gerätewerte
    // abrufen".
    zeigeOffen(pnlGeräteWerteAbrufen, LblGeräteWerteAbrufen, QStringLiteral("Datenabruf starten"),
               LedDatenAbrufRot);
}

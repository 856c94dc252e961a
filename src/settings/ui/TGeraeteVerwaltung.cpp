/*
 * Runs the device controls of the connection screen on top of TGeraeteRegister, which holds the
 * rules and the name box's list, and TEinstellungenAnbindung, which owns the table and writes the
 * file. Adding, deleting and choosing a device first emit geraetWirdGewechselt, then fill the
 * fields and call gewechselt. gewechselt hands the fields to the connection data and emits
 * geraetGewechselt. Once a name has been taken, typing in the name box is refused, except in an
 * unnamed or only entry.
 */
#include "settings/ui/TGeraeteVerwaltung.h"

#include "common/core/TAppZustand.h"
#include "common/core/TMeldungen.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "common/ui/VelmorWidgets.h"
#include "settings/ui/TEinstellungenAnbindung.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

TGeraeteVerwaltung::TGeraeteVerwaltung(const QString& programmOrdner,
                                       TVerbindungsBildschirm& bildschirm,
                                       TEinstellungenAnbindung& einstellungen, TAppZustand& zustand,
                                       TMeldungen& meldungen, QObject* parent)
    : QObject(parent), FProgrammOrdner(programmOrdner), FBildschirm(bildschirm),
      FEinstellungen(einstellungen), FZustand(zustand), FMeldungen(meldungen),
      FNamenBox(bildschirm.comBoxGeräteName) {
    // The register refers to the settings' table but keeps its own list of names, so it is rebuilt
    // after each read.
    tabelleGelesen();
    connect(FBildschirm.pnlGerätHinzufügen, &TKlickPanel::clicked, this,
            &TGeraeteVerwaltung::pnlGerätHinzufügenClick);
    connect(FBildschirm.pnlGerätLöschen, &TKlickPanel::clicked, this,
            &TGeraeteVerwaltung::pnlGerätLöschenClick);
    // activated fires only for a user's choice, not for index changes made in code.
    connect(FBildschirm.comBoxGeräteName, &QComboBox::activated, this,
            &TGeraeteVerwaltung::comBoxGeräteNameSelect);
    FBildschirm.comBoxGeräteName->installEventFilter(this);
    if (QLineEdit* edit = FBildschirm.comBoxGeräteName->lineEdit())
        edit->installEventFilter(this);
    // A typed name is not completed to another device's name.
    FBildschirm.comBoxGeräteName->setCompleter(nullptr);
    FBildschirm.comBoxGeräteName->setInsertPolicy(QComboBox::NoInsert);
}

TGeraeteVerwaltung::~TGeraeteVerwaltung() = default;

void TGeraeteVerwaltung::tabelleGelesen() {
    FRegister = std::make_unique<TGeraeteRegister>(FEinstellungen.einstellungen().geräte);
}

bool TGeraeteVerwaltung::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Return or Enter is consumed and moves the focus to the IP field, so the name is taken
        // through the focus-out path.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            FBildschirm.edtIP->setFocus();
            return true;
        }
        if (comBoxGeräteNameKeyPress(k->key(), k->text()))
            return true;
    } else if (e->type() == QEvent::FocusOut && o == FNamenBox && FPruefeVerlassen &&
               Velmor::fokusWechseltImFenster(static_cast<QFocusEvent*>(e)->reason())) {
        // A message box or the list's popup taking the focus is no leaving of the box.
        // After the focus has settled, so that a message box does not re-enter here.
        QTimer::singleShot(0, this, [this]() {
            if (FNamenBox)
                comBoxGeräteNameExit();
        });
    }
    return QObject::eventFilter(o, e);
}

bool TGeraeteVerwaltung::comBoxGeräteNameKeyPress(int key, const QString& text) {
    // The only entry, and a new device that has no name yet, may be named by typing.
    const QComboBox* box = FBildschirm.comBoxGeräteName;
    const int k = box->currentIndex();
    // Example: with [A, B] and B shown after the box was left, the flag stays true and typing "x"
    // is refused. With [A, ""] and the empty entry shown, it is cleared and typing names the new
    // device.
    if (box->count() == 1 ||
        (k >= 0 && k < FRegister->liste().size() && FRegister->liste().at(k).isEmpty()))
        FTastenIgnorieren = false;
    if (!FTastenIgnorieren)
        return false;
    // Deleting keys, V and X, and printable text count as changes. Arrows, Tab and other keys
    // without text pass.
    const bool ändert = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_V ||
                        key == Qt::Key_X || (!text.isEmpty() && text.at(0).isPrint());
    if (!ändert)
        return false;
    FMeldungen.zeigeMeldung(QStringLiteral("Eine Änderung des Gerätenamens ist nur über das "
                                           "Löschen des Gerätes und die Neu-Eingabe möglich."));
    return true;
}

void TGeraeteVerwaltung::listeZeigen(int index, const QString& text) {
    QComboBox* box = FBildschirm.comBoxGeräteName;
    const QSignalBlocker sperre(box);
    box->clear();
    box->addItems(FRegister->liste());
    // setEditText comes last because selecting an entry replaces the edit text. This lets the box
    // show index -1 with any text.
    box->setCurrentIndex(index);
    box->setEditText(text);
}

void TGeraeteVerwaltung::zeige(const TGeraeteRegister::TAnzeige& a) {
    listeZeigen(a.index, a.text);
    FBildschirm.edtExcelDateiname->setText(a.felder.excelDateiname);
    FBildschirm.edtSlaveNr->setText(a.felder.slaveNr);
    FBildschirm.edtIP->setText(a.felder.IP);
    FBildschirm.edtPort->setText(a.felder.Port);
}

void TGeraeteVerwaltung::gewechselt() {
    // The connection data are updated before geraetGewechselt, so listeners already see the new
    // slave ID.
    FEinstellungen.felderÜbernehmen();
    emit geraetGewechselt(
        aktGerät(FBildschirm.edtSlaveNr->text(), FBildschirm.comBoxGeräteName->currentText()));
}

void TGeraeteVerwaltung::pnlGerätHinzufügenClick() {
    // Typing is allowed at once for the new, unnamed entry. A full list returns before any signal,
    // so the shown device stays connected.
    FTastenIgnorieren = false;
    if (FRegister->liste().size() >= TGeräteTabelle::MaxGeräte)
        return;
    // The new device is the one shown from now on: the old one's link and files rest.
    emit geraetWirdGewechselt();
    TGeraeteRegister::TAnzeige a;
    if (!FRegister->hinzufügen(a))
        return;
    zeige(a);
    FZustand.GeräteVerändert = true;
    gewechselt();
    FPruefeVerlassen = false;
    FBildschirm.comBoxGeräteName->setFocus();
    FPruefeVerlassen = true;
}

void TGeraeteVerwaltung::pnlGerätLöschenClick() {
    QComboBox* box = FBildschirm.comBoxGeräteName;
    // The files are offered while the fields still show the deleted device's slave ID and name.
    TGeraeteRegister::NachfrageHilfedateienLöschen(FProgrammOrdner, FBildschirm.edtSlaveNr->text(),
                                                   box->currentText(), FMeldungen);
    const int k = box->currentIndex();
    // With no entry selected, only the typed text is cleared and the table is untouched.
    if (k < 0) {
        box->setEditText(QString());
    } else {
        emit geraetWirdGewechselt();
        const TGeraeteRegister::TAnzeige a = FRegister->löschen(k);
        zeige(a);
        // After deleting the last device, only one empty entry remains and typing is allowed so it
        // can be named.
        if (FRegister->liste() == QStringList{QString()})
            FTastenIgnorieren = false;
        FZustand.GeräteVerändert = true;
        gewechselt();
    }
    FPruefeVerlassen = false;
    box->setFocus();
    FPruefeVerlassen = true;
}

bool TGeraeteVerwaltung::comBoxGeräteNameExit() {
    FTastenIgnorieren = true;
    QComboBox* box = FBildschirm.comBoxGeräteName;
    // A name is taken only while device data are marked changed and the text is not blank.
    // Otherwise leaving succeeds.
    if (!FZustand.GeräteVerändert || box->currentText().trimmed().isEmpty())
        return true;
    TGeraeteRegister::TAnzeige a;
    const QString fehler = FRegister->nameÜbernehmen(box->currentText(), box->currentIndex(), a);
    if (!fehler.isEmpty()) {
        FMeldungen.zeigeMeldung(fehler);
        box->setEditText(QString());
        FPruefeVerlassen = false;
        box->setFocus();
        FPruefeVerlassen = true;
        return false;
    }
    const QSignalBlocker sperre(box);
    // a.index is one past the box's items when the register holds an entry the box lacks; that
    // entry is appended. Otherwise the entry is renamed in place.
    if (a.index >= box->count())
        box->addItem(a.text);
    else
        box->setItemText(a.index, a.text);
    box->setCurrentIndex(a.index);
    FEinstellungen.gerätenameÜbernehmen();
    return true;
}

void TGeraeteVerwaltung::comBoxGeräteNameSelect(int index) {
    const auto& tabelle = FEinstellungen.einstellungen().geräte;
    if (index < 0 || index >= TGeräteTabelle::MaxGeräte)
        return;
    emit geraetWirdGewechselt();
    const TGeräte& g = tabelle.Ger[size_t(index)];
    FBildschirm.edtExcelDateiname->setText(g.excelDateiname);
    FBildschirm.edtSlaveNr->setText(g.slaveNr);
    FBildschirm.edtIP->setText(g.IP);
    FBildschirm.edtPort->setText(g.Port);
    FEinstellungen.setBündelung(tabelle.bündelung.value(g.name));
    // Saving here makes the chosen device the start device in the file.
    FEinstellungen.EinstellungenSpeichern();
    gewechselt();
}

void TGeraeteVerwaltung::GeräteInfosSammeln() {
    FRegister->GeräteInfosSammeln(FBildschirm.comBoxGeräteName->currentText(),
                                  {FBildschirm.edtExcelDateiname->text(),
                                   FBildschirm.edtSlaveNr->text(), FBildschirm.edtIP->text(),
                                   FBildschirm.edtPort->text()});
}

void TGeraeteVerwaltung::SpeicherNachfrageGeräte() {
    if (!FZustand.GeräteVerändert)
        return;
    if (!FMeldungen.frageJaNein(
            QStringLiteral("Sollen die veränderten Geräte-Informationen gespeichert werden?")))
        return;
    // The typed name and fields go into the table, then the name into the connection data, then
    // everything into the file. A successful write clears GeräteVerändert, while No leaves it set.
    GeräteInfosSammeln();
    FEinstellungen.gerätenameÜbernehmen();
    FEinstellungen.EinstellungenSpeichern();
}

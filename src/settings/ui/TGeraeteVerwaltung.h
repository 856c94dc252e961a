#pragma once

#include "settings/core/TGeraeteRegister.h"

#include <QObject>
#include <QPointer>
#include <memory>

struct TAppZustand;
class TEinstellungenAnbindung;
class TMeldungen;
class TVerbindungsBildschirm;

// The device controls of the connection screen: the name box with its typing rule, the
// buttons "+ Gerät hinzufügen" and "- Gerät Löschen", and switching devices. The table
// itself lives in the settings (TEinstellungenAnbindung); the rules in TGeraeteRegister.
class TGeraeteVerwaltung : public QObject {
    Q_OBJECT
public:
    TGeraeteVerwaltung(const QString& programmOrdner, TVerbindungsBildschirm& bildschirm,
                       TEinstellungenAnbindung& einstellungen, TAppZustand& zustand,
                       TMeldungen& meldungen, QObject* parent = nullptr);
    ~TGeraeteVerwaltung() override;

    // After the settings file was read: the register follows the table again.
    void tabelleGelesen();

    void pnlGerätHinzufügenClick();
    void pnlGerätLöschenClick();
    // Leaving the name box takes a typed name; false when it was refused.
    bool comBoxGeräteNameExit();
    void comBoxGeräteNameSelect(int index);
    // True when the key is refused (a device name is changed only by deleting the device).
    bool comBoxGeräteNameKeyPress(int key, const QString& text);
    // Asked before an action while device data are changed: Yes takes a typed name and
    // writes the settings file; No leaves them marked changed, to be asked again.
    void SpeicherNachfrageGeräte();
    void GeräteInfosSammeln();

    bool tastenIgnorieren() const { return FTastenIgnorieren; }

signals:
    // Another device is about to be shown (chosen, added, or the shown one deleted): the old
    // one's link is to be closed, its orders and alarms stopped and its catalogue unloaded
    // before the fields show the new device.
    void geraetWirdGewechselt();
    // The fields show the chosen device and the settings file is written.
    void geraetGewechselt(const QString& praefix);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void zeige(const TGeraeteRegister::TAnzeige& anzeige);
    void listeZeigen(int index, const QString& text);
    // After the fields show another device: requests go to it from now on.
    void gewechselt();

    QString FProgrammOrdner;
    TVerbindungsBildschirm& FBildschirm;
    TEinstellungenAnbindung& FEinstellungen;
    TAppZustand& FZustand;
    TMeldungen& FMeldungen;
    std::unique_ptr<TGeraeteRegister> FRegister;
    // Only compared, never used: the filter still sees events while the screen is destroyed.
    QPointer<QObject> FNamenBox;
    bool FTastenIgnorieren = true;
    bool FPruefeVerlassen = true;
};

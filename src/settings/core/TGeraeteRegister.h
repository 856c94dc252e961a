#pragma once

#include "settings/core/TGeraete.h"

#include <QString>
#include <QStringList>

class TMeldungen;

// The device table as the connection screen edits it: adding, naming, deleting and the
// checks that keep names and slave IDs unique. The list of the device name box is part of
// the state, because it may briefly hold an entry the table does not name yet (a new device
// before its name is typed, or the empty entry left after deleting the last device).
class TGeraeteRegister {
public:
    // The connection fields of one device.
    struct TFelder {
        QString excelDateiname;
        QString slaveNr;
        QString IP;
        QString Port;
        bool operator==(const TFelder&) const = default;
    };

    // What the name box and the fields show after an operation.
    struct TAnzeige {
        int index = -1; // selected entry, -1: none
        QString text;   // text of the name box
        TFelder felder;
    };

    explicit TGeraeteRegister(TGeräteTabelle& tabelle);

    // The entries of the name box; starts with the names of the devices in use.
    const QStringList& liste() const { return FListe; }
    TGeräteTabelle& tabelle() { return FTabelle; }

    // Appends an empty entry for a new device and proposes the next slave ID; false when
    // the table is full (nothing changes).
    bool hinzufügen(TAnzeige& anzeige);

    // The name box is left with text `text` while entry `gewählt` is selected and device data
    // are changed. Gives the German refusal (the text is to be cleared and the box focused
    // again) or empty when the last entry now carries the name. The selected device's own
    // name is no duplicate: leaving the box after changing its address keeps it.
    QString nameÜbernehmen(const QString& text, int gewählt, TAnzeige& anzeige);

    // Deletes entry `k` (-1: none selected) and tells what to show next. The per-device
    // files are the caller's (ask before, NachfrageHilfedateienLöschen).
    TAnzeige löschen(int k);

    // Empty when `slaveNr` may become the slave ID of entry `k`, otherwise the German refusal:
    // a whole number from 0 to 255, not used by another device.
    static QString slaveFehler(const TGeräteTabelle& tabelle, int k, const QString& slaveNr);

    // Before the settings file is written: a name typed for the last device but not yet taken
    // (the name box was not left) is taken together with the fields.
    void GeräteInfosSammeln(const QString& text, const TFelder& felder);

    // Empty when `name` can be a device name, i.e. a part of file names; otherwise the refusal.
    static QString namensFehler(const QString& name);

    // The per-device files beside the program that begin with `präfix` (literal comparison;
    // export files: "Export" … ".csv"), as file names.
    static QStringList hilfsdateien(const QString& ordner, const QString& präfix);

    // Offers to delete the files of the device with slave ID `slaveNr` and name `name` (the
    // alarm indicator files are not among them). True when files were deleted.
    static bool NachfrageHilfedateienLöschen(const QString& ordner, const QString& slaveNr,
                                             const QString& name, TMeldungen& meldungen);

private:
    TFelder felderVon(int i) const;
    void LöscheGeräteInfos(int i);
    void VerschiebeGeräteInfosNachOben(int i);

    TGeräteTabelle& FTabelle;
    QStringList FListe;
};

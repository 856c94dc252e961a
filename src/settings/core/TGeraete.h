#pragma once

#include "modbus/core/TBuendelEinstellung.h"

#include <QHash>
#include <QString>

#include <array>

// One device the station knows: its control file and how to reach it.
struct TGeräte {
    QString excelDateiname;
    QString slaveNr;
    QString name;
    QString IP;
    QString Port;

    bool operator==(const TGeräte&) const = default;
};

// The device table. Entry k belongs to list entry k of the device name box; the table is
// stored from the first entry up to the first entry without a name.
struct TGeräteTabelle {
    static constexpr int MaxGeräte = 30;

    // Entry 0 starts with the heat pump of a fresh installation; it is not counted in
    // VorhandeneGeräte until a settings file lists it.
    TGeräteTabelle();

    std::array<TGeräte, MaxGeräte> Ger;
    int VorhandeneGeräte = 0;
    // "Register gebündelt lesen" of the devices that do not read row by row, by device name.
    QHash<QString, TBündelEinstellung> bündelung;

    bool operator==(const TGeräteTabelle&) const = default;
};

// The prefix of every per-device file: slave ID ("0" in front when its value is 9 or less),
// "-", the first 15 characters of the device name, ", ". Slave 1 with "Wärmepumpe" gives
// "01-Wärmepumpe, ".
//
// A slave text that is a whole number is written as that number (blanks and further leading
// zeros dropped); one that is no whole number is used as it is. Characters that no file name may
// hold ('\\', '/', ':', '*', '?', '"', '<', '>', '|') and control characters in either part
// become '_', so that every device keeps its files beside the program and no file name leaves
// that folder.
QString aktGerät(const QString& slaveNr, const QString& geräteName);

// Whether `slaveNr` can address a unit: a whole number from 0 to 255.
bool slaveIdGültig(const QString& slaveNr);
// The German refusal of a slave ID that is not valid.
QString slaveIdUngültigText(const QString& slaveNr);

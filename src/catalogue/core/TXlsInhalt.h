#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the .xls helper process hands back: the workbook's sheet names and the cells of the
// sheets asked for, as plain data. The helper writes it with `inBytes`, the program reads it
// with `ausBytes`, which trusts nothing: a crashed or confused helper gives a TFehler.
struct TXlsZeile {
    int nr = 0; // 0-based row of the sheet, ascending
    QStringList zellen;
};

struct TXlsBlatt {
    QString name;
    QList<TXlsZeile> zeilen;
};

struct TXlsInhalt {
    QStringList blattNamen;
    QList<TXlsBlatt> blaetter; // the sheets asked for that the workbook has
    QString fehler;            // the helper's own reason when it could not read the file

    QByteArray inBytes() const;
    // Throws TFehler (without file name) when the bytes are not a whole, sound answer.
    static TXlsInhalt ausBytes(const QByteArray& bytes);
};

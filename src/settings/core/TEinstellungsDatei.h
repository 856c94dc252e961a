#pragma once

#include "settings/core/TGeraete.h"

#include <QByteArray>
#include <QString>

// What "Velmor Einstellungen.txt" carries. A default-constructed value is the state of a
// first start without the file.
struct TEinstellungen {
    // Connection screen
    QString excelDateiname;
    QString slaveNr = QStringLiteral("1");
    QString GeräteAnfangsItemText; // device name to select at start
    QString IP;
    QString Port;
    bool AutomatischLadenUndVerbinden = false;
    TBündelEinstellung bündelung; // of the connection the fields above describe

    // Chosen entries of the two line-width boxes of the diagram; empty: none chosen
    QString linienNormal;
    QString linienFett;

    // Automatic saving of the recordings: hour "00".."23" or "ni", repeat interval in hours
    QString automDatenSpeicherUhrzeit = QStringLiteral("00");
    bool automDatenSpeicherung = false;
    QString automDatenSpeicherInterval = QStringLiteral("--");

    TGeräteTabelle geräte;

    bool operator==(const TEinstellungen&) const = default;
};

// Reads and writes the settings file. The file is line-oriented: 15 fixed lines, then five
// lines per device, Windows-1252 without byte-order mark, lines ending CR LF.
//
// "Register gebündelt lesen" lives in line 14, a line earlier versions write empty and never
// read, so their files load here with grouped reading off and they load these files
// unchanged (they drop the setting when they save). The line holds one entry for the
// connection fields and then one per device record in file order, each "an" or "aus" and
// the largest gap in registers: "Register gebündelt lesen (Lücke in Registern): an 4; aus 4".
// While every entry is "aus 4" the line stays empty.
class TEinstellungsDatei {
public:
    static QString dateiname() { return QStringLiteral("Velmor Einstellungen.txt"); }

    // Never throws. A missing file gives the defaults and no hint. Whatever is readable of
    // a damaged, short or foreign-encoded file is taken, the rest keeps its default, and
    // *hinweis (when given) receives a German text for the operator; it stays empty when
    // the file was complete.
    static TEinstellungen lesen(const QString& pfad, QString* hinweis = nullptr);

    // Replaces the file as a whole, or leaves the previous one untouched and throws TFehler.
    static void schreiben(const QString& pfad, const TEinstellungen& einstellungen);

    // The file's content without touching the disk; used by the two above.
    static TEinstellungen ausBytes(const QByteArray& bytes, QString* hinweis = nullptr);
    static QByteArray inBytes(const TEinstellungen& einstellungen);
};

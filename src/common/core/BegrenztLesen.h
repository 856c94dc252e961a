#pragma once

#include <QByteArray>
#include <QString>

namespace Velmor {

// The files the station reads from beside the program. Each has a bound that fits its format:
// a bigger file is no file of that kind, and reading it whole could exhaust the memory.
enum class TDateiArt {
    Einstellungen, // "Velmor Einstellungen.txt" with the device table
    Auftraege,     // order file
    Buttons,       // quick-button file
    Zugangsdaten,  // SMS credentials
    Auswahl,       // recording selection ("Checkbox-Auswahl")
    Diagrammdaten, // exported recording
};

qint64 höchstBytes(TDateiArt art);

struct TGelesen {
    bool ok = false;
    bool fehlt = false; // no such file (ok is false, fehler empty)
    QByteArray bytes;
    QString fehler; // German, names the file; empty when ok or missing
};

// Reads a whole file of kind `art`. Only a regular file is opened (a symbolic link to one is
// fine): a pipe, device, socket or folder is refused without waiting on it, and so is a file
// bigger than the kind's bound. Never blocks on the file's kind and never throws.
TGelesen leseDatei(const QString& pfad, TDateiArt art);

} // namespace Velmor

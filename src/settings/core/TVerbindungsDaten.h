#pragma once

#include <QString>

// How the station reaches its device: what the connection screen's fields hold once they are
// accepted. The screen edits it; the connect step and the poll pass read it, never the fields.
struct TVerbindungsDaten {
    QString IP;
    QString Port;
    QString slaveNr = QStringLiteral("1");
    // The device in use: with the slave ID it names the per-device files (alarm indicator
    // files among them), so it changes with the device, not with each key typed in the box.
    QString name;

    bool operator==(const TVerbindungsDaten&) const = default;
};

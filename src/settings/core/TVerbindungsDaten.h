#pragma once

#include <QString>

// How the station reaches its device: what the connection screen's fields hold once they are
// accepted. The screen edits it; the connect step and the poll pass read it, never the fields.
struct TVerbindungsDaten {
    QString IP;
    QString Port;
    QString slaveNr = QStringLiteral("1");

    bool operator==(const TVerbindungsDaten&) const = default;
};

#pragma once

#include "TSimOptionen.h"

#include <QStringList>

// Result of reading the command line: run, show the help, or stop with a message.
struct TSimAufruf {
    enum class TArt { Starten, Hilfe, Fehler };
    TArt art = TArt::Starten;
    TSimOptionen optionen;
    QString fehler; // German text for TArt::Fehler
};

// Reads argv (program name first). Never throws.
TSimAufruf LeseBefehlszeile(const QStringList& argumente);
// The German --help text.
QString SimHilfeText();

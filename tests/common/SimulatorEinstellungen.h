#pragma once

// The settings file of a station that uses one device on a local simulator: control file,
// 127.0.0.1 and the simulator's port, loaded and connected at start.
#include "settings/core/TEinstellungsDatei.h"

#include <QDir>

inline TEinstellungen simulatorEinstellungen(const QString& steuerdatei, quint16 port,
                                             const QString& geraet = QStringLiteral("Testpumpe")) {
    TEinstellungen e;
    e.excelDateiname = steuerdatei;
    e.IP = QStringLiteral("127.0.0.1");
    e.Port = QString::number(port);
    e.GeräteAnfangsItemText = geraet;
    e.AutomatischLadenUndVerbinden = true;
    e.geräte.Ger[0] = {steuerdatei, QStringLiteral("1"), geraet, e.IP, e.Port};
    e.geräte.VorhandeneGeräte = 1;
    return e;
}

// Writes `e` as the settings file of the program folder `ordner`.
inline void schreibeEinstellungen(const QString& ordner, const TEinstellungen& e) {
    TEinstellungsDatei::schreiben(QDir(ordner).filePath(TEinstellungsDatei::dateiname()), e);
}

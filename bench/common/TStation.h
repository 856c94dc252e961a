#pragma once

// What the whole-station measurements share: a velmor-sim process on a free port, a program
// folder prepared as an operator leaves it (settings with automatic load and connect, a
// selection of recorded rows).

#include "common/SimulatorEinstellungen.h"
#include "common/TProzessProben.h"
#include "measure/core/TCheckboxAuswahlDatei.h"
#include "settings/core/TEinstellungsDatei.h"
#include "settings/core/TGeraete.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace Station {

// One simulator process on a free port for one control file.
class TSimulator {
public:
    explicit TSimulator(const QString& steuerdatei, const QStringList& weitere = {}) {
        m_p.start(QStringLiteral(VELMOR_SIM_EXE),
                  QStringList{QStringLiteral("--control-file"), steuerdatei,
                              QStringLiteral("--port"), QStringLiteral("0")} +
                      weitere);
        static const QRegularExpression bereit(QStringLiteral("Port (\\d+)"));
        QByteArray ausgabe;
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < 10000 && m_p.state() != QProcess::NotRunning) {
            m_p.waitForReadyRead(200);
            ausgabe += m_p.readAllStandardOutput();
            const auto t = bereit.match(QString::fromUtf8(ausgabe));
            if (t.hasMatch()) {
                port = t.captured(1).toUShort();
                return;
            }
        }
    }
    ~TSimulator() {
        m_p.kill();
        m_p.waitForFinished();
    }
    qint64 pid() const { return m_p.processId(); }
    quint16 port = 0;

private:
    QProcess m_p;
};

// Settings beside the program: one device on the simulator, load and connect at start, no
// automatic saving.
inline TEinstellungen einstellungenFuer(const QString& steuerdatei, quint16 port) {
    TEinstellungen e =
        simulatorEinstellungen(steuerdatei, port, QStringLiteral("Wärmepumpe Simulator"));
    e.automDatenSpeicherUhrzeit = QStringLiteral("ni");
    return e;
}

// The device's file prefix ("01-Wärmepumpe Simulator" style) for files beside the program.
inline QString geraetePraefix(const TEinstellungen& e) {
    return aktGerät(e.slaveNr, e.geräte.Ger[0].name);
}

// Writes the settings and a selection of the first `reihen` read rows (recorded series).
inline void bereiteOrdnerVor(const QDir& ordner, const TEinstellungen& e, int reihen) {
    schreibeEinstellungen(ordner.path(), e);
    TCheckboxAuswahl auswahl;
    for (int zeile = 1; auswahl.lese.size() < reihen && zeile <= reihen + 12; ++zeile)
        auswahl.lese << TAuswahlEintrag{zeile, std::nullopt};
    TCheckboxAuswahlDatei::speichern(
        ordner.filePath(TCheckboxAuswahlDatei::dateiname(geraetePraefix(e))), auswahl);
}

inline void warte(int ms) {
    QEventLoop schleife;
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    schleife.exec();
}

inline bool warteBis(const std::function<bool()>& bedingung, int ms) {
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung() && uhr.elapsed() < ms)
        warte(50);
    return bedingung();
}

} // namespace Station

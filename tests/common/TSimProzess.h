#pragma once

// One velmor-sim process for tests, started on a free port (--port 0); the port is read
// from its ready line. Killed when the object goes.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtDebug>

#include <functional>

constexpr int kSimStartMs = 10000;

class TSimProzess {
public:
    ~TSimProzess() {
        m_p.kill();
        m_p.waitForFinished();
    }
    // Starts on `port` (0: a free one) and reads the port from the ready line.
    bool starte(const QStringList& args, quint16 port = 0) {
        m_ausgabe.clear();
        m_p.start(QStringLiteral(VELMOR_SIM_EXE),
                  args + QStringList{"--port", QString::number(port)});
        static const QRegularExpression bereit(QStringLiteral("Simulator bereit: .*Port (\\d+)"));
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < kSimStartMs && m_p.state() != QProcess::NotRunning) {
            m_p.waitForReadyRead(200);
            m_ausgabe += m_p.readAllStandardOutput();
            const auto treffer = bereit.match(QString::fromUtf8(m_ausgabe));
            if (treffer.hasMatch()) {
                m_port = quint16(treffer.captured(1).toUInt());
                return true;
            }
        }
        qWarning() << m_ausgabe << m_p.readAllStandardError();
        return false;
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_p.processId(); }
    bool laeuft() const { return m_p.state() == QProcess::Running; }
    // Runs in the child before the simulator starts (for example to lower its limits).
    void setzeVorStart(std::function<void()> f) { m_p.setChildProcessModifier(std::move(f)); }
    // The device goes away: the process ends, its connections close.
    void stoppe() {
        m_p.kill();
        m_p.waitForFinished();
    }
    QString ausgabe() {
        m_ausgabe += m_p.readAllStandardOutput();
        return QString::fromUtf8(m_ausgabe);
    }

private:
    QProcess m_p;
    QByteArray m_ausgabe;
    quint16 m_port = 0;
};

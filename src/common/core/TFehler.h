#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failure that carries the exact German (or device) text the operator is shown.
// The core raises it; the screen that caught it decides how to show it.
class TFehler : public std::exception {
public:
    explicit TFehler(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

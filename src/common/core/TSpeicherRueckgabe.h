#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Gives the pages of freed heap memory back to the system a few seconds after something that
// needed much memory for a moment: showing a screen of thousands of rows, a poll pass whose
// rows all failed. glibc keeps memory freed in the middle of its heap for later use, so
// without this every such moment would leave its high-water mark in the process for good.
class TSpeicherRueckgabe : public QObject {
    Q_OBJECT
public:
    explicit TSpeicherRueckgabe(QObject* parent = nullptr);
    // In a few seconds, unless already due.
    void bald();
    // After a poll pass: at most once a minute.
    void nachDurchlauf();
    int anzahlRueckgaben() const { return m_anzahl; }

private:
    void zurueckgeben();

    QTimer m_timer;
    QElapsedTimer m_seitLetzter;
    int m_anzahl = 0;
};

/*
 * A single-shot three-second timer gathers requests: bald() arms it unless it is running,
 * nachDurchlauf() arms it only a minute after the last return, and each timeout trims the heap and
 * counts it.
 */
#include "common/core/TSpeicherRueckgabe.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

TSpeicherRueckgabe::TSpeicherRueckgabe(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(3000);
    connect(&m_timer, &QTimer::timeout, this, &TSpeicherRueckgabe::zurueckgeben);
    // Started here, so the first poll pass can arm the timer only after one minute.
    m_seitLetzter.start();
}

void TSpeicherRueckgabe::bald() {
    if (!m_timer.isActive())
        m_timer.start();
}

void TSpeicherRueckgabe::nachDurchlauf() {
    if (m_seitLetzter.elapsed() >= 60000)
        bald();
}

void TSpeicherRueckgabe::zurueckgeben() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    ++m_anzahl;
    m_seitLetzter.restart();
}

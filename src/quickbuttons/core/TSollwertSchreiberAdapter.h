#pragma once

#include "quickbuttons/core/TDirBtnSchreiber.h"

class TSollwertSchreiber;

// The quick buttons write through the program's one setpoint writer.
class TSollwertSchreiberAdapter : public TDirBtnSchreiber {
public:
    explicit TSollwertSchreiberAdapter(TSollwertSchreiber& schreiber) : m_schreiber(schreiber) {}
    TSchreibErgebnis NeuenWertUebernehmen(const QString& kennung, qint64 wert) override;

private:
    TSollwertSchreiber& m_schreiber;
};

#pragma once

#include "catalogue/core/TXlsInhalt.h"

// The .xls reading itself, through libfreexl. Only the helper process runs it (and the fuzz
// target): the library is not safe against damaged files, so a crash must not take the
// program with it. Never throws; a refusal is in TXlsInhalt::fehler.
TXlsInhalt LiesXlsDatei(const QString& pfad, const QStringList& blaetter);

// Cells a workbook may declare in all its sheets together. libfreexl allocates every
// declared cell when it opens the file; a catalogue never needs more.
constexpr long long kMaxXlsZellen = 1'000'000;

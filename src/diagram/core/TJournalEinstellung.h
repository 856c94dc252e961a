#pragma once

#include <QByteArray>
#include <QString>

// How long the journal keeps its ticks, in a small file of its own beside the settings file
// ("Velmor Journal.txt"), so that the settings file keeps its line format: one line
// "Journal-Aufbewahrung in Tagen=400", CR LF.
namespace TJournalEinstellung {

constexpr int kMinTage = 1;
constexpr int kMaxTage = 36500;
constexpr int kStandardTage = 400;

QString dateiName();
// The days in the text; the standard for anything else (no file, another line, no number,
// out of range).
int tageAus(const QByteArray& bytes);
QByteArray text(int tage);
int lesen(const QString& pfad);
bool speichern(const QString& pfad, int tage, QString* fehler = nullptr);

} // namespace TJournalEinstellung

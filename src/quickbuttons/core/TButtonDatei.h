#pragma once

#include "quickbuttons/core/TDirBtnCombo.h"

#include <QByteArray>
#include <QString>
#include <array>

// What the button file holds: the five row titles and the 30 visible buttons, texts as the
// labels show them (lines separated by '\n').
struct TButtonBelegung {
    struct TButton {
        QString Beschriftung;
        int indexSollwertBez = 0;
        QString SollwertBez;
        QString SollWert;
        bool operator==(const TButton&) const = default;
    };
    std::array<QString, Velmor::kDirBtnReihen> titel;
    std::array<TButton, Velmor::kDirButtons> buttons;

    bool operator==(const TButtonBelegung&) const = default;
};

// The outcome of reading a button file. A short file or line stops the reader: what was
// read before stays valid, `hinweis` says where it stopped.
struct TButtonDateiInhalt {
    TButtonBelegung belegung;
    bool titelGelesen = false;
    int buttonsGelesen = 0; // slots 0 … buttonsGelesen − 1 are valid
    QString hinweis;        // empty when the whole file was read
};

// The per-device button file: Windows-1252, CR LF after every line, 32 lines. Line 1
// "Reihen-Titel" and the five titles, line 2 the column names, lines 3 … 32 one button
// each ("|" stands for a line break; ";" separates fields and is never written inside one).
class TButtonDatei {
public:
    static QString dateiname(const QString& aktGerät) {
        return aktGerät + QStringLiteral("Buttons.csv");
    }

    static QByteArray schreibeBytes(const TButtonBelegung& b);
    // Never throws; bytes from anywhere (a broken or foreign file) give a hint instead.
    static TButtonDateiInhalt lese(const QByteArray& bytes);

    // Replaces the file as a whole or not at all. Returns an operator message on failure.
    static QString speichern(const QString& pfad, const TButtonBelegung& b);
};

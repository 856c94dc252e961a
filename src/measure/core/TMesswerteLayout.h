#pragma once

#include "modbus/core/TAbfragePlan.h"

#include <QList>
#include <QString>

// Geometry and row facts of the measurement screen, worked out from the catalogue without
// any widget: which modules get a panel, where panels and rows sit, which rows carry a
// two-state or computed marker. The widget side only places controls where this says.
struct TModulLayout {
    int nr = 0; // 1-based module number
    QString name;
    int reads = 0;  // read data rows of the module
    int writes = 0; // read-write data rows of the module
    bool hatPanel = false;
    int top = 0;
    int hoehe = 0;
    int farbNr = 0; // index into panFarbe (1..4)
};

struct TZeilenLayout {
    int zeilenNr = 0;
    int modulNr = 0;
    int k = 0;         // position within its module, from 1
    int y = 0;         // top of the row's controls inside the module panel
    bool dual = false; // two-state row
    bool berechnet = false;
    const TAbfrageZeile* quelle = nullptr; // the catalogue row (owned by the plan)
};

struct TMesswerteLayout {
    static constexpr int kMaxModule = 30;
    static constexpr int kMaxZeilen = 1000;
    static constexpr int kZeilenHoehe = 35;

    QList<TModulLayout> module; // module k at index k-1
    QList<TZeilenLayout> lese;  // read data row n at index n-1
    QList<TZeilenLayout> schreib;
    int gesamtPanelHöhe = 0;
    QList<int> DirBtnPanels{-1, -1, -1, -1, -1}; // first five modules that got a panel
    int dbp = 0;

    // `panFarbNr` is the last module colour used; it goes on cycling across loads.
    static TMesswerteLayout berechne(const TAbfragePlan& plan, int vorlageTop, int& panFarbNr);
};

// The integer a cell starts with: leading blanks and a sign allowed; 0 when it does not start
// with a digit ("1.5" reads 1).
int ganzzahlAmAnfang(const QString& text);
// A row is two-state when min + 1 = max (0/1, or an empty min with max 1).
bool istZweiZustand(const QString& min, const QString& max);

// Text of the marker a row shows beside its value: "B" for a computed row, "D" for a
// two-state row, none otherwise (a computed two-state row shows only "B").
QString markerText(bool dual, bool berechnet);

// Drops every character below code 32 and writes "…" as "..." (setpoint choices of the
// quick buttons are made from remark lines).
QString CleanString(const QString& s);

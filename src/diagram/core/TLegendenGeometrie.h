#pragma once

// Size and rows of the legend window.
namespace TLegendenGeometrie {

struct TMasse {
    int breite = 540;
    int hoehe = 0;
    int top = 0;
    int abstand = 20; // a: row spacing parameter
    bool gepackt = false;
};

// `auswahlHoehe`, `auswahlTop`: the selection panel; `obenHoehe`: the top panel.
TMasse berechne(int anzahlReihen, int auswahlHoehe, int auswahlTop, int obenHoehe, double xF);
// Top of row p inside the window: level with the strip's colour fields unless packed.
int zeilenTop(const TMasse& m, int p, int anzahlReihen, int auswahlHoehe);
// Left edge: left of the selection panel, further left where the curves begin, never left
// of 100.
int links(int auswahlLeft, int fensterBreite, int zeichnungsBreite, int xKoordinate);

} // namespace TLegendenGeometrie

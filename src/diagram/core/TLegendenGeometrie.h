#pragma once

// Size and rows of the legend window.
namespace TLegendenGeometrie {

struct TMasse {
    int breite = 540;
    int hoehe = 0;
    int top = 0;
    int abstand = 20; // a: row spacing parameter
    bool gepackt = false;
    int zeilenHoehe = 33; // height of a row's frame; packed rows may be lower
};

// `auswahlHoehe`, `auswahlTop`: the selection panel; `obenHoehe`: the top panel. `platz`
// (0: unlimited) is the height between the top and the bottom panel: a packed window stays
// inside it, so that it never covers the zoom and counter buttons; its rows get lower then.
TMasse berechne(int anzahlReihen, int auswahlHoehe, int auswahlTop, int obenHoehe, double xF,
                int platz = 0);
// Top of row p inside the window: level with the strip's colour fields unless packed.
int zeilenTop(const TMasse& m, int p, int anzahlReihen, int auswahlHoehe);
// Left edge: left of the selection panel, further left where the curves begin, never left
// of 100.
int links(int auswahlLeft, int fensterBreite, int zeichnungsBreite, int xKoordinate);

} // namespace TLegendenGeometrie

#pragma once

class QWidget;

// Scales the position, size and (for the kinds that carry text of their own) the font size
// of every control inside `Parent`, depth first. Scaling twice scales twice, so each control
// tree is scaled exactly once.
void ScaleControls(QWidget* Parent, double xF, double yF);

// The same for `Control` itself and everything inside it: for a control made after the
// window was scaled (a module panel of a later load), so it looks like the rest.
void ScaleControlTree(QWidget* Control, double xF, double yF);

// Whether ScaleControls scales the font of this kind of control: panels, labels, buttons,
// check boxes, colour boxes, edit fields and multi-line text boxes. Combo boxes, pictures,
// scroll boxes and paint boxes keep theirs.
bool schriftWirdSkaliert(const QWidget* w);

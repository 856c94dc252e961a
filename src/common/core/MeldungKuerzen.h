#pragma once

#include <QString>

namespace Velmor {

// A message box must fit the screen whatever its text: a list of thousands of lines ends after
// `maxZeilen` lines with "… und n weitere", and a line longer than `maxZeichen` characters is
// cut with "…". Line breaks may be CR LF, LF or CR; the result uses LF. Returns the text
// unchanged (apart from line breaks) when it fits.
QString kürzeMeldung(const QString& text, int maxZeilen = 30, int maxZeichen = 200);

// One line: every line break (CR LF, CR or LF) becomes one blank.
QString einzeilig(QString s);

} // namespace Velmor

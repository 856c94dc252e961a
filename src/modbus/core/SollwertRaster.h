#pragma once

#include <QString>
#include <optional>

// Setpoints in the resolution a read-write row shows: a row with Skal "0,1" takes 21,5 but
// not 21,55; a row without Skal takes whole numbers only. Values are handled as whole steps
// of that resolution, so comparing and sending never round a typed value into another one.
namespace SollwertRaster {

// How many decimals a row with `teiler` (1, 10, 1000; see SchreibSkalTeiler) shows.
int nachkommastellen(int teiler);

// A number in German notation ("-5", "21,5", "21,50"; no group separators, no exponent) as
// whole steps of 1 / `teiler`. nullopt when the text is no such number, has more decimals
// than the row shows, or is too large for a register.
std::optional<qint64> inSchritten(const QString& text, int teiler);

// Steps back as the row shows them: 215 with teiler 10 -> "21,5".
QString text(qint64 schritte, int teiler);

// The value the writer takes (units the row shows).
inline double wert(qint64 schritte, int teiler) {
    return double(schritte) / double(teiler > 0 ? teiler : 1);
}

// Why `text` is refused for a row with `teiler`, in the operator's words, or "" when fine.
QString ablehnung(const QString& text, int teiler);

} // namespace SollwertRaster

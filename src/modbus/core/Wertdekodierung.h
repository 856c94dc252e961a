#pragma once

#include "modbus/core/TModbusTCPClient.h"

#include <QString>
#include <functional>
#include <optional>

// Pure functions that turn registers into numbers and display texts (German decimal comma),
// and parse the catalogue's decimal texts. No state, safe on the poll worker.

qint32 ModbusRegistersToInt32(quint16 RegHi, quint16 RegLo, bool BigEndian);
quint32 ModbusRegistersToUInt32(quint16 RegHi, quint16 RegLo, bool BigEndian);
double ModbusRegistersToFloat(quint16 RegHi, quint16 RegLo, bool BigEndian);
// Value-type table; 0 when no register is present.
double ModbusValueToDouble(const TRegisterListe& Registers, const QString& RegType,
                           const QString& Scaling, bool BigEndian);
// Comma or point as decimal separator; Default when unreadable. Never throws.
double SafeStrToFloat(const QString& S, double Default);

// Display text of a read row (value decoded by AnzReg/Typ, big-endian, fixed-point precision 8,
// no decimals without Skal, one with). nullopt: the row gets no new value in this pass
// (AnzReg not decoded, too few registers, NaN/infinite float).
std::optional<QString> LeseZeilenText(const TRegisterListe& regs, int anzReg, const QString& typ,
                                      const QString& skal);

// How a read-write row shows its register: "0,1" and "* 10" divide by 10, "0,001" by 1000,
// every other text (compared exactly) shows the register as it is (1).
int SchreibSkalTeiler(const QString& skal);

// Decimals a read-write row's scaling writes exactly: 1 for "0,1" and "* 10", 3 for "0,001",
// 0 for every other text.
int SchreibSkalStellen(const QString& skal);

// A setpoint as the operator typed it, in the units the row shows: a whole number, or a
// number with a decimal comma whose decimals the row's scaling carries exactly ("17,5" on a
// "0,1" row; "2,5" on an unscaled row and "17,25" on a "0,1" row are not). A point, a group
// separator or an exponent make it no number. nullopt: no valid setpoint for this row.
std::optional<double> SollwertAusText(const QString& text, const QString& skal);

// Display text of a read-write row: unsigned R0 shown by its Skal text.
QString SchreibZeilenText(quint16 r0, const QString& skal);

// Inverse of SchreibZeilenText: a value typed in the units the row shows -> register value.
// "0,1" and "* 10" multiply by 10, "0,001" by 1000, every other text leaves it unchanged.
qint64 SollwertZuRegister(qint64 wert, const QString& skal);

// Computed row, written "name operator name" with single blanks: the first name ends at the
// first blank, the operator is the character after it, the second name is the rest after the
// operator and its blank, without surrounding blanks (names of any length). Operand texts are
// read with the German decimal comma. operandText returns the current display text of the row
// with that Kennung, nullopt if there is none. Result nullopt: no new value this pass (unknown
// operand, unreadable operand text, division by zero). A formula without blank or shorter than 5
// characters gives "0".
std::optional<QString>
BerechneFormel(const QString& formel,
               const std::function<std::optional<QString>(const QString& kennung)>& operandText);

// Fixed-point formatting like the classic "precision, digits" formatter: exponent form when
// the value does not fit precision significant digits. German decimal comma, no grouping.
QString FormatFixed(double v, int precision, int digits);
// Shortest exact decimal up to 15 significant digits, German decimal comma.
QString FormatGeneral(double v);

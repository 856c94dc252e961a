/*
 * Checks whether the front of a received buffer holds the answer to one Modbus TCP request. The
 * header size is checked first, then the bounds of the length field, then that the whole frame has
 * arrived. Only after that are the transaction, protocol and unit ids and the function code
 * compared. A matching frame yields a copy of its PDU.
 */
#include "modbus/core/TModbusAntwort.h"

TModbusAntwort TModbusAntwort::pruefe(QByteArrayView empfangen, quint16 transaktion, quint8 unit,
                                      quint8 funktion) {
    const auto b = [&](qsizetype i) { return quint8(empfangen[i]); };
    if (empfangen.size() < kMbapLaenge)
        return {Art::Unvollstaendig, kMbapLaenge, {}};
    const int laengenFeld = b(4) << 8 | b(5);
    if (laengenFeld > kMaxLaengenFeld)
        return {Art::Kaputt, 0, {}};
    // The length counts the unit id and the PDU; below 2 there is no function code.
    const qsizetype pduGroesse = laengenFeld >= 1 ? laengenFeld - 1 : 0;
    const qsizetype gesamt = kMbapLaenge + pduGroesse;
    if (empfangen.size() < gesamt)
        return {Art::Unvollstaendig, gesamt, {}};
    const quint16 id = quint16(b(0) << 8 | b(1));
    const quint16 protokoll = quint16(b(2) << 8 | b(3));
    if (id != transaktion || protokoll != 0 || b(6) != unit)
        return {Art::Fremd, gesamt, {}};
    // Masking with 0x7F lets an exception reply, which is the function code plus 0x80, match as
    // well.
    if (pduGroesse > 0 && (b(7) & 0x7F) != funktion)
        return {Art::Fremd, gesamt, {}};
    return {Art::Passend, gesamt, empfangen.sliced(kMbapLaenge, pduGroesse).toByteArray()};
}

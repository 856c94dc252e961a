#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Finding the answer to one request in what the device sent. A frame belongs to the request
// only when transaction id, protocol id, unit id and function code (or its exception form)
// all match; anything else answers no request of ours (a repeated answer, a late one, one
// for another unit behind a gateway) and is dropped.
struct TModbusAntwort {
    enum class Art {
        Unvollstaendig, // `laenge` bytes are needed before anything can be said
        Fremd,          // the first `laenge` bytes are a whole frame of no request of ours
        Passend,        // the first `laenge` bytes are the answer; its PDU is `pdu`
        Kaputt          // the length field is impossible: the stream cannot be followed
    };
    Art art = Art::Unvollstaendig;
    qsizetype laenge = 0;
    QByteArray pdu;

    static constexpr int kMbapLaenge = 7;
    // Length field at most unit id plus the largest PDU (253 bytes).
    static constexpr int kMaxLaengenFeld = 254;

    static TModbusAntwort pruefe(QByteArrayView empfangen, quint16 transaktion, quint8 unit,
                                 quint8 funktion);
};

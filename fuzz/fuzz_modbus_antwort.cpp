// The client's answer handling: what a device sends after one request. The first byte picks
// the request's function code, the rest is the byte stream; frames of no request of ours are
// skipped as the client skips them, the answer is evaluated as the client evaluates it.
#include "FuzzEinstieg.h"

#include "modbus/core/TModbusAntwort.h"
#include "modbus/core/TModbusTCPClient.h"

void velmorFuzzEinstieg(const QByteArray& daten) {
    if (daten.isEmpty())
        return;
    static const quint8 funktionen[] = {3, 4, 6, 16};
    const quint8 fc = funktionen[quint8(daten[0]) % 4];
    QByteArrayView rest = QByteArrayView(daten).sliced(1);
    for (;;) {
        const TModbusAntwort a = TModbusAntwort::pruefe(rest, 1, 1, fc);
        if (a.art == TModbusAntwort::Art::Fremd) {
            if (a.laenge <= 0 || a.laenge > rest.size())
                velmorFuzzBefund("ein fremder Rahmen hat eine unmögliche Länge");
            rest = rest.sliced(a.laenge);
            continue;
        }
        if (a.art == TModbusAntwort::Art::Passend) {
            if (a.pdu.size() > 253 || a.laenge > rest.size())
                velmorFuzzBefund("eine Antwort ist größer als ein Modbus-Rahmen");
            const TRegisterListe regs = TModbusTCPClient::AntwortAuswerten(fc, a.pdu);
            if (regs.size() > 126)
                velmorFuzzBefund("mehr Register, als eine Antwort tragen kann");
        }
        return;
    }
}

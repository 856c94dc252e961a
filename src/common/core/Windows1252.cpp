/*
 * Converts between Windows-1252 bytes and Qt strings. Decoding sends bytes 0x80 to 0x9F through
 * the 32-entry table and takes every other byte as its own code point. Encoding reverses this by
 * searching the table linearly.
 */
#include "common/core/Windows1252.h"

namespace Velmor {
namespace {
// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kBereich80bis9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char nachByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    // Characters from 0x80 to 0x9F and above 0xFF are looked up here; a miss gives '?'.
    for (int i = 0; i < 32; ++i) {
        if (kBereich80bis9F[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}
} // namespace

QString vonWindows1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text.append(QChar(u >= 0x80 && u <= 0x9F ? kBereich80bis9F[u - 0x80] : char16_t(u)));
    }
    return text;
}

QByteArray nachWindows1252(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A lone surrogate is not a pair and falls through to nachByte, which also gives it one
        // '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one '?' for the whole pair
            bytes.append('?');
            continue;
        }
        bytes.append(nachByte(c.unicode()));
    }
    return bytes;
}

} // namespace Velmor

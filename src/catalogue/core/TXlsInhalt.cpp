/*
 * Turns the helper's answer into bytes and back. inBytes writes the marker and then either the
 * reason and the end, or all sheet names, then each sheet's start, rows and non-empty cells, and
 * the end. ausBytes walks the records in order, building the result as it goes, and refuses with a
 * TFehler what it cannot place: a stream that stops short, lengths past the data, texts over 64
 * KiB, unknown tags, rows or cells before their sheet or row, rows or columns that do not ascend,
 * too many names, sheets or cells, and bytes after the end.
 */
#include "catalogue/core/TXlsInhalt.h"

#include "catalogue/core/TArbeitsblatt.h"
#include "common/core/TFehler.h"

#include <QtEndian>

// Records: one tag byte, a 32-bit big-endian length, the payload. "N" sheet name, "S" start
// of a sheet's cells (its name), "R" a row (32-bit row number), "C" a cell (16-bit column,
// UTF-8 text), "F" the helper's reason for failing, "E" the end. A missing end means the
// helper died on the way.

namespace {

// Written without its closing zero byte; ausBytes skips the same sizeof - 1 bytes.
constexpr char kKennung[] = "VXLS1";
constexpr int kMaxText = 64 * 1024;

// Five header bytes, then the payload: "abc" under tag 'N' takes 8 bytes, with the length written
// as 00 00 00 03.
void haengeAn(QByteArray& b, char tag, const QByteArray& nutzlast) {
    b.append(tag);
    char laenge[4];
    qToBigEndian(quint32(nutzlast.size()), laenge);
    b.append(laenge, 4);
    b.append(nutzlast);
}

[[noreturn]] void unlesbar(const QString& grund) {
    throw TFehler(QStringLiteral("Der Lesehelfer lieferte unlesbare Daten (%1).").arg(grund));
}

} // namespace

QByteArray TXlsInhalt::inBytes() const {
    QByteArray b(kKennung);
    if (!fehler.isEmpty()) {
        haengeAn(b, 'F', fehler.toUtf8());
        haengeAn(b, 'E', {});
        return b;
    }
    for (const QString& n : blattNamen)
        haengeAn(b, 'N', n.toUtf8());
    for (const TXlsBlatt& blatt : blaetter) {
        haengeAn(b, 'S', blatt.name.toUtf8());
        for (const TXlsZeile& z : blatt.zeilen) {
            char nr[4];
            qToBigEndian(quint32(z.nr), nr);
            haengeAn(b, 'R', QByteArray(nr, 4));
            for (int s = 0; s < z.zellen.size(); ++s) {
                // Empty cells are left out, so columns in the stream may jump; ausBytes fills the
                // gaps with empty texts.
                if (z.zellen[s].isEmpty())
                    continue;
                char spalte[2];
                qToBigEndian(quint16(s), spalte);
                haengeAn(b, 'C', QByteArray(spalte, 2) + z.zellen[s].toUtf8());
            }
        }
    }
    haengeAn(b, 'E', {});
    return b;
}

TXlsInhalt TXlsInhalt::ausBytes(const QByteArray& bytes) {
    if (!bytes.startsWith(kKennung))
        unlesbar(QStringLiteral("Kennung fehlt"));
    TXlsInhalt inhalt;
    qsizetype pos = qsizetype(sizeof kKennung) - 1;
    qint64 zellen = 0;
    TXlsBlatt* blatt = nullptr;
    for (;;) {
        // Every record, the end included, needs at least its tag and its length, so fewer bytes
        // mean the answer stops short.
        if (bytes.size() - pos < 5)
            unlesbar(QStringLiteral("Ende fehlt"));
        const char tag = bytes[pos];
        const quint32 laenge = qFromBigEndian<quint32>(bytes.constData() + pos + 1);
        pos += 5;
        // Checked before the payload is taken, so a length cannot reach past the buffer; the
        // remaining count is not negative here, so the unsigned compare holds.
        if (laenge > quint32(bytes.size() - pos))
            unlesbar(QStringLiteral("Satz länger als die Daten"));
        const QByteArray nutzlast = bytes.mid(pos, qsizetype(laenge));
        pos += qsizetype(laenge);
        if ((tag == 'N' || tag == 'S' || tag == 'C' || tag == 'F') && laenge > quint32(kMaxText))
            unlesbar(QStringLiteral("Text zu lang"));
        switch (tag) {
        case 'E':
            if (pos != bytes.size())
                unlesbar(QStringLiteral("Daten nach dem Ende"));
            return inhalt;
        case 'F':
            inhalt.fehler = QString::fromUtf8(nutzlast);
            break;
        case 'N':
            if (inhalt.blattNamen.size() >= 4096)
                unlesbar(QStringLiteral("zu viele Tabellenblätter"));
            inhalt.blattNamen.append(QString::fromUtf8(nutzlast));
            break;
        case 'S':
            if (inhalt.blaetter.size() >= 2)
                unlesbar(QStringLiteral("zu viele Tabellenblätter"));
            inhalt.blaetter.append(TXlsBlatt{QString::fromUtf8(nutzlast), {}});
            // Taken afresh after each append, since appending can move the list's elements.
            blatt = &inhalt.blaetter.last();
            break;
        case 'R': {
            if (!blatt || laenge != 4)
                unlesbar(QStringLiteral("Zeile ohne Tabellenblatt"));
            const quint32 nr = qFromBigEndian<quint32>(nutzlast.constData());
            // Rows must rise strictly: 3 then 7 passes, while 3 then 3 or 7 then 3 is refused.
            if (nr > quint32(KatalogGrenzen::kMaxBlattZeilen) ||
                (!blatt->zeilen.isEmpty() && int(nr) <= blatt->zeilen.last().nr))
                unlesbar(QStringLiteral("Zeilennummer %1").arg(nr));
            blatt->zeilen.append(TXlsZeile{int(nr), {}});
            break;
        }
        case 'C': {
            if (!blatt || blatt->zeilen.isEmpty() || laenge < 2)
                unlesbar(QStringLiteral("Zelle ohne Zeile"));
            const int spalte = qFromBigEndian<quint16>(nutzlast.constData());
            QStringList& z = blatt->zeilen.last().zellen;
            // Columns must rise within a row: after columns 0 and 4 the row holds five texts with
            // 1 to 3 empty, and a later column 2 is refused.
            if (spalte >= KatalogGrenzen::kMaxSpalten || spalte < z.size())
                unlesbar(QStringLiteral("Spalte %1").arg(spalte));
            // Counted over all sheets together.
            if (++zellen > KatalogGrenzen::kMaxZellen)
                unlesbar(QStringLiteral("zu viele Zellen"));
            z.resize(spalte + 1);
            z[spalte] = QString::fromUtf8(nutzlast.mid(2));
            break;
        }
        default:
            unlesbar(QStringLiteral("unbekannter Satz"));
        }
    }
}

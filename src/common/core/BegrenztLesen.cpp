/*
 * Reads a whole file with a size bound chosen by its kind, using POSIX calls directly so that the
 * file's type and size are checked on the open descriptor before any byte is read. leseDatei
 * returns a TGelesen: fehlt marks a missing file, and fehler carries a German sentence. That
 * sentence is built from bezeichnung (the file's kind as a subject), grund (errno in words) and
 * zahl (a German-formatted byte count).
 */
#include "common/core/BegrenztLesen.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmor {

namespace {

QString bezeichnung(TDateiArt art) {
    switch (art) {
    case TDateiArt::Einstellungen:
        return QStringLiteral("Die Einstellungsdatei");
    case TDateiArt::Auftraege:
        return QStringLiteral("Die Auftragsdatei");
    case TDateiArt::Buttons:
        return QStringLiteral("Die Button-Datei");
    case TDateiArt::Zugangsdaten:
        return QStringLiteral("Die Datei mit den SMS-Zugangsdaten");
    case TDateiArt::Auswahl:
        return QStringLiteral("Die Checkbox-Auswahl-Datei");
    case TDateiArt::Diagrammdaten:
        return QStringLiteral("Die Datei mit Diagrammdaten");
    }
    // Reached only for a value outside the listed kinds.
    return QStringLiteral("Die Datei");
}

// The system's reason in German (strerror speaks the system's language, often English).
QString grund(int nr) {
    switch (nr) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert");
    case ELOOP:
        return QStringLiteral("zu viele symbolische Verweise");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler");
    default:
        return QStringLiteral("Systemfehler %1").arg(nr);
    }
}

QString zahl(qint64 n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(n);
}

} // namespace

qint64 höchstBytes(TDateiArt art) {
    switch (art) {
    case TDateiArt::Einstellungen:
        return 1024 * 1024; // a real one has a few KB
    case TDateiArt::Auftraege:
        return 16 * 1024 * 1024;
    case TDateiArt::Buttons:
        return 1024 * 1024;
    case TDateiArt::Zugangsdaten:
        return 64 * 1024;
    case TDateiArt::Auswahl:
        return 4 * 1024 * 1024;
    case TDateiArt::Diagrammdaten:
        return qint64(512) * 1024 * 1024; // a day of many rows at a short interval
    }
    // Fallback bound for a value outside the listed kinds.
    return 1024 * 1024;
}

TGelesen leseDatei(const QString& pfad, TDateiArt art) {
    TGelesen g;
    const QString name = QDir::toNativeSeparators(pfad);
    // The path in the system's file-name encoding, as ::open needs it.
    const QByteArray lokal = QFile::encodeName(pfad);
    // O_NONBLOCK: opening a named pipe for reading would wait for a writer.
    const int fd = ::open(lokal.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // errno is copied at once, before building the message can change it; only ENOENT counts
        // as a missing file, with fehler left empty.
        const int nr = errno;
        if (nr == ENOENT) {
            g.fehlt = true;
            return g;
        }
        g.fehler = QStringLiteral("%1 \"%2\" konnte nicht gelesen werden (%3).")
                       .arg(bezeichnung(art), name, grund(nr));
        return g;
    }
    struct stat st {};
    const qint64 grenze = höchstBytes(art);
    // fstat works on the opened descriptor, so the checked kind and size belong to the very file
    // that is read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        g.fehler =
            QStringLiteral("%1 \"%2\" ist keine gewöhnliche Datei (sondern z. B. ein Ordner, "
                           "eine Pipe oder ein Gerät) und wird nicht gelesen.")
                .arg(bezeichnung(art), name);
        return g;
    }
    if (st.st_size > grenze) {
        ::close(fd);
        g.fehler = QStringLiteral("%1 \"%2\" ist mit %3 Bytes zu groß (höchstens %4 Bytes) und "
                                  "wird nicht gelesen.")
                       .arg(bezeichnung(art), name, zahl(st.st_size), zahl(grenze));
        return g;
    }
    // Back to blocking reads for a regular file; the size may still grow while it is read, so
    // the bound holds for the bytes really read too.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QByteArray bytes;
    // One byte more than the reported size, so a file that has not grown ends with read returning
    // 0 before the buffer is full.
    bytes.resize(qsizetype(st.st_size) + 1);
    qint64 gelesen = 0;
    for (;;) {
        // A full buffer means the file grew past what fstat said. The buffer grows to at most
        // grenze + 1 bytes, and once that many are read the loop stops so the check below refuses
        // the file. Example with grenze 65536 and a reported 1000 bytes that grew to 3000: 1001
        // bytes fill the buffer, it becomes min(65537, 6098) = 6098, the remaining 1999 are read,
        // then read returns 0.
        if (gelesen == bytes.size()) {
            if (gelesen > grenze)
                break;
            bytes.resize(std::min<qint64>(grenze + 1, bytes.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + gelesen, size_t(bytes.size() - gelesen));
        // A read interrupted by a signal is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int nr = errno;
            ::close(fd);
            g.fehler = QStringLiteral("%1 \"%2\" konnte nicht gelesen werden (%3).")
                           .arg(bezeichnung(art), name, grund(nr));
            return g;
        }
        if (n == 0)
            break;
        gelesen += n;
    }
    ::close(fd);
    if (gelesen > grenze) {
        g.fehler = QStringLiteral("%1 \"%2\" ist zu groß (höchstens %3 Bytes) und wird nicht "
                                  "gelesen.")
                       .arg(bezeichnung(art), name, zahl(grenze));
        return g;
    }
    // Drops the spare byte and any unused growth space.
    bytes.truncate(qsizetype(gelesen));
    g.bytes = std::move(bytes);
    g.ok = true;
    return g;
}

} // namespace Velmor

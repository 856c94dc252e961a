/*
 * Stores the recording journal in an SQLite file through Qt's SQL module, with one named
 * connection per TJournalDatei object. oeffnen takes a lock file, opens the database and checks it
 * with pruefen; a new file gets the schema, and a damaged one is moved aside. Writing goes
 * laufBeginnen, then taktSchreiben: the first tick of a run creates its series, selection and run
 * rows, and TJournalWerte::kodieren packs each tick's values. letzteAufzeichnung and zeitraum
 * fetch ticks by time through takteAbfragen, decode them and group them into curves, with
 * abschnitte where the run changes. tageMitDaten lists the days that hold data, and
 * aelteresEntfernen trims old ticks.
 */
#include "diagram/core/TJournalDatei.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace {
// "VLMJ": marks the file as this program's journal; the schema version follows.
constexpr qint64 kAnwendung = 0x564C4D4A;
// Stored as user_version. pruefen treats a file that carries this program's id with any other
// version as damaged, so a schema change must raise this number.
constexpr int kSchema = 1;
// Busy timeout handed to the SQLite driver: a statement waits this many milliseconds on a locked
// database before it fails with the error that fehlerAus maps to Gesperrt.
constexpr int kWartenMs = 250;

// Schema that anlegen creates in one transaction. reihe holds each distinct series description,
// auswahl an ordered list of reihe ids, lauf one row per recording run pointing at its auswahl,
// and takt one row per tick with its values encoded by kodieren.
const char* const kTabellen[] = {
    "CREATE TABLE reihe(id INTEGER PRIMARY KEY, kennung TEXT NOT NULL, bez TEXT NOT NULL, "
    "einh TEXT NOT NULL, bem TEXT NOT NULL, farbe INTEGER NOT NULL, dual INTEGER NOT NULL, "
    "min REAL NOT NULL, max REAL NOT NULL, schnitt REAL NOT NULL)",
    // The series of a run, as their ids in order ("3,4,9").
    "CREATE TABLE auswahl(id INTEGER PRIMARY KEY, reihen TEXT NOT NULL UNIQUE)",
    "CREATE TABLE lauf(id INTEGER PRIMARY KEY, auswahl INTEGER NOT NULL, neu INTEGER NOT NULL)",
    // The time is the row's key: one b-tree, no second index.
    "CREATE TABLE takt(zeit INTEGER PRIMARY KEY, lauf INTEGER NOT NULL, werte BLOB NOT NULL)",
};

// Scale factors for k = 0..6 in the value encoding; there is no entry for 7 because k = 7 marks a
// raw double.
const double kZehner[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// LEB128: seven bits per byte, lowest group first, with the high bit set on every byte but the
// last. 300 becomes 0xAC 0x02; anything below 128 takes one byte.
void varint(QByteArray& out, quint64 v) {
    while (v >= 0x80) {
        out.append(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

// Canonical text of a selection: the ids in the given order, joined by commas. Order matters, so
// [3,4,9] and [9,4,3] become different auswahl rows.
QString auswahlText(const QList<qint64>& ids) {
    QStringList teile;
    for (qint64 id : ids)
        teile << QString::number(id);
    return teile.join(QLatin1Char(','));
}
} // namespace

namespace TJournalWerte {

// Tries the smallest k whose scaled value rounds to an integer that divides back to exactly the
// same double. Example 21.5: k = 0 rounds to 22, which differs; k = 1 gives 215, zigzag 430, and
// 430 << 3 | 1 = 3441, written as the two bytes 0xF1 0x1A.
QByteArray kodieren(const std::vector<double>& werte) {
    QByteArray out;
    // Three bytes per value is only a starting size; the array grows past it when needed.
    out.reserve(int(werte.size()) * 3);
    for (double v : werte) {
        bool fertig = false;
        // -0 keeps its sign only in the raw form.
        if (std::isfinite(v) && std::fabs(v) < 1e12 && !(v == 0 && std::signbit(v))) {
            // A k is accepted only if m / 10^k gives back the identical double. Values the decimal
            // form would alter, such as most results of binary arithmetic, therefore fall through
            // to the raw form.
            for (int k = 0; k <= 6 && !fertig; ++k) {
                const double skaliert = v * kZehner[k];
                const double m = std::nearbyint(skaliert);
                // Below 9e15 the integer is exact in a double and fits qint64. After the zigzag
                // and the shift by 3 it still fits in 64 bits.
                if (std::fabs(m) < 9e15 && m / kZehner[k] == v) {
                    const auto mi = qint64(m);
                    // Zigzag maps signed to unsigned so that small negatives stay short: 0, -1, 1,
                    // -2 become 0, 1, 2, 3. -3 becomes 5 and, with k = 0, the single byte 40.
                    const quint64 zz = (quint64(mi) << 1) ^ quint64(mi >> 63);
                    varint(out, zz << 3 | quint64(k));
                    fertig = true;
                }
            }
        }
        // NaN, the infinities, -0, magnitudes of 1e12 and above, and decimals that need more than
        // six places: the tag 7 alone, then the eight bytes of the bit pattern.
        if (!fertig) {
            varint(out, 7);
            quint64 bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            char roh[8];
            qToLittleEndian(bits, roh);
            out.append(roh, 8);
        }
    }
    return out;
}

// Reads one varint per value and takes k from its low three bits. A blob of zero bytes gives an
// empty vector, not nullopt.
std::optional<std::vector<double>> dekodieren(const QByteArray& blob) {
    std::vector<double> werte;
    const auto* p = reinterpret_cast<const unsigned char*>(blob.constData());
    const auto* ende = p + blob.size();
    while (p < ende) {
        quint64 u = 0;
        int schieben = 0;
        for (;;) {
            // A varint without a final byte, or one longer than ten bytes, makes the blob
            // malformed instead of reading further.
            if (p == ende || schieben > 63)
                return std::nullopt;
            const unsigned char b = *p++;
            u |= quint64(b & 0x7F) << schieben;
            schieben += 7;
            if (!(b & 0x80))
                break;
        }
        const int k = int(u & 7);
        if (k == 7) {
            // A raw value's varint must be exactly 7, with no payload bits, and eight bytes must
            // remain after it.
            if (u != 7 || ende - p < 8)
                return std::nullopt;
            const quint64 bits = qFromLittleEndian<quint64>(p);
            p += 8;
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            werte.push_back(v);
        } else {
            const quint64 zz = u >> 3;
            // Undoes the zigzag: an even zz gives zz/2, an odd zz gives -(zz+1)/2.
            const auto m = qint64(zz >> 1) ^ -qint64(zz & 1);
            werte.push_back(double(m) / kZehner[k]);
        }
    }
    return werte;
}

} // namespace TJournalWerte

// Each object gets its own Qt connection name, because connections are looked up by name. The
// atomic counter keeps names distinct when objects are made on different threads.
TJournalDatei::TJournalDatei() {
    static std::atomic<int> zaehler{0};
    m_name = QStringLiteral("velmor-journal-%1").arg(++zaehler);
}

TJournalDatei::~TJournalDatei() {
    schliessen();
}

// contains is checked first so that an unknown name is never looked up. Passing false keeps
// database() from opening the connection.
bool TJournalDatei::istOffen() const {
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

// The handle lives in an inner scope so that it is released before removeDatabase, which expects
// no copy of the connection to still be in use.
void TJournalDatei::verbindungWeg() {
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

// Releases the lock only after the connection is gone. It also forgets the pending run, so after a
// reopen no run exists until laufBeginnen.
void TJournalDatei::schliessen() {
    verbindungWeg();
    if (m_sperre)
        m_sperre->unlock();
    m_sperre.reset();
    m_laufOffen = false;
    m_lauf = 0;
}

// Keeps the folder and suffix and puts a time stamp in the pattern yyyy-MM-dd hhmmss after the
// base name. completeBaseName cuts at the last dot, so "Journal.sqlite" becomes "Journal
// (beschädigt stamp).sqlite".
QString TJournalDatei::beiseiteName(const QString& pfad, const QDateTime& zeit) {
    const QFileInfo info(pfad);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" (beschädigt ") +
                               zeit.toString(QStringLiteral("yyyy-MM-dd hhmmss")) +
                               QStringLiteral(").") + info.suffix());
}

// SQLite extended result codes carry the primary code in their low byte, so masking with 0xFF
// folds every variant into one of these kinds. Any unlisted code becomes Sonstiges.
TJournalFehler TJournalDatei::fehlerAus(const QSqlError& e) const {
    TJournalFehler f;
    const int code = e.nativeErrorCode().toInt();
    switch (code & 0xFF) {
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        f.art = TJournalFehlerArt::Beschaedigt;
        break;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        f.art = TJournalFehlerArt::Gesperrt;
        break;
    case 13: // SQLITE_FULL
        f.art = TJournalFehlerArt::Voll;
        break;
    default:
        f.art = TJournalFehlerArt::Sonstiges;
    }
    f.text = e.text();
    return f;
}

// At most two passes. The first opens and checks the file; if the file proves damaged, it is
// renamed aside and the second pass creates a fresh journal in its place. Every failing return
// after the lock is taken leaves the connection removed but keeps the lock until schliessen.
TJournalFehler TJournalDatei::oeffnen(const QString& pfad, QString* beiseite) {
    // Closing first drops any earlier connection and lock, so one object can be reopened on
    // another path.
    schliessen();
    m_pfad = pfad;
    // One program at a time writes a journal: a second one on the same folder records in
    // memory only. A lock left by a killed program is taken over.
    m_sperre = std::make_unique<QLockFile>(pfad + QStringLiteral(".sperre"));
    m_sperre->setStaleLockTime(0);
    // A zero timeout makes a lock held elsewhere fail at once, instead of stalling the worker.
    if (!m_sperre->tryLock(0)) {
        m_sperre.reset();
        return {TJournalFehlerArt::Gesperrt,
                QStringLiteral("es wird von einem anderen laufenden Velmor benutzt")};
    }
    for (int versuch = 0; versuch < 2; ++versuch) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(pfad);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kWartenMs));
            // A failed open goes on only when the error counts as damage. The handle is dropped
            // before verbindungWeg for the reason given there.
            if (!db.open()) {
                const TJournalFehler f = fehlerAus(db.lastError());
                db = QSqlDatabase();
                verbindungWeg();
                if (f.art != TJournalFehlerArt::Beschaedigt)
                    return f;
            }
        }
        // If the open failed as damaged, the connection is already gone. The file then counts as
        // unreadable and takes the move-aside path.
        TJournalFehler f = istOffen() ? pruefen()
                                      : TJournalFehler{TJournalFehlerArt::Beschaedigt,
                                                       QStringLiteral("nicht lesbar")};
        if (!f)
            return f;
        // A fault other than damage, or damage again on the fresh file in the second pass, is
        // returned instead of looping.
        if (f.art != TJournalFehlerArt::Beschaedigt || versuch > 0) {
            verbindungWeg();
            return f;
        }
        // Damaged or foreign: moved aside with its WAL, a fresh journal takes its place.
        verbindungWeg();
        const QString ziel = beiseiteName(pfad, QDateTime::currentDateTime());
        if (!QFile::rename(pfad, ziel))
            return {TJournalFehlerArt::Sonstiges,
                    QStringLiteral("die beschädigte Datei lässt sich nicht umbenennen")};
        // The WAL and shared-memory files follow the main file, so the fresh journal does not pick
        // up the old log. A failure to rename these two is not reported.
        for (const char* anhang : {"-wal", "-shm"})
            if (QFile::exists(pfad + QLatin1String(anhang)))
                QFile::rename(pfad + QLatin1String(anhang), ziel + QLatin1String(anhang));
        if (beiseite)
            *beiseite = ziel;
    }
    return {};
}

// The checks run in the order they depend on: identity first, with the schema created on a new
// file; then WAL mode and sync level; then a page check and a probe of each table.
TJournalFehler TJournalDatei::pruefen() {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery q(db);
    const auto zahl = [&](const QString& sql, qint64* wert) -> TJournalFehler {
        if (!q.exec(sql) || !q.next())
            return fehlerAus(q.lastError());
        *wert = q.value(0).toLongLong();
        return {};
    };
    qint64 anwendung = 0, version = 0, tabellen = 0;
    if (auto f = zahl(QStringLiteral("PRAGMA application_id"), &anwendung))
        return f;
    if (auto f = zahl(QStringLiteral("PRAGMA user_version"), &version))
        return f;
    if (auto f = zahl(QStringLiteral("SELECT count(*) FROM sqlite_master"), &tabellen))
        return f;
    if (anwendung == 0 && version == 0 && tabellen == 0) {
        if (auto f = anlegen())
            return f;
    } else if (anwendung != kAnwendung || version != kSchema) {
        return {TJournalFehlerArt::Beschaedigt, QStringLiteral("unbekannter Aufbau")};
    }
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next())
        return fehlerAus(q.lastError());
    // A process that is killed loses nothing committed; the system writes the WAL out
    // within seconds, and a checkpoint syncs it.
    if (!q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return fehlerAus(q.lastError());
    // A truncated or overwritten file often opens fine; its pages show the damage.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
        return fehlerAus(q.lastError());
    // quick_check answers a single row "ok" when it finds nothing wrong; otherwise its first
    // message becomes the fault text.
    if (q.value(0).toString() != QLatin1String("ok"))
        return {TJournalFehlerArt::Beschaedigt, q.value(0).toString()};
    for (const char* tabelle : {"reihe", "auswahl", "lauf", "takt"}) {
        if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QLatin1String(tabelle))))
            return {TJournalFehlerArt::Beschaedigt, q.lastError().text()};
    }
    return {};
}

TJournalFehler TJournalDatei::anlegen() {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery q(db);
    if (!db.transaction())
        return fehlerAus(db.lastError());
    for (const char* sql : kTabellen) {
        if (!q.exec(QLatin1String(sql))) {
            const TJournalFehler f = fehlerAus(q.lastError());
            db.rollback();
            return f;
        }
    }
    q.exec(QStringLiteral("PRAGMA application_id=%1").arg(kAnwendung));
    q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchema));
    if (!db.commit())
        return fehlerAus(db.lastError());
    return {};
}

// The same bound values serve both statements, so the INSERT must list its columns in the order
// the SELECT's WHERE uses them. Returns nullopt with fehler untouched when nothing is found and
// anlegen is false, and nullopt with fehler set when a statement fails.
std::optional<qint64> TJournalDatei::suchenOderAnlegen(const QString& suchen,
                                                       const QString& anlegenSql,
                                                       const QVariantList& werte, bool anlegen,
                                                       TJournalFehler* fehler) {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    for (const QString& sql : {suchen, anlegenSql}) {
        q.prepare(sql);
        // An empty text is stored as '' (the columns are NOT NULL), never as NULL.
        for (int i = 0; i < werte.size(); ++i)
            q.bindValue(i, werte[i].typeId() == QMetaType::QString && werte[i].toString().isNull()
                               ? QVariant(QString(QLatin1String("")))
                               : werte[i]);
        if (!q.exec()) {
            if (fehler)
                *fehler = fehlerAus(q.lastError());
            return std::nullopt;
        }
        // lastInsertId is the new row's id, because every table queried here has an INTEGER
        // PRIMARY KEY id.
        if (sql == anlegenSql)
            return q.lastInsertId().toLongLong();
        if (q.next())
            return q.value(0).toLongLong();
        if (!anlegen)
            return std::nullopt;
    }
    return std::nullopt;
}

// All nine attributes must match. A series whose colour or range changed therefore gets a new row,
// and its past ticks keep the old look.
std::optional<qint64> TJournalDatei::reiheId(const TJournalReihe& r, bool anlegen,
                                             TJournalFehler* fehler) {
    return suchenOderAnlegen(
        QStringLiteral("SELECT id FROM reihe WHERE kennung=? AND bez=? AND einh=? AND bem=? "
                       "AND farbe=? AND dual=? AND min=? AND max=? AND schnitt=?"),
        QStringLiteral("INSERT INTO reihe(kennung, bez, einh, bem, farbe, dual, min, max, "
                       "schnitt) VALUES(?,?,?,?,?,?,?,?,?)"),
        {r.kennung, r.bez, r.einh, r.bem, r.farbe, int(r.dual), r.min, r.max, r.schnitt}, anlegen,
        fehler);
}

// The series are resolved first, in order. Without anlegen, a single unknown series means no
// recorded selection can match, so nullopt is returned early.
std::optional<qint64> TJournalDatei::auswahlId(const QList<TJournalReihe>& reihen, bool anlegen,
                                               TJournalFehler* fehler) {
    QList<qint64> ids;
    for (const TJournalReihe& r : reihen) {
        const std::optional<qint64> id = reiheId(r, anlegen, fehler);
        if (!id)
            return std::nullopt;
        ids << *id;
    }
    return suchenOderAnlegen(QStringLiteral("SELECT id FROM auswahl WHERE reihen=?"),
                             QStringLiteral("INSERT INTO auswahl(reihen) VALUES(?)"),
                             {auswahlText(ids)}, anlegen, fehler);
}

// An unknown selection yields an empty list, and any piece that is not a number reads as 0.
QList<qint64> TJournalDatei::auswahlReihen(qint64 auswahl) {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QStringLiteral("SELECT reihen FROM auswahl WHERE id=?"));
    q.addBindValue(auswahl);
    QList<qint64> ids;
    if (q.exec() && q.next()) {
        const QString text = q.value(0).toString();
        for (const QString& teil : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids << teil.toLongLong();
    }
    return ids;
}

// A missing row gives a default-constructed series rather than a fault.
TJournalReihe TJournalDatei::reiheLesen(qint64 id) {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QStringLiteral(
        "SELECT kennung, bez, einh, bem, farbe, dual, min, max, schnitt FROM reihe WHERE id=?"));
    q.addBindValue(id);
    TJournalReihe r;
    if (q.exec() && q.next()) {
        r.kennung = q.value(0).toString();
        r.bez = q.value(1).toString();
        r.einh = q.value(2).toString();
        r.bem = q.value(3).toString();
        r.farbe = q.value(4).toInt();
        r.dual = q.value(5).toInt() != 0;
        r.min = q.value(6).toDouble();
        r.max = q.value(7).toDouble();
        r.schnitt = q.value(8).toDouble();
    }
    return r;
}

// nullopt when the run row is missing. letzteAufzeichnung then stops its walk, and zeitraum gives
// the run no series.
std::optional<TJournalDatei::TLauf> TJournalDatei::laufLesen(qint64 lauf) {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QStringLiteral("SELECT auswahl, neu FROM lauf WHERE id=?"));
    q.addBindValue(lauf);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return TLauf{q.value(0).toLongLong(), q.value(1).toInt() != 0};
}

// Writes nothing to the file. m_lauf = 0 keeps the run pending until taktSchreiben creates its row
// with the first tick, so a run without ticks leaves no row.
void TJournalDatei::laufBeginnen(const QList<TJournalReihe>& reihen, bool neuAngefangen) {
    m_laufReihen = reihen;
    m_laufNeu = neuAngefangen;
    m_laufOffen = true;
    m_lauf = 0;
}

// Series ids, the selection and the run row are created inside the tick's own transaction, so they
// and the tick commit together or not at all.
TJournalFehler TJournalDatei::taktSchreiben(qint64 zeitMs, const std::vector<double>& werte) {
    if (!istOffen())
        return {TJournalFehlerArt::Sonstiges, QStringLiteral("nicht geöffnet")};
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.transaction())
        return fehlerAus(db.lastError());
    TJournalFehler f;
    // m_lauf is set only after the commit. After a failed tick the run stays pending, and the next
    // tick tries again to create it.
    qint64 lauf = m_lauf;
    if (lauf == 0) {
        const std::optional<qint64> auswahl = auswahlId(m_laufReihen, true, &f);
        if (auswahl) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO lauf(auswahl, neu) VALUES(?, ?)"));
            q.addBindValue(*auswahl);
            q.addBindValue(int(m_laufNeu));
            if (q.exec())
                lauf = q.lastInsertId().toLongLong();
            else
                f = fehlerAus(q.lastError());
        }
    }
    if (!f) {
        QSqlQuery q(db);
        // zeit is the key, so a second tick in the same millisecond replaces the first instead of
        // failing.
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO takt(zeit, lauf, werte) VALUES(?, ?, ?)"));
        q.addBindValue(zeitMs);
        q.addBindValue(lauf);
        q.addBindValue(TJournalWerte::kodieren(werte));
        if (!q.exec())
            f = fehlerAus(q.lastError());
    }
    if (!f && !db.commit())
        f = fehlerAus(db.lastError());
    // Any failure, including a failed commit, rolls back the whole tick.
    if (f) {
        db.rollback();
        return f;
    }
    m_lauf = lauf;
    return {};
}

// Forward-only lets the driver drop rows once they are read, instead of caching a whole day. The
// half-open range makes one day's query end exactly where the next day's begins.
bool TJournalDatei::takteAbfragen(QSqlQuery& q, qint64 vonMs, qint64 bisMs, bool absteigend,
                                  TJournalFehler* fehler) {
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT zeit, lauf, werte FROM takt WHERE zeit >= ? AND zeit < ? "
                             "ORDER BY zeit") +
              (absteigend ? QStringLiteral(" DESC") : QString()));
    q.addBindValue(vonMs);
    q.addBindValue(bisMs);
    if (q.exec())
        return true;
    if (fehler)
        *fehler = fehlerAus(q.lastError());
    return false;
}

// Walks the ticks newest first and collects whole runs while each belongs to the wanted selection.
// It stops after a run flagged neu, or at the first run of another selection or without a run row.
// Example: runs 5, 6 (neu) and 7, from old to new: 7 and 6 are read, and meeting 5 after the neu
// run 6 ends the walk.
TJournalVerlauf TJournalDatei::letzteAufzeichnung(const QList<TJournalReihe>& reihen, qint64 abMs,
                                                  qint64 bisMs, TJournalFehler* fehler) {
    TJournalVerlauf verlauf;
    if (!istOffen() || reihen.isEmpty())
        return verlauf;
    TJournalFehler f;
    // An unknown selection is not an error here: fehler keeps its value and nothing is restored.
    const std::optional<qint64> gesucht = auswahlId(reihen, false, &f);
    if (!gesucht) {
        if (fehler)
            *fehler = f;
        return verlauf;
    }
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!takteAbfragen(q, abMs, bisMs, true, fehler))
        return verlauf;
    struct TZeile {
        qint64 zeit;
        qint64 lauf;
        std::vector<double> werte;
    };
    std::vector<TZeile> zeilen;
    // Each run row is looked up once and cached, including one that is missing.
    std::map<qint64, std::optional<TLauf>> laeufe;
    qint64 aktuell = 0;
    bool letzterNeu = false;
    const std::size_t n = std::size_t(reihen.size());
    while (q.next()) {
        const qint64 lauf = q.value(1).toLongLong();
        if (lauf != aktuell) {
            // The neu check comes before the selection check, so the run that began afresh is kept
            // whole and only what lies before it is cut off.
            if (aktuell != 0 && letzterNeu)
                break; // the operator started afresh there: nothing older belongs
            auto it = laeufe.find(lauf);
            if (it == laeufe.end())
                it = laeufe.emplace(lauf, laufLesen(lauf)).first;
            if (!it->second || it->second->auswahl != *gesucht)
                break;
            aktuell = lauf;
            letzterNeu = it->second->neu;
        }
        std::optional<std::vector<double>> w = TJournalWerte::dekodieren(q.value(2).toByteArray());
        // A tick whose value count differs from the number of series cannot be matched to them, so
        // it is dropped like an unreadable one.
        if (!w || w->size() != n)
            continue; // a tick that cannot be read is left out, not the whole day
        zeilen.push_back({q.value(0).toLongLong(), lauf, std::move(*w)});
    }
    if (zeilen.empty())
        return verlauf;
    // One curve per requested series, in the requested order, with room reserved for every tick.
    for (const TJournalReihe& r : reihen) {
        TJournalKurve k;
        k.reihe = r;
        k.zeiten.reserve(zeilen.size());
        k.werte.reserve(zeilen.size());
        verlauf << std::move(k);
    }
    qint64 vorherLauf = 0;
    // Going through the rows in reverse yields them oldest first, and the first tick of each later
    // run opens an abschnitt in every curve. Ticks of runs 6, 6, 7, 7 give one abschnitt, at the
    // first tick of run 7.
    for (auto it = zeilen.rbegin(); it != zeilen.rend(); ++it) {
        const bool neuerAbschnitt = vorherLauf != 0 && it->lauf != vorherLauf;
        vorherLauf = it->lauf;
        for (std::size_t i = 0; i < n; ++i) {
            TJournalKurve& k = verlauf[qsizetype(i)];
            k.zeiten.push_back(it->zeit);
            k.werte.push_back(it->werte[i]);
            if (neuerAbschnitt)
                k.abschnitte.push_back(it->zeit);
        }
    }
    return verlauf;
}

// Reads oldest first and builds curves across runs. A series that appears in several runs with the
// same reihe id continues one curve, while a changed series starts its own.
TJournalVerlauf TJournalDatei::zeitraum(qint64 vonMs, qint64 bisMs, TJournalFehler* fehler) {
    TJournalVerlauf verlauf;
    if (!istOffen())
        return verlauf;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!takteAbfragen(q, vonMs, bisMs, false, fehler))
        return verlauf;
    // Per run: the index into `verlauf` of each of its series.
    QHash<qint64, QList<int>> laufKurven;
    QHash<qint64, int> kurveVonReihe;
    std::vector<qint64> letzterLauf;
    while (q.next()) {
        const qint64 lauf = q.value(1).toLongLong();
        auto it = laufKurven.find(lauf);
        // A run's first tick maps each position in its series list to a curve index, creating
        // curves for series not seen yet; later ticks of that run reuse the map.
        if (it == laufKurven.end()) {
            QList<int> kurven;
            const std::optional<TLauf> l = laufLesen(lauf);
            for (qint64 reihe : l ? auswahlReihen(l->auswahl) : QList<qint64>()) {
                auto k = kurveVonReihe.find(reihe);
                if (k == kurveVonReihe.end()) {
                    TJournalKurve neu;
                    neu.reihe = reiheLesen(reihe);
                    verlauf << neu;
                    letzterLauf.push_back(0);
                    k = kurveVonReihe.insert(reihe, int(verlauf.size()) - 1);
                }
                kurven << *k;
            }
            it = laufKurven.insert(lauf, kurven);
        }
        std::optional<std::vector<double>> w = TJournalWerte::dekodieren(q.value(2).toByteArray());
        // The value count must equal the run's number of series. A run whose row or selection is
        // missing maps to no curves, so its non-empty ticks are skipped.
        if (!w || w->size() != std::size_t(it->size()))
            continue;
        const qint64 zeit = q.value(0).toLongLong();
        for (qsizetype i = 0; i < it->size(); ++i) {
            const int k = it->at(i);
            TJournalKurve& kurve = verlauf[k];
            // A curve gets an abschnitt wherever its previous point came from another run, even if
            // ticks of other series fell in between.
            if (letzterLauf[std::size_t(k)] != 0 && letzterLauf[std::size_t(k)] != lauf)
                kurve.abschnitte.push_back(zeit);
            letzterLauf[std::size_t(k)] = lauf;
            kurve.zeiten.push_back(zeit);
            kurve.werte.push_back((*w)[std::size_t(i)]);
        }
    }
    return verlauf;
}

// Each query seeks the first tick at or after the start of a day, records that tick's local day
// and jumps to the next local midnight. Example: ticks on day D at 08:00 and 09:00 and on D+2 at
// 10:00 take three queries and give D and D+2.
QList<QDate> TJournalDatei::tageMitDaten(TJournalFehler* fehler) {
    QList<QDate> tage;
    if (!istOffen())
        return tage;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QStringLiteral("SELECT zeit FROM takt WHERE zeit >= ? ORDER BY zeit LIMIT 1"));
    // One seek per day that has data, not a walk over every tick.
    qint64 ab = std::numeric_limits<qint64>::min();
    // schutz caps the loop at 100000 found days.
    for (int schutz = 0; schutz < 100000; ++schutz) {
        q.bindValue(0, ab);
        if (!q.exec()) {
            if (fehler)
                *fehler = fehlerAus(q.lastError());
            break;
        }
        if (!q.next())
            break;
        const QDate tag = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong()).date();
        tage << tag;
        ab = QDateTime(tag.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        // finish releases the current result before the same prepared query runs again with the
        // new bound.
        q.finish();
    }
    return tage;
}

// The subquery picks the oldest ticks below the limit, so each call removes a bounded batch. The
// caller repeats until 0 comes back.
int TJournalDatei::aelteresEntfernen(qint64 grenzeMs, int hoechstens, TJournalFehler* fehler) {
    if (!istOffen())
        return 0;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM takt WHERE zeit IN (SELECT zeit FROM takt WHERE zeit < "
                             "? ORDER BY zeit LIMIT ?)"));
    q.addBindValue(grenzeMs);
    q.addBindValue(hoechstens);
    if (!q.exec()) {
        if (fehler)
            *fehler = fehlerAus(q.lastError());
        return 0;
    }
    // numRowsAffected can report -1 when the count is unknown, which the return turns into 0.
    const int weg = q.numRowsAffected();
    if (weg > 0) {
        // Runs are numbered in time order: those before the oldest tick left are empty.
        QSqlQuery l(db);
        // Removes the run rows older than the run of the oldest remaining tick, except the run
        // being written. With no ticks left, the comparison is NULL and nothing is removed.
        // Selection and series rows stay, and a failure here is not reported.
        l.exec(QStringLiteral("DELETE FROM lauf WHERE id < (SELECT lauf FROM takt ORDER BY zeit "
                              "LIMIT 1) AND id <> %1")
                   .arg(m_lauf));
    }
    return std::max(weg, 0);
}

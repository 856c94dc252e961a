#include "alarm/core/TTwilioZugangsdaten.h"

#include "common/core/BegrenztLesen.h"

#include "common/core/TFehler.h"
#include "common/core/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

const QString TTwilioZugangsdaten::kTokenHinweis =
    QStringLiteral("...ist verschlüsselt, gespeichert und aktiv.");

namespace {
// Three fixed header lines plus the four fields; a file with fewer lines gets the "unvollständig"
// hint.
constexpr int kZeilen = 7;

bool verschlüsselbar(const QString& t) {
    // The same check guards both scrambling and unscrambling, so a text with a space, such as the
    // notice, passes unchanged both ways.
    return !t.isEmpty() && !t.contains(QLatin1Char(' '));
}

// Alternating shift starting at the first UTF-16 unit: "AB" with +1 gives "BA", and -1 turns it
// back into "AB". The conversion to char16_t is modulo 65536, so the two shifts undo each other
// even at 0 and 0xFFFF.
QString verschieben(const QString& t, int erstes) {
    QString s = t;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const int d = (i % 2 == 0) ? erstes : -erstes;
        s[i] = QChar(char16_t(s[i].unicode() + d));
    }
    return s;
}

// One line of the file: a line break inside a field would move every later line.
QString einzeiligesFeld(QString s) {
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}
} // namespace

QString TTwilioZugangsdaten::verschlüsseln(const QString& token) {
    return verschlüsselbar(token) ? verschieben(token, +1) : token;
}

QString TTwilioZugangsdaten::entschlüsseln(const QString& zeile) {
    return verschlüsselbar(zeile) ? verschieben(zeile, -1) : zeile;
}

QByteArray TTwilioZugangsdaten::inBytes(TTwilioFelder& felder) {
    // Only a token the operator typed replaces the stored one. The notice, an emptied field
    // and a text with a blank (the notice with something typed behind it is one) leave it.
    if (verschlüsselbar(felder.edtAuthToken) && !felder.edtAuthToken.startsWith(kTokenHinweis))
        m_AuthToken = felder.edtAuthToken;
    // With nothing newly typed, the token stored earlier is written again.
    QString s = m_AuthToken;
    if (verschlüsselbar(s)) {
        s = verschlüsseln(s);
        // The notice replaces the field only when there is a token to store; an empty token leaves
        // the field as it is.
        felder.edtAuthToken = kTokenHinweis;
    }
    m_AuthTokenVerschlüsselt = s;
    const QStringList z{
        QStringLiteral("Velmor:  Twilio-Access data for sending alarm SMS messages"),
        QString(59, QLatin1Char('=')),
        QStringLiteral("===== Account-SID, Auth-Token, From-Number, To-Number ====="),
        einzeiligesFeld(felder.edtAccountSID),
        einzeiligesFeld(s),
        einzeiligesFeld(felder.edtFromNumber),
        einzeiligesFeld(felder.edtToNumber)};
    QByteArray bytes;
    for (const QString& zeile : z) {
        // Every line, the last included, ends with CR LF; ausBytes drops the empty piece that
        // follows the final break.
        bytes += Velmor::nachWindows1252(zeile);
        bytes += "\r\n";
    }
    return bytes;
}

QString TTwilioZugangsdaten::ausBytes(const QByteArray& bytes, TTwilioFelder& felder) {
    // Splitting on LF and then chopping a trailing CR accepts both LF and CR LF files.
    QStringList z = Velmor::vonWindows1252(bytes).split(QLatin1Char('\n'));
    for (QString& zeile : z)
        if (zeile.endsWith(QLatin1Char('\r')))
            zeile.chop(1);
    // A final line break leaves an empty last element; removing it keeps a well-formed file at
    // exactly 7 lines.
    if (!z.isEmpty() && z.last().isEmpty())
        z.removeLast();
    const bool kurz = z.size() < kZeilen;
    const auto zeile = [&](int nr) { return nr <= z.size() ? z[nr - 1] : QString(); };
    felder.edtAccountSID = zeile(4);
    felder.edtAuthToken.clear();
    // Cleared first, so a token from an earlier load never survives a file without one.
    m_AuthToken.clear();
    QString t = zeile(5);
    m_AuthTokenVerschlüsselt = t;
    if (verschlüsselbar(t)) {
        t = entschlüsseln(t);
        felder.edtAuthToken = kTokenHinweis;
    }
    m_AuthToken = t;
    felder.edtFromNumber = zeile(6);
    felder.edtToNumber = zeile(7);
    if (kurz)
        return QStringLiteral("Die Datei mit den SMS-Zugangsdaten ist unvollständig (%1 von 7 "
                              "Zeilen). Fehlende Angaben bleiben leer.")
            .arg(z.size());
    return {};
}

void TTwilioZugangsdaten::TwilioDatenSpeichern(const QString& pfad, TTwilioFelder& felder) {
    const QByteArray bytes = inBytes(felder);
    QSaveFile datei(pfad);
    // Unbuffered: a buffered QSaveFile ignores a short write (disk full) in commit().
    bool ok = datei.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // The token is only scrambled: nobody but the owner reads the file.
    ok = ok && datei.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // commit() is reached only after open, permissions and a full-length write have all succeeded.
    // An uncommitted QSaveFile discards its temporary file, so the old file stays.
    ok = ok && datei.write(bytes) == bytes.size() && datei.commit();
    if (!ok)
        throw TFehler(QStringLiteral("Die SMS-Zugangsdaten konnten nicht gespeichert werden. Die "
                                     "Datei \"%1\" ist nicht beschreibbar; eine vorhandene Datei "
                                     "bleibt unverändert.")
                          .arg(QDir::toNativeSeparators(pfad)));
}

QString TTwilioZugangsdaten::TwilioDatenLaden(const QString& pfad, TTwilioFelder& felder) {
    const Velmor::TGelesen g = Velmor::leseDatei(pfad, Velmor::TDateiArt::Zugangsdaten);
    // A missing file returns "" and leaves the fields and the token untouched.
    if (g.fehlt)
        return {};
    if (!g.ok)
        return g.fehler;
    return ausBytes(g.bytes, felder);
}

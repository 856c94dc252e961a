#include "settings/core/TEinstellungsDatei.h"

#include "common/core/BegrenztLesen.h"
#include "common/core/MeldungKuerzen.h"
#include "common/core/TFehler.h"
#include "common/core/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace {

// Fixed lines; the reader does not look at them.
const QString kZeile1 = QStringLiteral("Velmor,  Einstellungen");
const QString kZeile2 = QString(36, QLatin1Char('='));
const QString kZeile13 = QStringLiteral("(reserviert)");
const QString kZeile15 = QStringLiteral("Alle Geräte: ------------------------");

const QString kAutomatisch = QStringLiteral("Automatisch laden und verbinden");
const QString kNichtAutomatisch = QStringLiteral("Nicht automatisch laden und verbinden");
const QString kLinienNormal = QStringLiteral(" (Pixel für dünne Funktionsgraphen)");
const QString kLinienFett = QStringLiteral(" (Pixel für hervorgehobene Funktionsgraphen)");
const QString kUhrzeit = QStringLiteral(":00 Uhrzeit für regelmäßige Datenspeicherung");
const QString kInterval = QStringLiteral(" Stunden Speicherinterval für Aufzeichnungdaten");

const QString kBündelung = QStringLiteral("Register gebündelt lesen (Lücke in Registern): ");

constexpr int kKopfZeilen = 15;
constexpr int kZeilenJeGerät = 5;
// Everything the file can hold; lines beyond are never looked at.
constexpr int kMaxZeilen = kKopfZeilen + kZeilenJeGerät * TGeräteTabelle::MaxGeräte;
// A real file has a few KB; more is read no further.
const qint64 kMaxDateiBytes = Velmor::höchstBytes(Velmor::TDateiArt::Einstellungen);
const QString kHinweisZuLang =
    QStringLiteral("Die Einstellungsdatei ist länger als erwartet. Der Rest wurde nicht gelesen.");

void hinweisAnfügen(QString* hinweis, const QString& text) {
    if (hinweis == nullptr) {
        return;
    }
    if (!hinweis->isEmpty()) {
        hinweis->append(QLatin1Char('\n'));
    }
    hinweis->append(text);
}

// Byte-order marks first; then UTF-8 when the bytes are valid UTF-8 with at least one
// non-ASCII character (a file edited with a UTF-8 editor); otherwise the code page.
QString dekodiere(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16(QByteArrayView(bytes).sliced(2));
    }
    const bool nurAscii = std::all_of(bytes.cbegin(), bytes.cend(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!nurAscii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (!utf8.hasError()) {
            return text;
        }
    }
    return Velmor::vonWindows1252(bytes);
}

// CR LF, LF and a lone CR all end a line; a line end after the last line adds no line.
// At most kMaxZeilen lines are kept; *abgeschnitten tells whether more followed.
QStringList zeilen(const QString& text, bool* abgeschnitten) {
    QStringList liste;
    QString zeile;
    *abgeschnitten = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (liste.size() == kMaxZeilen) {
            *abgeschnitten = true;
            break;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            liste.append(zeile);
            zeile.clear();
        } else {
            zeile.append(c);
        }
    }
    if (!zeile.isEmpty() && !*abgeschnitten) {
        liste.append(zeile);
    }
    return liste;
}

bool istStunde(const QString& s) {
    bool ok = false;
    const int h = s.toInt(&ok);
    return s.size() == 2 && s[0].isDigit() && s[1].isDigit() && ok && h >= 0 && h <= 23;
}

QString bündelText(const TBündelEinstellung& b) {
    return (b.an ? QStringLiteral("an ") : QStringLiteral("aus ")) + QString::number(b.maxLücke);
}

// Line 14: the entries for the connection fields and the device records; an entry that is
// missing keeps the default, an unreadable one too (and *fehler is set).
QList<TBündelEinstellung> bündelungen(const QString& zeile, bool* fehler) {
    QList<TBündelEinstellung> liste;
    *fehler = false;
    if (!zeile.startsWith(kBündelung.trimmed()))
        return liste;
    const QStringList einträge = zeile.mid(kBündelung.trimmed().size()).split(QLatin1Char(';'));
    for (const QString& eintrag : einträge) {
        const QStringList teile = eintrag.simplified().split(QLatin1Char(' '));
        TBündelEinstellung b;
        if (eintrag.trimmed().isEmpty()) {
            liste.append(b);
            continue;
        }
        bool ok = teile.size() == 2;
        if (ok) {
            b.an = teile[0] == QLatin1String("an");
            bool zahl = false;
            b.maxLücke = teile[1].toInt(&zahl);
            ok = (b.an || teile[0] == QLatin1String("aus")) && zahl && b.maxLücke >= 0 &&
                 b.maxLücke <= TBündelEinstellung::kMaxLücke;
        }
        if (!ok) {
            *fehler = true;
            b = {};
        }
        liste.append(b);
    }
    return liste;
}

} // namespace

TEinstellungen TEinstellungsDatei::ausBytes(const QByteArray& bytes, QString* hinweis) {
    TEinstellungen e;
    bool abgeschnitten = false;
    const QStringList z = zeilen(dekodiere(bytes.left(kMaxDateiBytes)), &abgeschnitten);
    if (abgeschnitten || bytes.size() > kMaxDateiBytes) {
        hinweisAnfügen(hinweis, kHinweisZuLang);
    }
    const auto hat = [&z](int zeile) { return z.size() >= zeile; };
    const auto zeile = [&z](int nr) { return z.at(nr - 1); };

    if (!hat(12)) {
        hinweisAnfügen(hinweis,
                       QStringLiteral("Die Einstellungsdatei ist unvollständig. Fehlende "
                                      "Einstellungen wurden durch Standardwerte ersetzt."));
    }
    if (hat(3)) {
        e.excelDateiname = zeile(3);
    }
    if (hat(4)) {
        e.slaveNr = zeile(4);
    }
    if (hat(5)) {
        e.GeräteAnfangsItemText = zeile(5);
    }
    if (hat(6)) {
        e.IP = zeile(6);
    }
    if (hat(7)) {
        e.Port = zeile(7);
    }
    if (hat(8)) {
        e.AutomatischLadenUndVerbinden = zeile(8) == kAutomatisch;
    }
    if (hat(9)) {
        e.linienNormal = zeile(9).left(1).trimmed();
    }
    if (hat(10)) {
        e.linienFett = zeile(10).left(1).trimmed();
    }
    if (hat(11)) {
        const QString stunde = zeile(11).left(2);
        if (stunde == QLatin1String("ni") || istStunde(stunde)) {
            e.automDatenSpeicherUhrzeit = stunde;
            e.automDatenSpeicherung = stunde != QLatin1String("ni");
        } else {
            hinweisAnfügen(hinweis, QStringLiteral("Die Uhrzeit für die regelmäßige "
                                                   "Datenspeicherung in der Einstellungsdatei ist "
                                                   "ungültig. Die automatische Datenspeicherung "
                                                   "bleibt ausgeschaltet."));
        }
    }
    if (hat(12)) {
        const QString z12 = zeile(12);
        const QString interval =
            (z12.size() >= 2 && z12[1] != QLatin1Char(' ')) ? z12.left(2) : z12.left(1);
        static const QStringList gültig = {
            QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"),  QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("12")};
        if (gültig.contains(interval)) {
            e.automDatenSpeicherInterval = interval;
        } else {
            hinweisAnfügen(hinweis, QStringLiteral("Das Speicherintervall in der "
                                                   "Einstellungsdatei ist ungültig. Es wird ohne "
                                                   "Wiederholung gespeichert."));
        }
    }

    bool bündelungFehler = false;
    const QList<TBündelEinstellung> bündelung =
        bündelungen(hat(14) ? zeile(14) : QString(), &bündelungFehler);
    if (bündelungFehler) {
        hinweisAnfügen(hinweis, QStringLiteral("Die Angabe \"Register gebündelt lesen\" in der "
                                               "Einstellungsdatei ist ungültig. Wo sie nicht "
                                               "lesbar ist, wird Register für Register gelesen."));
    }
    if (!bündelung.isEmpty()) {
        e.bündelung = bündelung.first();
    }

    // Only complete records count; a cut-off last record is left out. A record without a
    // name is no device: it is skipped, and the devices after it are kept.
    const qsizetype sätze =
        std::min<qsizetype>((z.size() - kKopfZeilen) / kZeilenJeGerät, TGeräteTabelle::MaxGeräte);
    bool ohneNamen = false;
    for (qsizetype k = 0; k < sätze; ++k) {
        const qsizetype a = kKopfZeilen + k * kZeilenJeGerät;
        const TGeräte g{z.at(a), z.at(a + 1), z.at(a + 2), z.at(a + 3), z.at(a + 4)};
        if (g.name.isEmpty()) {
            ohneNamen = true;
            continue;
        }
        e.geräte.Ger[static_cast<std::size_t>(e.geräte.VorhandeneGeräte++)] = g;
        if (const TBündelEinstellung b = bündelung.value(k + 1); b != TBündelEinstellung{}) {
            e.geräte.bündelung.insert(g.name, b);
        }
    }
    // A slave ID becomes part of file names and the unit of every request: one that is no
    // unit number is kept for the operator to correct, and the device is not connected.
    if (hat(4) && !slaveIdGültig(e.slaveNr)) {
        hinweisAnfügen(hinweis, QStringLiteral("Zeile 4 der Einstellungsdatei: ") +
                                    slaveIdUngültigText(e.slaveNr));
    }
    for (int k = 0; k < e.geräte.VorhandeneGeräte; ++k) {
        const TGeräte& g = e.geräte.Ger[static_cast<std::size_t>(k)];
        if (!slaveIdGültig(g.slaveNr) && !(hat(4) && g.slaveNr == e.slaveNr)) {
            hinweisAnfügen(hinweis,
                           QStringLiteral("Gerät \"%1\" in der Einstellungsdatei: ").arg(g.name) +
                               slaveIdUngültigText(g.slaveNr));
        }
    }
    if (ohneNamen) {
        hinweisAnfügen(hinweis, QStringLiteral("Ein Gerät ohne Namen in der Einstellungsdatei "
                                               "wurde übergangen."));
    }
    return e;
}

TEinstellungen TEinstellungsDatei::lesen(const QString& pfad, QString* hinweis) {
    const Velmor::TGelesen g = Velmor::leseDatei(pfad, Velmor::TDateiArt::Einstellungen);
    if (g.fehlt) {
        return TEinstellungen{};
    }
    if (!g.ok) {
        hinweisAnfügen(hinweis, g.fehler + QStringLiteral(" Es gelten die Standardeinstellungen."));
        return TEinstellungen{};
    }
    return ausBytes(g.bytes, hinweis);
}

QByteArray TEinstellungsDatei::inBytes(const TEinstellungen& e) {
    QStringList z;
    z << kZeile1 << kZeile2 << e.excelDateiname << e.slaveNr << e.GeräteAnfangsItemText << e.IP
      << e.Port << (e.AutomatischLadenUndVerbinden ? kAutomatisch : kNichtAutomatisch)
      << e.linienNormal + kLinienNormal
      << e.linienFett + kLinienFett
      // Saving off is always written as "ni", so the file reads back as off.
      << (e.automDatenSpeicherung ? e.automDatenSpeicherUhrzeit : QStringLiteral("ni")) + kUhrzeit
      << e.automDatenSpeicherInterval + kInterval << kZeile13 << QString() << kZeile15;
    // An unnamed entry (a device added but never named) is left out; the devices after it
    // are still written.
    QStringList bündelung{bündelText(e.bündelung)};
    for (const TGeräte& g : e.geräte.Ger) {
        if (g.name.isEmpty()) {
            continue;
        }
        z << g.excelDateiname << g.slaveNr << g.name << g.IP << g.Port;
        bündelung << bündelText(e.geräte.bündelung.value(g.name));
    }
    // Left empty while every entry is the default, so such a file stays as before.
    const QString aus = bündelText(TBündelEinstellung{});
    if (std::any_of(bündelung.cbegin(), bündelung.cend(),
                    [&aus](const QString& b) { return b != aus; })) {
        z[13] = kBündelung + bündelung.join(QStringLiteral("; "));
    }

    QByteArray bytes;
    for (const QString& zeile : std::as_const(z)) {
        // A field holding a line break would shift every following line of the file.
        bytes += Velmor::nachWindows1252(Velmor::einzeilig(zeile));
        bytes += "\r\n";
    }
    return bytes;
}

void TEinstellungsDatei::schreiben(const QString& pfad, const TEinstellungen& einstellungen) {
    const QByteArray bytes = inBytes(einstellungen);
    QSaveFile datei(pfad);
    // Unbuffered: a buffered QSaveFile ignores a short write (disk full) in commit() and
    // would replace the old file with a cut-off one.
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        datei.write(bytes) != bytes.size() || !datei.commit()) {
        throw TFehler(
            QStringLiteral("Die Einstellungen konnten nicht gespeichert werden. Die Datei "
                           "\"%1\" ist nicht beschreibbar; eine vorhandene Datei bleibt "
                           "unverändert.")
                .arg(QDir::toNativeSeparators(pfad)));
    }
}

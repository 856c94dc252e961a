/*
 * Reads an .xlsx workbook straight from its zip archive with libzip and QXmlStreamReader, under
 * bounds on size, token length and nesting. Opening follows the package relations from the root to
 * the workbook part and from there to the sheet and shared-string parts, and records each sheet's
 * name with its entry path. liesBlatt reads the shared strings on its first call, then streams one
 * sheet part and hands each row's cell texts to TArbeitsblatt. Each part goes through
 * TZipXmlStrom, which feeds the reader from a TZipGeraet scanning the bytes as they are inflated,
 * and reads a parsed part to its end so libzip checks its checksum.
 */
#include "catalogue/core/TXlsxMappe.h"

#include "common/core/TFehler.h"
#include "common/core/Zitat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QXmlStreamReader>

#include <memory>

#include <zip.h>

namespace {

QString meldungKeineXlsxMappe(const QString& dateiName, const QString& grund) {
    return QStringLiteral("Die Datei „%1“ ist keine lesbare Excel-Arbeitsmappe (.xlsx). %2")
        .arg(QDir::toNativeSeparators(dateiName), grund);
}

// Bounds of one XML part. A workbook's longest token is a cell text (at most 32767
// characters); its tags are short and nest a handful of levels deep.
constexpr qint64 kMaxTokenBytes = 1024 * 1024;
constexpr qint64 kMaxTagBytes = 64 * 1024; // a start tag with all its attributes
constexpr int kMaxTiefe = 64;
// Bound on one cell's text in QString characters, checked as the text grows.
constexpr int kMaxZellText = 64 * 1024;
// More texts than a catalogue's 1000 rows of 256 cells could ever refer to.
constexpr int kMaxGeteilteTexte = 1000 * KatalogGrenzen::kMaxSpalten;

// One zip entry as a sequential device. It inflates on demand and watches the bytes as they
// pass: a token (text run, comment, tag) longer than its bound or a part larger than
// `grenze` stops the stream before the XML reader has to hold it. libzip verifies the
// entry's checksum when the entry is read to its end.
class TZipGeraet : public QIODevice {
public:
    // Opens itself read-only at once; the zip file handle stays with the caller, which closes it.
    TZipGeraet(zip_file_t* datei, qint64 grenze) : m_datei(datei), m_grenze(grenze) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // Why the stream stopped early; empty when it did not.
    const QString& grund() const { return m_grund; }
    bool zuEnde() const { return m_zuEnde; }

    // Reads what the XML reader left, so the checksum is compared. False on a damaged entry.
    bool liesBisEnde() {
        char puffer[16 * 1024];
        while (!m_zuEnde && m_grund.isEmpty()) {
            if (readData(puffer, sizeof puffer) < 0)
                return false;
        }
        return m_grund.isEmpty();
    }

protected:
    qint64 readData(char* ziel, qint64 max) override {
        // Once a reason is set every later read fails too, and naechstes reports that reason
        // instead of a general XML error.
        if (!m_grund.isEmpty())
            return -1;
        if (m_zuEnde || max <= 0)
            return 0;
        const zip_int64_t n = zip_fread(m_datei, ziel, zip_uint64_t(max));
        if (n < 0) {
            m_grund = QStringLiteral("ist beschädigt (Prüfsumme oder Kompression fehlerhaft)");
            return -1;
        }
        if (n == 0) {
            m_zuEnde = true;
            return 0;
        }
        // The bound counts inflated bytes: an entry that is small in the archive but inflates past
        // grenze stops once the running total passes it.
        m_gelesen += n;
        if (m_gelesen > m_grenze) {
            m_grund = QStringLiteral("ist größer als %1 MB").arg(m_grenze / (1024 * 1024));
            return -1;
        }
        // Scanned before the bytes are handed on, so the reader never receives the piece that
        // breaks a bound.
        if (!pruefe(ziel, n))
            return -1;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class Zustand { Text, MarkupAnfang, Tag, Kommentar, CData, Anweisung };

    // A small scanner over the raw bytes: which kind of token we are in and how long it is.
    bool pruefe(const char* daten, qint64 n) {
        for (qint64 i = 0; i < n; ++i) {
            const char c = daten[i];
            ++m_laenge;
            switch (m_zustand) {
            case Zustand::Text:
                if (c == '<') {
                    m_zustand = Zustand::MarkupAnfang;
                    // m_anfang gathers the bytes after '<' while they can still begin "!--" or
                    // "![CDATA[". Examples: "<row" becomes a tag at 'r', "<!--" a comment,
                    // "<![CDATA[" a CDATA section, "<?" an instruction and "<!DOCTYPE" a tag at
                    // 'D'.
                    m_anfang.clear();
                    m_laenge = 1;
                }
                break;
            case Zustand::MarkupAnfang:
                m_anfang.append(c);
                if (m_anfang == "!--") {
                    m_zustand = Zustand::Kommentar;
                } else if (m_anfang == "![CDATA[") {
                    m_zustand = Zustand::CData;
                } else if (m_anfang == "?") {
                    m_zustand = Zustand::Anweisung;
                } else if (!QByteArrayView("!--").startsWith(m_anfang) &&
                           !QByteArrayView("![CDATA[").startsWith(m_anfang)) {
                    // "<>" goes straight back to text; "</row>" becomes a tag at '/'.
                    m_zustand = c == '>' ? Zustand::Text : Zustand::Tag;
                    if (c == '>')
                        m_laenge = 0;
                }
                break;
            case Zustand::Tag:
                if (c == '>') {
                    m_zustand = Zustand::Text;
                    m_laenge = 0;
                }
                break;
            case Zustand::Kommentar:
            case Zustand::CData:
            case Zustand::Anweisung: {
                // End marks are "-->" for a comment, "]]>" for CDATA and "?>" for an instruction;
                // m_letzte holds the two bytes before c, and an instruction needs only the last
                // one.
                const char ende1 = m_zustand == Zustand::Kommentar ? '-'
                                   : m_zustand == Zustand::CData   ? ']'
                                                                   : '?';
                if (c == '>' && m_letzte[1] == ende1 &&
                    (m_zustand == Zustand::Anweisung || m_letzte[0] == ende1)) {
                    m_zustand = Zustand::Text;
                    m_laenge = 0;
                }
                break;
            }
            }
            m_letzte[0] = m_letzte[1];
            m_letzte[1] = c;
            // Example: a text run of 1,048,577 bytes with no '<' stops the stream, and a start tag
            // stops at 65,537 bytes.
            const qint64 grenze = m_zustand == Zustand::Tag ? kMaxTagBytes : kMaxTokenBytes;
            if (m_laenge > grenze) {
                m_grund = m_zustand == Zustand::Tag
                              ? QStringLiteral("enthält ein Element mit mehr als %1 KB Attributen")
                                    .arg(kMaxTagBytes / 1024)
                              : QStringLiteral("enthält einen Text oder Kommentar über %1 MB")
                                    .arg(kMaxTokenBytes / (1024 * 1024));
                return false;
            }
        }
        return true;
    }

    zip_file_t* m_datei;
    qint64 m_grenze;
    qint64 m_gelesen = 0;
    bool m_zuEnde = false;
    QString m_grund;
    Zustand m_zustand = Zustand::Text;
    QByteArray m_anfang; // first bytes after '<', to tell a comment or CDATA from a tag
    qint64 m_laenge = 0;
    // The last two bytes seen, kept across pieces so an end mark split between two reads is still
    // found.
    char m_letzte[2] = {0, 0};
};

// One zip entry as an XML token stream read through one device, so a long token is scanned
// once, never again for every new piece.
class TZipXmlStrom {
public:
    TZipXmlStrom(zip* archiv, const QString& eintrag, qint64 grenze, const QString& dateiName)
        : m_eintrag(eintrag), m_dateiName(dateiName) {
        const QByteArray name = eintrag.toUtf8();
        // The exact name is tried first, then any name differing only in letter case, so
        // "xl/Workbook.xml" is found for "xl/workbook.xml".
        zip_int64_t index = zip_name_locate(archiv, name.constData(), 0);
        if (index < 0)
            index = zip_name_locate(archiv, name.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            throw TFehler(meldungKeineXlsxMappe(
                dateiName, QStringLiteral("Der Teil „%1“ fehlt.").arg(Velmor::zitat(eintrag))));
        m_datei = zip_fopen_index(archiv, zip_uint64_t(index), 0);
        if (!m_datei)
            throw TFehler(meldungKeineXlsxMappe(
                dateiName, QStringLiteral("Der Teil „%1“ lässt sich nicht öffnen.")
                               .arg(Velmor::zitat(eintrag))));
        m_geraet = std::make_unique<TZipGeraet>(m_datei, grenze);
        m_xml.setDevice(m_geraet.get());
    }
    // Reverse order of use: the reader lets go of the device, the device goes, and only then is
    // the zip file it reads from closed.
    ~TZipXmlStrom() {
        m_xml.setDevice(nullptr);
        m_geraet.reset();
        if (m_datei)
            zip_fclose(m_datei);
    }
    TZipXmlStrom(const TZipXmlStrom&) = delete;
    TZipXmlStrom& operator=(const TZipXmlStrom&) = delete;

    // Next token; EndDocument at the end. A broken, hostile or damaged part throws.
    QXmlStreamReader::TokenType naechstes() {
        const QXmlStreamReader::TokenType t = m_xml.readNext();
        switch (t) {
        case QXmlStreamReader::Invalid:
            // A stopped device looks like broken XML to the reader, so the device's own reason
            // comes first; fehler never returns, so no case falls through.
            if (!m_geraet->grund().isEmpty())
                fehler(m_geraet->grund());
            fehler(QStringLiteral("ist kein gültiges XML (Zeile %1)").arg(m_xml.lineNumber()));
        case QXmlStreamReader::DTD:
            // A workbook never needs one, and its entities could multiply the part.
            fehler(QStringLiteral("enthält eine Dokumenttyp-Definition (DTD)"));
        case QXmlStreamReader::StartElement:
            if (++m_tiefe > kMaxTiefe)
                fehler(QStringLiteral("ist tiefer als %1 Ebenen verschachtelt").arg(kMaxTiefe));
            break;
        case QXmlStreamReader::EndElement:
            --m_tiefe;
            break;
        case QXmlStreamReader::EndDocument:
            // Reaching the end of the document reads the rest and lets libzip compare the
            // checksum, so each fully parsed part is checked.
            beenden();
            break;
        default:
            break;
        }
        return t;
    }
    QXmlStreamReader& xml() { return m_xml; }

    // The part must be whole even where it is not parsed: read the rest and let libzip
    // compare the checksum.
    void beenden() {
        if (!m_geraet->liesBisEnde())
            fehler(m_geraet->grund());
    }

    // Also called by readers of a part for their own bounds; the message names both file and part.
    [[noreturn]] void fehler(const QString& was) {
        throw TFehler(meldungKeineXlsxMappe(
            m_dateiName, QStringLiteral("Der Teil „%1“ %2.").arg(Velmor::zitat(m_eintrag), was)));
    }

private:
    zip_file_t* m_datei = nullptr;
    std::unique_ptr<TZipGeraet> m_geraet;
    QXmlStreamReader m_xml;
    int m_tiefe = 0;
    QString m_eintrag;
    QString m_dateiName;
};

// One relation: its Id, its Type URI and its target as an entry name.
struct TBeziehung {
    QString id, typ, ziel;
};

bool hatEintrag(zip* archiv, const QString& name) {
    const QByteArray n = name.toUtf8();
    // The same two lookups as TZipXmlStrom: the exact name, then letter case ignored.
    return zip_name_locate(archiv, n.constData(), 0) >= 0 ||
           zip_name_locate(archiv, n.constData(), ZIP_FL_NOCASE) >= 0;
}

// The relations of a part, from its "_rels/<name>.rels" entry; targets resolved to entry names.
QList<TBeziehung> liesBeziehungen(zip* archiv, const QString& teil, const QString& dateiName) {
    const QFileInfo info(teil);
    // Examples: teil "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty teil has
    // neither folder nor name and gives "_rels/.rels", the package's root relations.
    const QString ordner = info.path() == QLatin1String(".") ? QString() : info.path();
    const QString relsPfad = (ordner.isEmpty() ? QString() : ordner + QLatin1Char('/')) +
                             QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
    QList<TBeziehung> liste;
    // A part without relations gives an empty list; liesMappe then falls back to the usual paths.
    if (!hatEintrag(archiv, relsPfad))
        return liste;
    TZipXmlStrom strom(archiv, relsPfad, KatalogGrenzen::kMaxXmlBytes, dateiName);
    while (strom.naechstes() != QXmlStreamReader::EndDocument) {
        QXmlStreamReader& x = strom.xml();
        if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
            continue;
        TBeziehung b;
        b.id = x.attributes().value(QLatin1String("Id")).toString();
        b.typ = x.attributes().value(QLatin1String("Type")).toString();
        QString ziel = x.attributes().value(QLatin1String("Target")).toString();
        // A leading '/' means the archive root, otherwise the part's folder: with folder "xl",
        // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "/xl/styles.xml" gives
        // "xl/styles.xml", and "../docProps/app.xml" is cleaned to "docProps/app.xml".
        if (ziel.startsWith(QLatin1Char('/')))
            ziel = ziel.mid(1);
        else if (!ordner.isEmpty())
            ziel = ordner + QLatin1Char('/') + ziel;
        b.ziel = QDir::cleanPath(ziel);
        liste.append(b);
    }
    return liste;
}

// Column index of a cell reference such as "AB12" (0-based), -1 when there is none.
int spalteAusBezug(QStringView bezug) {
    // Letters count in base 26 with A = 1 and no zero, then one is taken off: "A1" gives 0, "Z1"
    // 25, "AB12" 1 × 26 + 2 - 1 = 27. Lower case counts the same; a reference starting with a
    // digit gives -1, and a letter run past 1,000,000 gives -1 before the int can overflow.
    int spalte = 0;
    int i = 0;
    for (; i < bezug.size(); ++i) {
        const char16_t c = bezug[i].unicode();
        if (c >= u'A' && c <= u'Z')
            spalte = spalte * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            spalte = spalte * 26 + (c - u'a' + 1);
        else
            break;
        if (spalte > 1'000'000)
            return -1;
    }
    return i == 0 ? -1 : spalte - 1;
}

// Text up to the end of element `ende`. With `nurT`, only the text of <t> runs counts (rich
// text runs included, phonetic hints <rPh> left out). Token by token, because the element may
// straddle two inflated pieces.
QString liesTextElement(TZipXmlStrom& strom, QStringView ende, bool nurT = true) {
    QString text;
    // With nurT false the count starts at 1, so every text up to the end element counts, as a <v>
    // value needs.
    int tiefeT = nurT ? 0 : 1;
    int tiefePhonetik = 0;
    for (;;) {
        const auto t = strom.naechstes();
        QXmlStreamReader& x = strom.xml();
        if (t == QXmlStreamReader::EndDocument)
            return text;
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("rPh"))
                ++tiefePhonetik;
            else if (x.name() == QLatin1String("t"))
                ++tiefeT;
        } else if (t == QXmlStreamReader::EndElement) {
            // Names are compared without a namespace prefix, since x.name() gives the local name.
            if (x.name() == ende)
                return text;
            if (x.name() == QLatin1String("rPh"))
                --tiefePhonetik;
            else if (x.name() == QLatin1String("t"))
                --tiefeT;
        } else if (t == QXmlStreamReader::Characters && tiefeT > 0 && tiefePhonetik == 0) {
            text += x.text();
            // Example: a run that brings the text to 65,537 characters is refused.
            if (text.size() > kMaxZellText)
                strom.fehler(
                    QStringLiteral("enthält einen Zelltext über %1 Zeichen").arg(kMaxZellText));
        }
    }
}

} // namespace

TXlsxMappe::TXlsxMappe(const QString& dateiName) : m_dateiName(dateiName) {
    if (!QFileInfo(dateiName).isFile())
        throw TFehler(QStringLiteral("Die Datei „%1“ wurde nicht gefunden.")
                          .arg(QDir::toNativeSeparators(dateiName)));
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle =
        zip_source_file_create(QFile::encodeName(dateiName).constData(), 0, -1, &fehler);
    zip_error_fini(&fehler);
    if (!quelle)
        throw TFehler(
            meldungKeineXlsxMappe(dateiName, QStringLiteral("Die Datei lässt sich nicht öffnen.")));
    oeffneQuelle(quelle);
}

TXlsxMappe::TXlsxMappe(const QByteArray& inhalt, const QString& dateiName)
    : m_dateiName(dateiName), m_inhalt(inhalt) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle =
        zip_source_buffer_create(m_inhalt.constData(), zip_uint64_t(m_inhalt.size()), 0, &fehler);
    zip_error_fini(&fehler);
    if (!quelle)
        throw TFehler(meldungKeineXlsxMappe(dateiName, QStringLiteral("Zu wenig Speicher.")));
    oeffneQuelle(quelle);
}

void TXlsxMappe::oeffneQuelle(zip_source_t* quelle) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    m_zip = zip_open_from_source(quelle, ZIP_RDONLY, &fehler);
    const int code = zip_error_code_zip(&fehler);
    zip_error_fini(&fehler);
    if (!m_zip) {
        // On failure the archive has not taken the source, so it is freed here; on success the
        // archive owns it.
        zip_source_free(quelle);
        QString grund;
        // Known zip error codes map to three operator texts; any other code is shown by its
        // number.
        switch (code) {
        case ZIP_ER_NOZIP:
            grund = QStringLiteral("Die Datei ist kein ZIP-Archiv.");
            break;
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_CRC:
            grund = QStringLiteral("Das ZIP-Archiv ist beschädigt oder unvollständig.");
            break;
        case ZIP_ER_OPEN:
        case ZIP_ER_NOENT:
            grund = QStringLiteral("Die Datei lässt sich nicht öffnen.");
            break;
        default:
            grund = QStringLiteral("Das ZIP-Archiv lässt sich nicht lesen (Fehler %1).").arg(code);
        }
        throw TFehler(meldungKeineXlsxMappe(m_dateiName, grund));
    }
    try {
        // A throwing constructor runs no destructor, so the archive is discarded here, which also
        // releases its source, before the error goes on.
        liesMappe();
    } catch (...) {
        zip_discard(m_zip);
        m_zip = nullptr;
        throw;
    }
}

TXlsxMappe::~TXlsxMappe() {
    if (m_zip)
        zip_discard(m_zip);
}

void TXlsxMappe::liesMappe() {
    QString mappenPfad;
    // The first relation whose type ends in "/officeDocument" names the workbook; with none,
    // "xl/workbook.xml" is used.
    for (const TBeziehung& b : liesBeziehungen(m_zip, QString(), m_dateiName)) {
        if (b.typ.endsWith(QLatin1String("/officeDocument"))) {
            mappenPfad = b.ziel;
            break;
        }
    }
    if (mappenPfad.isEmpty())
        mappenPfad = QStringLiteral("xl/workbook.xml");

    QHash<QString, QString> ziele;
    for (const TBeziehung& b : liesBeziehungen(m_zip, mappenPfad, m_dateiName)) {
        ziele.insert(b.id, b.ziel);
        if (b.typ.endsWith(QLatin1String("/sharedStrings")))
            m_geteilteTextePfad = b.ziel;
    }
    if (m_geteilteTextePfad.isEmpty()) {
        // Example: workbook "xl/workbook.xml" gives "xl/sharedStrings.xml", used only if such an
        // entry exists.
        const QString standard =
            QFileInfo(mappenPfad).path() + QStringLiteral("/sharedStrings.xml");
        if (hatEintrag(m_zip, standard))
            m_geteilteTextePfad = standard;
    }

    TZipXmlStrom strom(m_zip, mappenPfad, KatalogGrenzen::kMaxXmlBytes, m_dateiName);
    while (strom.naechstes() != QXmlStreamReader::EndDocument) {
        QXmlStreamReader& x = strom.xml();
        if (!x.isStartElement() || x.name() != QLatin1String("sheet"))
            continue;
        const QXmlStreamAttributes a = x.attributes();
        QString rid;
        // The relation Id is matched by its local name "id", whatever namespace prefix it carries.
        for (const QXmlStreamAttribute& at : a) {
            if (at.name() == QLatin1String("id"))
                rid = at.value().toString();
        }
        m_blattNamen.append(a.value(QLatin1String("name")).toString());
        // A sheet whose Id has no relation gets an empty path, which liesBlatt refuses when that
        // sheet is asked for.
        m_blattPfade.append(ziele.value(rid));
    }
}

void TXlsxMappe::liesGeteilteTexte(const QString& pfad) {
    TZipXmlStrom strom(m_zip, pfad, KatalogGrenzen::kMaxGeteilteTexteBytes, m_dateiName);
    while (strom.naechstes() != QXmlStreamReader::EndDocument) {
        QXmlStreamReader& x = strom.xml();
        // Each <si> becomes one entry in order, so a cell value "3" later picks the fourth.
        if (x.isStartElement() && x.name() == QLatin1String("si")) {
            if (m_geteilteTexte.size() >= kMaxGeteilteTexte)
                strom.fehler(QStringLiteral("enthält mehr als %1 Texte").arg(kMaxGeteilteTexte));
            m_geteilteTexte.append(liesTextElement(strom, u"si"));
        }
    }
}

void TXlsxMappe::liesBlatt(const QString& name, TArbeitsblatt& blatt) {
    const int index = blattIndex(m_blattNamen, name);
    if (index < 0)
        throw TFehler(meldungBlattFehlt(m_dateiName, name));
    const QString pfad = m_blattPfade.at(index);
    if (pfad.isEmpty())
        throw TFehler(meldungKeineXlsxMappe(
            m_dateiName, QStringLiteral("Das Tabellenblatt %1 hat keinen Inhalt.").arg(name)));
    // The shared strings are read once per workbook, before the first sheet needs them.
    if (!m_geteilteTexteGelesen) {
        m_geteilteTexteGelesen = true;
        if (!m_geteilteTextePfad.isEmpty())
            liesGeteilteTexte(m_geteilteTextePfad);
    }

    TZipXmlStrom strom(m_zip, pfad, KatalogGrenzen::kMaxXmlBytes, m_dateiName);
    QStringList zellen;
    int zeile = -1;
    bool inZeile = false;
    int naechsteSpalte = 0;
    QString zellTyp;
    int zellSpalte = 0;
    QString wert;
    bool hatWert = false;

    const auto zelleAblegen = [&]() {
        // Cells outside the column bound are dropped without an error.
        if (zellSpalte < 0 || zellSpalte >= KatalogGrenzen::kMaxSpalten)
            return;
        QString text;
        // By cell type: "s" looks up a shared string by index, "b" gives "1" or "0", "e" gives an
        // empty text, a number ("n" or no type) goes through zahlAlsText, and any other type keeps
        // its raw text. An index that is no number or lies outside the list refuses the file,
        // naming the 1-based row.
        if (zellTyp == QLatin1String("s")) {
            bool ok = false;
            const int i = wert.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= m_geteilteTexte.size())
                throw TFehler(meldungKeineXlsxMappe(
                    m_dateiName, QStringLiteral("Tabellenblatt %1, Zeile %2 verweist auf einen "
                                                "Text, den es nicht gibt.")
                                     .arg(name)
                                     .arg(zeile + 1)));
            text = m_geteilteTexte.at(i);
        } else if (zellTyp == QLatin1String("b")) {
            text = wert.trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        } else if (zellTyp == QLatin1String("e")) {
            text.clear(); // an error value (#DIV/0! ...) carries no catalogue text
        } else if (zellTyp.isEmpty() || zellTyp == QLatin1String("n")) {
            bool ok = false;
            const double d = wert.trimmed().toDouble(&ok);
            text = ok ? zahlAlsText(d) : QString();
        } else {
            text = wert; // "str", "inlineStr", "d"
        }
        if (zellen.size() <= zellSpalte)
            zellen.resize(zellSpalte + 1);
        zellen[zellSpalte] = text;
    };

    for (;;) {
        const auto t = strom.naechstes();
        if (t == QXmlStreamReader::EndDocument)
            break;
        QXmlStreamReader& x = strom.xml();
        if (t == QXmlStreamReader::StartElement) {
            const QStringView n = x.name();
            if (n == QLatin1String("row")) {
                bool ok = false;
                const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
                // The r attribute is 1-based; without a valid one the row follows the last.
                // Example: rows r="1", r="5" and one without r become 0, 4 and 5.
                zeile = ok && r > 0 ? r - 1 : zeile + 1;
                if (zeile >= KatalogGrenzen::kMaxBlattZeilen)
                    zeile = KatalogGrenzen::kMaxBlattZeilen; // TArbeitsblatt refuses it if used
                inZeile = true;
                zellen.clear();
                naechsteSpalte = 0;
            } else if (n == QLatin1String("c") && inZeile) {
                const QXmlStreamAttributes a = x.attributes();
                const int s = spalteAusBezug(a.value(QLatin1String("r")));
                // A cell without a usable reference takes the column after the last: after "C1"
                // (column 2) it becomes 3.
                zellSpalte = s >= 0 ? s : naechsteSpalte;
                naechsteSpalte = zellSpalte + 1;
                zellTyp = a.value(QLatin1String("t")).toString();
                wert.clear();
                // A cell with neither <v> nor <is> is never stored, since hatWert stays false.
                hatWert = false;
            } else if (n == QLatin1String("v") && inZeile) {
                wert = liesTextElement(strom, u"v", false);
                hatWert = true;
            } else if (n == QLatin1String("is") && inZeile) {
                wert = liesTextElement(strom, u"is");
                hatWert = true;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            const QStringView n = x.name();
            if (n == QLatin1String("c") && inZeile) {
                if (hatWert)
                    zelleAblegen();
            } else if (n == QLatin1String("row") && inZeile) {
                inZeile = false;
                // The row goes out with its 0-based number and its texts, and the list starts
                // afresh for the next row.
                blatt.zeileAnfuegen(zeile, std::move(zellen));
                zellen = QStringList();
            } else if (n == QLatin1String("sheetData")) {
                // Everything after sheetData is read unparsed, only so its checksum is compared.
                strom.beenden();
                break;
            }
        }
    }
}

#include "catalogue/core/TXlsxMappe.h"

#include "common/core/TFehler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

QString meldungKeineMappe(const QString& dateiName, const QString& grund) {
    return QStringLiteral("Die Datei „%1“ ist keine lesbare Excel-Arbeitsmappe (.xlsx). %2")
        .arg(QDir::toNativeSeparators(dateiName), grund);
}

// One zip entry as an XML token stream. Data is inflated in pieces as the parser asks for
// it, and never more than `grenze` bytes, so a zip bomb stops at the bound.
class TZipXmlStrom {
public:
    TZipXmlStrom(zip* archiv, const QString& eintrag, qint64 grenze, const QString& dateiName)
        : m_grenze(grenze), m_eintrag(eintrag), m_dateiName(dateiName) {
        const QByteArray name = eintrag.toUtf8();
        zip_int64_t index = zip_name_locate(archiv, name.constData(), 0);
        if (index < 0)
            index = zip_name_locate(archiv, name.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            throw TFehler(
                meldungKeineMappe(dateiName, QStringLiteral("Der Teil „%1“ fehlt.").arg(eintrag)));
        m_datei = zip_fopen_index(archiv, zip_uint64_t(index), 0);
        if (!m_datei)
            throw TFehler(meldungKeineMappe(
                dateiName, QStringLiteral("Der Teil „%1“ lässt sich nicht öffnen.").arg(eintrag)));
    }
    ~TZipXmlStrom() {
        if (m_datei)
            zip_fclose(m_datei);
    }
    TZipXmlStrom(const TZipXmlStrom&) = delete;
    TZipXmlStrom& operator=(const TZipXmlStrom&) = delete;

    // Next token; EndDocument at the end. A broken part throws.
    QXmlStreamReader::TokenType naechstes() {
        for (;;) {
            const QXmlStreamReader::TokenType t = m_xml.readNext();
            if (t != QXmlStreamReader::Invalid)
                return t;
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_zuEnde) {
                nachladen();
                continue;
            }
            throw TFehler(meldungKeineMappe(
                m_dateiName, QStringLiteral("Der Teil „%1“ ist kein gültiges XML (Zeile %2).")
                                 .arg(m_eintrag)
                                 .arg(m_xml.lineNumber())));
        }
    }
    QXmlStreamReader& xml() { return m_xml; }

private:
    void nachladen() {
        char puffer[64 * 1024];
        const zip_int64_t n = zip_fread(m_datei, puffer, sizeof puffer);
        if (n < 0)
            throw TFehler(meldungKeineMappe(
                m_dateiName, QStringLiteral("Der Teil „%1“ ist beschädigt.").arg(m_eintrag)));
        if (n == 0) {
            m_zuEnde = true;
            return;
        }
        m_gelesen += n;
        if (m_gelesen > m_grenze)
            throw TFehler(
                meldungKeineMappe(m_dateiName, QStringLiteral("Der Teil „%1“ ist größer als %2 MB.")
                                                   .arg(m_eintrag)
                                                   .arg(m_grenze / (1024 * 1024))));
        m_xml.addData(QByteArray(puffer, int(n)));
    }

    zip_file_t* m_datei = nullptr;
    QXmlStreamReader m_xml;
    qint64 m_gelesen = 0;
    qint64 m_grenze;
    bool m_zuEnde = false;
    QString m_eintrag;
    QString m_dateiName;
};

struct TBeziehung {
    QString id, typ, ziel;
};

bool hatEintrag(zip* archiv, const QString& name) {
    const QByteArray n = name.toUtf8();
    return zip_name_locate(archiv, n.constData(), 0) >= 0 ||
           zip_name_locate(archiv, n.constData(), ZIP_FL_NOCASE) >= 0;
}

// The relations of a part, from its "_rels/<name>.rels" entry; targets resolved to entry names.
QList<TBeziehung> liesBeziehungen(zip* archiv, const QString& teil, const QString& dateiName) {
    const QFileInfo info(teil);
    const QString ordner = info.path() == QLatin1String(".") ? QString() : info.path();
    const QString relsPfad = (ordner.isEmpty() ? QString() : ordner + QLatin1Char('/')) +
                             QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
    QList<TBeziehung> liste;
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
            if (x.name() == ende)
                return text;
            if (x.name() == QLatin1String("rPh"))
                --tiefePhonetik;
            else if (x.name() == QLatin1String("t"))
                --tiefeT;
        } else if (t == QXmlStreamReader::Characters && tiefeT > 0 && tiefePhonetik == 0) {
            text += x.text();
        }
    }
}

} // namespace

TXlsxMappe::TXlsxMappe(const QString& dateiName) : m_dateiName(dateiName) {
    if (!QFileInfo(dateiName).isFile())
        throw TFehler(QStringLiteral("Die Datei „%1“ wurde nicht gefunden.")
                          .arg(QDir::toNativeSeparators(dateiName)));
    int fehler = 0;
    m_zip = zip_open(QFile::encodeName(dateiName).constData(), ZIP_RDONLY, &fehler);
    if (!m_zip) {
        QString grund;
        switch (fehler) {
        case ZIP_ER_NOZIP:
            grund = QStringLiteral("Die Datei ist kein ZIP-Archiv.");
            break;
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            grund = QStringLiteral("Das ZIP-Archiv ist beschädigt oder unvollständig.");
            break;
        case ZIP_ER_OPEN:
        case ZIP_ER_NOENT:
            grund = QStringLiteral("Die Datei lässt sich nicht öffnen.");
            break;
        default:
            grund =
                QStringLiteral("Das ZIP-Archiv lässt sich nicht lesen (Fehler %1).").arg(fehler);
        }
        throw TFehler(meldungKeineMappe(dateiName, grund));
    }
    try {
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
        for (const QXmlStreamAttribute& at : a) {
            if (at.name() == QLatin1String("id"))
                rid = at.value().toString();
        }
        m_blattNamen.append(a.value(QLatin1String("name")).toString());
        m_blattPfade.append(ziele.value(rid));
    }
}

void TXlsxMappe::liesGeteilteTexte(const QString& pfad) {
    TZipXmlStrom strom(m_zip, pfad, KatalogGrenzen::kMaxGeteilteTexteBytes, m_dateiName);
    while (strom.naechstes() != QXmlStreamReader::EndDocument) {
        QXmlStreamReader& x = strom.xml();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            m_geteilteTexte.append(liesTextElement(strom, u"si"));
    }
}

void TXlsxMappe::liesBlatt(const QString& name, TArbeitsblatt& blatt) {
    const int index = blattIndex(m_blattNamen, name);
    if (index < 0)
        throw TFehler(meldungBlattFehlt(m_dateiName, name));
    const QString pfad = m_blattPfade.at(index);
    if (pfad.isEmpty())
        throw TFehler(meldungKeineMappe(
            m_dateiName, QStringLiteral("Das Tabellenblatt %1 hat keinen Inhalt.").arg(name)));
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
        if (zellSpalte < 0 || zellSpalte >= KatalogGrenzen::kMaxSpalten)
            return;
        QString text;
        if (zellTyp == QLatin1String("s")) {
            bool ok = false;
            const int i = wert.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= m_geteilteTexte.size())
                throw TFehler(meldungKeineMappe(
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
                zeile = ok && r > 0 ? r - 1 : zeile + 1;
                if (zeile >= KatalogGrenzen::kMaxBlattZeilen)
                    zeile = KatalogGrenzen::kMaxBlattZeilen; // TArbeitsblatt refuses it if used
                inZeile = true;
                zellen.clear();
                naechsteSpalte = 0;
            } else if (n == QLatin1String("c") && inZeile) {
                const QXmlStreamAttributes a = x.attributes();
                const int s = spalteAusBezug(a.value(QLatin1String("r")));
                zellSpalte = s >= 0 ? s : naechsteSpalte;
                naechsteSpalte = zellSpalte + 1;
                zellTyp = a.value(QLatin1String("t")).toString();
                wert.clear();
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
                blatt.zeileAnfuegen(zeile, std::move(zellen));
                zellen = QStringList();
            } else if (n == QLatin1String("sheetData")) {
                break;
            }
        }
    }
}

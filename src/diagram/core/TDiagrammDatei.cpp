#include "diagram/core/TDiagrammDatei.h"

#include "common/core/DeutscheRegion.h"
#include "common/core/Windows1252.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TKurvenSuche.h"
#include "diagram/core/Tageszahl.h"

#include "common/core/AtomaresSchreiben.h"

namespace TDiagrammDatei {

QString bezeichnungImKopf(const QString& bez) {
    QString b = bez;
    b.replace(QLatin1Char(';'), QLatin1Char(','));
    b.remove(QLatin1Char('\r'));
    b.remove(QLatin1Char('\n'));
    return b;
}

QByteArray schreiben(const TDiagrammManager& m,
                     const std::function<int(const TMessreihe&)>& farbIndex) {
    QString kopf = QStringLiteral("Zeitpunkt");
    QString farben = QStringLiteral("Farben");
    std::size_t zeilen = 0;
    for (const auto& r : m.Messreihen()) {
        kopf += QLatin1Char(';') + bezeichnungImKopf(r->Bez());
        farben += QLatin1Char(';') + QString::number(farbIndex ? farbIndex(*r) : -1);
        zeilen = std::max(zeilen, r->Punkte().size());
    }
    QString text = kopf + QStringLiteral("\r\n") + farben + QStringLiteral("\r\n");
    for (std::size_t j = 0; j < zeilen; ++j) {
        QString zeile;
        for (const auto& r : m.Messreihen()) {
            if (j < r->Punkte().size()) {
                zeile = Velmor::ausTageszahl(r->Punkte()[j].Zeitpunkt)
                            .toString(QStringLiteral("dd.MM.yyyy, hh:mm:ss"));
                break;
            }
        }
        for (const auto& r : m.Messreihen()) {
            zeile += QLatin1Char(';');
            if (j < r->Punkte().size())
                zeile += TKurvenSuche::zahlAllgemein(r->Punkte()[j].Wert);
        }
        text += zeile + QStringLiteral("\r\n");
    }
    return Velmor::nachWindows1252(text);
}

namespace {
QDateTime zeitpunkt(const QString& text) {
    static const QStringList formen{
        QStringLiteral("dd.MM.yyyy, hh:mm:ss"), QStringLiteral("dd.MM.yyyy hh:mm:ss"),
        QStringLiteral("dd.MM.yyyy, hh:mm"),    QStringLiteral("dd.MM.yyyy hh:mm"),
        QStringLiteral("d.M.yyyy, hh:mm:ss"),   QStringLiteral("d.M.yyyy hh:mm:ss")};
    const QString t = text.trimmed();
    for (const QString& f : formen) {
        const QDateTime d = QDateTime::fromString(t, f);
        if (d.isValid())
            return d;
    }
    return {};
}
} // namespace

TInhalt lesen(const QByteArray& bytes) {
    TInhalt inhalt;
    QString text = Velmor::vonWindows1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList zeilen = text.split(QLatin1Char('\n'));
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    if (zeilen.size() <= 2)
        return inhalt;
    const QStringList kopf = zeilen[0].split(QLatin1Char(';'));
    const QStringList farben = zeilen[1].split(QLatin1Char(';'));
    for (qsizetype j = 1; j < kopf.size(); ++j) {
        TReihe r;
        r.bez = kopf[j];
        bool ok = false;
        const int c = j < farben.size() ? farben[j].trimmed().toInt(&ok) : 1;
        r.farbIndex = j < farben.size() ? (ok ? c : 1) : 1;
        inhalt.reihen.append(r);
    }
    if (inhalt.reihen.isEmpty())
        return inhalt;
    for (qsizetype z = 2; z < zeilen.size(); ++z) {
        if (zeilen[z].trimmed().isEmpty())
            continue;
        const QStringList zellen = zeilen[z].split(QLatin1Char(';'));
        const QDateTime d = zeitpunkt(zellen[0]);
        if (!d.isValid()) {
            inhalt.hinweise.append(
                QStringLiteral("Zeile %1: Zeitpunkt \"%2\" nicht lesbar, Zeile übersprungen")
                    .arg(z + 1)
                    .arg(zellen[0].left(40)));
            continue;
        }
        const double t = Velmor::zuTageszahl(d);
        if (zellen.size() - 1 > inhalt.reihen.size())
            inhalt.hinweise.append(
                QStringLiteral("Zeile %1: mehr Werte als Spalten, überzählige ignoriert")
                    .arg(z + 1));
        for (qsizetype k = 1; k < zellen.size() && k <= inhalt.reihen.size(); ++k) {
            if (zellen[k].trimmed().isEmpty())
                continue;
            const std::optional<double> v = Velmor::deutscheZahl(zellen[k]);
            if (!v)
                inhalt.hinweise.append(
                    QStringLiteral("Zeile %1, Spalte %2: \"%3\" ist keine Zahl, als 0 gelesen")
                        .arg(z + 1)
                        .arg(k + 1)
                        .arg(zellen[k].left(40)));
            inhalt.reihen[k - 1].punkte.append({t, v.value_or(0.0)});
        }
    }
    return inhalt;
}

bool speichern(const QString& pfad, const QByteArray& bytes, QString* fehler) {
    return Velmor::schreibeAtomar(pfad, bytes, fehler);
}

QString speicherName(const QString& geraetePraefix, const QDateTime& jetzt) {
    return geraetePraefix + QStringLiteral("Export ") +
           jetzt.toString(QStringLiteral("yyyy-MM-dd, hhmm")) + QStringLiteral(".csv");
}

bool automatischFaellig(const QTime& jetzt, const QString& uhrzeit, const QString& intervall) {
    if (uhrzeit == QLatin1String("ni") || jetzt.minute() != 0)
        return false;
    bool ok = false;
    int h = uhrzeit.trimmed().toInt(&ok);
    if (!ok)
        h = 0;
    if (ok && h == jetzt.hour())
        return true;
    const int d = intervall.trimmed().toInt(&ok);
    if (!ok || d <= 0)
        return false;
    for (h += d; h <= 24; h += d)
        if (h == jetzt.hour())
            return true;
    return false;
}

} // namespace TDiagrammDatei

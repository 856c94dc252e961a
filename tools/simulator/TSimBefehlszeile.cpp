/*
 * Reads the simulator's command line into a TSimAufruf. LeseBefehlszeile returns kind Fehler with
 * a German message at the first problem and kind Hilfe when --help is given; otherwise it returns
 * the filled TSimOptionen. One table of option texts feeds both the help text and the
 * QCommandLineParser registration, so names, value names and descriptions stay in step.
 * Whole-number options are checked against per-option ranges, --speed and --set values are parsed
 * as finite numbers, and --exception-addr lists are expanded into an address set.
 */
#include "TSimBefehlszeile.h"

#include "modbus/core/Wertdekodierung.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {
// Help and parser data for one option. Names of one letter are shown with a single dash, longer
// ones with two.
struct TOptionText {
    QStringList namen;
    QString wertName; // empty: a switch without value
    QString beschreibung;
};

// Built once on first call and shared by SimHilfeText and LeseBefehlszeile. Its order is the order
// of the help text.
const QList<TOptionText>& optionsTexte() {
    static const QList<TOptionText> texte = {
        {{"c", "control-file"},
         "Datei",
         "Steuerdatei (.xlsx, .xls oder .csv), die das Gerät beschreibt. Pflicht."},
        {{"bind"}, "Adresse", "IP-Adresse, an der der Simulator lauscht (Vorgabe 127.0.0.1)."},
        {{"p", "port"}, "Port", "TCP-Port (Vorgabe 5020; 0 = freien Port wählen und ausgeben)."},
        {{"unit"},
         "Nr",
         "Slave-ID (Unit-ID), auf die der Simulator antwortet (Vorgabe 1).\n"
         "Anfragen an andere Units erhalten die Ausnahme 11."},
        {{"any-unit"}, "", "Auf jede Unit-ID antworten."},
        {{"seed"},
         "Zahl",
         "Startwert der Simulation (Vorgabe 1). Gleicher Startwert, gleiche Werte."},
        {{"speed"},
         "Faktor",
         "Zeitraffer: simulierte Sekunden je echter Sekunde (Vorgabe 1;\n"
         "0 hält die Zeit an)."},
        {{"set"},
         "Kennung=Wert",
         "Wert einer Zeile festlegen (Leseregister: bleibt fest;\n"
         "Schreibregister: Startwert). Mehrfach möglich."},
        {{"exception-addr"},
         "Liste",
         "Anfragen, die diese Adressen berühren, mit einer Modbus-Ausnahme\n"
         "beantworten, z. B. 100,200-205."},
        {{"exception-code"}, "Code", "Ausnahme-Code für --exception-addr (Vorgabe 2)."},
        {{"delay-ms"}, "ms", "Jede Antwort um so viele Millisekunden verzögern."},
        {{"drop-every"}, "N", "Bei jeder N-ten Anfrage die Verbindung trennen."},
        {{"silent-after"},
         "N",
         "Nach N Anfragen nicht mehr antworten (bis zur Zeitüberschreitung)."},
        {{"garble-every"}, "N", "Jede N-te Antwort verstümmelt senden."},
        {{"truncate-every"}, "N", "Jede N-te Antwort abgeschnitten senden."},
        {{"idle-timeout"},
         "s",
         "Verbindungen ohne Anfrage nach so vielen Sekunden schließen (Vorgabe 300)."},
        {{"v", "verbose"}, "", "Jede Anfrage ausgeben."},
        {{"h", "help"}, "", "Diese Hilfe anzeigen."},
    };
    return texte;
}

// Joins the names as shown in the help, e.g. {"p", "port"} gives "-p, --port".
QString optionsName(const QStringList& namen) {
    QStringList teile;
    for (const QString& n : namen)
        teile << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    return teile.join(QStringLiteral(", "));
}

// Whole number in [lo, hi]; nullopt otherwise.
std::optional<qint64> ganzzahl(const QString& text, qint64 lo, qint64 hi) {
    bool ok = false;
    // Surrounding blanks are allowed. Empty text, text that is not a whole number and numbers
    // outside qint64 make toLongLong fail.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Parses comma-separated addresses and ranges into the caller's set, e.g. "100,200-205" adds 100
// and 200 to 205, seven addresses. Empty parts are skipped. It returns false when no part is left,
// a part has more than one dash, a bound lies outside 0 to 65535 or a range runs backwards;
// addresses from earlier parts then stay in the set.
bool leseAdressListe(const QString& text, QSet<quint16>* adressen) {
    const QStringList teile = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (teile.isEmpty())
        return false;
    for (const QString& teil : teile) {
        // A single address gives one part, so first and last are the same number. "-5" splits into
        // an empty first bound and fails.
        const QStringList grenzen = teil.split(QLatin1Char('-'));
        if (grenzen.size() > 2)
            return false;
        const auto von = ganzzahl(grenzen.first(), 0, 65535);
        const auto bis = ganzzahl(grenzen.last(), 0, 65535);
        if (!von || !bis || *bis < *von)
            return false;
        // The counter is qint64 because a quint16 would wrap after 65535, and a range ending there
        // would never stop.
        for (qint64 a = *von; a <= *bis; ++a)
            adressen->insert(quint16(a));
    }
    return true;
}
} // namespace

// Builds the help text from the option table. Each option's head (its names plus an optional
// <value>) fills a 30-column left margin, and the description follows. Continuation lines get an
// empty margin, and a head of 30 or more characters stands on its own line. Example: "  -p, --port
// <Port>" has 19 characters and is padded with 11 spaces.
QString SimHilfeText() {
    QString text = QStringLiteral(
        "Aufruf: velmor-sim --control-file <Datei> [Optionen]\n\n"
        "Simuliert eine Wärmepumpe als Modbus-TCP-Gerät: Eingangsregister aus dem Blatt\n"
        "LeseRegister (Funktionscode 4), Halteregister aus dem Blatt LeseSchreibRegister\n"
        "(lesen mit Funktionscode 3, schreiben mit 6 oder 16). Beenden mit Strg+C.\n\n"
        "Optionen:\n");
    for (const TOptionText& o : optionsTexte()) {
        QString kopf = QStringLiteral("  ") + optionsName(o.namen);
        if (!o.wertName.isEmpty())
            kopf += QStringLiteral(" <%1>").arg(o.wertName);
        const QStringList zeilen = o.beschreibung.split(QLatin1Char('\n'));
        for (int i = 0; i < zeilen.size(); ++i) {
            const QString links = i == 0 ? kopf : QString();
            if (links.size() >= 30)
                text += links + QLatin1Char('\n') + QString(30, QLatin1Char(' '));
            else
                text += links.leftJustified(30);
            text += zeilen[i] + QLatin1Char('\n');
        }
    }
    text += QStringLiteral("\nBeispiel:\n  velmor-sim --control-file examples/waermepumpe.xlsx "
                           "--speed 60\n");
    return text;
}

TSimAufruf LeseBefehlszeile(const QStringList& argumente) {
    TSimAufruf aufruf;
    // Marks the call as failed and returns a copy, so every check can end with return fehler(...).
    auto fehler = [&aufruf](const QString& text) {
        aufruf.art = TSimAufruf::TArt::Fehler;
        aufruf.fehler = text;
        return aufruf;
    };

    QCommandLineParser parser;
    // Lets -port 5020 mean the same as --port 5020, instead of a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const TOptionText& o : optionsTexte()) {
        if (o.wertName.isEmpty())
            parser.addOption(QCommandLineOption(o.namen, o.beschreibung));
        else
            parser.addOption(QCommandLineOption(o.namen, o.beschreibung, o.wertName));
    }
    // parse() reports problems instead of ending the program. Unknown options get their own
    // message naming all of them.
    if (!parser.parse(argumente)) {
        if (!parser.unknownOptionNames().isEmpty())
            return fehler(QStringLiteral("Unbekannte Option: %1")
                              .arg(parser.unknownOptionNames().join(QStringLiteral(", "))));
        return fehler(QStringLiteral("Ungültiger Aufruf: %1").arg(parser.errorText()));
    }
    // --help wins over every later check, so help is shown even without a control file.
    if (parser.isSet(QStringLiteral("help"))) {
        aufruf.art = TSimAufruf::TArt::Hilfe;
        return aufruf;
    }
    // The parser treats the first element of argumente as the program name, so anything left over
    // is an unexpected argument.
    if (!parser.positionalArguments().isEmpty())
        return fehler(
            QStringLiteral("Unerwartetes Argument: %1").arg(parser.positionalArguments().first()));

    TSimOptionen& o = aufruf.optionen;
    o.steuerdatei = parser.value(QStringLiteral("control-file"));
    if (o.steuerdatei.isEmpty())
        return fehler(QStringLiteral("Keine Steuerdatei angegeben (--control-file <Datei>)."));

    // Without --bind, o.bind is left as it was. A given address must parse as an IP address after
    // trimming.
    if (parser.isSet(QStringLiteral("bind"))) {
        o.bind = parser.value(QStringLiteral("bind")).trimmed();
        if (QHostAddress(o.bind).isNull())
            return fehler(QStringLiteral("Ungültige Adresse bei --bind: %1").arg(o.bind));
    }

    // Whole-number options: name, range, target.
    struct TZahlOption {
        const char* name;
        qint64 lo;
        qint64 hi;
        std::function<void(qint64)> setze;
    };
    // Each option that is set is checked against its inclusive range and then written through its
    // lambda. The first bad value ends parsing, e.g. --port 70000 gives "erlaubt 0 bis 65535". The
    // upper bounds keep every value inside int, so the casts in the lambdas cannot overflow.
    const QList<TZahlOption> zahlOptionen = {
        {"port", 0, 65535, [&o](qint64 v) { o.port = quint16(v); }},
        {"unit", 0, 255, [&o](qint64 v) { o.unit = int(v); }},
        {"exception-code", 1, 255, [&o](qint64 v) { o.ausnahmeCode = int(v); }},
        {"delay-ms", 0, 600000, [&o](qint64 v) { o.verzoegerungMs = int(v); }},
        {"drop-every", 1, 1000000000, [&o](qint64 v) { o.trennenAlle = int(v); }},
        {"silent-after", 1, 1000000000, [&o](qint64 v) { o.stilleNach = int(v); }},
        {"garble-every", 1, 1000000000, [&o](qint64 v) { o.verstuemmelnAlle = int(v); }},
        {"truncate-every", 1, 1000000000, [&o](qint64 v) { o.kuerzenAlle = int(v); }},
        {"idle-timeout", 1, 86400, [&o](qint64 v) { o.leerlaufS = int(v); }},
    };
    for (const TZahlOption& z : zahlOptionen) {
        const QString name = QString::fromLatin1(z.name);
        if (!parser.isSet(name))
            continue;
        const auto v = ganzzahl(parser.value(name), z.lo, z.hi);
        if (!v)
            return fehler(QStringLiteral("Ungültiger Wert bei --%1: \"%2\" (erlaubt %3 bis %4).")
                              .arg(name, parser.value(name))
                              .arg(z.lo)
                              .arg(z.hi));
        z.setze(*v);
    }

    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // --seed accepts the full unsigned 64-bit range, so it is parsed outside the table.
        o.seed = parser.value(QStringLiteral("seed")).trimmed().toULongLong(&ok);
        if (!ok)
            return fehler(QStringLiteral("Ungültiger Wert bei --seed: \"%1\" (ganze Zahl ab 0).")
                              .arg(parser.value(QStringLiteral("seed"))));
    }
    if (parser.isSet(QStringLiteral("speed"))) {
        const QString text = parser.value(QStringLiteral("speed"));
        // The -1 fallback makes unparsable text fail the range check below. Infinities and NaN are
        // rejected separately, and 0 is allowed.
        o.speed = SafeStrToFloat(text, -1.0);
        if (!std::isfinite(o.speed) || o.speed < 0.0 || o.speed > 1e6)
            return fehler(
                QStringLiteral("Ungültiger Wert bei --speed: \"%1\" (0 bis 1000000).").arg(text));
    }
    // --set may repeat, and each value is split at its first '=', e.g. "T_AUSSEN=-5" gives
    // T_AUSSEN and -5. A missing '=' (gleich -1), an empty identifier or an unparsable value is an
    // error. Valid pairs are kept in the order given, duplicates included.
    for (const QString& festwert : parser.values(QStringLiteral("set"))) {
        const int gleich = festwert.indexOf(QLatin1Char('='));
        const QString kennung = festwert.left(gleich).trimmed();
        const double wert =
            SafeStrToFloat(festwert.mid(gleich + 1), std::numeric_limits<double>::quiet_NaN());
        if (gleich <= 0 || kennung.isEmpty() || !std::isfinite(wert))
            return fehler(
                QStringLiteral("Ungültiger Wert bei --set: \"%1\" (Kennung=Wert).").arg(festwert));
        o.festwerte.append({kennung, wert});
    }
    // The list is parsed only when the option is given. On failure, the message quotes the raw
    // text.
    if (parser.isSet(QStringLiteral("exception-addr")) &&
        !leseAdressListe(parser.value(QStringLiteral("exception-addr")), &o.ausnahmeAdressen))
        return fehler(QStringLiteral("Ungültige Adressliste bei --exception-addr: \"%1\".")
                          .arg(parser.value(QStringLiteral("exception-addr"))));
    // Plain switches are read last, as they cannot fail.
    o.jedeUnit = parser.isSet(QStringLiteral("any-unit"));
    o.verbose = parser.isSet(QStringLiteral("verbose"));
    return aufruf;
}

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

// Which folder may include which. The sources live in src/<subsystem>/<layer>/, and every
// include names its header from src/ ("measure/core/TMesszeile.h") or from the includer's own
// folder. The rules:
//   - core includes core only;
//   - the .xls helper process (catalogue/helfer), the tools and the fuzz targets beside src/
//     include core and the helper's reader, no widgets;
//   - a subsystem's ui includes core, common/ui and its own ui;
//   - app/ (main and the main window) may include anything, and nothing outside app/ includes it.
namespace {

struct TOrt {
    QString subsystem; // "measure"; "tools" for sources beside src/
    QString schicht;   // "core", "ui", "helfer"; empty outside subsystem folders
};

TOrt ortVon(const QString& relativZuSrc) {
    const QStringList teile = relativZuSrc.split(u'/');
    if (teile.size() < 3)
        return {teile.value(0), {}};
    return {teile[0], teile[1]};
}

// Why `von` may not include `nach`, or an empty text when it may.
QString regelVerstoss(const TOrt& von, const TOrt& nach) {
    if (nach.subsystem == u"app" && von.subsystem != u"app")
        return QStringLiteral("nur app/ darf app/ einbinden");
    if (von.subsystem == u"app")
        return {};
    if (von.schicht == u"core" && nach.schicht != u"core")
        return QStringLiteral("core bindet nur core ein");
    const bool ohneWidgets =
        von.schicht == u"helfer" || von.subsystem == u"tools" || von.subsystem == u"fuzz";
    if (ohneWidgets && nach.schicht != u"core" && nach.schicht != u"helfer")
        return QStringLiteral("ohne Widgets: nur core und helfer");
    if (von.schicht == u"ui" && nach.schicht != u"core" && nach.subsystem != u"common" &&
        nach.subsystem != von.subsystem)
        return QStringLiteral("ui bindet nur core, common/ui und das eigene ui ein");
    return {};
}

// Every include of the sources below `wurzel` (src/, and tools/ and fuzz/ beside it) that
// breaks a rule, as "file:line: header (rule)", paths relative to `wurzel`'s parent.
QStringList verstoesse(const QString& wurzel) {
    static const QRegularExpression includeZeile(
        QStringLiteral("^\\s*#\\s*include\\s*[\"<]([^\">]+)[\">]"));
    const QDir basis(wurzel);
    const QDir src(basis.filePath(QStringLiteral("src")));
    QStringList ergebnis;
    for (const QString& ordner :
         {QStringLiteral("src"), QStringLiteral("tools"), QStringLiteral("fuzz")}) {
        QDirIterator it(basis.filePath(ordner), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pfad = it.next();
            const TOrt von =
                ordner == u"src" ? ortVon(src.relativeFilePath(pfad)) : TOrt{ordner, {}};
            QFile datei(pfad);
            if (!datei.open(QIODevice::ReadOnly | QIODevice::Text)) {
                ergebnis << basis.relativeFilePath(pfad) + QStringLiteral(": nicht lesbar");
                continue;
            }
            int zeile = 0;
            while (!datei.atEnd()) {
                ++zeile;
                const auto treffer = includeZeile.match(QString::fromUtf8(datei.readLine()));
                if (!treffer.hasMatch())
                    continue;
                const QString kopf = treffer.captured(1);
                // A header beside the includer ("TMesszeile.h", "../ui/TMesszeilen.h") counts
                // where it lies; everything else is looked up from src/. Qt's and the system's
                // headers are found in neither place and are not ours to judge.
                QString ziel = QFileInfo(QFileInfo(pfad).dir(), kopf).absoluteFilePath();
                if (!QFileInfo::exists(ziel))
                    ziel = QFileInfo(src, kopf).absoluteFilePath();
                if (!QFileInfo::exists(ziel))
                    continue;
                const QString relativ = src.relativeFilePath(QDir::cleanPath(ziel));
                if (relativ.startsWith(QStringLiteral("../")))
                    continue;
                const QString grund = regelVerstoss(von, ortVon(relativ));
                if (!grund.isEmpty())
                    ergebnis << QStringLiteral("%1:%2: %3 (%4)")
                                    .arg(basis.relativeFilePath(pfad))
                                    .arg(zeile)
                                    .arg(kopf, grund);
            }
        }
    }
    ergebnis.sort();
    return ergebnis;
}

void schreibe(const QDir& wurzel, const QString& pfad, const QByteArray& inhalt) {
    QVERIFY(wurzel.mkpath(QFileInfo(pfad).path()));
    QFile datei(wurzel.filePath(pfad));
    QVERIFY(datei.open(QIODevice::WriteOnly));
    QCOMPARE(datei.write(inhalt), inhalt.size());
}

} // namespace

class TestSchichtung : public QObject {
    Q_OBJECT
private slots:
    // The project's own tree keeps the rules. The one known exception is listed (without its
    // line number, which moves with every edit above it); once it is gone the list must
    // shrink with it, so no stale entry hides a new one.
    void derQuellbaumHaeltDieRegeln() {
        const QStringList bekannteAusnahmen = {
            QStringLiteral("src/catalogue/ui/TSteuerdateiSchritt.cpp: measure/ui/TMesszeilen.h "
                           "(ui bindet nur core, common/ui und das eigene ui ein)"),
        };
        static const QRegularExpression zeilenNummer(QStringLiteral(":\\d+: "));
        QStringList neu, veraltet, gefunden;
        for (const QString& v : verstoesse(QStringLiteral(VELMOR_SOURCE_DIR))) {
            gefunden << QString(v).replace(zeilenNummer, QStringLiteral(": "));
            if (!bekannteAusnahmen.contains(gefunden.last()))
                neu << v;
        }
        for (const QString& a : bekannteAusnahmen)
            if (!gefunden.contains(a))
                veraltet << a;
        QVERIFY2(neu.isEmpty(), qPrintable(QStringLiteral("\n") + neu.join(u'\n')));
        QVERIFY2(veraltet.isEmpty(),
                 qPrintable(QStringLiteral("Ausnahme nicht mehr nötig, bitte streichen:\n") +
                            veraltet.join(u'\n')));
    }

    // A small planted tree: each row adds one source with one include to a tree that keeps
    // the rules, and expects exactly that include reported (or nothing, for allowed ones).
    void gepflanzterBaum_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("include");
        QTest::addColumn<QString>("erwarteterGrund");
        const QString core = QStringLiteral("core bindet nur core ein");
        const QString ui = QStringLiteral("ui bindet nur core, common/ui und das eigene ui ein");
        const QString app = QStringLiteral("nur app/ darf app/ einbinden");
        const QString ohne = QStringLiteral("ohne Widgets: nur core und helfer");

        QTest::newRow("core → eigenes ui") << "src/measure/core/TA.cpp"
                                           << "#include \"measure/ui/TFeld.h\"" << core;
        QTest::newRow("core → fremdes ui, mit Winkeln") << "src/orders/core/TA.h"
                                                        << "#include <measure/ui/TFeld.h>" << core;
        QTest::newRow("core → ui über ../") << "src/measure/core/TA.cpp"
                                            << "#include \"../ui/TFeld.h\"" << core;
        QTest::newRow("core → app") << "src/measure/core/TA.cpp"
                                    << "#include \"app/ui/TForm1.h\"" << app;
        QTest::newRow("common/core → common/ui") << "src/common/core/TA.cpp"
                                                 << "#include \"common/ui/TKit.h\"" << core;
        QTest::newRow("Hilfsprozess → ui") << "src/catalogue/helfer/TA.cpp"
                                           << "#include \"measure/ui/TFeld.h\"" << ohne;
        QTest::newRow("core → Hilfsprozess") << "src/catalogue/core/TA.cpp"
                                             << "#include \"catalogue/helfer/TLeser.h\"" << core;
        QTest::newRow("ui → fremdes ui") << "src/catalogue/ui/TA.cpp"
                                         << "#include \"measure/ui/TFeld.h\"" << ui;
        QTest::newRow("ui → app") << "src/measure/ui/TA.cpp"
                                  << "#include \"app/ui/TForm1.h\"" << app;
        QTest::newRow("Werkzeug → ui") << "tools/simulator/TA.cpp"
                                       << "#include \"measure/ui/TFeld.h\"" << ohne;
        QTest::newRow("Fuzz-Ziel → app") << "fuzz/fuzz_a.cpp"
                                         << "#include \"app/ui/TForm1.h\"" << app;

        QTest::newRow("erlaubt: core → fremdes core")
            << "src/orders/core/TA.cpp"
            << "#include \"measure/core/TZeile.h\"" << QString();
        QTest::newRow("erlaubt: core → Nachbar im Ordner") << "src/measure/core/TA.cpp"
                                                           << "#include \"TZeile.h\"" << QString();
        QTest::newRow("erlaubt: ui → eigenes ui") << "src/measure/ui/TA.cpp"
                                                  << "#include \"TFeld.h\"" << QString();
        QTest::newRow("erlaubt: ui → common/ui") << "src/measure/ui/TA.cpp"
                                                 << "#include \"common/ui/TKit.h\"" << QString();
        QTest::newRow("erlaubt: ui → fremdes core") << "src/measure/ui/TA.cpp"
                                                    << "#include \"orders/core/TB.h\"" << QString();
        QTest::newRow("erlaubt: Fuzz-Ziel → Hilfsprozess")
            << "fuzz/fuzz_a.cpp"
            << "#include \"catalogue/helfer/TLeser.h\"" << QString();
        QTest::newRow("erlaubt: app → alles") << "src/app/ui/TA.cpp"
                                              << "#include \"measure/ui/TFeld.h\"" << QString();
        QTest::newRow("erlaubt: Qt-Kopf") << "src/measure/core/TA.cpp"
                                          << "#include <QWidget>" << QString();
    }
    void gepflanzterBaum() {
        QFETCH(QString, datei);
        QFETCH(QString, include);
        QFETCH(QString, erwarteterGrund);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir wurzel(tmp.path());
        schreibe(wurzel, QStringLiteral("src/measure/core/TZeile.h"), "#pragma once\n");
        schreibe(wurzel, QStringLiteral("src/measure/ui/TFeld.h"),
                 "#pragma once\n#include \"measure/core/TZeile.h\"\n#include "
                 "\"common/ui/TKit.h\"\n");
        schreibe(wurzel, QStringLiteral("src/orders/core/TB.h"),
                 "#pragma once\n#include \"measure/core/TZeile.h\"\n");
        schreibe(wurzel, QStringLiteral("src/common/ui/TKit.h"), "#pragma once\n");
        schreibe(wurzel, QStringLiteral("src/catalogue/helfer/TLeser.h"),
                 "#pragma once\n#include \"measure/core/TZeile.h\"\n");
        schreibe(wurzel, QStringLiteral("src/app/ui/TForm1.h"),
                 "#pragma once\n#include \"measure/ui/TFeld.h\"\n");
        schreibe(wurzel, QStringLiteral("src/app/main.cpp"), "#include \"app/ui/TForm1.h\"\n");
        QCOMPARE(verstoesse(tmp.path()), QStringList());

        schreibe(wurzel, datei, "// gepflanzt\n" + include.toUtf8() + "\n");
        const QStringList gefunden = verstoesse(tmp.path());
        if (erwarteterGrund.isEmpty()) {
            QCOMPARE(gefunden, QStringList());
        } else {
            QCOMPARE(gefunden.size(), 1);
            QVERIFY2(gefunden[0].startsWith(datei + QStringLiteral(":2: ")),
                     qPrintable(gefunden[0]));
            QVERIFY2(gefunden[0].endsWith(QStringLiteral("(%1)").arg(erwarteterGrund)),
                     qPrintable(gefunden[0]));
        }
    }
};

QTEST_GUILESS_MAIN(TestSchichtung)
#include "tst_schichtung.moc"

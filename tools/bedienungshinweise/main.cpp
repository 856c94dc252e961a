// Turns the operating instructions (HTML, UTF-8) into the PDF shown in the Extras window:
//   velmor-bedienungshinweise <eingabe.html> <ausgabe.pdf>
// The PDF replaces the previous one only when it was written completely.

#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace {
// Prints the message with the tool's name to stderr and returns 1, so callers can return it
// directly as the exit code.
int fehler(const QString& text) {
    std::fprintf(stderr, "velmor-bedienungshinweise: %s\n", qPrintable(text));
    return 1;
}
} // namespace

int main(int argc, char* argv[]) {
    // QPdfWriter and QTextDocument need fonts and painting, which a QGuiApplication provides. It
    // also supplies the argument list.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fehler(QStringLiteral("Aufruf: velmor-bedienungshinweise eingabe.html ausgabe.pdf"));

    QFile eingabe(args[1]);
    if (!eingabe.open(QIODevice::ReadOnly))
        return fehler(args[1] + QStringLiteral(": ") + eingabe.errorString());
    QString html = QString::fromUtf8(eingabe.readAll());
    // Every @VERSION@ placeholder becomes VELMOR_VERSION_TEXT, a macro the build must define.
    html.replace(QStringLiteral("@VERSION@"), QStringLiteral(VELMOR_VERSION_TEXT));

    // QSaveFile writes into a temporary file and replaces the target only on commit, so an aborted
    // run leaves the previous PDF in place.
    QSaveFile ausgabe(args[2]);
    if (!ausgabe.open(QIODevice::WriteOnly))
        return fehler(args[2] + QStringLiteral(": ") + ausgabe.errorString());
    {
        // The block destroys the writer and the document before commit, so nothing still writes
        // into ausgabe when it is committed.
        QPdfWriter pdf(&ausgabe);
        pdf.setTitle(QStringLiteral("Velmor Bedienungshinweise"));
        pdf.setCreator(QStringLiteral("Velmor"));
        pdf.setResolution(300);
        // QTextDocument::print adds its own 2 cm margin and the page numbers.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));

        QTextDocument dokument;
        QFont schrift(QStringLiteral("DejaVu Sans"));
        schrift.setPointSizeF(10);
        dokument.setDefaultFont(schrift);
        dokument.setDefaultStyleSheet(
            QStringLiteral("h1 { font-size: 20pt; color: #1f4e79; } "
                           "h2 { font-size: 14pt; color: #1f4e79; margin-top: 14px; } "
                           "h3 { font-size: 11pt; margin-top: 8px; } "
                           "td, th { padding: 3px; } th { background-color: #dde8f3; } "
                           "code { font-family: 'DejaVu Sans Mono'; }"));
        dokument.setHtml(html);
        dokument.print(&pdf);
    }
    // If the commit fails, the old PDF stays and the tool exits with 1.
    if (!ausgabe.commit())
        return fehler(args[2] + QStringLiteral(": ") + ausgabe.errorString());
    return 0;
}

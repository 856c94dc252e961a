/*
 * Picks the workbook reader by the file name's ending and holds two helpers both readers use: a
 * sheet lookup that ignores letter case and the text for a missing sheet.
 */
#include "catalogue/core/TArbeitsmappe.h"

#include "catalogue/core/TXlsMappe.h"
#include "catalogue/core/TXlsxMappe.h"

#include <QDir>

std::unique_ptr<TArbeitsmappe> TArbeitsmappe::oeffnen(const QString& dateiName) {
    if (dateiName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return std::make_unique<TXlsMappe>(dateiName);
    return std::make_unique<TXlsxMappe>(dateiName);
}

// The first match wins, so of two names that differ only in case the earlier index is returned.
int blattIndex(const QStringList& namen, const QString& name) {
    for (int i = 0; i < namen.size(); ++i) {
        if (namen[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString meldungBlattFehlt(const QString& dateiName, const QString& blatt) {
    return QStringLiteral("Die Excel-Datei „%1“ hat kein Tabellenblatt %2.")
        .arg(QDir::toNativeSeparators(dateiName), blatt);
}

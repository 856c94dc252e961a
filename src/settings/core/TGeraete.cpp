/*
 * Holds the default first entry of the device table and the rules for per-device file prefixes and
 * slave IDs. aktGerät and slaveIdGültig read the slave text the same way, trimmed and as a whole
 * number.
 */
#include "settings/core/TGeraete.h"

TGeräteTabelle::TGeräteTabelle() {
    Ger[0] = TGeräte{QStringLiteral("Modbus-Register- Wärmepumpe.xls"), QStringLiteral("1"),
                     QStringLiteral("Wärmepumpe"), QStringLiteral("192.168.178.100"),
                     QStringLiteral("502")};
}

namespace {

QString dateinamenTauglich(QString s) {
    for (QChar& c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F ||
            QStringLiteral("\\/:*?\"<>|").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    return s;
}

} // namespace

QString aktGerät(const QString& slaveNr, const QString& geräteName) {
    bool istZahl = false;
    // A negative number such as "-5" keeps its text with "0" in front, giving "0-5"; text that is
    // no number, like "x", stays as it is.
    const int wert = slaveNr.trimmed().toInt(&istZahl);
    // A number is written as a number, so " 7" and "07" name the same files as "7".
    const QString präfix = istZahl && wert >= 0
                               ? QStringLiteral("%1").arg(wert, 2, 10, QLatin1Char('0'))
                               : (istZahl ? QStringLiteral("0") + slaveNr : slaveNr);

    // Fifteen UTF-16 units are taken. If the last one is a high surrogate, its pair was cut off,
    // so it is dropped.
    QString name = geräteName.left(15);
    if (!name.isEmpty() && name.back().isHighSurrogate()) {
        name.chop(1); // never cut a character in half
    }
    return dateinamenTauglich(präfix) + QLatin1Char('-') + dateinamenTauglich(name) +
           QStringLiteral(", ");
}

bool slaveIdGültig(const QString& slaveNr) {
    bool istZahl = false;
    const int wert = slaveNr.trimmed().toInt(&istZahl);
    return istZahl && wert >= 0 && wert <= 255;
}

QString slaveIdUngültigText(const QString& slaveNr) {
    return QStringLiteral("Die Slave-ID \"%1\" ist ungültig: sie muss eine ganze Zahl von 0 bis "
                          "255 sein. Das Gerät wird erst verwendet, wenn sie korrigiert ist.")
        .arg(slaveNr);
}

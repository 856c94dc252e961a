// The .xls helper's parser in-process, on a file holding the input.
#include "FuzzEinstieg.h"

#include "catalogue/core/ExcelImport.h"
#include "catalogue/helfer/XlsLeser.h"

#include <QTemporaryFile>

void velmorFuzzEinstieg(const QByteArray& daten) {
    static QTemporaryFile datei;
    if (!datei.isOpen() && !datei.open())
        velmorFuzzBefund("keine temporäre Datei");
    datei.resize(0);
    datei.seek(0);
    datei.write(daten);
    datei.flush();
    const TXlsInhalt inhalt = LiesXlsDatei(datei.fileName(), {kBlattLesen, kBlattLesenSchreiben});
    // What the helper writes must read back.
    (void)TXlsInhalt::ausBytes(inhalt.inBytes());
}

#pragma once

#include "catalogue/core/TArbeitsblatt.h"

#include <QString>
#include <QStringList>
#include <memory>

// A workbook opened for reading its sheets by name. Opening and reading throw TFehler with a
// German text naming the file or sheet.
class TArbeitsmappe {
public:
    virtual ~TArbeitsmappe() = default;
    virtual QStringList blattNamen() const = 0;
    // Reads the sheet (names compared without regard to letter case) into `blatt`.
    virtual void liesBlatt(const QString& name, TArbeitsblatt& blatt) = 0;

    // ".xls" opens the older binary format, every other name the XML format.
    static std::unique_ptr<TArbeitsmappe> oeffnen(const QString& dateiName);
};

// Index of `name` in `namen` without regard to letter case, -1 if missing.
int blattIndex(const QStringList& namen, const QString& name);
QString meldungBlattFehlt(const QString& dateiName, const QString& blatt);

#pragma once

#include "catalogue/core/TArbeitsmappe.h"

#include <QHash>

struct zip;

// Workbook in the XML format: a zip archive read with libzip, its parts parsed as a stream
// with QXmlStreamReader, so a sheet is refused by the row limit before it is read whole.
class TXlsxMappe : public TArbeitsmappe {
public:
    explicit TXlsxMappe(const QString& dateiName);
    ~TXlsxMappe() override;
    TXlsxMappe(const TXlsxMappe&) = delete;
    TXlsxMappe& operator=(const TXlsxMappe&) = delete;

    QStringList blattNamen() const override { return m_blattNamen; }
    void liesBlatt(const QString& name, TArbeitsblatt& blatt) override;

private:
    void liesMappe();
    void liesGeteilteTexte(const QString& pfad);

    QString m_dateiName;
    zip* m_zip = nullptr;
    QStringList m_blattNamen;
    QStringList m_blattPfade; // zip entry of each sheet
    QStringList m_geteilteTexte;
    QString m_geteilteTextePfad;
    bool m_geteilteTexteGelesen = false;
};

#pragma once

#include "catalogue/core/TArbeitsmappe.h"

#include <QByteArray>
#include <QHash>

struct zip;
struct zip_source;

// Workbook in the XML format: a zip archive read with libzip, its parts parsed as a stream
// with QXmlStreamReader, so a sheet is refused by the row limit before it is read whole.
// Every part is read to its end so its checksum is verified; a DTD, a token over 1 MB or
// nesting deeper than a workbook needs is refused before it can cost time or memory.
class TXlsxMappe : public TArbeitsmappe {
public:
    explicit TXlsxMappe(const QString& dateiName);
    // The same from the file's bytes; `dateiName` only names the file in messages.
    TXlsxMappe(const QByteArray& inhalt, const QString& dateiName);
    ~TXlsxMappe() override;
    TXlsxMappe(const TXlsxMappe&) = delete;
    TXlsxMappe& operator=(const TXlsxMappe&) = delete;

    QStringList blattNamen() const override { return m_blattNamen; }
    void liesBlatt(const QString& name, TArbeitsblatt& blatt) override;

private:
    void oeffneQuelle(zip_source* quelle);
    void liesMappe();
    void liesGeteilteTexte(const QString& pfad);

    QString m_dateiName;
    QByteArray m_inhalt; // the bytes libzip reads when opened from memory
    zip* m_zip = nullptr;
    QStringList m_blattNamen;
    QStringList m_blattPfade; // zip entry of each sheet
    QStringList m_geteilteTexte;
    QString m_geteilteTextePfad;
    bool m_geteilteTexteGelesen = false;
};

#pragma once

#include "catalogue/core/TArbeitsmappe.h"

// Workbook in the older binary format (.xls), read through libfreexl.
class TXlsMappe : public TArbeitsmappe {
public:
    explicit TXlsMappe(const QString& dateiName);
    ~TXlsMappe() override;
    TXlsMappe(const TXlsMappe&) = delete;
    TXlsMappe& operator=(const TXlsMappe&) = delete;

    QStringList blattNamen() const override { return m_blattNamen; }
    void liesBlatt(const QString& name, TArbeitsblatt& blatt) override;

private:
    QString m_dateiName;
    const void* m_handle = nullptr;
    QStringList m_blattNamen;
};

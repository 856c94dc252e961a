#pragma once

#include "catalogue/core/TArbeitsmappe.h"
#include "catalogue/core/TXlsInhalt.h"

// Workbook in the older binary format (.xls). The library that reads it is not safe against
// damaged files, so it runs in the helper process velmor-xls beside the program, with limits
// on its memory and time; a crash, a limit or garbage from it becomes the message that the
// file cannot be read, and the program goes on.
class TXlsMappe : public TArbeitsmappe {
public:
    static constexpr int kHelferZeitMs = 15000;
    static constexpr qint64 kMaxAntwortBytes = 64LL * 1024 * 1024;

    // Reads the sheets `blaetter` (the two catalogue sheets unless given).
    explicit TXlsMappe(const QString& dateiName, const QStringList& blaetter = {});

    QStringList blattNamen() const override { return m_inhalt.blattNamen; }
    void liesBlatt(const QString& name, TArbeitsblatt& blatt) override;

    // The helper beside the running program (or VELMOR_XLS_HELFER for tests and tools).
    static QString helferPfad();
    // Tests shorten the time limit.
    static void setzeHelferZeit(int ms);

private:
    QString m_dateiName;
    TXlsInhalt m_inhalt;
};

#pragma once

#include <QString>
#include <atomic>

// State of the main window that several parts of the program read and write. Owned by
// TForm1 and handed by reference to whoever needs it.
struct TAppZustand {
    bool excelGelesen = false;   // the control file is loaded
    bool Verbunden = false;      // the connection step succeeded
    bool lesenGestartet = false; // at least one poll pass has completed
    // The next pass reads on the UI thread under the wait message.
    bool modBusWarteMeldung = false;
    // Stop flag, read by the poll worker between rows; hence atomic.
    std::atomic<bool> FAppClosing{false};
    bool AutomatischLadenUndVerbinden = false;
    // Name of the row edit the operator is typing in; the poll pass leaves it alone.
    QString edtNichtAktualisieren;
    bool GeräteVerändert = false;
    int HinweisZeigen = 30; // seconds a tool-tip stays visible

    // The measurement and diagram screens need all three connection steps.
    bool dreiSchritteErledigt() const { return excelGelesen && Verbunden && lesenGestartet; }
};

namespace Velmor {
// Shown when a screen is chosen before the three connection steps are done. The line
// breaks are single carriage returns.
inline const QString kDreiSchritteMeldung = QStringLiteral(
    "Zuvor muss\r1. die Excel-Tabell eingelesen werden,\r2. die Verbindung mit der "
    "Steuereinheit der Wärmepumpe hergestellt und\r3. die Modbus-Werte der Wärmepumpe "
    "eingelesen werden.");
} // namespace Velmor

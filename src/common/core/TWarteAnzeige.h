#pragma once

#include <QString>

// The wait window shown while a long step runs on the UI thread.
class TWarteAnzeige {
public:
    virtual ~TWarteAnzeige() = default;
    virtual void zeigeWarteMeldung(const QString& text) = 0;
    virtual void schliesseWarteMeldung() = 0;
};

#pragma once

#include <QString>

// The one way the program talks to the operator in message boxes. The widget side shows
// real dialogs; tests answer Yes/No and read the texts.
class TMeldungen {
public:
    virtual ~TMeldungen() = default;
    // Information or error box with an OK button.
    virtual void zeigeMeldung(const QString& text) = 0;
    // Warning with Yes/No; only Yes returns true.
    virtual bool frageJaNein(const QString& text) = 0;
};

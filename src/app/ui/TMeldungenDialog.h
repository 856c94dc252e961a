#pragma once

#include "common/core/TMeldungen.h"

class QWidget;

// Message boxes of the running program, with German buttons.
class TMeldungenDialog : public TMeldungen {
public:
    explicit TMeldungenDialog(QWidget* parent = nullptr) : FParent(parent) {}
    void setParent(QWidget* parent) { FParent = parent; }
    void zeigeMeldung(const QString& text) override;
    bool frageJaNein(const QString& text) override;

private:
    QWidget* FParent;
};

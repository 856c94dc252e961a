#pragma once

#include <QString>

class QWidget;

// The open and save dialogs of the button file. The screen uses file dialogs through this
// interface so that tests can answer them.
class TButtonDateiDialoge {
public:
    virtual ~TButtonDateiDialoge() = default;
    // Empty when the operator cancels.
    virtual QString speichernUnter(QWidget* parent, const QString& titel, const QString& ordner,
                                   const QString& vorschlag, const QString& filter) = 0;
    virtual QString öffnen(QWidget* parent, const QString& titel, const QString& ordner,
                           const QString& filter) = 0;
};

// The real dialogs: overwrite prompt, existing folders only, ".csv" added when missing.
class TQtButtonDateiDialoge : public TButtonDateiDialoge {
public:
    QString speichernUnter(QWidget* parent, const QString& titel, const QString& ordner,
                           const QString& vorschlag, const QString& filter) override;
    QString öffnen(QWidget* parent, const QString& titel, const QString& ordner,
                   const QString& filter) override;
};

#pragma once

#include <QWidget>

class QLabel;

// The wait window shown centred while a long step runs; the caller sets its text.
class TfrmMeldungsfenster : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMeldungsfenster(QWidget* parent = nullptr);
    QLabel* Label() const { return FLabel; }
    // Sets the text, centres the window on the screen, shows it and paints it at once.
    void zeigen(const QString& text);

private:
    QLabel* FLabel;
};

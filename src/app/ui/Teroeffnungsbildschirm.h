#pragma once

#include <QWidget>

// The splash window shown centred while the main window is being created.
class Teroeffnungsbildschirm : public QWidget {
    Q_OBJECT
public:
    explicit Teroeffnungsbildschirm(QWidget* parent = nullptr);
    // Centres the window on the screen, shows it and paints it at once.
    void zeigen();
};

#pragma once

#include "common/ui/VelmorWidgets.h"

// One of the five screens of the main window: a panel that fills the client area, laid out
// with absolute positions for the design size and scaled once at start-up. Side strips,
// where a screen has them, stay at its left and right edge over the full height.
class TBildschirm : public TKlickPanel {
    Q_OBJECT
public:
    // Design size of a screen's area below the menu and above the status bar.
    static constexpr int kBreite = 1920;
    static constexpr int kHoehe = 1010;
    static constexpr int kLeistenBreite = 46;

    TBildschirm(const QString& name, QWidget* parent);

    // The blue strip to the measurement screen and the orange one to the diagram screen;
    // null on the screen each strip would lead to.
    TSeitenleiste* messwerteLeiste() const { return FMesswerteLeiste; }
    TSeitenleiste* diagrammLeiste() const { return FDiagrammLeiste; }

    // The label that shows "(" + device name + ")" next to the heading; null if none.
    QLabel* geräteLabel() const { return FGeräteLabel; }

    // The window's key preview hands each key to the screen that is shown, before the
    // control with the focus sees it. Returns true when the screen used the key.
    virtual bool tasteGedrueckt(int key, Qt::KeyboardModifiers modifiers) {
        Q_UNUSED(key);
        Q_UNUSED(modifiers);
        return false;
    }

    static QColor leistenBlau();
    static QColor leistenOrange();
    static QColor hintergrund();

protected:
    void erzeugeMesswerteLeiste(const QString& name, const QString& labelName);
    void erzeugeDiagrammLeiste(const QString& name, const QString& labelName);
    void erzeugeGeräteLabel(const QString& name);
    void resizeEvent(QResizeEvent* e) override;

private:
    TSeitenleiste* FMesswerteLeiste = nullptr;
    TSeitenleiste* FDiagrammLeiste = nullptr;
    QLabel* FGeräteLabel = nullptr;
};

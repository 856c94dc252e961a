#pragma once

#include "common/ui/TBildschirm.h"

class QScrollArea;

// The measurement screen. Its rows are generated when a control file is loaded; designed in
// advance are only the scroll box, its content panel and the hidden template panel whose
// child controls give every column's left edge and width.
class TMesswerteBildschirm : public TBildschirm {
    Q_OBJECT
public:
    // Page, Home/End and arrow keys scroll the rows.
    bool tasteGedrueckt(int key, Qt::KeyboardModifiers modifiers) override;

    explicit TMesswerteBildschirm(QWidget* parent = nullptr);

    QScrollArea* ScrollBox2;
    QWidget* pnlScrollboxInhalt;
    QFrame* pnlModulMesswerteVorlage;

    // A template control by its name, for example "edtWert_VorlageLesen".
    QWidget* vorlage(const QString& name) const;

protected:
    // The row box fills the screen up to the diagram strip, whatever the window's size; its
    // bars reach the rest.
    void resizeEvent(QResizeEvent* e) override;
};

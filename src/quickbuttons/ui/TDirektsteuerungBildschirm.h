#pragma once

#include "common/ui/TBildschirm.h"

#include <QPointer>

class QComboBox;
class QLineEdit;

// The direct-control screen: the definition area above and the quick-button grid below.
class TDirektsteuerungBildschirm : public TBildschirm {
    Q_OBJECT
public:
    explicit TDirektsteuerungBildschirm(QWidget* parent = nullptr);

    QComboBox* comBoxSollwertBez;
    QComboBox* comBoxSollwert;
    QLineEdit* edtDirBtnAktIvIstWert;
    TKlickPanel* pnlDirBtnErläuterung;
    // Area that holds the five rows of quick buttons.
    QFrame* pnlDirBtnBereich;
    TKlickPanel* pnlDirBtnRückgängig;

    // The drag image of a quick button being moved; created with the grid.
    QWidget* pnlDirBtnKopie() const { return FDirBtnKopie; }
    void setzeDirBtnKopie(QWidget* kopie) { FDirBtnKopie = kopie; }

private:
    QPointer<QWidget> FDirBtnKopie;
};

#pragma once

#include "common/ui/TBildschirm.h"

class QScrollArea;

// The orders screen: a scroll box with one frame per order, and its file buttons.
class TAuftragsBildschirm : public TBildschirm {
    Q_OBJECT
public:
    explicit TAuftragsBildschirm(QWidget* parent = nullptr);

    QLabel* lblDatum4;
    QLabel* lblUhrzeit4;
    TKlickPanel* pnlAuftrrägeSpeichern;
    TKlickPanel* pnlAuftrrägeLaden;
    TKlickPanel* pnlTestSMSAufträge;
    QScrollArea* ScrollBox3;
    QWidget* pnlScrollBoxInhalt3;
    QLabel* pnlScrollboxInhalt3Abdeckung;
};

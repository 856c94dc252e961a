#include "common/ui/TWertFeld.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// A 70-pixel column on a 1280-wide screen holds "-1234,56" only at 5 points.
constexpr double kKleinstePunkte = 5;
} // namespace

TWertFeld::TWertFeld(QWidget* parent) : QLineEdit(parent) {
    m_grundPunkte = font().pointSizeF();
    connect(this, &QLineEdit::textChanged, this, &TWertFeld::einpassen);
}

int TWertFeld::textBreite() const {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins m = textMargins();
    // A line edit keeps two pixels free on each side of its text.
    return r.width() - m.left() - m.right() - 4;
}

void TWertFeld::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange && !m_passtAn) {
        m_grundPunkte = font().pointSizeF();
        einpassen();
    }
}

void TWertFeld::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    einpassen();
}

void TWertFeld::einpassen() {
    if (m_grundPunkte <= 0)
        return; // a pixel-sized font is left as it is
    QFont f = font();
    const int breite = textBreite();
    double punkte = m_grundPunkte;
    for (;;) {
        f.setPointSizeF(punkte);
        if (punkte <= kKleinstePunkte || QFontMetrics(f).horizontalAdvance(text()) <= breite)
            break;
        punkte = std::max(kKleinstePunkte, punkte - 0.5);
    }
    if (f.pointSizeF() != font().pointSizeF()) {
        m_passtAn = true;
        setFont(f);
        m_passtAn = false;
    }
    // Where even the smallest font is too wide, the start of the number shows, never only
    // its end.
    setCursorPosition(0);
}

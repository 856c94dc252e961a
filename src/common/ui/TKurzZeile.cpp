/*
 * A QLabel that paints itself. It asks for about twenty average characters of width but accepts
 * zero. It draws a single line cut to its width. When no tooltip is set, it answers tooltip events
 * itself, showing at most kTooltipZeichen characters, but only when the drawn line is not the
 * whole text.
 */
#include "common/ui/TKurzZeile.h"

#include "common/core/MeldungKuerzen.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

TKurzZeile::TKurzZeile(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

QSize TKurzZeile::sizeHint() const {
    return {fontMetrics().averageCharWidth() * 20, QLabel::minimumSizeHint().height()};
}

QSize TKurzZeile::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QString TKurzZeile::gezeigterText() const {
    // Room taken by the frame, the indent and the margins. For example, frame 1, indent 10 and
    // margin 0 take 12 pixels off the width.
    const int rand = frameWidth() * 2 + (indent() > 0 ? indent() : 0) + margin() * 2;
    // Only the part that can ever show is measured: a text of megabytes costs nothing.
    const QString anfang = Velmor::einzeilig(text().left(4096));
    // With a width smaller than the room taken, the available width is clamped to 0, so nothing
    // but the cut mark can show.
    return fontMetrics().elidedText(anfang, Qt::ElideRight, std::max(0, width() - rand));
}

void TKurzZeile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0)
        r.adjust(indent(), 0, 0, 0);
    style()->drawItemText(&p, r, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          gezeigterText(), foregroundRole());
}

bool TKurzZeile::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString ganz = Velmor::einzeilig(text().left(kTooltipZeichen + 1));
        // A tooltip appears when the line is cut or the text is longer than the tooltip limit;
        // otherwise any tooltip already showing is hidden.
        if (gezeigterText() != ganz || text().size() > kTooltipZeichen) {
            QString zeigen = text().left(kTooltipZeichen);
            if (text().size() > kTooltipZeichen)
                zeigen += QStringLiteral(" …");
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), zeigen, this);
        } else {
            QToolTip::hideText();
        }
        // Handled either way, so QLabel never shows its own tooltip for this event.
        return true;
    }
    return QLabel::event(e);
}

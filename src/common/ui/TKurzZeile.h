#pragma once

#include <QLabel>

// A one-line status text that never asks for more room than it has: a long text (an error
// body of megabytes) is cut with "…" where the label ends, and its tooltip shows it whole.
// Line breaks show as blanks. The window around it therefore never grows because of a text.
class TKurzZeile : public QLabel {
    Q_OBJECT
public:
    explicit TKurzZeile(const QString& text = QString(), QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as it is drawn in the label's present width.
    QString gezeigterText() const;

    // A tooltip shows at most this many characters.
    static constexpr int kTooltipZeichen = 2000;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
};

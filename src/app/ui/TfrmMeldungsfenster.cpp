#include "app/ui/TfrmMeldungsfenster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

TfrmMeldungsfenster::TfrmMeldungsfenster(QWidget* parent)
    : QWidget(parent, Qt::Dialog), FLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("frmMeldungsfenster"));
    setWindowTitle(QStringLiteral("Velmor - Bitte warten..."));
    // It only tells; the keyboard focus stays where the operator left it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(631, 32);
    FLabel->setObjectName(QStringLiteral("lblMeldung"));
    FLabel->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(FLabel);
}

void TfrmMeldungsfenster::zeigen(const QString& text) {
    FLabel->setText(text);
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    show();
    raise();
    // Bounded: a window system that never exposes the window must not hang the step.
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 500 && (!windowHandle() || !windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // Paint now, synchronously: no event loop runs until the step is over.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMeldungsfenster::paintEvent(QPaintEvent* e) {
    ++FGemalt;
    QWidget::paintEvent(e);
}

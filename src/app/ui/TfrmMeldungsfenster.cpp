#include "app/ui/TfrmMeldungsfenster.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmMeldungsfenster::TfrmMeldungsfenster(QWidget* parent)
    : QWidget(parent, Qt::Dialog), FLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("frmMeldungsfenster"));
    setWindowTitle(QStringLiteral("Velmor - Bitte warten..."));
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
    repaint();
}

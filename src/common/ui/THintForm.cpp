/*
 * THintForm is a frameless, always-on-top tool window with a read-only, wrapping text box in
 * tooltip colours. Escape closes it whether the window or the box has the focus, and closing emits
 * geschlossen and destroys the window. TLangerHinweis keeps at most one such window: showing a
 * hint replaces the old one, hiding deletes it, and geschlossen clears the pointers when the
 * window closes itself.
 */
#include "common/ui/THintForm.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

THintForm::THintForm(const QString& AHint, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      FMemo(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("HintForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The tooltip colours go to both the window and the text box, so the box does not show a base
    // colour of its own.
    const QColor hintFarbe = palette().color(QPalette::ToolTipBase);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, hintFarbe);
    pal.setColor(QPalette::Base, hintFarbe);
    pal.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    setPalette(pal);
    setAutoFillBackground(true);
    resize(500, 300);

    // The panel filling the window with its inner padding on the left and at the top.
    auto* rand = new QVBoxLayout(this);
    rand->setContentsMargins(6, 6, 0, 0);
    rand->addWidget(FMemo);

    FMemo->setObjectName(QStringLiteral("HintMemo"));
    FMemo->setFrameShape(QFrame::NoFrame);
    FMemo->setReadOnly(true);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FMemo->setPalette(pal);
    QFont f = FMemo->font();
    f.setPointSize(10);
    FMemo->setFont(f);
    FMemo->setPlainText(AHint);
    // The window sees keys before its text box.
    FMemo->installEventFilter(this);
}

void THintForm::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void THintForm::closeEvent(QCloseEvent* e) {
    emit geschlossen();
    QWidget::closeEvent(e);
}

bool THintForm::eventFilter(QObject* o, QEvent* e) {
    if (o == FMemo && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
            FormKeyDown(key);
            // Consumed, so the text box does not also handle Escape.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void THintForm::keyPressEvent(QKeyEvent* e) {
    FormKeyDown(e->key());
    // Every key still reaches the base handler after FormKeyDown has checked it for Escape.
    QWidget::keyPressEvent(e);
}

TLangerHinweis::TLangerHinweis(QWidget* owner) : QObject(owner), FOwner(owner) {}

TLangerHinweis::~TLangerHinweis() {
    // Deletes an open hint window now, rather than leaving it to its parent FOwner.
    HideLongHint();
}

void TLangerHinweis::ShowLongHint(const QString& AHint, int X, int Y) {
    HideLongHint();
    FHintForm = new THintForm(AHint, FOwner);
    FHintMemo = FHintForm->memo();
    // Escape in the window closes and destroys it; then there is no hint any more.
    connect(FHintForm, &THintForm::geschlossen, this, &TLangerHinweis::vergessen);
    FHintForm->move(X, Y);
    FHintForm->show();
    FHintForm->move(X, Y);
}

void TLangerHinweis::HideLongHint() {
    if (FHintForm) {
        THintForm* form = FHintForm;
        // The signal is cut and the pointer cleared before deletion, so nothing reached during
        // hide() or delete can call vergessen or see the dying window.
        disconnect(form, &THintForm::geschlossen, this, &TLangerHinweis::vergessen);
        FHintForm = nullptr;
        form->hide();
        delete form;
    }
    FHintMemo = nullptr;
}

void TLangerHinweis::LongHintUmschalten(const QString& AHint) {
    if (istOffen())
        HideLongHint();
    else
        ShowLongHint(AHint, 20, 50);
}

// The window deletes itself on close (WA_DeleteOnClose), so only the pointers are dropped; calling
// HideLongHint here would delete it a second time.
void TLangerHinweis::vergessen() {
    FHintForm = nullptr;
    FHintMemo = nullptr;
}

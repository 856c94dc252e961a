#pragma once

#include <QWidget>

class QPlainTextEdit;

// The long hint: a borderless, always-on-top window in which long remarks can be read and
// scrolled. Escape closes it.
class THintForm : public QWidget {
    Q_OBJECT
public:
    THintForm(const QString& AHint, QWidget* owner);
    QPlainTextEdit* memo() const { return FMemo; }

    void FormKeyDown(int key);

signals:
    void geschlossen();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPlainTextEdit* FMemo;
};

// Holds at most one long hint for its owner window.
class TLangerHinweis : public QObject {
    Q_OBJECT
public:
    explicit TLangerHinweis(QWidget* owner);
    ~TLangerHinweis() override;

    // Shows `AHint` with the window's top-left corner at the screen position X, Y.
    void ShowLongHint(const QString& AHint, int X, int Y);
    void HideLongHint();
    // What a "?" button does: open the hint at 20, 50 when none is open, else close it.
    void LongHintUmschalten(const QString& AHint);

    bool istOffen() const { return FHintForm != nullptr; }
    THintForm* FHintForm = nullptr;
    QPlainTextEdit* FHintMemo = nullptr;

private:
    void vergessen();
    QWidget* FOwner;
};

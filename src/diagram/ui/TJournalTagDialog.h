#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QCalendarWidget;
class QListWidget;
class QPushButton;

// Chooses a day of the journal: a calendar with the days that hold data marked, and the
// same days as a list (newest first). Only such a day can be chosen.
class TJournalTagDialog : public QDialog {
    Q_OBJECT
public:
    TJournalTagDialog(const QList<QDate>& tage, QWidget* parent = nullptr);

    QDate gewaehlterTag() const;

    QCalendarWidget* kalender;
    QListWidget* lstTage;
    QPushButton* btnAnzeigen;
    QPushButton* btnAbbrechen;

private:
    void kalenderGewaehlt();
    QList<QDate> m_tage;
};

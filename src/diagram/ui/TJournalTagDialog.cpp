/*
 * Lets the user pick one day out of a given list of dates that hold recorded data, and shows the
 * same days twice: as bold green cells in a calendar limited to the first-to-last range, and as a
 * list in reverse order. The two views are kept in step. Choosing a list item selects its date in
 * the calendar, and every calendar selection change runs kalenderGewaehlt, which enables Anzeigen
 * only for a listed day and moves the list's current row to match. gewaehlterTag reads the
 * calendar and yields an invalid QDate for any unlisted day.
 */
#include "diagram/ui/TJournalTagDialog.h"

#include "common/core/DeutscheRegion.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

TJournalTagDialog::TJournalTagDialog(const QList<QDate>& tage, QWidget* parent)
    : QDialog(parent), m_tage(tage) {
    setObjectName(QStringLiteral("frmJournalTag"));
    setWindowTitle(QStringLiteral("Tag aus dem Journal anzeigen"));
    auto* hinweis = new QLabel(
        QStringLiteral("Tage mit aufgezeichneten Messwerten sind grün und fett markiert."), this);
    hinweis->setWordWrap(true);

    kalender = new QCalendarWidget(this);
    kalender->setObjectName(QStringLiteral("kalJournalTage"));
    kalender->setLocale(Velmor::deutscheRegion());
    kalender->setFirstDayOfWeek(Qt::Monday);
    kalender->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QTextCharFormat mitDaten;
    mitDaten.setFontWeight(QFont::Bold);
    mitDaten.setBackground(QColor(0xA0, 0xE0, 0xA0));
    // Only days present in tage get the format; days between them keep the calendar's default
    // look.
    for (const QDate& tag : m_tage)
        kalender->setDateTextFormat(tag, mitDaten);
    // With an empty list the calendar keeps its default range and selection, so kalenderGewaehlt
    // at the end disables Anzeigen.
    if (!m_tage.isEmpty()) {
        // first() and last() are taken as the earliest and latest day, so tage must be sorted
        // ascending; e.g. days d1<d2<d3 limit the calendar to d1..d3 and preselect d3.
        kalender->setDateRange(m_tage.first(), m_tage.last());
        kalender->setSelectedDate(m_tage.last());
    }

    lstTage = new QListWidget(this);
    lstTage->setObjectName(QStringLiteral("lstJournalTage"));
    const QLocale de = Velmor::deutscheRegion();
    // Walks backwards so the newest day stands at the top; each item keeps its QDate in
    // Qt::UserRole, which the list lambda and kalenderGewaehlt compare instead of parsing the
    // text.
    for (auto it = m_tage.crbegin(); it != m_tage.crend(); ++it) {
        auto* eintrag = new QListWidgetItem(de.toString(*it, QStringLiteral("ddd dd.MM.yyyy")));
        eintrag->setData(Qt::UserRole, *it);
        lstTage->addItem(eintrag);
    }
    lstTage->setMinimumWidth(
        lstTage->fontMetrics().horizontalAdvance(QStringLiteral("Mo. 00.00.0000")) + 40);

    btnAnzeigen = new QPushButton(QStringLiteral("Anzeigen"), this);
    btnAnzeigen->setObjectName(QStringLiteral("btnJournalTagAnzeigen"));
    btnAnzeigen->setDefault(true);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnJournalTagAbbrechen"));

    auto* mitte = new QHBoxLayout;
    mitte->addWidget(kalender, 1);
    mitte->addWidget(lstTage);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(btnAnzeigen);
    knoepfe->addWidget(btnAbbrechen);
    auto* aussen = new QVBoxLayout(this);
    aussen->addWidget(hinweis);
    aussen->addLayout(mitte, 1);
    aussen->addLayout(knoepfe);

    connect(kalender, &QCalendarWidget::selectionChanged, this,
            &TJournalTagDialog::kalenderGewaehlt);
    // A double-click or Enter on a calendar day accepts only when kalenderGewaehlt has enabled the
    // button, i.e. when the day is listed.
    connect(kalender, &QCalendarWidget::activated, this, [this] {
        if (btnAnzeigen->isEnabled())
            accept();
    });
    // The item drives the calendar, whose selectionChanged calls kalenderGewaehlt; that finds the
    // row already current and does not set it again, ending the round trip.
    connect(lstTage, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* e) {
        if (e)
            kalender->setSelectedDate(e->data(Qt::UserRole).toDate());
    });
    connect(lstTage, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(btnAnzeigen, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Run once by hand so the button state and the list row match the preselected date before any
    // selection change.
    kalenderGewaehlt();
}

// Mirrors the calendar into the list by a linear search over the stored dates; an unlisted day
// clears the current row (-1) so no item looks chosen.
void TJournalTagDialog::kalenderGewaehlt() {
    const QDate tag = kalender->selectedDate();
    btnAnzeigen->setEnabled(m_tage.contains(tag));
    for (int i = 0; i < lstTage->count(); ++i) {
        if (lstTage->item(i)->data(Qt::UserRole).toDate() == tag) {
            // Guarded so an unchanged row emits no currentItemChanged.
            if (lstTage->currentRow() != i)
                lstTage->setCurrentRow(i);
            return;
        }
    }
    lstTage->setCurrentRow(-1);
}

// Checks again against tage, so a calendar resting on an unlisted day, e.g. with an empty tage,
// gives an invalid QDate.
QDate TJournalTagDialog::gewaehlterTag() const {
    const QDate tag = kalender->selectedDate();
    return m_tage.contains(tag) ? tag : QDate();
}

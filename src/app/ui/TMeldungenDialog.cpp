#include "app/ui/TMeldungenDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// Qt's windows print carriage returns as nothing; the texts use them as line breaks.
QString zeilen(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

void TMeldungenDialog::zeigeMeldung(const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velmor"), zeilen(text),
                    QMessageBox::NoButton, FParent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool TMeldungenDialog::frageJaNein(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmor"), zeilen(text),
                    QMessageBox::NoButton, FParent);
    QPushButton* ja = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* nein = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
    box.setDefaultButton(nein);
    box.setEscapeButton(nein);
    box.exec();
    return box.clickedButton() == ja;
}

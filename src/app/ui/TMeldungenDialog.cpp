#include "app/ui/TMeldungenDialog.h"

#include "common/core/MeldungKuerzen.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// Qt's windows print carriage returns as nothing; the texts use them as line breaks. A text
// too long for the screen is cut; the box then offers it whole under "Details".
QString zeilen(QMessageBox& box, const QString& text) {
    const QString kurz = Velmor::kürzeMeldung(text);
    QString ganz = text;
    ganz.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ganz.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (kurz != ganz)
        box.setDetailedText(ganz.left(200000));
    return kurz;
}
} // namespace

void TMeldungenDialog::zeigeMeldung(const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velmor"), QString(),
                    QMessageBox::NoButton, FParent);
    box.setText(zeilen(box, text));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool TMeldungenDialog::frageJaNein(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmor"), QString(),
                    QMessageBox::NoButton, FParent);
    box.setText(zeilen(box, text));
    QPushButton* ja = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* nein = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
    box.setDefaultButton(nein);
    box.setEscapeButton(nein);
    box.exec();
    return box.clickedButton() == ja;
}

/*
 * Implements the Qt file dialogs behind TButtonDateiDialoge. Both methods build a modal
 * QFileDialog from the given parent, title, folder and filter, and return the chosen path, or an
 * empty string on cancel.
 */
#include "quickbuttons/ui/TButtonDateiDialoge.h"

#include <QDir>
#include <QFileDialog>

namespace {
QString ausführen(QFileDialog& d) {
    d.setDefaultSuffix(QStringLiteral("csv"));
    // A dialog that is accepted with no file selected also yields an empty string.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}
} // namespace

QString TQtButtonDateiDialoge::speichernUnter(QWidget* parent, const QString& titel,
                                              const QString& ordner, const QString& vorschlag,
                                              const QString& filter) {
    QFileDialog d(parent, titel, ordner, filter);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // Preselects the suggested name inside the start folder.
    d.selectFile(QDir(ordner).filePath(vorschlag));
    return ausführen(d);
}

QString TQtButtonDateiDialoge::öffnen(QWidget* parent, const QString& titel, const QString& ordner,
                                      const QString& filter) {
    QFileDialog d(parent, titel, ordner, filter);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    return ausführen(d);
}

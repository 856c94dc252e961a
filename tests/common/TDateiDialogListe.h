#pragma once

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QtTest>

// The file names a file dialog lists in `ordner` with `filter`, as the operator sees them in
// the program's own (not the desktop's) dialog.
inline QStringList dialogListe(const QString& ordner, const QString& filter, int erwartet) {
    QFileDialog d(nullptr, QStringLiteral("Test"), ordner, filter);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.show();
    auto* liste = d.findChild<QListView*>(QStringLiteral("listView"));
    if (!liste)
        return {QStringLiteral("(no list)")};
    QStringList namen;
    // The dialog reads the folder in the background.
    for (int versuch = 0; versuch < 40; ++versuch) {
        QTest::qWait(50);
        namen.clear();
        const QAbstractItemModel* m = liste->model();
        const QModelIndex wurzel = liste->rootIndex();
        for (int i = 0; i < m->rowCount(wurzel); ++i) {
            const QModelIndex x = m->index(i, 0, wurzel);
            if (m->flags(x) & Qt::ItemIsEnabled)
                namen.append(x.data().toString());
        }
        if (namen.size() >= erwartet && versuch >= 4)
            break;
    }
    namen.sort();
    return namen;
}

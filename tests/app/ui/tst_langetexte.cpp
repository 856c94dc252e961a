// Long texts never push the station off the screen: a status text of megabytes is cut with
// "…" (the tooltip has it), the main window keeps its width, and a message box listing
// thousands of lines stays on the screen with its OK button.

#include "app/ui/TForm1.h"
#include "app/ui/TMeldungenDialog.h"
#include "common/TTestMeldungen.h"
#include "common/core/MeldungKuerzen.h"
#include "common/ui/TKurzZeile.h"
#include "common/ui/TVerbindungsBildschirm.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestLangeTexte : public QObject {
    Q_OBJECT
private slots:
    void statusTextWeitetDasFensterNicht() {
        QTemporaryDir ordner;
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int bildschirm = form.screen()->availableGeometry().width();
        // The prefix stays in front of 5 × 1024 × 1024 'x' characters, so a correct cut must begin
        // with "SMS-Fehler: x"; the same text goes to the status bar panel and to the connection
        // screen's status label.
        const QString lang = QStringLiteral("SMS-Fehler: ") + QString(5 * 1024 * 1024, 'x');
        form.statusPanel(0)->setText(lang);
        form.verbindung()->lblStatusMeldungen->setText(lang);
        // Layout and size hints are recomputed through posted events, so they are processed before
        // the window's width is measured.
        QApplication::processEvents();
        QVERIFY2(form.minimumSizeHint().width() <= bildschirm,
                 qPrintable(QString::number(form.minimumSizeHint().width())));
        QVERIFY(form.width() <= bildschirm);
        for (QLabel* l : {form.statusPanel(0), form.verbindung()->lblStatusMeldungen}) {
            auto* kurz = qobject_cast<TKurzZeile*>(l);
            QVERIFY(kurz);
            // U+2026 is the single-character ellipsis "…", the mark that the shown text was cut.
            QVERIFY(kurz->gezeigterText().endsWith(QChar(0x2026)));
            QVERIFY(kurz->gezeigterText().startsWith(QStringLiteral("SMS-Fehler: x")));
            // The cut text must fit the label's current width in that label's own font, not just
            // be shorter than the original.
            QVERIFY(kurz->fontMetrics().horizontalAdvance(kurz->gezeigterText()) <= l->width());
        }
        // A short text shows whole.
        form.statusPanel(0)->setText(QStringLiteral("Bereit"));
        QCOMPARE(qobject_cast<TKurzZeile*>(form.statusPanel(0))->gezeigterText(),
                 QStringLiteral("Bereit"));
    }

    void meldungsfensterPasstAufDenBildschirm() {
        QStringList fehlend;
        for (int i = 0; i < 11900; ++i)
            fehlend << QStringLiteral("Zeile %1 fehlt").arg(i);
        const QString text = QStringLiteral("Checkbox-Auswahl nicht vollständig übernommen:\r\n") +
                             fehlend.join(QStringLiteral("\r\n"));
        QRect fenster;
        bool okGesehen = false;
        // zeigeMeldung blocks in the box's modal loop, so this timer fires inside that loop after
        // 200 ms: it records the frame, checks that OK's bottom-right corner lies inside the box,
        // and clicks OK so the call can return.
        QTimer::singleShot(200, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            fenster = box->frameGeometry();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String("OK")) {
                    okGesehen = box->rect().contains(b->mapTo(box, b->rect().bottomRight()));
                    QTest::mouseClick(b, Qt::LeftButton);
                }
        });
        // With 11,900 lines the raw text would be far taller than any screen; the checks below run
        // only after the box was closed by the timer.
        TMeldungenDialog(nullptr).zeigeMeldung(text);
        const QRect bildschirm = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(fenster.height() <= bildschirm.height(),
                 qPrintable(QString::number(fenster.height())));
        QVERIFY(fenster.width() <= bildschirm.width());
        QVERIFY(okGesehen);
    }

    void kuerzen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("kurz") << "Eins\r\nZwei"
                              << "Eins\nZwei";
        // 300 characters become 199 plus the ellipsis, 200 characters in all.
        QTest::newRow("lange Zeile") << QString(300, 'a') << QString(199, 'a') + QChar(0x2026);
        QStringList liste{"Kopf"};
        for (int i = 1; i <= 100; ++i)
            liste << QString::number(i);
        liste << "Frage?";
        // The list has "Kopf", 1 to 100 and "Frage?", 102 entries; the first 27 (Kopf, 1 to 26)
        // stay, 27 to 99 become "… und 73 weitere", and the last number and the question stay.
        QStringList kurz = liste.mid(0, 27);
        kurz << QStringLiteral("… und 73 weitere") << "100"
             << "Frage?";
        // The input is joined with '\r' but the expected result with '\n', so line breaks are
        // normalised as well.
        QTest::newRow("lange Liste") << liste.join('\r') << kurz.join('\n');
    }

    void kuerzen() {
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        QCOMPARE(Velmor::kürzeMeldung(text), erwartet);
    }
};

QTEST_MAIN(TestLangeTexte)
#include "tst_langetexte.moc"

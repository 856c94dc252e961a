// The Extras window in the running program: opened from the menu on the right page, shows
// the stored automatic start and saving, confirms with OK or Enter, cancels with Escape, and
// shows the instructions PDF that the build generates beside the program.

#include "alarm/TTestHttpsServer.h"
#include "alarm/core/TSmsVersand.h"
#include "app/ui/TForm1.h"
#include "common/TTestMeldungen.h"
#include "common/core/TFehler.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "common/ui/VelmorWidgets.h"
#include "diagram/core/TJournal.h"
#include "settings/core/TEinstellungsDatei.h"
#include "settings/ui/TfrmExtrasFenster.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Tests of the Extras window as reached from the main window's menu: a temporary program folder
// holds a settings file, and for some tests a credentials file or the instructions PDF, then a
// TForm1 is built on it and the window is opened by triggering the menu action. The form keeps one
// TfrmExtrasFenster for every opening, so tests open, change, close and reopen it to check what
// survives. OK, and Enter in any control, accept and write the settings file, and OK calls the
// credentials callback; Cancel and Escape write nothing. Sending an SMS to a local test HTTPS
// server shows which recipient and login the sender then uses. The helper returns a file's whole
// content, or an empty array if it cannot be opened.
QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Splitting at LF leaves the CR at the end of each line, and index n is the file's line n+1;
// value() gives an empty array for a missing line, so a short file fails the comparison instead of
// crashing.
QByteArrayList zeilen(const QString& pfad) {
    return lies(pfad).split('\n');
}

// The PDF the build writes beside the program (and beside the test executables).
QString erzeugtesPdf() {
    // The tests that use this path need the build to have put the PDF beside the running test
    // executable.
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/Velmor Bedienungshinweise.pdf");
}

// A program folder with a settings file of one device and the given saving settings.
struct TProgrammOrdner {
    // ordner is declared first so it exists when the initializer of einstellungen asks it for a
    // path; members are built in declaration order.
    QTemporaryDir ordner;
    QString einstellungen = ordner.filePath(TEinstellungsDatei::dateiname());

    // Writes a settings file with one device and the given saving hour and interval; saving is on
    // unless the hour is ni, which the file uses for never.
    explicit TProgrammOrdner(const QString& uhrzeit = QStringLiteral("07"),
                             const QString& intervall = QStringLiteral("4"),
                             bool automatisch = false) {
        TEinstellungen e;
        e.excelDateiname = QStringLiteral("anlage.csv");
        e.GeräteAnfangsItemText = QStringLiteral("Wärmepumpe");
        e.IP = QStringLiteral("127.0.0.1");
        e.Port = QStringLiteral("502");
        e.AutomatischLadenUndVerbinden = automatisch;
        e.automDatenSpeicherUhrzeit = uhrzeit;
        e.automDatenSpeicherung = uhrzeit != QLatin1String("ni");
        e.automDatenSpeicherInterval = intervall;
        e.geräte.VorhandeneGeräte = 1;
        TEinstellungsDatei::schreiben(einstellungen, e);
    }
};

// A program folder whose credentials file holds an account with the token "altesToken1".
void legeKontoAn(const QString& ordner) {
    // The credentials are written through the class's own save, so the file has the format and the
    // encoded token the form reads at start.
    TTwilioFelder f{QStringLiteral("AC42"), QStringLiteral("altesToken1"),
                    QStringLiteral("+15017122661"), QStringLiteral("+491701234567")};
    TTwilioZugangsdaten().TwilioDatenSpeichern(
        QDir(ordner).filePath(TTwilioZugangsdaten::dateiname()), f);
}

// The login the service saw in the last request: "SID:token".
QByteArray anmeldung(const TTestHttpsServer& server) {
    // The header value is Basic followed by base64 of SID:token; the prefix is cut off by its
    // length and the rest decoded. Only the last request counts.
    return QByteArray::fromBase64(
        server.anfragen.last().kopf.value("authorization").mid(int(strlen("Basic "))));
}

TfrmExtrasFenster* oeffne(TForm1& form, const QString& seite) {
    // Finds the menu action by object name; the about page's action has the object name
    // berKestra1, the others carry their page constant as name.
    QAction* eintrag = form.findChild<QAction*>(
        seite == TfrmExtrasFenster::kUeberVelmor ? QStringLiteral("berKestra1") : seite);
    // A missing action gives nullptr, so the test fails on QVERIFY instead of crashing.
    if (!eintrag)
        return nullptr;
    eintrag->trigger();
    // Triggering the action opens the window on that page; the form's single window is returned.
    return form.extrasFenster();
}
} // namespace

class TestExtrasFenster : public QObject {
    Q_OBJECT
private slots:
    // Each page opens from its own entry; the about page is expected smaller, 900 by 650 instead
    // of 900 by 800.
    void menuEntryOpensItsPage_data() {
        QTest::addColumn<QString>("seite");
        QTest::addColumn<int>("hoehe");
        QTest::newRow("settings") << TfrmExtrasFenster::kEinstellungen << 800;
        QTest::newRow("instructions") << TfrmExtrasFenster::kBedienungshinweise << 800;
        QTest::newRow("about") << TfrmExtrasFenster::kUeberVelmor << 650;
    }
    void menuEntryOpensItsPage() {
        QFETCH(QString, seite);
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TfrmExtrasFenster* x = oeffne(form, seite);
        QVERIFY(x);
        QVERIFY(x->isVisible());
        QVERIFY(x->isModal());
        QCOMPARE(x->windowTitle(), QStringLiteral("Extras"));
        QCOMPARE(x->aktuelleSeite(), seite);
        QFETCH(int, hoehe);
        QCOMPARE(x->size(), QSize(900, hoehe));
        // Another entry while the window stays open switches the page of the same window.
        x->hide();
        // After hiding, the settings entry returns the same object, switched to the settings page.
        QCOMPARE(oeffne(form, TfrmExtrasFenster::kEinstellungen), x);
        QCOMPARE(x->aktuelleSeite(), TfrmExtrasFenster::kEinstellungen);
    }

    void openingShowsStoredSettings_data() {
        QTest::addColumn<QString>("uhrzeit");
        QTest::addColumn<QString>("intervall");
        QTest::addColumn<bool>("automatisch");
        QTest::addColumn<QString>("uhrzeitEintrag");
        QTest::addColumn<QString>("intervallEintrag");
        // Stored values map to list entries: hour 07 shows as 07:00, ni as nie, and an interval of
        // -- stays --.
        QTest::newRow("07 and 4") << "07"
                                  << "4" << true << "07:00"
                                  << "4";
        QTest::newRow("never") << "ni"
                               << "--" << false << "nie"
                               << "--";
    }
    void openingShowsStoredSettings() {
        QFETCH(QString, uhrzeit);
        QFETCH(QString, intervall);
        QFETCH(bool, automatisch);
        TProgrammOrdner p(uhrzeit, intervall);
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        // The automatic start box follows the form's state when the window opens, not the file, so
        // the state is set after the form has read the file.
        form.zustand().AutomatischLadenUndVerbinden = automatisch;
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        QTEST(x->ComBoxSpeicherUhrzeit->currentText(), "uhrzeitEintrag");
        QTEST(x->ComBoxAutomDatenSpeicherInterval->currentText(), "intervallEintrag");
        QCOMPARE(x->chBoxAutomLadenUndVerbinden->isChecked(), automatisch);

        // What was chosen and cancelled does not survive the next opening.
        x->ComBoxSpeicherUhrzeit->setCurrentIndex(5);
        // The hour and the box are changed and then cancelled; the next opening fills both again
        // from the stored values.
        x->chBoxAutomLadenUndVerbinden->setChecked(!automatisch);
        x->pnlAbbrechenClick();
        oeffne(form, TfrmExtrasFenster::kEinstellungen);
        QTEST(x->ComBoxSpeicherUhrzeit->currentText(), "uhrzeitEintrag");
        QCOMPARE(x->chBoxAutomLadenUndVerbinden->isChecked(), automatisch);
    }

    // The journal's days are typed and confirmed with OK: kept in a file of their own, the
    // settings file keeps its lines; the next start shows them again.
    void journalDaysAreKeptBesideTheSettingsFile() {
        // The journal keeps 400 days by default; 90 replaces the selected text, and OK closes the
        // window and hands the value to the journal at once.
        TProgrammOrdner p;
        const QByteArray einstellungenVorher = lies(p.einstellungen);
        TTestMeldungen meldungen;
        {
            TForm1 form(p.ordner.path(), &meldungen);
            TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
            QCOMPARE(x->spnJournalTage->value(), 400);
            x->spnJournalTage->setFocus();
            x->spnJournalTage->selectAll();
            QTest::keyClicks(x->spnJournalTage, QStringLiteral("90"));
            QTest::mouseClick(x->pnlOK, Qt::LeftButton);
            QVERIFY(!x->isVisible());
            QCOMPARE(form.journal()->aufbewahrungTage(), 90);
        }
        // After the form is gone, the journal file holds one CRLF line with the days, and the
        // settings file has as many lines as before, so the value went into none of its lines.
        QCOMPARE(lies(p.ordner.filePath(QStringLiteral("Velmor Journal.txt"))),
                 QByteArray("Journal-Aufbewahrung in Tagen=90\r\n"));
        QCOMPARE(zeilen(p.einstellungen).size(), einstellungenVorher.split('\n').size());
        // A new start reads 90 back into the journal and into the spin box.
        TForm1 form(p.ordner.path(), &meldungen);
        QCOMPARE(form.journal()->aufbewahrungTage(), 90);
        QCOMPARE(oeffne(form, TfrmExtrasFenster::kEinstellungen)->spnJournalTage->value(), 90);
        QVERIFY(meldungen.meldungen.isEmpty());
    }

    // Saving is on at 07, so the timer runs before the window is opened.
    void okWithNeverStopsSavingAndWritesTheFile() {
        TProgrammOrdner p(QStringLiteral("07"), QStringLiteral("4"));
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        QVERIFY(form.timer().TimerAutomDatenSpeicherung->isActive());
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        int zugangsdaten = 0;
        // The callback takes the place of writing the credentials; the test expects one call per
        // OK.
        x->setZugangsdatenSpeichern([&] { ++zugangsdaten; });
        x->ComBoxSpeicherUhrzeit->setCurrentText(QStringLiteral("nie"));
        x->ComBoxAutomDatenSpeicherInterval->setCurrentText(QStringLiteral("12"));
        x->chBoxAutomLadenUndVerbinden->setChecked(true);
        QTest::mouseClick(x->pnlOK, Qt::LeftButton);

        QVERIFY(!x->isVisible());
        QCOMPARE(x->result(), int(QDialog::Accepted));
        QVERIFY(!form.timer().TimerAutomDatenSpeicherung->isActive());
        QVERIFY(form.zustand().AutomatischLadenUndVerbinden);
        QVERIFY(form.verbindung()->ChBoxAutomatischLaden->isChecked());
        QCOMPARE(zugangsdaten, 1);
        const QByteArrayList z = zeilen(p.einstellungen);
        QCOMPARE(z.value(7), QByteArray("Automatisch laden und verbinden\r"));
        QVERIFY(z.value(10).startsWith("ni:00 "));
        QVERIFY(z.value(11).startsWith("12 "));
        QVERIFY(meldungen.meldungen.isEmpty());

        // And back on: an hour starts the saving timer again.
        oeffne(form, TfrmExtrasFenster::kEinstellungen);
        x->ComBoxSpeicherUhrzeit->setCurrentText(QStringLiteral("23:00"));
        x->pnlOKClick();
        QVERIFY(form.timer().TimerAutomDatenSpeicherung->isActive());
        QVERIFY(zeilen(p.einstellungen).value(10).startsWith("23:00 "));
    }

    // Without a settings file, or with "never" in it, saving stays off: no timer, "nie" in
    // the list, and a plain OK keeps it off.
    void savingStaysOffUntilSwitchedOn_data() {
        // Both rows start with saving off: one has ni in the file, the other no file at all.
        QTest::addColumn<bool>("mitDatei");
        QTest::newRow("no settings file") << false;
        QTest::newRow("never in the file") << true;
    }
    void savingStaysOffUntilSwitchedOn() {
        QFETCH(bool, mitDatei);
        TProgrammOrdner p(QStringLiteral("ni"));
        if (!mitDatei)
            QVERIFY(QFile::remove(p.einstellungen));
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        QVERIFY(!form.timer().TimerAutomDatenSpeicherung->isActive());
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        QCOMPARE(x->ComBoxSpeicherUhrzeit->currentText(), QStringLiteral("nie"));
        QTest::mouseClick(x->pnlOK, Qt::LeftButton);
        QCOMPARE(x->result(), int(QDialog::Accepted));
        QVERIFY(!form.timer().TimerAutomDatenSpeicherung->isActive());
        QVERIFY(zeilen(p.einstellungen).value(10).startsWith("ni:00 "));
    }

    // Each row names a child widget by object name and the key to press in it, Return or the
    // keypad's Enter, including inside the PDF viewer.
    void enterInAnyControlConfirmsLikeOk_data() {
        QTest::addColumn<QString>("steuerelement");
        QTest::addColumn<int>("taste");
        QTest::newRow("recipient field") << "edtToNumber" << int(Qt::Key_Return);
        QTest::newRow("hour list") << "ComBoxSpeicherUhrzeit" << int(Qt::Key_Return);
        QTest::newRow("check box, keypad Enter")
            << "chBoxAutomLadenUndVerbinden" << int(Qt::Key_Enter);
        QTest::newRow("instructions viewer") << "wbPDF" << int(Qt::Key_Return);
    }
    void enterInAnyControlConfirmsLikeOk() {
        QFETCH(QString, steuerelement);
        QFETCH(int, taste);
        TProgrammOrdner p(QStringLiteral("07"), QStringLiteral("4"));
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        // A changed hour shows that the key accepted and wrote the file, not only closed the
        // window.
        x->ComBoxSpeicherUhrzeit->setCurrentText(QStringLiteral("06:00"));
        auto* w = x->findChild<QWidget*>(steuerelement);
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key(taste));
        QVERIFY(!x->isVisible());
        QCOMPARE(x->result(), int(QDialog::Accepted));
        QVERIFY(zeilen(p.einstellungen).value(10).startsWith("06:00 "));
    }

    // Escape from the recipient field rejects the window: the credentials callback is not called,
    // the file is unchanged and the saving timer still runs although nie was chosen.
    void escapeClosesWithoutWritingAndKeepsTypedFields() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        const QByteArray vorher = lies(p.einstellungen);
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        bool geschrieben = false;
        x->setZugangsdatenSpeichern([&] { geschrieben = true; });
        x->ComBoxSpeicherUhrzeit->setCurrentText(QStringLiteral("nie"));
        QTest::keyClicks(x->edtToNumber, QStringLiteral("+4917012345"));
        QTest::keyClick(x->edtToNumber, Qt::Key_Escape);
        QVERIFY(!x->isVisible());
        QCOMPARE(x->result(), int(QDialog::Rejected));
        QVERIFY(!geschrieben);
        QCOMPARE(lies(p.einstellungen), vorher);
        QVERIFY(form.timer().TimerAutomDatenSpeicherung->isActive());
        // The typed recipient is still in the window at the next opening, unlike the hour, which
        // is filled again from the stored values.
        oeffne(form, TfrmExtrasFenster::kEinstellungen);
        QCOMPARE(x->toNumber(), QStringLiteral("+4917012345"));
    }

    void credentialsThatCannotBeWrittenKeepTheWindowOpen() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        // A callback that throws TFehler: OK shows the error text as a message and leaves the
        // window open.
        x->setZugangsdatenSpeichern([] { throw TFehler(QStringLiteral("Zugriff verweigert")); });
        int tests = 0;
        // Counts the signal by which the window asks for a test SMS.
        connect(x, &TfrmExtrasFenster::testSmsAngefordert, this, [&] { ++tests; });
        x->pnlOKClick();
        QVERIFY(x->isVisible());
        QCOMPARE(meldungen.meldungen, QStringList{QStringLiteral("Zugriff verweigert")});
        // The test SMS button stores the credentials first; while that fails, no test SMS is asked
        // for.
        x->pnlTestSMSEinstellungenClick();
        QCOMPARE(tests, 0); // no test message with an account that was not stored

        // Once storing succeeds, the button asks for one test SMS and the window stays open.
        x->setZugangsdatenSpeichern([] {});
        QTest::mouseClick(x->pnlTestSMSEinstellungen, Qt::LeftButton);
        QCOMPARE(tests, 1);
        QVERIFY(x->isVisible());
    }

    // Checks the generated PDF itself: it loads, has at least three pages, carries the expected
    // title and contains each section heading; QVERIFY2 names a missing heading.
    void generatedInstructionsOpen() {
        QPdfDocument pdf;
        QCOMPARE(pdf.load(erzeugtesPdf()), QPdfDocument::Error::None);
        QVERIFY(pdf.pageCount() >= 3);
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
                 QStringLiteral("Velmor Bedienungshinweise"));
        QString text;
        for (int i = 0; i < pdf.pageCount(); ++i)
            text += pdf.getAllText(i).text();
        for (const char* abschnitt :
             {"Steuerdatei einrichten", "Mit dem Gerät verbinden", "Aufzeichnen", "Direkt-Buttons",
              "Aufträge", "Alarme und SMS", "Geräte"})
            QVERIFY2(text.contains(QString::fromUtf8(abschnitt)), abschnitt);
    }

    void instructionsAreLoadedOnFirstVisitOnly() {
        TProgrammOrdner p;
        // The form looks for the PDF in its program folder, so a copy is put there.
        QVERIFY(QFile::copy(erzeugtesPdf(),
                            p.ordner.filePath(QStringLiteral("Velmor Bedienungshinweise.pdf"))));
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        // Opening on the settings page does not load the PDF; switching to the instructions tab
        // does, and the viewer shows that document.
        QVERIFY(!x->BedienungshinweiseGeladen());
        x->pcExtrasFenster->setCurrentWidget(x->tshBedienungshinweise);
        QVERIFY(x->BedienungshinweiseGeladen());
        QCOMPARE(x->bedienungshinweise()->status(), QPdfDocument::Status::Ready);
        QCOMPARE(x->wbPDF->document(), x->bedienungshinweise());
        const int seiten = x->bedienungshinweise()->pageCount();
        QVERIFY(seiten > 0);

        x->hide();
        // The file is removed before the next visit, yet the document stays Ready with the same
        // page count, so it is not read again.
        QVERIFY(QFile::remove(p.ordner.filePath(QStringLiteral("Velmor Bedienungshinweise.pdf"))));
        oeffne(form, TfrmExtrasFenster::kBedienungshinweise);
        QCOMPARE(x->bedienungshinweise()->status(), QPdfDocument::Status::Ready);
        QCOMPARE(x->bedienungshinweise()->pageCount(), seiten);
        QVERIFY(x->wbPDF->isVisibleTo(x));
    }

    void missingInstructionsAreReportedOnThePage() {
        // Without the PDF in the program folder, the page reports it in a label rather than in a
        // message.
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kBedienungshinweise);
        QVERIFY(x->lblPdfFehlt->isVisible());
        QVERIFY(x->lblPdfFehlt->text().contains(QStringLiteral("nicht gefunden")));
        QVERIFY(meldungen.meldungen.isEmpty());
    }
    // The token field shows the stored token as a readable notice; only a token the
    // operator types replaces it (one with a blank does not). Checked in the file's line 5
    // and in the login of the next request.
    void tokenFieldTakesOnlyATypedToken_data() {
        // Keys per row: empty leaves the field untouched, a dash selects all and deletes, anything
        // else is typed; token is the one expected afterwards. The stored token is kept unless a
        // token without blanks is typed.
        QTest::addColumn<QString>("tasten"); // "" untouched, "-" emptied, else typed
        QTest::addColumn<QString>("token");
        QTest::newRow("untouched notice") << ""
                                          << "altesToken1";
        QTest::newRow("typed after the notice") << "abc"
                                                << "abc";
        QTest::newRow("emptied") << "-"
                                 << "altesToken1";
        QTest::newRow("new token") << "neuesToken99"
                                   << "neuesToken99";
        QTest::newRow("token with a blank") << "neues Token"
                                            << "altesToken1";
    }
    void tokenFieldTakesOnlyATypedToken() {
        QFETCH(QString, tasten);
        QFETCH(QString, token);
        TProgrammOrdner p;
        legeKontoAn(p.ordner.path());
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        // The field starts empty with the notice as placeholder, so the stored token is never put
        // into it.
        QCOMPARE(x->edtAuthToken->text(), QString());
        QCOMPARE(x->edtAuthToken->placeholderText(), TTwilioZugangsdaten::kTokenHinweis);
        QTest::mouseClick(x->edtAuthToken, Qt::LeftButton);
        if (tasten == QLatin1String("-")) {
            QTest::keyClick(x->edtAuthToken, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(x->edtAuthToken, Qt::Key_Delete);
        } else {
            QTest::keyClicks(x->edtAuthToken, tasten);
        }
        QTest::mouseClick(x->pnlOK, Qt::LeftButton);
        QVERIFY(!x->isVisible());
        QCOMPARE(form.smsVersand()->zugangsdaten().AuthToken(), token);
        QCOMPARE(
            QString::fromLatin1(
                zeilen(p.ordner.filePath(TTwilioZugangsdaten::dateiname())).value(4).trimmed()),
            TTwilioZugangsdaten::verschlüsseln(token));
        // Opened again: the notice, never the token.
        oeffne(form, TfrmExtrasFenster::kEinstellungen);
        QCOMPARE(x->edtAuthToken->text(), QString());
        QCOMPARE(x->edtAuthToken->placeholderText(), TTwilioZugangsdaten::kTokenHinweis);
        x->reject();

        // The sender is pointed at a local HTTPS test server whose CA certificate is added to its
        // own; the test waits up to ten seconds for one request and checks its login.
        TTestHttpsServer server;
        form.smsVersand()->sms().setDienstUrl(server.url());
        form.smsVersand()->sms().setZusatzZertifikate(TTestHttpsServer::ca());
        form.smsVersand()->SendeAlarmSms(QStringLiteral("Test-SMS"));
        QTRY_COMPARE_WITH_TIMEOUT(server.anfragen.size(), 1, 10000);
        QCOMPARE(anmeldung(server), "AC42:" + token.toUtf8());
    }

    // Cancel writes nothing, but a recipient typed before it is used by the next SMS.
    void cancelledNumberIsUsedButNotWritten() {
        TProgrammOrdner p;
        legeKontoAn(p.ordner.path());
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        const QByteArray vorher = lies(p.ordner.filePath(TTwilioZugangsdaten::dateiname()));
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        // The recipient replaces the selected text and a token is typed, then Cancel; the
        // credentials file stays unchanged.
        x->edtToNumber->selectAll();
        QTest::keyClicks(x->edtToNumber, QStringLiteral("+4915199999999"));
        QTest::keyClicks(x->edtAuthToken, QStringLiteral("getipptesToken"));
        QTest::mouseClick(x->pnlAbbrechen, Qt::LeftButton);
        QVERIFY(!x->isVisible());
        QCOMPARE(lies(p.ordner.filePath(TTwilioZugangsdaten::dateiname())), vorher);
        TTestHttpsServer server;
        form.smsVersand()->sms().setDienstUrl(server.url());
        form.smsVersand()->sms().setZusatzZertifikate(TTestHttpsServer::ca());
        form.smsVersand()->SendeAlarmSms(QStringLiteral("Test-SMS"));
        QTRY_COMPARE_WITH_TIMEOUT(server.anfragen.size(), 1, 10000);
        // The body begins with the new recipient, its plus URL-encoded, while the login still uses
        // the stored token: the cancelled number is used, the cancelled token is not.
        QVERIFY(server.anfragen.first().body.startsWith("To=%2B4915199999999&"));
        QCOMPARE(anmeldung(server), QByteArray("AC42:altesToken1"));
    }

    // The SMS account typed on the Extras page is written by OK, survives a restart, and
    // the stored token is never shown again in the clear.
    void smsAccountSurvivesARestart() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        {
            TForm1 form(p.ordner.path(), &meldungen);
            TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
            // The token field hides what is typed.
            QCOMPARE(x->edtAuthToken->echoMode(), QLineEdit::Password);
            // The setters fill the fields as typing would; OK stores them, and the new token is in
            // use at once.
            x->setAccountSID(QStringLiteral("AC0123456789abcdef"));
            x->setAuthToken(QStringLiteral("geheimesToken42"));
            x->setFromNumber(QStringLiteral("+4915112345678"));
            x->setToNumber(QStringLiteral("+4917698765432"));
            x->pnlOKClick();
            // On failure QVERIFY2 shows any messages joined by a bar.
            QVERIFY2(meldungen.meldungen.isEmpty(), qPrintable(meldungen.meldungen.join('|')));
            QCOMPARE(form.smsVersand()->zugangsdaten().AuthToken(),
                     QStringLiteral("geheimesToken42"));
        }
        QFile datei(p.ordner.filePath(TTwilioZugangsdaten::dateiname()));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        // The token must not appear in the file as plain text.
        QVERIFY(!datei.readAll().contains("geheimesToken42"));

        // A restart decodes the token; the fields show the stored SID and numbers, but the token
        // field does not show the token.
        TForm1 form(p.ordner.path(), &meldungen);
        QCOMPARE(form.smsVersand()->zugangsdaten().AuthToken(), QStringLiteral("geheimesToken42"));
        TfrmExtrasFenster* x = oeffne(form, TfrmExtrasFenster::kEinstellungen);
        QCOMPARE(x->accountSID(), QStringLiteral("AC0123456789abcdef"));
        QCOMPARE(x->fromNumber(), QStringLiteral("+4915112345678"));
        QCOMPARE(x->toNumber(), QStringLiteral("+4917698765432"));
        QVERIFY(x->authToken() != QStringLiteral("geheimesToken42"));
    }
};

// QTEST_MAIN creates a full application, since the tests use widgets and the PDF viewer.
QTEST_MAIN(TestExtrasFenster)
#include "tst_extrasfenster.moc"

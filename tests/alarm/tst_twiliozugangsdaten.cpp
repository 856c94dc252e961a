// The SMS credentials file: bytes, token scrambling, short files, owner-only rights.

#include "alarm/core/TTwilioZugangsdaten.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// The three header lines every saved file starts with. With the four value lines after them, a
// complete file has seven lines.
const QByteArray kKopf = "Velmor:  Twilio-Access data for sending alarm SMS messages\r\n" +
                         QByteArray(59, '=') +
                         "\r\n===== Account-SID, Auth-Token, From-Number, To-Number =====\r\n";
}

class TestTwilioZugangsdaten : public QObject {
    Q_OBJECT
private slots:
    // Each row must round-trip: scrambling the clear text gives the stored line, and unscrambling
    // that line gives the clear text back. Empty text and text with a blank come through
    // unchanged.
    void scrambling_data() {
        QTest::addColumn<QString>("klar");
        QTest::addColumn<QString>("zeile");
        QTest::newRow("abc") << "abc"
                             << "bad";
        QTest::newRow("empty stays") << ""
                                     << "";
        QTest::newRow("with a space stays") << "ab c"
                                            << "ab c";
        QTest::newRow("digits") << "09af"
                                << "18be";
    }
    void scrambling() {
        QFETCH(QString, klar);
        QFETCH(QString, zeile);
        QCOMPARE(TTwilioZugangsdaten::verschlüsseln(klar), zeile);
        QCOMPARE(TTwilioZugangsdaten::entschlüsseln(zeile), klar);
    }

    void roundTripByteForByte() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(TTwilioZugangsdaten::dateiname());
        TTwilioZugangsdaten z;
        // The fields are SID, token, sender and recipient, in that order.
        TTwilioFelder f{"AC0123", "0123456789abcdef", "+15017122661", "+491701234567"};
        z.TwilioDatenSpeichern(pfad, f);
        // Saving replaces the token in the field with a notice, so the clear token does not remain
        // in the field.
        QCOMPARE(f.edtAuthToken, TTwilioZugangsdaten::kTokenHinweis);
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QByteArray bytes = datei.readAll();
        // Lines end in CR LF. Only the token line is scrambled; the SID and both numbers are
        // written as they are.
        QCOMPARE(bytes, kKopf + "AC0123\r\n1032547698badcfe\r\n+15017122661\r\n+491701234567\r\n");
        // No read or write bit for group or others may be set after saving.
        QCOMPARE(datei.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        TTwilioZugangsdaten neu;
        TTwilioFelder g;
        // An empty return means the load has nothing to report. The field shows the notice again,
        // while AuthToken holds the clear token.
        QCOMPARE(neu.TwilioDatenLaden(pfad, g), QString());
        QCOMPARE(neu.AuthToken(), QStringLiteral("0123456789abcdef"));
        QCOMPARE(g.edtAccountSID, QStringLiteral("AC0123"));
        QCOMPARE(g.edtAuthToken, TTwilioZugangsdaten::kTokenHinweis);
        QCOMPARE(g.edtToNumber, QStringLiteral("+491701234567"));
        // Saving again without retyping keeps line 5.
        neu.TwilioDatenSpeichern(pfad, g);
        QFile wieder(pfad);
        QVERIFY(wieder.open(QIODevice::ReadOnly));
        QCOMPARE(wieder.readAll(), bytes);
    }

    // Only a typed token without blanks replaces the stored one: a text with a blank (the
    // notice with characters typed behind it is one) leaves it as it was.
    void textWithABlankLeavesTheToken_data() {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("token");
        QTest::newRow("blank, nothing stored") << ""
                                               << "ab c"
                                               << "";
        QTest::newRow("blank, token stored") << "abc"
                                             << "ab c"
                                             << "abc";
        QTest::newRow("notice with typing behind it")
            << "abc" << TTwilioZugangsdaten::kTokenHinweis + QStringLiteral("xyz") << "abc";
    }
    void textWithABlankLeavesTheToken() {
        QFETCH(QString, gespeichert);
        QFETCH(QString, feld);
        QFETCH(QString, token);
        TTwilioZugangsdaten z;
        // The first inBytes records the stored token. The second, with the edited field, shows
        // whether the field replaced it.
        TTwilioFelder f{"AC1", gespeichert, "", ""};
        z.inBytes(f);
        f.edtAuthToken = feld;
        const QByteArray bytes = z.inBytes(f);
        // The token line is followed by the two empty number lines and the final line end, which
        // pins the match to the token line.
        QVERIFY(bytes.contains("\r\n" + TTwilioZugangsdaten::verschlüsseln(token).toLatin1() +
                               "\r\n\r\n\r\n"));
        QCOMPARE(z.AuthToken(), token);
    }

    void emptiedFieldKeepsTheStoredToken() {
        TTwilioZugangsdaten z;
        TTwilioFelder f{"AC1", "abc", "", ""};
        z.inBytes(f);
        f.edtAuthToken.clear();
        // bad is the scrambled form of abc, as the scrambling rows show.
        QVERIFY(z.inBytes(f).contains("\r\nbad\r\n"));
        QCOMPARE(z.AuthToken(), QStringLiteral("abc"));
    }

    void shortOrMissingFileNeverAborts() {
        TTwilioZugangsdaten z;
        TTwilioFelder f{"alt", "alt", "alt", "alt"};
        // The input holds the three header lines, the SID and the token: five of the seven lines a
        // full file has. The missing numbers come out empty instead of keeping their old values.
        const QString hinweis = z.ausBytes(kKopf + "AC9\r\nbad", f);
        QVERIFY(hinweis.contains(QStringLiteral("5 von 7")));
        QCOMPARE(f.edtAccountSID, QStringLiteral("AC9"));
        QCOMPARE(z.AuthToken(), QStringLiteral("abc"));
        QCOMPARE(f.edtFromNumber, QString());
        QCOMPARE(f.edtToNumber, QString());

        QTemporaryDir ordner;
        TTwilioFelder leer;
        TTwilioZugangsdaten ohne;
        // A missing file reports nothing and leaves the token and fields empty.
        QCOMPARE(ohne.TwilioDatenLaden(ordner.filePath("fehlt.txt"), leer), QString());
        QVERIFY(ohne.AuthToken().isEmpty());
        QVERIFY(leer.edtAccountSID.isEmpty());
    }

    void umlautsInWindows1252() {
        TTwilioZugangsdaten z;
        TTwilioFelder f{"ACä", "", "", ""};
        // The file is written in Windows-1252, where ä is the single byte E4, and read back the
        // same way.
        QVERIFY(z.inBytes(f).contains("\r\nAC\xE4\r\n"));
        TTwilioFelder g;
        z.ausBytes(kKopf + "AC\xE4\r\n\r\n\r\n\r\n", g);
        QCOMPARE(g.edtAccountSID, QStringLiteral("ACä"));
    }
};

QTEST_GUILESS_MAIN(TestTwilioZugangsdaten)
#include "tst_twiliozugangsdaten.moc"

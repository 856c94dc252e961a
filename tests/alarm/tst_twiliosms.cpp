// SMS sending: the helpers, the checks before any request, and real requests to a local
// HTTPS server with the test CA.

#include "alarm/TTestHttpsServer.h"
#include "alarm/core/TTwilioSms.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
const QString kSid = QStringLiteral("AC0123456789abcdef");
const QString kToken = QStringLiteral("geheim42");
const QString kVon = QStringLiteral("+15017122661");
const QString kAn = QStringLiteral("+491701234567");

// One sending against `server`; returns (ok, AError).
QPair<bool, QString> sende(TTwilioSms& sms, const QString& text = QStringLiteral("Test-SMS")) {
    bool fertig = false;
    QPair<bool, QString> r;
    sms.SendTwilioSms(kSid, kToken, text, kAn, kVon, [&](bool ok, const QString& fehler) {
        r = {ok, fehler};
        fertig = true;
    });
    if (!QTest::qWaitFor([&] { return fertig; }, 20000))
        r = {false, QStringLiteral("keine Antwort")};
    return r;
}

void aufServer(TTwilioSms& sms, const TTestHttpsServer& server) {
    sms.setDienstUrl(server.url());
    sms.setZusatzZertifikate(TTestHttpsServer::ca());
}
} // namespace

class TestTwilioSms : public QObject {
    Q_OBJECT
private slots:
    void phoneNumbers_data() {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<bool>("gültig");
        QTest::newRow("plus and 14 digits") << "+49170123456789" << true;
        QTest::newRow("plus and 8 digits") << "+12345678" << true;
        QTest::newRow("plus and 7 digits") << "+1234567" << false;
        QTest::newRow("plus and 16 digits") << "+1234567890123456" << false;
        QTest::newRow("two zeros instead of plus") << "0049170123456" << false;
        QTest::newRow("blanks between digits") << "+49 170 1234567" << false;
        QTest::newRow("trailing line break") << "+491701234567\n" << false;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("+٤٩١٧٠١٢٣٤٥٦٧") << false;
    }
    void phoneNumbers() {
        QFETCH(QString, nummer);
        QFETCH(bool, gültig);
        QCOMPARE(TTwilioSms::IsValidPhoneNumber(nummer), gültig);
    }

    void urlEncode_data() {
        QTest::addColumn<QString>("ein");
        QTest::addColumn<QString>("aus");
        QTest::newRow("plus") << "+491701234567"
                              << "%2B491701234567";
        QTest::newRow("kept") << "aZ09@!$'()*-._"
                              << "aZ09@!$'()*-._";
        QTest::newRow("space") << "Test SMS"
                               << "Test+SMS";
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a%0D%0Ab";
        QTest::newRow("umlaut as UTF-8") << "ä"
                                         << "%C3%A4";
        QTest::newRow("ampersand and equals") << "a&b=c"
                                              << "a%26b%3Dc";
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x94\xA5") << "%F0%9F%94%A5";
    }
    void urlEncode() {
        QFETCH(QString, ein);
        QFETCH(QString, aus);
        QCOMPARE(TTwilioSms::UrlEncode(ein), aus);
    }

    void basicAuth() {
        QCOMPARE(TTwilioSms::BuildBasicAuth(QStringLiteral(" AC1 "), QStringLiteral(" tok ")),
                 QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("AC1:tok").toBase64()));
        QCOMPARE(TTwilioSms::BuildBasicAuth(QStringLiteral("a"), QStringLiteral("b")),
                 QStringLiteral("Basic YTpi"));
        QCOMPARE(TTwilioSms::BuildBasicAuth(QStringLiteral("ab"), QStringLiteral("c")),
                 QStringLiteral("Basic YWI6Yw=="));
    }

    void inputsCheckedBeforeAnyRequest_data() {
        QTest::addColumn<QString>("sid");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("an");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("no SID") << "  " << kToken << kVon << kAn << "x"
                                << "Account SID fehlt.";
        QTest::newRow("SID with a path") << "AC1/../x" << kToken << kVon << kAn << "x"
                                         << "Account SID ist ungueltig. Erlaubt sind nur "
                                            "Buchstaben und Ziffern.";
        QTest::newRow("no token") << kSid << "" << kVon << kAn << "x"
                                  << "Auth Token fehlt.";
        QTest::newRow("sender") << kSid << kToken << "015017122661" << kAn << "x"
                                << "Twilio-Absendernummer ist ungueltig. Erwartet wird z. B. "
                                   "+15017122661.";
        QTest::newRow("recipient") << kSid << kToken << kVon << "+1234567"
                                   << "x"
                                   << "Zielnummer ist ungueltig. Erwartet wird z. B. "
                                      "+491701234567.";
        QTest::newRow("blank text") << kSid << kToken << kVon << kAn << "   "
                                    << "SMS-Text darf nicht leer sein.";
    }
    void inputsCheckedBeforeAnyRequest() {
        QFETCH(QString, sid);
        QFETCH(QString, token);
        QFETCH(QString, von);
        QFETCH(QString, an);
        QFETCH(QString, text);
        QFETCH(QString, fehler);
        TTestHttpsServer server;
        TTwilioSms sms;
        aufServer(sms, server);
        bool gerufen = false;
        sms.SendTwilioSms(sid, token, text, an, von, [&](bool ok, const QString& f) {
            QVERIFY(!ok);
            QCOMPARE(f, fehler);
            gerufen = true;
        });
        QVERIFY(gerufen);
        QTest::qWait(50);
        QVERIFY(server.anfragen.isEmpty());
    }

    void requestIsExactAndCreatedCountsAsSuccess() {
        TTestHttpsServer server;
        TTwilioSms sms;
        aufServer(sms, server);
        sms.setZugang([] {
            return TTwilioSms::TZugang{QStringLiteral(" ") + kSid, kToken + QStringLiteral(" "),
                                       kVon, QStringLiteral(" ") + kAn};
        });
        QSignalSpy ergebnis(&sms, &TTwilioSms::ergebnis);
        sms.SendeAlarmSms(QStringLiteral("Test-SMS"));
        QVERIFY(ergebnis.wait(20000));
        QCOMPARE(ergebnis.first().first().toString(),
                 QStringLiteral("SMS gesendet an:  +491701234567"));
        QCOMPARE(server.anfragen.size(), 1);
        const TTestAnfrage& a = server.anfragen.first();
        QCOMPARE(a.methode, QByteArray("POST"));
        QCOMPARE(a.pfad, "/2010-04-01/Accounts/" + kSid.toLatin1() + "/Messages.json");
        QCOMPARE(a.kopf.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(a.kopf.value("authorization"),
                 "Basic " + (kSid + ":" + kToken).toUtf8().toBase64());
        QCOMPARE(a.body, QByteArray("To=%2B491701234567&From=%2B15017122661&Body=Test-SMS"));
    }

    void alarmTextKeepsItsBlanksAndLineBreaks() {
        TTestHttpsServer server;
        TTwilioSms sms;
        aufServer(sms, server);
        QVERIFY(sende(sms, QStringLiteral(" Alarm:\r\nAuftrag: Puffer ")).first);
        QCOMPARE(server.anfragen.first().body,
                 QByteArray("To=%2B491701234567&From=%2B15017122661&Body=+Alarm%3A%0D%0AAuftrag%"
                            "3A+Puffer+"));
    }

    void refusedCredentialsShowTheServiceAnswer() {
        TTestHttpsServer server;
        server.status = 401;
        server.antwort = QByteArray(R"({"code": 20003, "message": "Authenticate"})") + "\n\x07" +
                         QByteArray(1000, 'x');
        TTwilioSms sms;
        aufServer(sms, server);
        const auto [ok, fehler] = sende(sms);
        QVERIFY(!ok);
        QVERIFY2(fehler.startsWith(QStringLiteral(
                     "Twilio-Fehler 401: {\"code\": 20003, \"message\": \"Authenticate\"}  x")),
                 qPrintable(fehler));
        QVERIFY(fehler.size() < 400);
        QVERIFY(!fehler.contains(kToken));
    }

    void slowAnswerRunsIntoTheTimeOut() {
        TTestHttpsServer server;
        server.schweigen = true;
        TTwilioSms sms;
        aufServer(sms, server);
        sms.setZeitlimits(10000, 300);
        const auto [ok, fehler] = sende(sms);
        QVERIFY(!ok);
        QCOMPARE(fehler, QStringLiteral("Fehler beim SMS-Versand: Zeitüberschreitung beim Warten "
                                        "auf die Antwort."));
        QCOMPARE(server.anfragen.size(), 1);
    }

    // A certificate made out for another host, or one of an authority the station does not
    // trust (the test CA left out): refused before any request is sent.
    void certificateIsRefused_data() {
        QTest::addColumn<QString>("zertifikat");
        QTest::addColumn<bool>("testCaVertraut");
        QTest::newRow("for another host") << "falscher_host" << true;
        QTest::newRow("of an unknown authority") << "server" << false;
    }
    void certificateIsRefused() {
        QFETCH(QString, zertifikat);
        QFETCH(bool, testCaVertraut);
        TTestHttpsServer server(zertifikat);
        TTwilioSms sms;
        if (testCaVertraut)
            aufServer(sms, server);
        else
            sms.setDienstUrl(server.url());
        const auto [ok, fehler] = sende(sms);
        QVERIFY(!ok);
        QVERIFY2(fehler.startsWith(QStringLiteral("Fehler beim SMS-Versand: ")),
                 qPrintable(fehler));
        QVERIFY(server.anfragen.isEmpty());
    }

    void stationGoesOnWhileTheRequestRuns() {
        TTestHttpsServer server;
        server.schweigen = true;
        TTwilioSms sms;
        aufServer(sms, server);
        sms.setZeitlimits(10000, 2000);
        bool fertig = false;
        sms.SendTwilioSms(kSid, kToken, QStringLiteral("x"), kAn, kVon,
                          [&](bool, const QString&) { fertig = true; });
        QVERIFY(!fertig); // returns at once
        int ticks = 0;
        QTimer uhr;
        connect(&uhr, &QTimer::timeout, [&] { ++ticks; });
        uhr.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(server.anfragen.size() == 1, 10000);
        QVERIFY(ticks > 0);
        QVERIFY(!fertig);
    }
};

QTEST_GUILESS_MAIN(TestTwilioSms)
#include "tst_twiliosms.moc"

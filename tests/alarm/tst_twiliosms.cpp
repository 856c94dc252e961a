// SMS sending: the helpers, the checks before any request, and real requests to a local
// HTTPS server with the test CA.

#include "alarm/TTestHttpsServer.h"
#include "alarm/core/TTwilioSms.h"
#include "common/TProzessProben.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {
// Inputs that pass every check. inputsCheckedBeforeAnyRequest swaps out one of them at a time to
// reach each refusal.
const QString kSid = QStringLiteral("AC0123456789abcdef");
const QString kToken = QStringLiteral("geheim42");
const QString kVon = QStringLiteral("+15017122661");
const QString kAn = QStringLiteral("+491701234567");

// One sending against `server`; returns (ok, AError).
QPair<bool, QString> sende(TTwilioSms& sms, const QString& text = QStringLiteral("Test-SMS")) {
    // The callback runs at once when a check fails, and later from the event loop otherwise.
    // qWaitFor keeps the loop running until it has run. After 20 s the pair becomes a failure with
    // its own text, so a send that never answers fails the comparison instead of hanging the test.
    bool fertig = false;
    QPair<bool, QString> r;
    // The argument order is SID, token, text, recipient, sender, so kAn comes before kVon here.
    sms.SendTwilioSms(kSid, kToken, text, kAn, kVon, [&](bool ok, const QString& fehler) {
        r = {ok, fehler};
        fertig = true;
    });
    if (!QTest::qWaitFor([&] { return fertig; }, 20000))
        r = {false, QStringLiteral("keine Antwort")};
    return r;
}

// Points the sender at the local server and adds the test CA to the trusted certificates. Without
// the CA the handshake is refused, which the second row of certificateIsRefused relies on.
void aufServer(TTwilioSms& sms, const TTestHttpsServer& server) {
    sms.setDienstUrl(server.url());
    sms.setZusatzZertifikate(TTestHttpsServer::ca());
}
} // namespace

class TestTwilioSms : public QObject {
    Q_OBJECT
private slots:
    // The rows mark out the accepted form. It needs a leading plus and only ASCII digits: 8 digits
    // pass and 7 fail, 14 pass and 16 fail. A trailing line break fails, so the whole string must
    // match. Arabic-Indic digits fail although Unicode counts them as digits.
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

    // Form encoding as in an HTML form body. A blank becomes plus, and letters, digits and the
    // marks in the kept row pass unchanged. Everything else becomes percent escapes of its UTF-8
    // bytes. Escaping ampersand and equals keeps a text from opening a new form field.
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
        // The emoji is one code point held as two UTF-16 units in a QString. It must come out as
        // its four UTF-8 bytes, not as two escaped halves.
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x94\xA5") << "%F0%9F%94%A5";
    }
    void urlEncode() {
        QFETCH(QString, ein);
        QFETCH(QString, aus);
        QCOMPARE(TTwilioSms::UrlEncode(ein), aus);
    }

    void basicAuth() {
        // Blanks around SID and token are trimmed before the two are joined with a colon, so the
        // first case must equal the plain encoding of AC1:tok.
        QCOMPARE(TTwilioSms::BuildBasicAuth(QStringLiteral(" AC1 "), QStringLiteral(" tok ")),
                 QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("AC1:tok").toBase64()));
        QCOMPARE(TTwilioSms::BuildBasicAuth(QStringLiteral("a"), QStringLiteral("b")),
                 QStringLiteral("Basic YTpi"));
        // The joined text ab:c is four bytes, which base64 turns into eight characters ending in
        // two padding signs. The check shows the padding is kept.
        QCOMPARE(TTwilioSms::BuildBasicAuth(QStringLiteral("ab"), QStringLiteral("c")),
                 QStringLiteral("Basic YWI6Yw=="));
    }

    // Each row breaks one input and names the exact German text expected. A SID of only blanks
    // counts as missing, and a slash in the SID, which would change the request path, is refused.
    // A sender without plus and a recipient with only 7 digits fail the number check, and text of
    // only blanks counts as empty.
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
        // No event loop runs between this call and the check below, so a refusal must reach the
        // callback before SendTwilioSms returns.
        sms.SendTwilioSms(sid, token, text, an, von, [&](bool ok, const QString& f) {
            QVERIFY(!ok);
            QCOMPARE(f, fehler);
            gerufen = true;
        });
        QVERIFY(gerufen);
        // The short wait lets any request started anyway arrive at the server before the empty
        // list is checked.
        QTest::qWait(50);
        QVERIFY(server.anfragen.isEmpty());
    }

    void requestIsExactAndCreatedCountsAsSuccess() {
        TTestHttpsServer server;
        TTwilioSms sms;
        aufServer(sms, server);
        // The credentials carry leading and trailing blanks. The path, the authorization header
        // and the body are compared below against the trimmed values.
        sms.setZugang([] {
            return TTwilioSms::TZugang{QStringLiteral(" ") + kSid, kToken + QStringLiteral(" "),
                                       kVon, QStringLiteral(" ") + kAn};
        });
        QSignalSpy ergebnis(&sms, &TTwilioSms::ergebnis);
        // SendeAlarmSms takes its credentials from the function set above and reports through the
        // ergebnis signal instead of a callback. The signal's first argument is the text meant for
        // the user.
        sms.SendeAlarmSms(QStringLiteral("Test-SMS"));
        QVERIFY(ergebnis.wait(20000));
        QCOMPARE(ergebnis.first().first().toString(),
                 QStringLiteral("SMS gesendet an:  +491701234567"));
        QCOMPARE(server.anfragen.size(), 1);
        const TTestAnfrage& a = server.anfragen.first();
        QCOMPARE(a.methode, QByteArray("POST"));
        // The SID becomes a segment of the request path, which is why blanks are trimmed and
        // slashes refused before any request.
        QCOMPARE(a.pfad, "/2010-04-01/Accounts/" + kSid.toLatin1() + "/Messages.json");
        QCOMPARE(a.kopf.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(a.kopf.value("authorization"),
                 "Basic " + (kSid + ":" + kToken).toUtf8().toBase64());
        // The field order is To, From, Body. The plus of each number is escaped as %2B, so the
        // service does not read it back as a blank.
        QCOMPARE(a.body, QByteArray("To=%2B491701234567&From=%2B15017122661&Body=Test-SMS"));
    }

    void alarmTextKeepsItsBlanksAndLineBreaks() {
        TTestHttpsServer server;
        TTwilioSms sms;
        aufServer(sms, server);
        // Unlike the credentials, the text is not trimmed. Leading and trailing blanks become
        // plus, the colon becomes %3A and CR LF becomes %0D%0A.
        QVERIFY(sende(sms, QStringLiteral(" Alarm:\r\nAuftrag: Puffer ")).first);
        QCOMPARE(server.anfragen.first().body,
                 QByteArray("To=%2B491701234567&From=%2B15017122661&Body=+Alarm%3A%0D%0AAuftrag%"
                            "3A+Puffer+"));
    }

    void refusedCredentialsShowTheServiceAnswer() {
        TTestHttpsServer server;
        // The 401 answer is JSON whose message holds a control character and 1000 x's. The
        // expected text shows the control character as a blank, the message cut short with an
        // ellipsis and the service code appended. It must stay under 400 characters and never
        // contain the token.
        server.status = 401;
        server.antwort = QByteArray("{\"code\": 20003, \"message\": \"Authenticate\\u0007") +
                         QByteArray(1000, 'x') + "\"}";
        TTwilioSms sms;
        aufServer(sms, server);
        const auto [ok, fehler] = sende(sms);
        QVERIFY(!ok);
        QVERIFY2(fehler.startsWith(QStringLiteral(
                     "Twilio-Fehler 401: Anmeldung abgelehnt: Account SID oder Auth Token stimmt "
                     "nicht. Meldung des Dienstes: Authenticate xxx")),
                 qPrintable(fehler));
        QVERIFY2(fehler.endsWith(QStringLiteral(" ... (Code 20003)")), qPrintable(fehler));
        QVERIFY(fehler.size() < 400);
        QVERIFY(!fehler.contains(kToken));
    }

    // Whatever the service answers: exactly one POST, a German message without raw JSON,
    // HTML or library text, in good time and without holding on to a large answer.
    void transportEndsInOnePostAndAReadableMessage_data() {
        // Each case string is a status, optionally followed by a blank and a variant, and the test
        // method sets the server up from it. An empty expected message means the error text must
        // be empty.
        QTest::addColumn<QString>("fall");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("201") << "201" << true << "";
        QTest::newRow("401") << "401" << false << "Twilio-Fehler 401: Anmeldung abgelehnt";
        QTest::newRow("500 with HTML")
            << "500 html" << false
            << "Twilio-Fehler 500: Der SMS-Dienst meldet einen eigenen Fehler; später erneut "
               "versuchen.";
        QTest::newRow("500 with 5 MB") << "500 gross" << false << "Twilio-Fehler 500: Der SMS";
        QTest::newRow("endless error body")
            << "500 endlos" << false << "Twilio-Fehler 500: Der SMS";
        // Success after 201 is decided without waiting for the end of a body that never ends. The
        // time and memory bounds below catch a sender that keeps reading.
        QTest::newRow("endless body after 201") << "201 endlos" << true << "";
        // A redirect is never followed. Exactly one POST reaches the server whether the target is
        // another path, the same path again or a plain http address.
        QTest::newRow("307 once")
            << "307" << false
            << "Twilio-Fehler 307: Der Dienst leitet die Anfrage an eine andere Adresse um; "
               "Umleitungen werden nicht verfolgt. Die SMS wurde nicht gesendet.";
        QTest::newRow("307 loop") << "307 schleife" << false
                                  << "Twilio-Fehler 307: Der Dienst leitet";
        QTest::newRow("307 to http")
            << "307 http" << false << "Twilio-Fehler 307: Der Dienst leitet";
        // The server takes the request and never answers. Since the request went out, the message
        // says the SMS may have been sent, unlike the failed connection in
        // noHandshakeSaysCouldNotConnect.
        QTest::newRow("no answer on a fresh connection")
            << "still" << false
            << "Fehler beim SMS-Versand: Keine Antwort vom SMS-Dienst. Die Anfrage wurde "
               "übertragen; die SMS wurde möglicherweise trotzdem gesendet.";
        QTest::newRow("no answer on a reused connection")
            << "still wiederverwendet" << false
            << "Fehler beim SMS-Versand: Keine Antwort vom SMS-Dienst. Die Anfrage wurde "
               "übertragen; die SMS wurde möglicherweise trotzdem gesendet.";
    }
    void transportEndsInOnePostAndAReadableMessage() {
        QFETCH(QString, fall);
        QFETCH(bool, ok);
        QFETCH(QString, meldung);
        TTestHttpsServer server;
        TTwilioSms sms;
        aufServer(sms, server);
        // Short limits keep the silent and endless cases well inside the 5000 ms bound checked
        // below.
        sms.setZeitlimits(1000, 1500);
        const QStringList teile = fall.split(QLatin1Char(' '));
        server.status = teile.first().toInt();
        // value(1) gives an empty string when the case has no variant, so plain statuses keep the
        // server's default answer.
        const QString art = teile.value(1);
        if (art == QLatin1String("html")) {
            server.inhaltsArt = "text/html";
            server.antwort = "<html><body><h1>500 Internal Server Error</h1></body></html>";
        } else if (art == QLatin1String("gross")) {
            server.körperBytes = 5 * 1024 * 1024;
        } else if (art == QLatin1String("endlos")) {
            server.endlos = true;
        } else if (server.status == 307) {
            // The loop row redirects to the very path that was posted to, and the http row to a
            // plain address on port 9. The remaining row points to another path on the same
            // server. The body is cleared, so only the Location header explains the status.
            const QByteArray ziel = art == QLatin1String("schleife")
                                        ? server.url().toEncoded() + "/2010-04-01/Accounts/" +
                                              kSid.toLatin1() + "/Messages.json"
                                    : art == QLatin1String("http")
                                        ? "http://127.0.0.1:9/anders"
                                        : server.url().toEncoded() + "/anders";
            server.zusatzKopf = "Location: " + ziel + "\r\n";
            server.antwort.clear();
        }
        int posts = 1;
        // For the silent cases the status becomes 201 and the connection stays open. schweigenAb
        // is set to the number of POSTs expected. With reuse, the first send succeeds and opens
        // the connection, and the second goes out on it and meets silence.
        if (teile.first() == QLatin1String("still")) {
            server.status = 201;
            server.offenLassen = true;
            posts = art == QLatin1String("wiederverwendet") ? 2 : 1;
            server.schweigenAb = posts;
            if (posts == 2)
                QCOMPARE(sende(sms), qMakePair(true, QString())); // opens the connection to reuse
        }
        // Resident memory is sampled around the send. Its growth must stay below the limit set at
        // the end, so a 5 MB or endless body must never be held whole.
        const qint64 vorher = ProzessProben::statusFeld("VmRSS:");
        QElapsedTimer uhr;
        uhr.start();
        const auto [erfolg, fehler] = sende(sms);
        const qint64 dauer = uhr.elapsed();
        QCOMPARE(erfolg, ok);
        QVERIFY2(meldung.isEmpty() ? fehler.isEmpty() : fehler.startsWith(meldung),
                 qPrintable(fehler));
        QCOMPARE(server.anfragen.size(), posts);
        // One connection in every case: neither a redirect nor a retry opens a second one, and the
        // reused case really sends its second request on the first connection.
        QCOMPARE(server.verbindungen, 1);
        // Fragments of raw HTML, JSON, TLS library text and library phrases must not reach the
        // user's message.
        for (const char* roh : {"<html", "{\"", "SSL", "ssl", "Host ", "Error "})
            QVERIFY2(!fehler.contains(QLatin1String(roh)), qPrintable(fehler));
        QVERIFY(fehler.size() < 400);
        QVERIFY2(dauer < 5000, qPrintable(QString::number(dauer)));
        const long zuwachs = ProzessProben::statusFeld("VmRSS:") - vorher;
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed blocks (the test server's 5 MB among them) in its
        // quarantine of up to 256 MB; a body buffered whole grew to gigabytes.
        const long grenzeKb = 320 * 1024;
#else
        // 64 * 1024 kB is 64 MB.
        const long grenzeKb = 64 * 1024;
#endif
        QVERIFY2(zuwachs < grenzeKb, qPrintable(QString::number(zuwachs)));
    }

    // A server that takes the connection but never shakes hands: could not connect, and the
    // SMS was certainly not sent.
    void noHandshakeSaysCouldNotConnect() {
        // Port 0 lets the system pick a free port. This server never accepts or reads, so the TCP
        // connection forms but no TLS handshake ever answers.
        QTcpServer stumm;
        QVERIFY(stumm.listen(QHostAddress::LocalHost, 0));
        TTwilioSms sms;
        sms.setDienstUrl(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(stumm.serverPort())));
        sms.setZusatzZertifikate(TTestHttpsServer::ca());
        sms.setZeitlimits(500, 10000);
        const auto [ok, fehler] = sende(sms);
        QVERIFY(!ok);
        // No request was written, so the text states plainly that the SMS was not sent, in
        // contrast to the no-answer rows of the transport test.
        QCOMPARE(fehler, QStringLiteral("Fehler beim SMS-Versand: Keine Verbindung zum SMS-Dienst "
                                        "(Zeitüberschreitung beim Verbindungsaufbau). Die SMS "
                                        "wurde nicht gesendet."));
    }

    // A certificate made out for another host, or one of an authority the station does not
    // trust (the test CA left out): refused before any request is sent.
    void certificateIsRefused_data() {
        // Row one trusts the test CA, but the server shows a certificate made out for another
        // name. Row two trusts nothing extra, so the server's certificate comes from an unknown
        // authority.
        QTest::addColumn<QString>("zertifikat");
        QTest::addColumn<bool>("testCaVertraut");
        QTest::newRow("for another host") << "falscher_host" << true;
        QTest::newRow("of an unknown authority") << "server" << false;
    }
    void certificateIsRefused() {
        QFETCH(QString, zertifikat);
        QFETCH(bool, testCaVertraut);
        // The constructor argument picks the certificate the server presents.
        TTestHttpsServer server(zertifikat);
        TTwilioSms sms;
        if (testCaVertraut)
            aufServer(sms, server);
        else
            sms.setDienstUrl(server.url());
        const auto [ok, fehler] = sende(sms);
        QVERIFY(!ok);
        QCOMPARE(fehler, QStringLiteral("Fehler beim SMS-Versand: Sichere Verbindung abgelehnt: "
                                        "das Zertifikat des Servers ist nicht vertrauenswürdig "
                                        "oder gehört zu einem anderen Namen."));
        // The refusal happens during the handshake, so no request reaches the server.
        QVERIFY(server.anfragen.isEmpty());
    }

    void stationGoesOnWhileTheRequestRuns() {
        TTestHttpsServer server;
        // The server stays silent, and the long first limit keeps the request pending for the
        // whole test.
        server.schweigen = true;
        TTwilioSms sms;
        aufServer(sms, server);
        sms.setZeitlimits(10000, 2000);
        bool fertig = false;
        sms.SendTwilioSms(kSid, kToken, QStringLiteral("x"), kAn, kVon,
                          [&](bool, const QString&) { fertig = true; });
        // The callback has not run when the call returns, so sending does not block the caller.
        QVERIFY(!fertig); // returns at once
        int ticks = 0;
        QTimer uhr;
        // A 20 ms timer counts ticks. Ticks while the request is outstanding show that the event
        // loop kept running.
        connect(&uhr, &QTimer::timeout, [&] { ++ticks; });
        uhr.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(server.anfragen.size() == 1, 10000);
        QVERIFY(ticks > 0);
        // The request has arrived, yet without an answer no result is reported.
        QVERIFY(!fertig);
    }
};

// A QCoreApplication is enough, as no widget is created.
QTEST_GUILESS_MAIN(TestTwilioSms)
#include "tst_twiliosms.moc"

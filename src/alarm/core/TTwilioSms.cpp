/*
 * Sends an SMS as one HTTPS form POST to the service's message endpoint and reports the outcome
 * exactly once through a callback. SendTwilioSms validates the inputs, builds the URL-encoded body
 * and the Basic authorization, and starts the request under a two-stage timer. The readyRead and
 * finished handlers share one TLauf record holding the capped body, the status seen and the
 * timeout reason. statusText and transportText turn HTTP and network failures into German operator
 * messages. SendeAlarmSms takes the credentials from the callback and turns the result into the
 * ergebnis signal, and m_unterwegs counts requests in flight for laeuft.
 */
#include "alarm/core/TTwilioSms.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>

TTwilioSms::TTwilioSms(QObject* parent)
    : QObject(parent), m_netz(new QNetworkAccessManager(this)),
      m_dienst(QStringLiteral("https://api.twilio.com")) {}

TTwilioSms::~TTwilioSms() {
    // A request still under way at program end reports to nobody.
    for (QNetworkReply* r : m_netz->findChildren<QNetworkReply*>()) {
        // Disconnecting first keeps the abort's finished signal from calling back into this object
        // while it is being destroyed.
        r->disconnect(this);
        r->abort();
    }
}

bool TTwilioSms::IsValidPhoneNumber(const QString& APhone) {
    // "^\+\d{8,15}$", anchored for real: "$" alone would let a trailing line break through.
    static const QRegularExpression muster(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+\\d{8,15}")));
    // \d would also take other scripts' digits; the service wants ASCII ones.
    for (QChar c : APhone)
        if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    // Example: "+491701234567" matches with 13 digits; "491701234567" without the plus, "+1234567"
    // with seven digits, or a number followed by a line break does not.
    return muster.match(APhone).hasMatch();
}

QString TTwilioSms::UrlEncode(const QString& S) {
    // Besides ASCII letters and digits, these pass through unchanged; a space becomes '+', and
    // every other byte becomes %XX in upper case, e.g. '&' gives %26.
    static const QByteArray frei("@!$'()*-._");
    QString out;
    // Works on UTF-8 bytes, so a multibyte character yields one escape per byte, e.g. 'ä' gives
    // %C3%A4.
    for (const char c : S.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            frei.contains(c))
            out += QLatin1Char(c);
        else if (b == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString TTwilioSms::BuildBasicAuth(const QString& AAccountSID, const QString& AAuthToken) {
    // Both parts are trimmed before joining, matching the trimmed SID used in the request path.
    QString b64 = QString::fromLatin1(
        (AAccountSID.trimmed() + QLatin1Char(':') + AAuthToken.trimmed()).toUtf8().toBase64());
    b64.remove(QLatin1Char('\r'));
    b64.remove(QLatin1Char('\n'));
    return QStringLiteral("Basic ") + b64;
}

// Returns the first problem as an operator message, or an empty string. The checks run in the
// order SID, token, sender, recipient, text, so only one problem is reported at a time.
QString TTwilioSms::pruefeEingaben(const QString& AAccountSID, const QString& AAuthToken,
                                   const QString& AText, const QString& AToNumber,
                                   const QString& AFromNumber) {
    const QString sid = AAccountSID.trimmed();
    if (sid.isEmpty())
        return QStringLiteral("Account SID fehlt.");
    // The SID goes into the request path: letters and digits only.
    for (QChar c : sid)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return QStringLiteral("Account SID ist ungueltig. Erlaubt sind nur Buchstaben und "
                                  "Ziffern.");
    if (AAuthToken.trimmed().isEmpty())
        return QStringLiteral("Auth Token fehlt.");
    if (!IsValidPhoneNumber(AFromNumber.trimmed()))
        return QStringLiteral(
            "Twilio-Absendernummer ist ungueltig. Erwartet wird z. B. +15017122661.");
    if (!IsValidPhoneNumber(AToNumber.trimmed()))
        return QStringLiteral("Zielnummer ist ungueltig. Erwartet wird z. B. +491701234567.");
    if (AText.trimmed().isEmpty())
        return QStringLiteral("SMS-Text darf nicht leer sein.");
    return {};
}

QByteArray TTwilioSms::formularDaten(const QString& AText, const QString& AToNumber,
                                     const QString& AFromNumber) {
    // The numbers are trimmed as in pruefeEingaben. The text was only checked trimmed and is sent
    // as given, with its own spaces and line breaks.
    return (QStringLiteral("To=") + UrlEncode(AToNumber.trimmed()) + QStringLiteral("&From=") +
            UrlEncode(AFromNumber.trimmed()) + QStringLiteral("&Body=") + UrlEncode(AText))
        .toUtf8();
}

namespace {
// A piece of the service's answer for a message box: short, one block, no control characters.
QString kurz(QString t) {
    // Control and format characters become spaces before simplified() collapses whitespace, so a
    // line break or a direction mark cannot split or reorder the message text.
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    t = t.simplified();
    if (t.size() > TTwilioSms::kMaxAntwortZeichen)
        t = t.left(TTwilioSms::kMaxAntwortZeichen) + QStringLiteral(" ...");
    return t;
}

// What went wrong on the way, in German; Qt's and OpenSSL's own texts stay out.
QString transportText(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Der SMS-Dienst hat die Verbindung abgelehnt.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Der Server des SMS-Dienstes wurde nicht gefunden (Internet-"
                              "Verbindung oder Namensauflösung prüfen).");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Der SMS-Dienst hat die Verbindung vorzeitig geschlossen. Die SMS "
                              "wurde möglicherweise trotzdem gesendet.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Sichere Verbindung abgelehnt: das Zertifikat des Servers ist nicht "
                              "vertrauenswürdig oder gehört zu einem anderen Namen.");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Keine Netzwerkverbindung.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("Der Proxy-Server ist nicht erreichbar.");
    default:
        // Any other error is shown only by its numeric enum value.
        return QStringLiteral("Die Verbindung zum SMS-Dienst ist fehlgeschlagen (Fehler %1).")
            .arg(int(e));
    }
}
} // namespace

// Other statuses below 500, including 400 and any 2xx other than 200 and 201, get the generic
// refusal. Example: 401 with body {"message":"x","code":7} gives "Twilio-Fehler 401: Anmeldung
// abgelehnt: ... Meldung des Dienstes: x (Code 7)".
QString TTwilioSms::statusText(int status, const QByteArray& body) {
    QString was;
    if (status >= 300 && status < 400)
        was = QStringLiteral("Der Dienst leitet die Anfrage an eine andere Adresse um; "
                             "Umleitungen werden nicht verfolgt. Die SMS wurde nicht gesendet.");
    else if (status == 401 || status == 403)
        was = QStringLiteral("Anmeldung abgelehnt: Account SID oder Auth Token stimmt nicht.");
    else if (status == 404)
        was = QStringLiteral("Das Konto (Account SID) ist dem Dienst nicht bekannt.");
    else if (status == 429)
        was = QStringLiteral("Zu viele Anfragen; später erneut versuchen.");
    else if (status >= 500)
        was = QStringLiteral("Der SMS-Dienst meldet einen eigenen Fehler; später erneut "
                             "versuchen.");
    else
        was = QStringLiteral("Der Dienst hat die Anfrage abgelehnt.");
    // The service explains itself in JSON; anything else (an HTML page) is not shown.
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    // A body that is not a JSON object gives an empty object here, so no message is appended.
    const QString meldung = o.value(QStringLiteral("message")).toString();
    if (!meldung.isEmpty()) {
        was += QStringLiteral(" Meldung des Dienstes: ") + kurz(meldung);
        if (o.contains(QStringLiteral("code")))
            was += QStringLiteral(" (Code %1)").arg(o.value(QStringLiteral("code")).toInteger());
    }
    return QStringLiteral("Twilio-Fehler ") + QString::number(status) + QStringLiteral(": ") + was;
}

void TTwilioSms::SendTwilioSms(const QString& AAccountSID, const QString& AAuthToken,
                               const QString& AText, const QString& AToNumber,
                               const QString& AFromNumber,
                               std::function<void(bool, const QString&)> fertig) {
    // Invalid input is reported through the callback at once, before any request is made or laeuft
    // is signalled.
    const QString fehler = pruefeEingaben(AAccountSID, AAuthToken, AText, AToNumber, AFromNumber);
    if (!fehler.isEmpty()) {
        fertig(false, fehler);
        return;
    }
    QUrl url = m_dienst;
    // The SID is inserted as validated, ASCII letters and digits only, so it cannot alter the
    // path.
    url.setPath(QStringLiteral("/2010-04-01/Accounts/") + AAccountSID.trimmed() +
                QStringLiteral("/Messages.json"));
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  QByteArrayLiteral("application/x-www-form-urlencoded"));
    req.setRawHeader("Authorization", BuildBasicAuth(AAccountSID, AAuthToken).toLatin1());
    // One SMS is one POST: a redirect is reported, never followed with the login and text.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // Peer verification is forced on. Certificates in m_zusatzCa are trusted in addition to the
    // defaults, not instead of them.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_zusatzCa.isEmpty())
        ssl.addCaCertificates(m_zusatzCa);
    req.setSslConfiguration(ssl);

    QNetworkReply* reply = m_netz->post(req, formularDaten(AText, AToNumber, AFromNumber));
    // Qt buffers no more than this; the rest of a long answer stays unread until the end.
    reply->setReadBufferSize(kMaxAntwortBytes);
    // laeuft(true) goes out for every send; laeuft(false) goes out only when the last request in
    // flight finishes.
    ++m_unterwegs;
    emit laeuft(true);

    // Two limits: until the request is out (connecting, TLS), then the answer. A reused
    // connection has no handshake, so the request being sent marks the change.
    struct TLauf {
        // Reason shown when the timer aborts the request. It starts as the connect timeout and is
        // replaced once the request has been sent.
        QString grund = QStringLiteral("Keine Verbindung zum SMS-Dienst (Zeitüberschreitung "
                                       "beim Verbindungsaufbau). Die SMS wurde nicht gesendet.");
        QByteArray body;
        bool genug = false; // the answer's head is known and enough of its body was read
        int status = 0;     // as the head said, before an abort could clear it
    };
    // Shared by the handlers, which outlive this call and must all see the same record.
    auto lauf = std::make_shared<TLauf>();
    // As a child of the reply, the timer is deleted together with it.
    auto* uhr = new QTimer(reply);
    uhr->setSingleShot(true);
    // Expiry aborts the reply; finished then tells this timeout apart from other cancels because
    // the timer is no longer active.
    connect(uhr, &QTimer::timeout, reply, &QNetworkReply::abort);
    uhr->start(m_verbindenMs);
    // From requestSent on, the same timer restarts with the answer limit, and the reason changes
    // to say the SMS may already have gone out.
    connect(reply, &QNetworkReply::requestSent, uhr, [this, uhr, lauf] {
        lauf->grund = QStringLiteral("Keine Antwort vom SMS-Dienst. Die Anfrage wurde übertragen; "
                                     "die SMS wurde möglicherweise trotzdem gesendet.");
        uhr->start(m_antwortMs);
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, lauf] {
        // The body is capped at kMaxAntwortBytes in total; bytes beyond the cap are not read.
        const qint64 frei = kMaxAntwortBytes - lauf->body.size();
        if (frei > 0)
            lauf->body += reply->read(frei);
        // Success needs no body; an error needs only its first bytes. An endless answer
        // ends here instead of filling the memory.
        lauf->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The deliberate abort on 200/201 or a full buffer sets genug first, so finished does not
        // take the resulting cancel for a timeout.
        if (!reply->isFinished() &&
            (lauf->status == 200 || lauf->status == 201 || lauf->body.size() >= kMaxAntwortBytes)) {
            lauf->genug = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, uhr, lauf, fertig] {
        // This must be evaluated before uhr->stop(), which would make the timer inactive in every
        // case and turn every cancel into a timeout.
        const bool abgelaufen = !lauf->genug && !uhr->isActive() &&
                                reply->error() == QNetworkReply::OperationCanceledError;
        uhr->stop();
        // When the reply ended on its own, the remaining unread bytes, up to the cap, are taken
        // here.
        if (!lauf->genug)
            lauf->body += reply->read(kMaxAntwortBytes - lauf->body.size());
        // deleteLater, because the reply is still emitting finished.
        reply->deleteLater();
        --m_unterwegs;
        emit laeuft(m_unterwegs > 0);
        const int gelesen = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Prefers the status the finished reply reports and falls back to the one readyRead saved
        // before its own abort.
        const int status = gelesen > 0 ? gelesen : lauf->status;
        // Only 200 and 201 count as sent. Any other HTTP status goes to statusText, and no status
        // at all means the transport failed or timed out.
        if (status == 200 || status == 201)
            fertig(true, {});
        else if (status > 0)
            fertig(false, statusText(status, lauf->body));
        else
            fertig(false, QStringLiteral("Fehler beim SMS-Versand: ") +
                              (abgelaufen ? lauf->grund : transportText(reply->error())));
    });
}

void TTwilioSms::SendeAlarmSms(const QString& Text) {
    // Without a credential callback all fields are empty, so pruefeEingaben rejects the send with
    // "Account SID fehlt.".
    const TZugang z = m_zugang ? m_zugang() : TZugang{};
    // The recipient is captured by value for the success message, since the fields may change
    // before the answer arrives.
    const QString an = z.to;
    SendTwilioSms(z.sid, z.token, Text, z.to, z.from, [this, an](bool ok, const QString& fehler) {
        if (ok)
            emit ergebnis(QStringLiteral("SMS gesendet an: ") + an, true);
        else
            emit ergebnis(QStringLiteral("SMS konnte nicht gesendet werden:\r\n") + fehler, false);
    });
}

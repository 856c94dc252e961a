#include "alarm/core/TTwilioSms.h"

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
    return muster.match(APhone).hasMatch();
}

QString TTwilioSms::UrlEncode(const QString& S) {
    static const QByteArray frei("@!$'()*-._");
    QString out;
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
    QString b64 = QString::fromLatin1(
        (AAccountSID.trimmed() + QLatin1Char(':') + AAuthToken.trimmed()).toUtf8().toBase64());
    b64.remove(QLatin1Char('\r'));
    b64.remove(QLatin1Char('\n'));
    return QStringLiteral("Basic ") + b64;
}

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
    return (QStringLiteral("To=") + UrlEncode(AToNumber.trimmed()) + QStringLiteral("&From=") +
            UrlEncode(AFromNumber.trimmed()) + QStringLiteral("&Body=") + UrlEncode(AText))
        .toUtf8();
}

namespace {
// A service's answer in a message box: short, one block, no control characters.
QString antwortText(const QByteArray& body) {
    QString t = QString::fromUtf8(body);
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    t = t.trimmed();
    if (t.size() > TTwilioSms::kMaxAntwortZeichen)
        t = t.left(TTwilioSms::kMaxAntwortZeichen) + QStringLiteral(" ...");
    return t;
}
} // namespace

void TTwilioSms::SendTwilioSms(const QString& AAccountSID, const QString& AAuthToken,
                               const QString& AText, const QString& AToNumber,
                               const QString& AFromNumber,
                               std::function<void(bool, const QString&)> fertig) {
    const QString fehler = pruefeEingaben(AAccountSID, AAuthToken, AText, AToNumber, AFromNumber);
    if (!fehler.isEmpty()) {
        fertig(false, fehler);
        return;
    }
    QUrl url = m_dienst;
    url.setPath(QStringLiteral("/2010-04-01/Accounts/") + AAccountSID.trimmed() +
                QStringLiteral("/Messages.json"));
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  QByteArrayLiteral("application/x-www-form-urlencoded"));
    req.setRawHeader("Authorization", BuildBasicAuth(AAccountSID, AAuthToken).toLatin1());
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_zusatzCa.isEmpty())
        ssl.addCaCertificates(m_zusatzCa);
    req.setSslConfiguration(ssl);

    QNetworkReply* reply = m_netz->post(req, formularDaten(AText, AToNumber, AFromNumber));
    ++m_unterwegs;
    emit laeuft(true);

    // Two limits: reaching the service, then its answer.
    auto* uhr = new QTimer(reply);
    uhr->setSingleShot(true);
    auto grund = std::make_shared<QString>();
    connect(uhr, &QTimer::timeout, reply, &QNetworkReply::abort);
    *grund = QStringLiteral("Zeitüberschreitung beim Verbindungsaufbau.");
    uhr->start(m_verbindenMs);
    connect(reply, &QNetworkReply::encrypted, uhr, [this, uhr, grund] {
        *grund = QStringLiteral("Zeitüberschreitung beim Warten auf die Antwort.");
        uhr->start(m_antwortMs);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, uhr, grund, fertig] {
        const bool abgelaufen =
            !uhr->isActive() && reply->error() == QNetworkReply::OperationCanceledError;
        uhr->stop();
        reply->deleteLater();
        --m_unterwegs;
        emit laeuft(m_unterwegs > 0);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 200 || status == 201) {
            fertig(true, {});
        } else if (status > 0) {
            fertig(false, QStringLiteral("Twilio-Fehler ") + QString::number(status) +
                              QStringLiteral(": ") + antwortText(reply->readAll()));
        } else {
            fertig(false, QStringLiteral("Fehler beim SMS-Versand: ") +
                              (abgelaufen ? *grund : reply->errorString()));
        }
    });
}

void TTwilioSms::SendeAlarmSms(const QString& Text) {
    const TZugang z = m_zugang ? m_zugang() : TZugang{};
    const QString an = z.to;
    SendTwilioSms(z.sid, z.token, Text, z.to, z.from, [this, an](bool ok, const QString& fehler) {
        if (ok)
            emit ergebnis(QStringLiteral("SMS gesendet an: ") + an, true);
        else
            emit ergebnis(QStringLiteral("SMS konnte nicht gesendet werden:\r\n") + fehler, false);
    });
}

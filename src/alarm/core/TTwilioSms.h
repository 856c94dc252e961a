#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// SMS through the Twilio REST service: one HTTPS POST per message. The request runs
// asynchronously; the station goes on while it is under way, and the result arrives as
// one text for the operator. Certificates and host names are always verified.
class TTwilioSms : public QObject {
    Q_OBJECT
public:
    explicit TTwilioSms(QObject* parent = nullptr);
    ~TTwilioSms() override;

    static bool IsValidPhoneNumber(const QString& APhone);
    static QString UrlEncode(const QString& S);
    static QString BuildBasicAuth(const QString& AAccountSID, const QString& AAuthToken);
    // The first complaint about the inputs of one sending, or "" when they are fine.
    static QString pruefeEingaben(const QString& AAccountSID, const QString& AAuthToken,
                                  const QString& AText, const QString& AToNumber,
                                  const QString& AFromNumber);
    static QByteArray formularDaten(const QString& AText, const QString& AToNumber,
                                    const QString& AFromNumber);

    // The service's base address (a setting; the public endpoint unless changed).
    void setDienstUrl(const QUrl& url) { m_dienst = url; }
    QUrl dienstUrl() const { return m_dienst; }
    // Certificate authorities trusted besides the system's (a local test server's own CA).
    void setZusatzZertifikate(const QList<QSslCertificate>& ca) { m_zusatzCa = ca; }
    void setZeitlimits(int verbindenMs, int antwortMs) {
        m_verbindenMs = verbindenMs;
        m_antwortMs = antwortMs;
    }

    // Sends one SMS; `fertig(ok, AError)` is called exactly once, with AError empty on
    // success. Inputs that fail the checks end the call before any request.
    void SendTwilioSms(const QString& AAccountSID, const QString& AAuthToken, const QString& AText,
                       const QString& AToNumber, const QString& AFromNumber,
                       std::function<void(bool, const QString&)> fertig);

    // The alarm SMS: credentials and numbers from `zugang`, the result as the operator's
    // text through `ergebnis`.
    struct TZugang {
        QString sid, token, from, to;
    };
    void setZugang(std::function<TZugang()> zugang) { m_zugang = std::move(zugang); }
    void SendeAlarmSms(const QString& Text);

    static constexpr int kVerbindenMs = 10000;
    static constexpr int kAntwortMs = 15000;
    static constexpr int kMaxAntwortZeichen = 160;
    // At most this much of an answer is read; the rest is dropped and the transfer ended.
    static constexpr int kMaxAntwortBytes = 16 * 1024;

    // The operator's text for a status other than 200/201 and the answer's first bytes.
    static QString statusText(int status, const QByteArray& body);

signals:
    // "SMS gesendet an: ..." or "SMS konnte nicht gesendet werden:\r\n..."
    void ergebnis(const QString& text, bool ok);
    void laeuft(bool unterwegs);

private:
    QNetworkAccessManager* m_netz;
    QUrl m_dienst;
    QList<QSslCertificate> m_zusatzCa;
    int m_verbindenMs = kVerbindenMs;
    int m_antwortMs = kAntwortMs;
    std::function<TZugang()> m_zugang;
    int m_unterwegs = 0;
};

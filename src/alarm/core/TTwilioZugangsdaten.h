#pragma once

#include <QByteArray>
#include <QString>

// The four SMS fields as the Extras window shows them. Until that window exists anything
// holding these four texts will do.
struct TTwilioFelder {
    QString edtAccountSID;
    QString edtAuthToken; // a newly typed token, or the notice that one is stored
    QString edtFromNumber;
    QString edtToNumber;
};

// The SMS credentials file "Twilio-Zugangsdaten.txt": Windows-1252, CR LF, 7 lines, the token
// lightly scrambled on line 5 (other installations read the same file). The clear token
// lives only here in memory and is never shown again once stored.
class TTwilioZugangsdaten {
public:
    static QString dateiname() { return QStringLiteral("Twilio-Zugangsdaten.txt"); }
    static const QString kTokenHinweis; // "...ist verschlüsselt, gespeichert und aktiv."

    // +1, -1, +1, ... from the first UTF-16 unit; only for a token without a space.
    static QString verschlüsseln(const QString& token);
    static QString entschlüsseln(const QString& zeile);

    // The file's bytes from the fields; takes a newly typed token into AuthToken and puts
    // the notice into the token field.
    QByteArray inBytes(TTwilioFelder& felder);
    // Fills the fields and AuthToken from the file's bytes. Never throws: missing lines
    // count as empty. Returns a hint for the operator when the file was short.
    QString ausBytes(const QByteArray& bytes, TTwilioFelder& felder);

    // TwilioDatenSpeichern: written atomically and readable by the owner only. Throws
    // TFehler with the operator's message.
    void TwilioDatenSpeichern(const QString& pfad, TTwilioFelder& felder);
    // TwilioDatenLaden: a missing file leaves everything empty. Returns a hint or "".
    QString TwilioDatenLaden(const QString& pfad, TTwilioFelder& felder);

    // Pure reading of the file's bytes, for fuzzing and for tools.
    struct TGelesen {
        TTwilioFelder felder;
        QString AuthToken;
        QString hinweis;
    };
    static TGelesen lies(const QByteArray& bytes) {
        TGelesen g;
        TTwilioZugangsdaten z;
        g.hinweis = z.ausBytes(bytes, g.felder);
        g.AuthToken = z.AuthToken();
        return g;
    }

    const QString& AuthToken() const { return m_AuthToken; }
    const QString& AuthTokenVerschlüsselt() const { return m_AuthTokenVerschlüsselt; }

private:
    QString m_AuthToken;
    QString m_AuthTokenVerschlüsselt;
};

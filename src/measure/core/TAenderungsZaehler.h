#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// One change counter: counts how often a recorded series' new value is greater than, less
// than or equal to its previous value or a fixed number. Each episode in which the condition
// holds is counted once; the counter re-arms when the opposite holds. Counting stops by
// itself after 24 hours. Lives on the UI thread and is fed with the poll results applied there.
class TÄnderungsZähler {
public:
    using TUhr = std::function<QDateTime()>;

    static QString vorherigerWert() { return QStringLiteral("Vorheriger Wert"); }
    static QString auswählen() { return QStringLiteral("Auswählen..."); }
    static QString keineReiheMeldung() {
        return QStringLiteral(
            "Zuerst muss die Bezeichnung einer Messreihe ausgewählt werden (s. links).");
    }

    explicit TÄnderungsZähler(TUhr uhr = {});

    // The operator's choices: series name, ">", "<", "=" or empty, and "Vorheriger Wert" or a
    // fixed number.
    void setReihe(const QString& name) { m_reihe = name; }
    void setVergleich(const QString& op) { m_op = op; }
    void setVorher(const QString& text) { m_vorher = text; }
    const QString& reihe() const { return m_reihe; }
    const QString& vergleich() const { return m_op; }
    const QString& vorher() const { return m_vorher; }

    // The counting step for a new value against a comparison value, both as the poll shows
    // them (German numbers). Empty or non-numeric texts skip the step. True when it counted.
    bool ereignisPrüfung(const QString& neu, const QString& alt);

    // A row has been read: checks it when its name is the chosen series. `angezeigt` is what
    // the row showed before this poll. True when the row belonged to this counter.
    bool zeileGelesen(const QString& bez, const QString& neu, const QString& angezeigt);

    // False (and nothing changes) when no series is chosen.
    bool starten();
    void stoppen();
    void reset();
    // The name lists were refilled: off, count and flag cleared.
    void listenGefüllt();

    // Called once a second: the elapsed time as "hh:mm:ss"; after 24 hours "24:00:00" and the
    // counter stops with grenzeErreicht() set.
    QString aktualisiereZeitDiff();

    bool zählt() const { return m_zählt; }
    qint32 ereignisse() const { return m_ereignisse; }
    bool registriert() const { return m_registriert; }
    bool grenzeErreicht() const { return m_grenze; }
    const QString& aktWert() const { return m_aktWert; }
    QDateTime startZeit() const { return m_startZeit; }

    // A value text as the poll writes it (German number); ok is false for anything else.
    static double zahl(const QString& text, bool* ok);

private:
    QDateTime jetzt() const;

    TUhr m_uhr;
    QString m_reihe;
    QString m_op = QStringLiteral(">");
    QString m_vorher = vorherigerWert();
    QString m_aktWert;
    QDateTime m_startZeit;
    qint32 m_ereignisse = 0;
    bool m_zählt = false;
    bool m_registriert = false;
    bool m_grenze = false;
};

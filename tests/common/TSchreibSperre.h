#pragma once

// Ways a file write fails, for the tests of every file writer. Each works for root as well,
// which CI runs as, except the read-only folder: root writes there anyway, so that row is
// only added for an ordinary user.
//   - the folder lies below a plain file: nothing can be created there, not even by root;
//   - the folder is read-only;
//   - the disk is full: a file size limit of a few bytes makes every longer write fail.

#include "common/core/TFehler.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

enum class TSchreibSperre { OrdnerUnterDatei, NurLesbarerOrdner, PlatteVoll };

// The `_data` rows of a test that takes an int column "sperre".
inline void schreibSperrenZeilen() {
    QTest::addColumn<int>("sperre");
    QTest::newRow("Ordner unter einer Datei") << int(TSchreibSperre::OrdnerUnterDatei);
    if (::geteuid() != 0)
        QTest::newRow("schreibgeschützter Ordner") << int(TSchreibSperre::NurLesbarerOrdner);
    QTest::newRow("Platte voll") << int(TSchreibSperre::PlatteVoll);
}

// Puts the obstacle in place for a file `name` in `ordner` while it lives; pfad() is the path
// to write to. Write an old file before, check after it has gone.
class TSchreibSperreAktiv {
public:
    TSchreibSperreAktiv(TSchreibSperre art, const QString& ordner, const QString& name)
        : m_art(art), m_ordner(ordner), m_pfad(QDir(ordner).filePath(name)) {
        switch (art) {
        case TSchreibSperre::OrdnerUnterDatei: {
            QFile datei(QDir(ordner).filePath(QStringLiteral("keinOrdner")));
            if (datei.open(QIODevice::WriteOnly))
                datei.write("eine Datei, kein Ordner");
            m_pfad = QDir(datei.fileName()).filePath(name);
            break;
        }
        case TSchreibSperre::NurLesbarerOrdner:
            QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner);
            break;
        case TSchreibSperre::PlatteVoll: {
            getrlimit(RLIMIT_FSIZE, &m_alteGrenze);
            m_alterHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit grenze = m_alteGrenze;
            grenze.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &grenze);
            break;
        }
        }
    }
    ~TSchreibSperreAktiv() {
        if (m_art == TSchreibSperre::NurLesbarerOrdner)
            QFile::setPermissions(m_ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (m_art == TSchreibSperre::PlatteVoll) {
            setrlimit(RLIMIT_FSIZE, &m_alteGrenze);
            std::signal(SIGXFSZ, m_alterHandler);
        }
    }
    TSchreibSperreAktiv(const TSchreibSperreAktiv&) = delete;
    TSchreibSperreAktiv& operator=(const TSchreibSperreAktiv&) = delete;

    QString pfad() const { return m_pfad; }

private:
    TSchreibSperre m_art;
    QString m_ordner;
    QString m_pfad;
    rlimit m_alteGrenze{};
    void (*m_alterHandler)(int) = SIG_DFL;
};

inline QStringList ordnerEintraege(const QString& ordner) {
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// One write through the obstacle: the failure's text (empty when it did not fail), the path
// written to, and what the folder held just before.
struct TSchreibVersuch {
    QString fehler;
    QString pfad;
    QStringList eintraegeVorher;
};
template <typename Schreiben>
TSchreibVersuch schreibeGesperrt(TSchreibSperre art, const QString& ordner, const QString& name,
                                 Schreiben schreiben) {
    TSchreibVersuch v;
    const TSchreibSperreAktiv aktiv(art, ordner, name);
    v.pfad = aktiv.pfad();
    v.eintraegeVorher = ordnerEintraege(ordner);
    try {
        schreiben(v.pfad);
    } catch (const TFehler& f) {
        v.fehler = f.text();
    }
    return v;
}

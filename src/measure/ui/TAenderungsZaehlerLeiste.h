#pragma once

#include "measure/core/TAenderungsZaehler.h"

#include <QFrame>
#include <QStringList>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class TKlickPanel;
class TMeldungen;

// The three change counters below the diagram: one line of controls per counter that reads
// as a sentence. Shows the counters' state and forwards the operator's choices; the counting
// itself is TÄnderungsZähler's.
class TAenderungsZaehlerLeiste : public QFrame {
    Q_OBJECT
public:
    struct TZeile {
        QLineEdit* edtZeit = nullptr;
        QComboBox* ComBoxÄnderungBez = nullptr;
        QLineEdit* edtAktWert = nullptr;
        QLabel* lblÄnderungEinheit = nullptr;
        QLineEdit* edtZahlÄnderungen = nullptr;
        QComboBox* ComBoxVergleich = nullptr;
        QComboBox* comBoxVorher = nullptr;
        TKlickPanel* pnlbtnStarten = nullptr;
        QLabel* lblStarten = nullptr;
        TKlickPanel* pnlReset = nullptr;
    };

    TAenderungsZaehlerLeiste(QWidget* parent, TMeldungen& meldungen,
                             TÄnderungsZähler::TUhr uhr = {});

    // Refills the three name lists and the hidden unit list from the recorded series and
    // switches every counter off.
    void ListboxenFuellen(const QStringList& namen, const QStringList& einheiten);
    // A row of the measurement screen has read a new value; `vorher` is what it showed.
    void zeileGelesen(const QString& bez, const QString& neu, const QString& vorher);
    // Once a second.
    void aktualisiereZeitDiffs();
    bool zähltEiner() const;

    void pnlbtnZählenStarten(int n);
    void pnlResetClick(int n);
    void ComBoxÄnderungBezSelect(int n);
    void ComBoxVergleichSelect(int n);
    void comBoxVorherSelect(int n);
    void comBoxVorherEnter(int n);

    const TÄnderungsZähler& zähler(int n) const { return m_zähler[n - 1]; }
    const TZeile& zeile(int n) const { return m_zeilen[n - 1]; }
    const QStringList& comBoxEinheiten1bis3() const { return m_einheiten; }

    // Digits, backspace and Enter pass; every other key is dropped.
    static bool tasteErlaubt(int key, const QString& text);

signals:
    // A counter started: the second timer must run.
    void sekundenUhrBenoetigt();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void vorherSchriftAnpassen(QComboBox* box);
    void knopfZeigen(int n);
    void listenFreigeben(int n, bool frei);
    void wahlÜbernehmen(int n);

    TMeldungen& m_meldungen;
    std::array<TÄnderungsZähler, 3> m_zähler;
    std::array<TZeile, 3> m_zeilen;
    QStringList m_einheiten;
};

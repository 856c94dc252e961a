#pragma once

#include "diagram/core/TAufzeichnungsQuelle.h"
#include "measure/core/TFarbNrMenge.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class TKlickPanel;
class TMeldungen;
class TMesswerteBildschirm;
class TMesszeilen;
struct TAppZustand;

namespace Velmor {
// Entries of a row's colour list, "Keine" at index 0.
constexpr int kFarbEintraege = 19;
constexpr int kMaxAufzeichnungsReihen = 28;
} // namespace Velmor

// The choice of rows to record: the rows' "Aufzeichnen" boxes and colour lists, the two
// "Alle" boxes, the count in the column headings and the selection file. Any change of the
// choice (after the operator confirmed it while a recording runs) is reported through
// auswahlGeaendert, so that the diagram starts anew at its next opening.
class TAufzeichnungsAuswahl : public QObject, public TAufzeichnungsQuelle {
    Q_OBJECT
public:
    TAufzeichnungsAuswahl(TMesszeilen& zeilen, TMesswerteBildschirm& bildschirm,
                          TAppZustand& zustand, TMeldungen& meldungen, QObject* parent = nullptr);

    void setTimer(QTimer* TimerPoll, QTimer* TimerAufzeichnung);
    void setProgrammOrdner(const QString& ordner) { m_programmOrdner = ordner; }
    // The device file prefix, read when a file is named.
    void setGeraetePraefix(std::function<QString()> praefix) { m_praefix = std::move(praefix); }
    // File dialogs; tests put in their own. They return the chosen path or an empty text.
    using TDateiWahl = std::function<QString(const QString& titel, const QString& vorschlag,
                                             const QString& filter)>;
    void setDateiWahl(TDateiWahl speichern, TDateiWahl laden);
    // The dialogs' filter: the device's own selection files.
    static QString auswahlFilter(const QString& praefix);

    // Connects the boxes and lists of freshly built rows and refills the free colours.
    void zeilenAngelegt();

    // Handlers.
    void chBoxClick(QCheckBox* Sender);
    bool clBoxDropDown(QComboBox* Sender); // false: the operator declined
    void clBoxSelect(QComboBox* Sender);
    void chBoxAlleCheckenReadClick();
    void chBoxAlleCheckenWriteClick();
    int zähle() const;
    void pnlChBoxAuswahlSpeichernClick();
    void pnlChBoxAuswahlWiederherstellenClick();
    // The loading; automatically (no dialog) while the first load is pending.
    void ChBoxAuswahlWiederherstellen();
    // Run by the measurement screen whenever it is shown.
    void beimZeigenDesBildschirms();

    int AnzAktiveCheckBox = 0;
    TFarbNrMenge verfügbareFarbNrn;
    bool msgZuVieleChBox = false;
    bool CheckBoxAuswahlAutomatischLaden = true;

    QLabel* lblAufzeichnenLesen = nullptr;
    QLabel* lblAufzeichnenSchreiben = nullptr;
    QCheckBox* chBoxAlleCheckenRead = nullptr;
    QCheckBox* chBoxAlleCheckenWrite = nullptr;
    TKlickPanel* pnlChBoxAuswahlSpeichern = nullptr;
    TKlickPanel* pnlChBoxAuswahlWiederherstellen = nullptr;

    // TAufzeichnungsQuelle
    int anzahlAusgewaehlt() const override { return AnzAktiveCheckBox; }
    QList<TAufzeichnungsZeile> ausgewaehlteZeilen() const override;
    QList<TZeilenWert> aktuelleWerte() const override;
    int farbIndexFuer(const QString& bez) const override;
    void leseZeilenAbwaehlen() override;
    std::optional<TAufzeichnungsZeile> leseZeileUebernehmen(const QString& bez,
                                                            int farbIndex) override;

    static QString bestätigungsText();

signals:
    // The choice of recorded rows or their colours changed.
    void auswahlGeaendert();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct TZeilenZugriff {
        QCheckBox* box = nullptr;
        QComboBox* farbe = nullptr;
        bool* aufzeichnen = nullptr;
        bool lesen = true;
    };
    TZeilenZugriff zugriff(QObject* Sender) const;
    TZeilenZugriff zugriff(bool lesen, int zeile) const;
    bool änderungBestätigt();
    void zeigeAnzahl();
    void alleUmschalten(bool lesen, bool an);
    void erzeugeKopfzeile();
    QString geraetePraefix() const;

    TMesszeilen& m_zeilen;
    TMesswerteBildschirm& m_bildschirm;
    TAppZustand& m_zustand;
    TMeldungen& m_meldungen;
    QPointer<QTimer> m_TimerPoll;
    QPointer<QTimer> m_TimerAufzeichnung;
    QString m_programmOrdner;
    std::function<QString()> m_praefix;
    TDateiWahl m_speichernWahl;
    TDateiWahl m_ladenWahl;
};

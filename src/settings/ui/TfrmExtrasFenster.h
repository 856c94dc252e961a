#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPdfDocument;
class QPdfView;
class QSpinBox;
class QLabel;
class QTabWidget;
class QTextBrowser;
class TEinstellungenAnbindung;
class TKlickPanel;
class TMeldungen;
struct TAppZustand;

// The Extras window: automatic start and saving, the SMS account with its test message, the
// operating instructions and a page about the program. Created once and kept, so the
// account fields keep what was typed between openings; modal while shown.
class TfrmExtrasFenster : public QDialog {
    Q_OBJECT
public:
    // The pages, by the names the main menu asks for.
    static inline const QString kEinstellungen = QStringLiteral("tshEinstellungen");
    static inline const QString kBedienungshinweise = QStringLiteral("tshBedienungshinweise");
    static inline const QString kUeberVelmor = QStringLiteral("tshUeberVelmor");

    // `ChBoxAutomatischLaden` is the connection screen's box that OK keeps in step;
    // `TimerAutomDatenSpeicherung` is switched on or off by OK; `bedienungshinweisePfad` is the
    // instructions PDF beside the program.
    TfrmExtrasFenster(TEinstellungenAnbindung& einstellungen, TAppZustand& zustand,
                      QCheckBox* ChBoxAutomatischLaden, QTimer* TimerAutomDatenSpeicherung,
                      const QString& bedienungshinweisePfad, TMeldungen& meldungen,
                      QWidget* parent = nullptr);
    ~TfrmExtrasFenster() override;

    // Selects the named page (one of the constants above) and shows the window modally
    // without blocking: the main window's timers keep running.
    void zeigeSeite(const QString& seite);
    void waehleSeite(const QString& seite);
    QString aktuelleSeite() const;

    // The SMS account as shown in its fields.
    QString accountSID() const;
    void setAccountSID(const QString& text);
    QString authToken() const;
    void setAuthToken(const QString& text);
    QString fromNumber() const;
    void setFromNumber(const QString& text);
    QString toNumber() const;
    void setToNumber(const QString& text);

    // Writes the credentials file from the fields; throws TFehler with the file system's
    // message. Run by OK and by the test button before they go on. Unset: nothing to write.
    void setZugangsdatenSpeichern(std::function<void()> speichern);
    // Days the recording journal keeps: read when the window opens, written by OK (false
    // with a message keeps the window open).
    void setJournalTage(std::function<int()> lesen, std::function<bool(int)> speichern) {
        FJournalTageLesen = std::move(lesen);
        FJournalTageSpeichern = std::move(speichern);
    }

    bool BedienungshinweiseGeladen() const { return FBedienungshinweiseGeladen; }
    QPdfDocument* bedienungshinweise() const { return FDokument; }

    void FormShow();
    void pageControlExtrasFensterChange();
    void ladeBedienungsanleitung();
    void pnlOKClick();
    void pnlAbbrechenClick();
    void pnlTestSMSEinstellungenClick();
    // Keys of the whole window: Escape closes, Enter confirms like OK. True when used.
    bool FormKeyPress(int key);

    QTabWidget* pcExtrasFenster;
    QWidget* tshEinstellungen;
    QWidget* tshBedienungshinweise;
    QWidget* tshUeberVelmor;
    QCheckBox* chBoxAutomLadenUndVerbinden;
    QComboBox* ComBoxSpeicherUhrzeit;
    QComboBox* ComBoxAutomDatenSpeicherInterval;
    QSpinBox* spnJournalTage;
    QLineEdit* edtAccountSID;
    QLineEdit* edtAuthToken;
    QLineEdit* edtFromNumber;
    QLineEdit* edtToNumber;
    TKlickPanel* pnlTestSMSEinstellungen;
    TKlickPanel* pnlOK;
    TKlickPanel* pnlAbbrechen;
    QPdfView* wbPDF;
    QLabel* lblPdfFehlt;
    QTextBrowser* memUeberVelmor;

signals:
    // The credentials file is written; send the test message "Test-SMS" now.
    void testSmsAngefordert();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* erzeugeEinstellungen();
    QWidget* erzeugeBedienungshinweise();
    QWidget* erzeugeUeberVelmor();
    bool zugangsdatenSpeichern();

    TEinstellungenAnbindung& FEinstellungen;
    TAppZustand& FZustand;
    QCheckBox* FChBoxAutomatischLaden;
    QPointer<QTimer> FTimerAutomDatenSpeicherung; // gone once the main window shuts down
    QString FBedienungshinweisePfad;
    TMeldungen& FMeldungen;
    std::function<void()> FZugangsdatenSpeichern;
    QPdfDocument* FDokument;
    std::function<int()> FJournalTageLesen;
    std::function<bool(int)> FJournalTageSpeichern;
    bool FBedienungshinweiseGeladen = false;
};

// Writes examples/…Export….csv: one day of the simulated heat pump recorded every 30 seconds,
// as the diagram saves it, so a new user can load a full day at once.
// velmor-beispieltag <control file> <output file>

#include "TWaermepumpenModell.h"
#include "catalogue/core/ExcelImport.h"
#include "catalogue/core/TKatalogTabelle.h"
#include "common/core/TFehler.h"
#include "diagram/core/TDiagrammDatei.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TMessreihe.h"
#include "diagram/core/TUhr.h"
#include "modbus/core/TAbfragePlan.h"
#include "modbus/core/Wertdekodierung.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

#include <atomic>

namespace {
// Clock that returns whatever time was last stored in zeit; main moves it forward by 30 s with
// each sample, so the recorded timestamps follow simulated time, not the wall clock.
class TSchrittUhr : public TUhr {
public:
    QDateTime zeit;
    QDateTime jetzt() const override { return zeit; }
};

// The series a visitor wants to see first: temperatures, the compressor and its power.
const char* const kReihen[] = {"T_AUSSEN",   "T_VORLAUF",  "T_RUECK",    "T_PUFFER",
                               "HK_SOLL_AK", "VERDICHTER", "VERD_LEIST", "T_HEISSGAS"};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The program name counts as an argument, so exactly two user arguments give a size of 3.
    if (args.size() != 3) {
        err << "Aufruf: velmor-beispieltag <Steuerdatei> <Ausgabedatei>\n";
        return 2;
    }
    try {
        TKatalogTabelle lese, leseSchreib;
        LoadModbusSheets(args.at(1), &lese, &leseSchreib);
        // The fixed seed makes every run produce the same day from the same control file.
        TWaermepumpenModell modell(lese, leseSchreib, 1);
        const TAbfragePlan plan = TAbfragePlan::ausTabellen(lese, leseSchreib);

        TSchrittUhr uhr;
        uhr.zeit = QDateTime(QDate(2026, 1, 15), QTime(0, 0, 0));
        std::atomic<bool> ende{false};
        TDiagrammManager m(uhr, ende);
        QList<const TAbfrageZeile*> zeilen;
        // The order of kReihen sets the order of the series and so their colour numbers. A name
        // missing from the plan, or present only as a non-value row, is skipped without a message.
        for (const char* k : kReihen) {
            for (const TAbfrageZeile& z : plan.lese) {
                if (z.art != TAbfrageZeile::Art::Wert || z.kennung != QLatin1String(k))
                    continue;
                const bool dual = z.typ == QLatin1String("bool");
                m.AddMessreihe(z.kennung, z.bezeichnung, z.einh, QString(), 1, dual,
                               SafeStrToFloat(z.min, 0), SafeStrToFloat(z.max, 100), 0);
                // Stores a pointer into plan.lese, which stays valid because plan is a const local
                // that outlives the loop.
                zeilen.append(&z);
            }
        }
        m.StartAufzeichnung();
        const QLocale de(QLocale::German, QLocale::Germany);
        // Warm the model up an hour so the day does not begin from its start values.
        modell.laufe(3600);
        // 2880 samples × 30 s = 86400 s, one full day. The model is advanced before the clock, so
        // each value belongs to the new timestamp.
        for (int i = 0; i < 2880; ++i) {
            modell.laufe(30);
            uhr.zeit = uhr.zeit.addSecs(30);
            for (const TAbfrageZeile* z : zeilen) {
                TRegisterListe regs;
                // Multi-register values read consecutive input addresses; an address the model
                // does not publish reads as 0 through value().
                for (int r = 0; r < z->anzReg; ++r)
                    regs.append(modell.eingangsRegister().value(quint16(z->adr + r)));
                const auto text = LeseZeilenText(regs, z->anzReg, z->typ, z->skal);
                bool ok = false;
                // Decodes through the same text path the program displays, then parses it with the
                // German locale. If there is no text or it does not parse, no point is added for
                // that series in this sample.
                const double v = text ? de.toDouble(*text, &ok) : 0.0;
                if (ok)
                    m.AddMesswert(z->kennung, v);
            }
        }
        int farbe = 0;
        QHash<const TMessreihe*, int> farben;
        // Numbers the series 1, 2, 3… in their order; the lambda falls back to 1 for a series not
        // in the map.
        for (const auto& r : m.Messreihen())
            farben.insert(r.get(), ++farbe);
        const QByteArray bytes = TDiagrammDatei::schreiben(
            m, [&farben](const TMessreihe& r) { return farben.value(&r, 1); });
        QString fehler;
        if (!TDiagrammDatei::speichern(args.at(2), bytes, &fehler)) {
            err << fehler << "\n";
            return 1;
        }
    } catch (const TFehler& e) {
        err << e.text() << "\n";
        return 1;
    }
    return 0;
}

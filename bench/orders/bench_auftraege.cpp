// Loading an order file on the first showing of the orders screen, in the whole main window,
// for 25, 50 and 100 orders (the most a file may hold) and for one order more, which is
// refused. Beside it a baseline measured once in the same run: as many plain QLineEdits in
// one shown parent as the orders screen gets controls. Goal: 100 orders well under 1 s, the
// refused file at once.

#include "app/ui/TForm1.h"
#include "common/Messung.h"
#include "common/TProzessProben.h"
#include "common/TTestMeldungen.h"
#include "orders/core/TAuftragsDatei.h"
#include "orders/ui/TAuftragsListe.h"
#include "orders/ui/TfrAuftrag.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLaeufe = 3;

struct TErgebnis {
    double ms = 0;
    qint64 kiB = 0;
    int rahmen = 0;
    int steuerelemente = 0;
};

// A program folder with one device and its order file of `anzahl` orders; the first
// showing of the orders screen loads it.
TErgebnis ladeAuftraege(int anzahl) {
    QTemporaryDir ordner;
    TEinstellungen e;
    e.GeräteAnfangsItemText = QStringLiteral("Bank");
    e.geräte.Ger[0] = {QStringLiteral("anlage.xlsx"), "1", "Bank", "127.0.0.1", "502"};
    e.geräte.VorhandeneGeräte = 1;
    TEinstellungsDatei::schreiben(ordner.filePath(TEinstellungsDatei::dateiname()), e);
    TTestMeldungen meldungen;
    TForm1 form(ordner.path(), &meldungen);
    form.show();
    warteBisGezeigt();
    QList<TAuftragData> auftraege;
    for (int i = 0; i < anzahl; ++i) {
        TAuftragData d = Velmor::anfangsAuftrag();
        d.Auftragsname = QStringLiteral("Auftrag %1").arg(i + 1);
        d.SollwertSendenA = QString::number(20 + i % 5);
        auftraege.append(d);
    }
    TAuftragsDatei::schreiben(form.auftragsListe()->standardDatei(), auftraege);
    const qint64 vorher = ProzessProben::statusFeld("VmRSS:");
    QElapsedTimer t;
    t.start();
    form.auftragsBildschirmzeigen();
    warteBisGezeigt();
    TErgebnis r;
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.kiB = ProzessProben::statusFeld("VmRSS:") - vorher;
    r.rahmen = int(form.auftragsListe()->frLA.size());
    if (TfrAuftrag* f = form.auftragsListe()->frLA.value(0))
        r.steuerelemente = r.rahmen * int(f->findChildren<QWidget*>().size() + 1);
    return r;
}

double basis(int anzahl) {
    QWidget eltern;
    eltern.resize(1800, 1000);
    eltern.show();
    warteBisGezeigt();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < anzahl; ++i) {
        auto* e = new QLineEdit(QStringLiteral("x"), &eltern);
        e->setGeometry(5 + (i % 20) * 80, (i / 20) * 30, 75, 28);
        e->show();
    }
    warteBisGezeigt();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Counts to measure may be given on the command line.
    std::vector<int> anzahlen{25, 50, TAuftragsDatei::kMaxAufträge,
                              TAuftragsDatei::kMaxAufträge + 1};
    if (argc > 1) {
        anzahlen.clear();
        for (int i = 1; i < argc; ++i)
            anzahlen.push_back(std::atoi(argv[i]));
    }
    for (const int anzahl : anzahlen) {
        std::vector<double> zeiten, basen;
        TErgebnis r;
        for (int k = 0; k < kLaeufe; ++k) {
            r = ladeAuftraege(anzahl);
            zeiten.push_back(r.ms);
            if (k == 0 && r.steuerelemente > 0)
                basen.push_back(basis(r.steuerelemente));
        }
        if (r.rahmen < anzahl) {
            std::printf("%d Aufträge: abgelehnt nach %.0f ms (Rahmen danach: %d)\n", anzahl,
                        median(zeiten), r.rahmen);
            continue;
        }
        const double b = basen.empty() ? 0 : median(basen);
        std::printf("%d Aufträge: %.0f ms, +%lld MB (baseline %d plain QLineEdits %.0f ms, ratio "
                    "%.1f)\n",
                    anzahl, median(zeiten), r.kiB / 1024, r.steuerelemente, b,
                    b > 0 ? median(zeiten) / b : 0.0);
    }
    return 0;
}

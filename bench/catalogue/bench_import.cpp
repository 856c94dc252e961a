// Import plus checks of a control file with 1000 read and 1000 read-write rows, as .xlsx and
// .xls, next to a baseline measured in the same run: the time just to get at the raw sheet
// data (inflate the .xlsx parts; open the .xls with the library and fetch every cell).

#include "catalogue/core/TKatalog.h"
#include "common/GrosseSteuerdatei.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Timed runs per measurement; an odd count makes the median one middle sample.
constexpr int kLaeufe = 15;

// Runs f kLaeufe times and returns the middle of the sorted times in milliseconds. With 15 runs
// that is index 7, the eighth fastest, so a few slow runs do not move the result.
double medianMs(const std::function<void()>& f) {
    QList<double> zeiten;
    for (int i = 0; i < kLaeufe; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        zeiten << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(zeiten.begin(), zeiten.end());
    return zeiten[zeiten.size() / 2];
}

// Baseline for .xlsx: inflates every archive entry into a 64 KiB buffer and drops the bytes; if
// the archive does not open, the call returns at once and times nothing.
void rohXlsx(const QString& pfad) {
    zip_t* z = zip_open(pfad.toLocal8Bit().constData(), ZIP_RDONLY, nullptr);
    if (!z)
        return;
    char puffer[64 * 1024];
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        // Reads until zip_fread returns 0 at the end or -1 on error; an entry that fails to open
        // is skipped.
        while (f && zip_fread(f, puffer, sizeof puffer) > 0) {
        }
        if (f)
            zip_fclose(f);
    }
    // zip_discard closes the archive without writing anything back.
    zip_discard(z);
}

// Baseline for .xls: fetches every cell of the first two worksheets, the read and the read-write
// table.
void rohXls(const QString& pfad) {
    const void* h = nullptr;
    if (freexl_open(pfad.toLocal8Bit().constData(), &h) == FREEXL_OK) {
        for (unsigned s = 0; s < 2; ++s) {
            unsigned rows = 0;
            unsigned short cols = 0;
            freexl_select_active_worksheet(h, s);
            freexl_worksheet_dimensions(h, &rows, &cols);
            FreeXL_CellValue v;
            for (unsigned r = 0; r < rows; ++r)
                for (unsigned short c = 0; c < cols; ++c)
                    freexl_get_cell_value(h, r, c, &v);
        }
    }
    // Closed outside the success branch whenever the open left a handle behind.
    if (h)
        freexl_close(h);
}

// Prints the median import time next to the median of the baseline; the row counts come from the
// last import run.
void messe(const char* name, const QString& pfad, const std::function<void()>& basis) {
    int lesen = 0, schreiben = 0;
    const double import = medianMs([&] {
        const TKatalog k = KatalogLaden(pfad);
        lesen = k.AnzahlExcelZeilenRead;
        schreiben = k.AnzahlExcelZeilenReadWrite;
    });
    const double roh = medianMs(basis);
    std::printf("%-5s %4d+%4d rows: import+checks %7.1f ms   baseline (raw sheet data) %7.1f ms"
                "   goal < 150 ms\n",
                name, lesen, schreiben, import, roh);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString xlsx = tmp.filePath("katalog_1000.xlsx");
    if (!XlsxTest::schreibeXlsx(
            xlsx, {GrosseSteuerdatei::blatt(true), GrosseSteuerdatei::blatt(false)})) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(xlsx));
        return 1;
    }
    // A TFehler thrown by the import ends the program with exit code 1.
    try {
        messe("xlsx", xlsx, [&] { rohXlsx(xlsx); });
        // A Python script writes the .xls into the same temporary folder; if it fails or leaves no
        // file, that case is skipped and the run still succeeds.
        const int rc = QProcess::execute(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VELMOR_SOURCE_DIR "/bench/catalogue/make_bench_data.py"), tmp.path()});
        const QString xls = tmp.filePath("katalog_1000.xls");
        if (rc == 0 && QFile::exists(xls))
            messe("xls", xls, [&] { rohXls(xls); });
        else
            std::printf("xls   skipped: python3-xlwt is needed to write the workbook\n");
    } catch (const TFehler& f) {
        std::fprintf(stderr, "%s\n", f.what());
        return 1;
    }
    return 0;
}

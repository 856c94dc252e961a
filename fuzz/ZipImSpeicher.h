/*
 * Writes the given name/content pairs into a zip archive held entirely in memory and returns its
 * bytes, or an empty array when the buffer source or the archive cannot be made. The buffer source
 * is kept alive past zip_close, so the finished archive can be read back out of it.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <zip.h>

// Builds a zip archive in memory (entries stored, not compressed), so a fuzz target can wrap
// its XML input into an otherwise good workbook.
inline QByteArray zipImSpeicher(const QList<QPair<QString, QByteArray>>& eintraege) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle = zip_source_buffer_create(nullptr, 0, 0, &fehler);
    zip_error_fini(&fehler);
    if (!quelle)
        return {};
    // zip_close releases the source of the archive it closes. The extra reference keeps it
    // readable afterwards and makes the final zip_source_free the one that releases it.
    zip_source_keep(quelle);
    zip_t* z = zip_open_from_source(quelle, ZIP_TRUNCATE, nullptr);
    if (!z) {
        zip_source_free(quelle);
        return {};
    }
    for (const auto& [name, inhalt] : eintraege) {
        // With freep 0 the buffer is not taken over, so the entry bytes must stay valid until
        // zip_close reads them. `eintraege` outlives that call.
        zip_source_t* s = zip_source_buffer(z, inhalt.constData(), zip_uint64_t(inhalt.size()), 0);
        const zip_int64_t i = s ? zip_file_add(z, name.toUtf8().constData(), s, 0) : -1;
        // An entry that cannot be added is skipped rather than failing the whole archive.
        if (i < 0) {
            if (s)
                zip_source_free(s);
            continue;
        }
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    QByteArray ergebnis;
    // Only after a successful close does the kept source hold the whole archive. Otherwise the
    // archive is discarded and an empty array is returned.
    if (zip_close(z) == 0 && zip_source_open(quelle) == 0) {
        char puffer[64 * 1024];
        zip_int64_t n = 0;
        while ((n = zip_source_read(quelle, puffer, sizeof puffer)) > 0)
            ergebnis.append(puffer, qsizetype(n));
        zip_source_close(quelle);
    } else {
        zip_discard(z);
    }
    zip_source_free(quelle);
    return ergebnis;
}

#pragma once

#include <QtGlobal>

// The colour indices not yet given to a selected series (members 0..31, a 32-bit mask).
class TFarbNrMenge {
public:
    // 1 .. anzahlEintraege - 1: every entry of a colour list except "Keine".
    void auffuellen(int anzahlEintraege) {
        FMaske = 0;
        for (int c = 1; c < anzahlEintraege && c < 32; ++c)
            FMaske |= 1u << c;
    }
    bool leer() const { return FMaske == 0; }
    bool enthaelt(int c) const { return c >= 0 && c < 32 && (FMaske >> c) & 1u; }
    void hinzufuegen(int c) {
        if (c >= 0 && c < 32)
            FMaske |= 1u << c;
    }
    void entfernen(int c) {
        if (c >= 0 && c < 32)
            FMaske &= ~(1u << c);
    }
    // Smallest member >= 1, or -1.
    int kleinstes() const {
        for (int c = 1; c < 32; ++c)
            if (enthaelt(c))
                return c;
        return -1;
    }
    quint32 maske() const { return FMaske; }

private:
    quint32 FMaske = 0;
};

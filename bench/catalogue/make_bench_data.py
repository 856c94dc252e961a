#!/usr/bin/python3
"""Writes katalog_1000.xls into the folder given as argument: 1000 read and 1000 read-write
rows in 20 modules, the same rows bench_import generates as .xlsx. bench_import runs it with
Debian's python3-xlwt; the file is too large to keep in the repository."""
import os
import sys

import xlwt

LESEN = ["Nr", "Adr", "AnzReg", "Bezeichnung", "Typ", "min", "max", "Einh", "Skal", "Bem1",
         "Bem2", "abVersion", "Kennung", "Formel"]
SCHREIBEN = ["Nr", "Adr", "Bezeichnung", "Typ", "min", "max", "Einh", "Skal", "Bem",
             "abVersion", "Kennung"]
MODULE = 20
JE_MODUL = 50


def blatt(ws, spalten, lesen):
    for c, s in enumerate(spalten):
        ws.write(0, c, s)
    r = 1
    n = 0
    for m in range(1, MODULE + 1):
        ws.write(r, spalten.index("Bezeichnung"), "Modul %d" % m)
        r += 1
        for _ in range(JE_MODUL):
            n += 1
            werte = {"Nr": n, "Adr": n, "AnzReg": 1,
                     "Bezeichnung": ("Messwert %d" if lesen else "Sollwert %d") % n,
                     "Typ": "int16", "min": 0, "max": 100, "Einh": "°C", "Skal": 0.1,
                     "Bem1": "Erläuterung zu Wert %d\nzweite Zeile" % n, "Bem2": "",
                     "Bem": "0 Aus\n1 Ein", "abVersion": "V1.0",
                     "Kennung": ("L%d" if lesen else "S%d") % n}
            for c, s in enumerate(spalten):
                v = werte.get(s, "")
                if v != "":
                    ws.write(r, c, v)
            r += 1
    ws.write(r, spalten.index("Bezeichnung"), "Ende")


def main():
    wb = xlwt.Workbook(encoding="utf-8")
    blatt(wb.add_sheet("LeseRegister"), LESEN, True)
    blatt(wb.add_sheet("LeseSchreibRegister"), SCHREIBEN, False)
    wb.save(os.path.join(sys.argv[1], "katalog_1000.xls"))


if __name__ == "__main__":
    main()

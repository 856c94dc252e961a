#!/usr/bin/python3
"""Writes the example control files of an air-to-water heat pump.

waermepumpe.xlsx and waermepumpe.xls hold the same two sheets; waermepumpe.csv holds the
read sheet only, in Windows-1252 as a German spreadsheet program saves it.
Run with Debian's python3-openpyxl and python3-xlwt:  /usr/bin/python3 make_examples.py
"""
import os

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))

LESEN_SPALTEN = ["Nr", "Adr", "AnzReg", "Bezeichnung", "Typ", "min", "max", "Einh", "Skal",
                 "Bem1", "Bem2", "abVersion", "Kennung", "Formel"]
SCHREIB_SPALTEN = ["Nr", "Adr", "Bezeichnung", "Typ", "min", "max", "Einh", "Skal", "Bem",
                   "abVersion", "Kennung"]


def modul(name):
    return {"Bezeichnung": name}


def lese(adr, anz, bez, typ, kennung, mn=None, mx=None, einh="", skal=None, bem1="", bem2="",
         ab="V1.0", formel=""):
    return {"Adr": adr, "AnzReg": anz, "Bezeichnung": bez, "Typ": typ, "min": mn, "max": mx,
            "Einh": einh, "Skal": skal, "Bem1": bem1, "Bem2": bem2, "abVersion": ab,
            "Kennung": kennung, "Formel": formel}


def schreib(adr, bez, typ, kennung, mn=None, mx=None, einh="", skal=None, bem="", ab="V1.0"):
    return {"Adr": adr, "Bezeichnung": bez, "Typ": typ, "min": mn, "max": mx, "Einh": einh,
            "Skal": skal, "Bem": bem, "abVersion": ab, "Kennung": kennung}


# Skal as a number cell (0.1) reads as "0,1"; "* 10" is a text cell.
LESEN = [
    modul("Temperaturen"),
    lese(0, 1, "Außentemperatur", "int16", "T_AUSSEN", -30, 45, "°C", 0.1,
         "Gemessen am Außenfühler an der Nordwand.\nWert in Zehntel Grad, auch unter null.",
         "Bei Fühlerbruch meldet die Steuerung -50,0 °C."),
    lese(1, 2, "Vorlauftemperatur", "float", "T_VORLAUF", 10, 70, "°C", 1,
         "Temperatur des Heizwassers nach dem Verflüssiger."),
    lese(3, 2, "Rücklauftemperatur", "float", "T_RUECK", 10, 60, "°C", 1,
         "Temperatur des Heizwassers vor der Wärmepumpe."),
    lese(None, None, "Spreizung Vorlauf/Rücklauf", "float", "", None, None, "K", None,
         "Vorlauf minus Rücklauf, berechnet, nicht vom Gerät gelesen.", formel="T_VORLAUF - T_RUECK"),
    lese(5, 1, "Pufferspeicher", "int16", "T_PUFFER", 10, 80, "°C", 0.1),
    lese(6, 1, "Lufteintritt", "int16", "T_LUFT_EIN", -30, 45, "°C", 0.1,
         "Temperatur der angesaugten Außenluft am Verdampfer."),
    lese(7, 1, "Luftaustritt", "int16", "T_LUFT_AUS", -35, 40, "°C", 0.1),
    lese(8, 1, "Heißgastemperatur", "int16", "T_HEISSGAS", 0, 130, "°C", 0.1,
         "Druckseite des Verdichters.\nÜber 120 °C schaltet der Verdichter ab."),
    lese(9, 1, "Sauggastemperatur", "int16", "T_SAUGGAS", -40, 30, "°C", 0.1),
    lese(10, 1, "Raumtemperatur", "int16", "T_RAUM", 5, 35, "°C", 0.1,
         "Vom Raumbediengerät im Wohnzimmer."),
    modul("Betriebszustände"),
    lese(20, 1, "Verdichter", "bool", "VERDICHTER", 0, 1, "", None, "0 = aus\n1 = läuft"),
    lese(21, 1, "Umwälzpumpe Heizkreis", "bool", "PUMPE_HK", 0, 1, "", None, "0 = aus\n1 = läuft"),
    lese(22, 1, "Abtauung aktiv", "bool", "ABTAUUNG", 0, 1, "", None,
         "Der Verdampfer wird enteist, die Heizleistung fehlt währenddessen."),
    lese(23, 1, "EVU-Sperre", "bool", "EVU_SPERRE", 0, 1, "", None,
         "Sperrzeit des Energieversorgers: der Verdichter darf nicht laufen."),
    lese(24, 1, "Elektroheizstab", "bool", "HEIZSTAB", 0, 1),
    lese(25, 1, "Betriebsstatus", "uint16", "BETR_STAT", 0, 5, "", None,
         "0 Bereitschaft\n1 Heizen\n2 Warmwasser\n3 Abtauen\n4 Störung\n5 Sperre"),
    lese(26, 1, "Störungscode", "uint16", "STOERUNG", 0, 999, "", None,
         "0 = keine Störung.\nSonst den Code im Handbuch nachschlagen.",
         "Die Störung bleibt bis zur Quittierung am Gerät stehen."),
    lese(27, 1, "Verdichterdrehzahl", "uint16", "VERD_DREHZ", 0, 7200, "U/min"),
    lese(28, 1, "Verdichterleistung", "uint16", "VERD_LEIST", 0, 100, "%", 0.1),
    lese(29, 1, "Hochdruck", "int16", "HOCHDRUCK", 0, 45, "bar", 0.1),
    lese(30, 1, "Niederdruck", "int16", "NIEDERDR", 0, 20, "bar", 0.1),
    lese(31, 1, "Lüfterdrehzahl", "uint16", "LUEFTER", 0, 100, "%"),
    lese(32, 2, "Verdichterstarts", "uint32", "VERD_START", 0, 500000),
    lese(34, 2, "Betriebsstunden Verdichter", "uint32", "BETR_STD", 0, 200000, "h"),
    modul("Heizkreis"),
    lese(40, 1, "Heizkreis-Vorlaufsoll aktuell", "int16", "HK_SOLL_AK", 15, 65, "°C", 0.1,
         "Aus Heizkurve und Außentemperatur berechneter Sollwert."),
    lese(41, 1, "Mischerstellung", "uint16", "MISCHER", 0, 100, "%"),
    lese(42, 1, "Durchfluss Heizkreis", "uint16", "DURCHFL_HK", 0, 3000, "l/h"),
    modul("Warmwasser"),
    lese(50, 1, "Warmwasser-Isttemperatur", "int16", "T_WW", 10, 70, "°C", 0.1,
         "Fühler im oberen Drittel des Speichers."),
    lese(51, 1, "Ladepumpe Warmwasser", "bool", "PUMPE_WW", 0, 1),
    lese(52, 1, "Warmwasser-Anforderung", "bool", "WW_ANFORD", 0, 1),
    modul("Energie"),
    lese(60, 2, "Erzeugte Wärmeenergie", "uint32", "E_WAERME", 0, 999999, "kWh", None,
         "Zähler seit Inbetriebnahme, Heizen und Warmwasser."),
    lese(62, 2, "Aufgenommene elektrische Energie", "uint32", "E_STROM", 0, 999999, "kWh", None,
         "Zähler seit Inbetriebnahme, Verdichter und Heizstab."),
    lese(64, 2, "Wärmeenergie Warmwasser", "uint32", "E_WW", 0, 999999, "kWh"),
    lese(66, 1, "Elektrische Leistung", "uint16", "P_ELEKTR", 0, 6000, "W"),
    lese(67, 1, "Thermische Leistung", "uint16", "P_THERM", 0, 200, "kW", 0.1),
    lese(68, 2, "Leistungszahl aktuell", "float", "COP", 0, 8, "", None,
         "Thermische durch elektrische Leistung."),
    modul("Ende"),
]

SCHREIBEN = [
    modul("Temperaturen"),
    modul("Betriebszustände"),
    schreib(100, "Betriebsmodus", "uint16", "BETR_MODUS", 0, 3, "", None,
            "0 Aus\n1 Automatik\n2 Heizen\n3 Warmwasser"),
    schreib(101, "SG-Ready Anhebung", "bool", "SG_READY", 0, 1, "", None,
            "0 Normalbetrieb\n1 Verstärkter Betrieb (Stromüberschuss)"),
    schreib(102, "Flüsterbetrieb", "bool", "FLUESTER", 0, 1, "", None,
            "0 Aus\n1 Ein (Lüfter und Verdichter gedrosselt)"),
    modul("Heizkreis"),
    schreib(110, "Heizkreis-Sollwert", "int16", "SOLL_HK", 20, 60, "°C", 0.1,
            "Vorlauf-Sollwert bei Festwertregelung."),
    schreib(111, "Schalthysterese Heizkreis", "uint16", "HYSTERESE", 1, 10, "K", "* 10",
            "Abstand zwischen Ein- und Ausschaltpunkt des Verdichters."),
    schreib(112, "Heizgrenze", "int16", "HEIZGRENZE", 10, 25, "°C", 0.1,
            "Über dieser Außentemperatur wird nicht geheizt."),
    schreib(113, "Heizkurve Steigung", "uint16", "KURVE", 2, 35, "", 0.1),
    schreib(114, "Heizkurve Parallelverschiebung", "int16", "PARALLEL", -5, 5, "K"),
    schreib(115, "Durchfluss-Sollwert", "uint16", "DFL_SOLL", 0, 3, "m³/h", 0.001,
            "Sollwert der Umwälzpumpe in Kubikmeter je Stunde."),
    modul("Warmwasser"),
    schreib(120, "Warmwasser-Sollwert", "int16", "SOLL_WW", 40, 60, "°C", 0.1,
            "Wunschtemperatur im Speicher."),
    schreib(121, "Warmwasser-Hysterese", "uint16", "WW_HYST", 2, 15, "K"),
    schreib(122, "Legionellenschutz", "uint16", "LEGIONELLA", 0, 7, "", None,
            "0 Aus\n1 Montag\n2 Dienstag\n3 Mittwoch\n4 Donnerstag\n5 Freitag\n6 Samstag\n7 Sonntag"),
    modul("Energie"),
    modul("Ende"),
]


def zeilen(eintraege, spalten):
    rows = []
    for nr, e in enumerate(eintraege, start=1):
        row = []
        for s in spalten:
            if s == "Nr":
                row.append(nr)
            else:
                v = e.get(s)
                row.append(None if v == "" else v)
        rows.append(row)
    return rows


def schreibe_xlsx(pfad, blaetter):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for name, spalten, rows in blaetter:
        ws = wb.create_sheet(name)
        ws.append(spalten)
        for r in rows:
            ws.append(r)
    wb.save(pfad)


def schreibe_xls(pfad, blaetter):
    wb = xlwt.Workbook(encoding="utf-8")
    for name, spalten, rows in blaetter:
        ws = wb.add_sheet(name)
        for c, s in enumerate(spalten):
            ws.write(0, c, s)
        for r, row in enumerate(rows, start=1):
            for c, v in enumerate(row):
                if v is not None:
                    ws.write(r, c, v)
    wb.save(pfad)


def csv_text(v):
    if v is None:
        return ""
    if isinstance(v, float):
        return repr(v).replace(".", ",")
    # A text line has no quoting, so remarks keep their lines side by side.
    assert ";" not in str(v), v
    return str(v).replace("\n", " / ")


def schreibe_csv(pfad, spalten, rows):
    zeilen_text = [";".join(spalten)] + [";".join(csv_text(v) for v in r) for r in rows]
    with open(pfad, "wb") as f:
        f.write(("\r\n".join(zeilen_text) + "\r\n").encode("cp1252"))


def main():
    blaetter = [("LeseRegister", LESEN_SPALTEN, zeilen(LESEN, LESEN_SPALTEN)),
                ("LeseSchreibRegister", SCHREIB_SPALTEN, zeilen(SCHREIBEN, SCHREIB_SPALTEN))]
    schreibe_xlsx(os.path.join(HERE, "waermepumpe.xlsx"), blaetter)
    schreibe_xls(os.path.join(HERE, "waermepumpe.xls"), blaetter)
    schreibe_csv(os.path.join(HERE, "waermepumpe.csv"), LESEN_SPALTEN, blaetter[0][2])


if __name__ == "__main__":
    main()

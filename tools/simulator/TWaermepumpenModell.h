#pragma once

#include "modbus/core/TModbusTCPClient.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <random>

class TKatalogTabelle;

// Register image of one value in the device's own encoding: int16, uint16, int32, uint32,
// float (IEEE 754 single, high word first) or bool, the value divided by the row's scaling
// factor first. anzReg registers; words beyond the type's width stay 0.
TRegisterListe KodiereWert(double wert, int anzReg, const QString& typ, double faktor);

// A heat pump in simulated time, without any network: outdoor temperature on a daily
// curve, flow and return following the heating setpoint with lag, compressor and pump
// switching with hysteresis, hot water, energy counters. Rows of the control file whose
// Kennung the model does not know get plausible constant or slowly varying values.
// The same seed and the same sequence of steps and writes give the same registers.
class TWaermepumpenModell {
public:
    // Raises TFehler when a value row has an unusable address or register count, or
    // when the catalogue has no value row at all.
    TWaermepumpenModell(const TKatalogTabelle& lese, const TKatalogTabelle& leseSchreib,
                        quint64 seed);

    // Read row: the value stays fixed at wert (shown units). Read-write row: the holding
    // register starts at wert and can be written as usual. Raises TFehler for an unknown
    // Kennung.
    void setzeFestwert(const QString& kennung, double wert);

    // Advances simulated time by the given number of seconds (one model step per second).
    void laufe(qint64 sekunden);
    qint64 simSekunden() const { return m_sekunden; }

    // Input registers of the read rows and holding registers of the read-write rows,
    // by address.
    const QMap<quint16, quint16>& eingangsRegister() const { return m_eingang; }
    const QMap<quint16, quint16>& halteRegister() const { return m_halte; }
    // A write from the network; takes effect in the next step.
    void schreibeHalteRegister(quint16 adr, quint16 wert);

    int leseZeilen() const { return int(m_lese.size()); }
    int schreibZeilen() const { return int(m_schreib.size()); }

private:
    enum class TGroesse {
        Keine,
        Aussen,
        Vorlauf,
        Ruecklauf,
        Warmwasser,
        Verdichter,
        PumpeHK,
        EnergieWaerme,
        EnergieStrom,
        EnergieWW,
        Starts,
        Betriebsstunden,
        PumpeWW,
        Betriebsstatus,
        Stoerung,
        Drehzahl,
        Verdichterleistung,
        PElektrisch,
        PThermisch,
        Leistungszahl,
        HkSollAktuell,
        DurchflussHK,
        Puffer,
        LuftEin,
        LuftAus,
        Heissgas,
        Sauggas,
        Hochdruck,
        Niederdruck,
        Luefter,
        // Setpoints of the read-write sheet from here on.
        SollHK,
        SollWW,
        Hysterese,
        Durchfluss,
        Betriebsmodus,
        SgReady,
        Heizgrenze
    };
    struct TLeseZeile {
        QString kennung;
        quint16 adr = 0;
        int anzReg = 1;
        QString typ;
        double faktor = 1.0;
        TGroesse groesse = TGroesse::Keine;
        // Unknown rows: base value, swing and its period/phase.
        double grund = 0.0;
        double schwankung = 0.0;
        double periode = 1.0;
        double phase = 0.0;
        std::optional<double> fest;
    };
    struct TSchreibZeile {
        QString kennung;
        quint16 adr = 0;
        double teiler = 1.0; // how the program shows the register (SchreibSkalTeiler)
        TGroesse groesse = TGroesse::Keine;
    };
    struct TZustand {
        double aussenAbweichung = 0.0; // slow weather drift around the daily curve
        double vorlauf = 30.0;
        double spreizung = 3.0;
        double warmwasser = 45.0;
        bool verdichter = false;
        bool heizAnforderung = false;
        bool wwLaden = false;
        bool pumpeHK = false;
        double energieWaerme = 0.0; // kWh
        double energieStrom = 0.0;  // kWh
        double energieWW = 0.0;     // kWh
        double starts = 0.0;
        double laufSekunden = 0.0;
        double rauschen = 0.0; // sensor noise of this step, K
        // Operating point of the last step.
        double heizleistung = 5.0; // kW
        double cop = 3.5;
        double sollHK = 35.0;
        double durchfluss = 1.2; // m³/h
    };

    double zufall(); // uniform [0, 1), own mapping so every platform gives the same series
    double sollwert(TGroesse g, double vorgabe) const;
    double aussentemperatur() const;
    double istWert(const TLeseZeile& z) const;
    void schritt();
    void veroeffentliche();

    QList<TLeseZeile> m_lese;
    QList<TSchreibZeile> m_schreib;
    QMap<quint16, quint16> m_eingang;
    QMap<quint16, quint16> m_halte;
    std::mt19937_64 m_zufall;
    TZustand m_z;
    qint64 m_sekunden = 0;
    double m_aussenMittel = 5.0;
    double m_aussenAmplitude = 5.0;
};

#pragma once

// The program's facts as data: the gases, the units and the reference conditions. Each fact is
// one row of one constexpr table here, which the formulas, the batch program's columns, its
// messages and --help, the tests and the guide all read: adding a gas, a unit or a reference
// preset is adding its row, and nothing else.
//
// A build for the tests (EMISIONES_FILAS_DE_PRUEBA) adds one row of its own to each table, to
// show that the row alone reaches the batch program and its help.

#include <array>
#include <cstddef>
#include <string_view>

#ifdef EMISIONES_FILAS_DE_PRUEBA
#include "filas_de_prueba.h"
#endif

// What a number measures; the units of one magnitude convert into each other.
enum class Magnitud {
    Ninguna,        // a text
    Concentracion,  // ppm or mg/m³: the route of the row, never converted
    Velocidad,
    Longitud,
    Horas_Anuales,
    Temperatura,  // base unit K
    Presion,      // base unit atm
    Porcentaje,   // % by volume
};

struct Unidad {
    std::string_view nombre;  // as headers, messages and the help write it
    Magnitud magnitud;
    // How many of this unit make one base unit of its magnitude, and what is added after the
    // division: base = valor / por_base + cero.
    double por_base;
    double cero;
    // Other spellings a header may use, compared as header names are (any case, no accents).
    std::array<std::string_view, 3> otras;
    std::string_view fuente;  // where the factor comes from
};

inline constexpr auto Unidades = std::to_array<Unidad>({
    {"ppm", Magnitud::Concentracion, 1, 0, {}, "la ruta ppm: ppm en volumen"},
    {"mg/m3", Magnitud::Concentracion, 1, 0, {"mg/m³"}, "la ruta mg/m3"},
    {"m/s", Magnitud::Velocidad, 1, 0, {}, ""},
    {"m", Magnitud::Longitud, 1, 0, {}, ""},
    {"h/año", Magnitud::Horas_Anuales, 1, 0, {"h", "horas/año", "h/a"}, ""},
    {"K", Magnitud::Temperatura, 1, 0, {"kelvin"}, "la unidad de las fórmulas"},
    {"°C", Magnitud::Temperatura, 1, 273.15, {"celsius", "grados"}, "T (K) = T (°C) + 273,15"},
    {"atm", Magnitud::Presion, 1, 0, {"atmosferas"}, "la atmósfera estándar, 101 325 Pa"},
    {"kPa", Magnitud::Presion, 101.325, 0, {}, "1 atm = 101,325 kPa, exacto"},
    {"hPa", Magnitud::Presion, 1013.25, 0, {}, "1 atm = 1013,25 hPa, exacto"},
    {"mbar", Magnitud::Presion, 1013.25, 0, {"mb"}, "1 atm = 1013,25 mbar, exacto"},
    {"Pa", Magnitud::Presion, 101325, 0, {}, "1 atm = 101 325 Pa, exacto"},
    {"mmHg", Magnitud::Presion, 760, 0, {"mm hg"}, "1 atm = 760 mmHg, exacto"},
    {"%", Magnitud::Porcentaje, 1, 0, {"% vol", "%vol", "% v/v"}, ""},
#ifdef EMISIONES_FILAS_DE_PRUEBA
    EMISIONES_UNIDAD_DE_PRUEBA,
#endif
});

// The unit named exactly so; nullptr when the table has none.
constexpr const Unidad* Unidad_De_Nombre(std::string_view nombre) {
    for (const Unidad& unidad : Unidades) {
        if (unidad.nombre == nombre) return &unidad;
    }
    return nullptr;
}

// A value in a unit as a value in the base unit of its magnitude: valor / por_base + cero,
// checked as every formula is.
double En_Base(const Unidad&, double valor);

struct Gas {
    std::string_view nombre;  // as the wizard's list, the messages and the output write it
    double peso;              // molecular weight, g/mol
    // Other names read for it in the batch program: any case, accents or not, "₂" for "2".
    std::array<std::string_view, 4> alias;
    std::string_view texto;  // the gas as the help and the guide describe it
    bool en_asistente;       // one of the wizard's list
    std::string_view fuente;
};

// The wizard's list is the first four, with the weights it has always used; the others are for
// the batch program, with their weights from IUPAC's abridged standard atomic weights (2021:
// H 1,0080; C 12,011; N 14,007; O 15,999; F 18,998; S 32,06; Cl 35,45).
inline constexpr auto Gases = std::to_array<Gas>({
    {"SO2",
     64,
     {"dióxido de azufre", "anhídrido sulfuroso"},
     "dióxido de azufre",
     true,
     "la lista del asistente (IUPAC: 64,058)"},
    {"NOx",
     46,
     {"NO2", "NOx (como NO2)", "óxidos de nitrógeno", "dióxido de nitrógeno"},
     "óxidos de nitrógeno, expresados como NO2",
     true,
     "la lista del asistente (IUPAC: 46,005)"},
    {"CO",
     28,
     {"monóxido de carbono"},
     "monóxido de carbono",
     true,
     "la lista del asistente (IUPAC: 28,010)"},
    {"CO2",
     44,
     {"dióxido de carbono"},
     "dióxido de carbono",
     true,
     "la lista del asistente (IUPAC: 44,009)"},
    {"H2S",
     34.076,
     {"sulfuro de hidrógeno", "ácido sulfhídrico"},
     "sulfuro de hidrógeno",
     false,
     "IUPAC 2021: 2 × 1,0080 + 32,06"},
    {"NH3", 17.031, {"amoniaco", "amoníaco"}, "amoniaco", false, "IUPAC 2021: 14,007 + 3 × 1,0080"},
    {"HCl",
     36.458,
     {"cloruro de hidrógeno", "ácido clorhídrico"},
     "cloruro de hidrógeno",
     false,
     "IUPAC 2021: 1,0080 + 35,45"},
    {"HF",
     20.006,
     {"fluoruro de hidrógeno", "ácido fluorhídrico"},
     "fluoruro de hidrógeno",
     false,
     "IUPAC 2021: 1,0080 + 18,998"},
    {"NO",
     30.006,
     {"monóxido de nitrógeno", "óxido nítrico"},
     "monóxido de nitrógeno",
     false,
     "IUPAC 2021: 14,007 + 15,999"},
    {"N2O", 44.013, {"óxido nitroso"}, "óxido nitroso", false, "IUPAC 2021: 2 × 14,007 + 15,999"},
    {"CH4", 16.043, {"metano"}, "metano", false, "IUPAC 2021: 12,011 + 4 × 1,0080"},
#ifdef EMISIONES_FILAS_DE_PRUEBA
    EMISIONES_GAS_DE_PRUEBA,
#endif
});

// The gas named exactly so (its name, not an alias); nullptr when the table has none.
constexpr const Gas* Gas_De_Nombre(std::string_view nombre) {
    for (const Gas& gas : Gases) {
        if (gas.nombre == nombre) return &gas;
    }
    return nullptr;
}

// Reference conditions that a norm fixes for its emission limits. Where a norm's figure is not
// here, the user gives the conditions in the batch program's columns.
struct Referencia {
    std::string_view nombre;  // as --referencia and the referencia column take it
    double temperatura;
    std::string_view unidad_temperatura;  // a unit of the table above
    double presion;
    std::string_view unidad_presion;
    bool seca;  // the limit is on a dry basis
    std::string_view fuente;
};

inline constexpr auto Referencias = std::to_array<Referencia>({
    {"25c", 298.15, "K", 1, "atm", true,
     "México NOM-085-SEMARNAT-2011, Colombia Res. 909/2008, Chile: 25 °C, 1 atm, base seca"},
    {"0c", 273.15, "K", 101.3, "kPa", true,
     "UE (Directiva 2010/75/UE, IED), España RD 1042/2017, Quito (Ecuador): 273,15 K, 101,3 kPa, "
     "base seca"},
#ifdef EMISIONES_FILAS_DE_PRUEBA
    EMISIONES_REFERENCIA_DE_PRUEBA,
#endif
});

// Every preset's units are in the unit table and measure what they stand for (without
// pointers: a sanitized build cannot compare them at compile time).
constexpr bool Unidad_Que_Mide(std::string_view nombre, Magnitud magnitud) {
    for (const Unidad& unidad : Unidades) {
        if (unidad.nombre == nombre) return unidad.magnitud == magnitud;
    }
    return false;
}

constexpr bool Referencias_Con_Unidades() {
    for (const Referencia& r : Referencias) {
        if (!Unidad_Que_Mide(r.unidad_temperatura, Magnitud::Temperatura)) return false;
        if (!Unidad_Que_Mide(r.unidad_presion, Magnitud::Presion)) return false;
    }
    return true;
}
static_assert(Referencias_Con_Unidades(), "a preset's unit is missing from Unidades");

// The formulas give the reference concentration on a dry basis: every preset must be one.
constexpr bool Referencias_Secas() {
    for (const Referencia& r : Referencias) {
        if (!r.seca) return false;
    }
    return true;
}
static_assert(Referencias_Secas(), "the formulas compute dry reference concentrations only");

// The preset named so, in any ASCII case; nullptr when the table has none.
const Referencia* Referencia_De_Nombre(std::string_view nombre);

// A preset's temperature in K and pressure in atm.
double Kelvin_De(const Referencia&);
double Atmosferas_De(const Referencia&);

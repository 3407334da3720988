#pragma once

// The batch program's columns as data: every input column it reads (its name, the synonyms a
// header may use, what it measures and in which unit, whether it is a number, whether it is
// required, what is plausible for it) and every result column it writes. A column is one row
// here; the header's recognition, the messages, --help, the tests and the guide read these rows.

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

#include "calc/tablas.h"

namespace lote {

// The input columns, in the order of Tabla_Columnas (a static_assert ties the two).
enum class Columna {
    Fuente,
    Ruta,
    Concentracion,
    Gas,
    Velocidad,
    Diametro,
    Horas,
    Temperatura,
    Temperatura_C,
    Presion,
    Referencia,
    Temperatura_Ref,
    Temperatura_Ref_C,
    Presion_Ref,
    Humedad,
    Base,
    Concentracion_En,
    O2_Medido,
    O2_Referencia,
    O2_Aire,
#ifdef EMISIONES_FILAS_DE_PRUEBA
    EMISIONES_COLUMNA_DE_PRUEBA_ENUM,
#endif
    Ninguna,            // a column the program does not read, copied as it is
    Resultado_Anterior  // a result column of an earlier run: computed afresh, not copied
};

// What a column has to do with the reference conditions, and so which outputs it brings.
enum class Aporta {
    Nada,
    Referencia,       // gives the reference conditions: the flows and the reference concentration
    Pide_Referencia,  // needs reference conditions
    O2,               // needs them, and brings the concentration corrected to the reference O2
};

inline constexpr double Sin_Limite = std::numeric_limits<double>::infinity();

struct Columna_Leida {
    Columna columna;
    std::string_view nombre;  // as messages and the help write it
    // Other names a header may use, as header names compare (lower case, no accents, "_" for
    // blanks).
    std::array<std::string_view, 4> sinonimos;
    Magnitud magnitud;        // what its number measures: the units its header may name
    std::string_view unidad;  // its unit when the header names none (a row of Unidades)
    bool numerica;
    bool obligatoria;
    // A value in the base unit outside these is odd, not wrong: the row gets an aviso.
    double minimo_plausible;
    double maximo_plausible;
    // The words a text column takes; the first is its value when the cell is empty.
    std::array<std::string_view, 2> valores;
    Aporta aporta;
    std::string_view ayuda;  // what it holds, for --help and the guide
};

inline constexpr auto Tabla_Columnas = std::to_array<Columna_Leida>({
    {Columna::Fuente,
     "fuente",
     {"foco"},
     Magnitud::Ninguna,
     "",
     false,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Nada,
     "texto libre"},
    {Columna::Ruta,
     "ruta",
     {},
     Magnitud::Ninguna,
     "",
     false,
     true,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Nada,
     "ppm o mg/m3; sin ella, la unidad de la cabecera de concentracion"},
    {Columna::Concentracion,
     "concentracion",
     {"conc"},
     Magnitud::Concentracion,
     "",
     true,
     true,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Nada,
     "en ppm o en mg/m³, según la ruta"},
    {Columna::Gas,
     "gas",
     {"contaminante"},
     Magnitud::Ninguna,
     "",
     false,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Nada,
     "un gas de la tabla o un peso molecular; en la ruta ppm"},
    {Columna::Velocidad,
     "velocidad",
     {"vel", "velocidad_del_gas"},
     Magnitud::Velocidad,
     "m/s",
     true,
     true,
     -Sin_Limite,
     100,
     {},
     Aporta::Nada,
     "del gas en la chimenea"},
    {Columna::Diametro,
     "diametro",
     {"diam", "diametro_de_la_chimenea"},
     Magnitud::Longitud,
     "m",
     true,
     true,
     -Sin_Limite,
     20,
     {},
     Aporta::Nada,
     "de la chimenea"},
    {Columna::Horas,
     "horas",
     {"horas/ano", "horas_al_ano", "horas_de_operacion", "h/ano"},
     Magnitud::Horas_Anuales,
     "h/año",
     true,
     true,
     -Sin_Limite,
     8784,
     {},
     Aporta::Nada,
     "de funcionamiento al año"},
    {Columna::Temperatura,
     "temperatura",
     {"temperatura_k", "temp", "t"},
     Magnitud::Temperatura,
     "K",
     true,
     false,
     200,
     2000,
     {},
     Aporta::Nada,
     "del gas en la chimenea (si no, la de «dat»)"},
    {Columna::Temperatura_C,
     "temperatura_c",
     {"temp_c", "t_c"},
     Magnitud::Temperatura,
     "°C",
     true,
     false,
     200,
     2000,
     {},
     Aporta::Nada,
     "la misma en °C"},
    {Columna::Presion,
     "presion",
     {"pres", "p"},
     Magnitud::Presion,
     "atm",
     true,
     false,
     0.3,
     5,
     {},
     Aporta::Nada,
     "del gas en la chimenea (si no, la de «dat»)"},
    {Columna::Referencia,
     "referencia",
     {"condiciones_de_referencia"},
     Magnitud::Ninguna,
     "",
     false,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Referencia,
     "condiciones de referencia de la tabla (si no, las de --referencia)"},
    {Columna::Temperatura_Ref,
     "temperatura_ref",
     {"t_ref", "temperatura_de_referencia"},
     Magnitud::Temperatura,
     "K",
     true,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Referencia,
     "temperatura de referencia propia"},
    {Columna::Temperatura_Ref_C,
     "temperatura_ref_c",
     {"t_ref_c"},
     Magnitud::Temperatura,
     "°C",
     true,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Referencia,
     "la misma en °C"},
    {Columna::Presion_Ref,
     "presion_ref",
     {"p_ref", "presion_de_referencia"},
     Magnitud::Presion,
     "atm",
     true,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Referencia,
     "presión de referencia propia"},
    {Columna::Humedad,
     "humedad",
     {"h2o", "humedad_del_gas"},
     Magnitud::Porcentaje,
     "%",
     true,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Nada,
     "agua en el gas de la chimenea, % vol (0)"},
    {Columna::Base,
     "base",
     {"base_de_medida"},
     Magnitud::Ninguna,
     "",
     false,
     false,
     -Sin_Limite,
     Sin_Limite,
     {"humeda", "seca"},
     Aporta::Nada,
     "base de la lectura del analizador"},
    {Columna::Concentracion_En,
     "concentracion_en",
     {},
     Magnitud::Ninguna,
     "",
     false,
     false,
     -Sin_Limite,
     Sin_Limite,
     {"chimenea", "referencia"},
     Aporta::Pide_Referencia,
     "condiciones de un valor en mg/m³"},
    {Columna::O2_Medido,
     "o2_medido",
     {},
     Magnitud::Porcentaje,
     "%",
     true,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::O2,
     "O2 medido, % vol en base seca"},
    {Columna::O2_Referencia,
     "o2_referencia",
     {"o2_ref"},
     Magnitud::Porcentaje,
     "%",
     true,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::O2,
     "O2 de referencia de la norma, % vol en base seca"},
    {Columna::O2_Aire,
     "o2_aire",
     {},
     Magnitud::Porcentaje,
     "%",
     true,
     false,
     -Sin_Limite,
     Sin_Limite,
     {},
     Aporta::Nada,
     "O2 del aire, % vol (si no, el de --o2-aire o 21)"},
#ifdef EMISIONES_FILAS_DE_PRUEBA
    EMISIONES_COLUMNA_DE_PRUEBA,
#endif
});

inline constexpr std::size_t Columnas_Leidas = Tabla_Columnas.size();

// The table has a row for every column the program reads, in the enum's order.
constexpr bool Tabla_En_Orden() {
    for (std::size_t i = 0; i < Tabla_Columnas.size(); ++i) {
        if (static_cast<std::size_t>(Tabla_Columnas[i].columna) != i) return false;
    }
    return true;
}
static_assert(Tabla_En_Orden(), "Tabla_Columnas must follow the order of Columna");
static_assert(static_cast<std::size_t>(Columna::Ninguna) == Columnas_Leidas,
              "every column the program reads needs its row in Tabla_Columnas");

constexpr const Columna_Leida& Fila_De(Columna columna) {
    return Tabla_Columnas[static_cast<std::size_t>(columna)];
}

// The columns every output has, then those that the reference conditions and the O2 bring.
enum class Resultado {
    Volumen_Molar,
    Concentracion_Mg_M3,
    Masa_G,
    Masa_Kg,
    Masa_T,
    Error,
    Aviso,
    Caudal_M3_H,
    Caudal_M3N_H,
    Concentracion_Mg_M3N,
    Concentracion_Corregida,
};

struct Columna_Resultado {
    Resultado resultado;
    std::string_view nombre;  // named exactly so
    std::string_view unidad;  // as a spreadsheet header shows it; empty for texts
    bool numerica;
    Aporta con;  // Nada: in every output
    std::string_view ayuda;
};

inline constexpr auto Tabla_Resultados = std::to_array<Columna_Resultado>({
    {Resultado::Volumen_Molar, "volumen_molar", "L/mol", true, Aporta::Nada,
     "del gas en la chimenea; en la ruta ppm"},
    {Resultado::Concentracion_Mg_M3, "concentracion_mg_m3", "mg/m³", true, Aporta::Nada,
     "en la chimenea"},
    {Resultado::Masa_G, "masa_g_año", "g/año", true, Aporta::Nada, "masa emitida al año"},
    {Resultado::Masa_Kg, "masa_kg_año", "kg/año", true, Aporta::Nada, "la misma en kg"},
    {Resultado::Masa_T, "masa_t_año", "t/año", true, Aporta::Nada, "la misma en t"},
    {Resultado::Error, "error", "", false, Aporta::Nada, "por qué la fila no se calculó"},
    {Resultado::Aviso, "aviso", "", false, Aporta::Nada, "un dato que parece raro"},
    {Resultado::Caudal_M3_H, "caudal_m3_h", "m³/h", true, Aporta::Referencia,
     "caudal en la chimenea"},
    {Resultado::Caudal_M3N_H, "caudal_m3n_h", "m³N/h", true, Aporta::Referencia,
     "caudal en condiciones de referencia, seco"},
    {Resultado::Concentracion_Mg_M3N, "concentracion_mg_m3n", "mg/m³N", true, Aporta::Referencia,
     "concentración en condiciones de referencia, seca"},
    {Resultado::Concentracion_Corregida, "concentracion_corregida_mg_m3n", "mg/m³N", true,
     Aporta::O2, "la misma al O2 de referencia"},
});

constexpr bool Resultados_En_Orden() {
    for (std::size_t i = 0; i < Tabla_Resultados.size(); ++i) {
        if (static_cast<std::size_t>(Tabla_Resultados[i].resultado) != i) return false;
    }
    return true;
}
static_assert(Resultados_En_Orden(), "Tabla_Resultados must follow the order of Resultado");

constexpr const Columna_Resultado& Fila_De(Resultado resultado) {
    return Tabla_Resultados[static_cast<std::size_t>(resultado)];
}

}  // namespace lote

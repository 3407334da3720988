#pragma once

// One row more for each table, in the build of emisiones-lote-filas only: the test that runs it
// shows that a new gas, unit, reference preset or column is its row and nothing else.

#define EMISIONES_UNIDAD_DE_PRUEBA \
    { "datm", Magnitud::Presion, 10, 0, {"deciatmosferas"}, "una fila de prueba" }

#define EMISIONES_GAS_DE_PRUEBA \
    { "XY2", 50, {"gas de prueba"}, "un gas de prueba", false, "una fila de prueba" }

#define EMISIONES_REFERENCIA_DE_PRUEBA \
    { "20c", 293.15, "K", 1, "atm", true, "una fila de prueba: 20 °C, 1 atm, base seca" }

#define EMISIONES_COLUMNA_DE_PRUEBA_ENUM Opacidad

#define EMISIONES_COLUMNA_DE_PRUEBA                                                      \
    {                                                                                    \
        Columna::Opacidad, "opacidad", {"opac"}, Magnitud::Porcentaje, "%", true, false, \
            -Sin_Limite, Sin_Limite, {}, Aporta::Nada, "una columna de prueba"           \
    }

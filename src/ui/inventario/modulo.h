#pragma once

// The inventory window as a module of its own (emisiones-inventario.so, .dll), which the
// program loads only when the window is asked for: the wizard starting alone loads none of it,
// nor the batch engine and the spreadsheet libraries that come with it. The module holds its own
// copies of the core libraries' settings, which the program hands it when it makes the window.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "archivos/bitacora.h"
#include "calc/numeros.h"

namespace inventario {

// What the core libraries inside the module learn from the program's start-up.
struct Arranque {
    std::filesystem::path directorio;  // the program's folder, where "dat" and the log are
    Formato formato;                   // the user's number marks
    Formato_Regional regional;         // the log's dates as the user's region writes them
    bool termina_al_cerrar = false;    // the window is the program's only one
};

// A source by the names of the engine's columns ("ruta", "concentracion"…) and its texts.
using Fuente = std::vector<std::pair<std::string, std::string>>;

// The module's entry points, looked up by these names.
using Crea_Ventana = QWidget* (*)(const Arranque&);
using Abre_Archivo = void (*)(QWidget* ventana, const QString& ruta);
using Pon_Fuente = void (*)(QWidget* ventana, const Fuente& fuente);
inline constexpr const char* Nombre_Crea_Ventana = "emisiones_inventario_crea_ventana";
inline constexpr const char* Nombre_Abre_Archivo = "emisiones_inventario_abre_archivo";
inline constexpr const char* Nombre_Pon_Fuente = "emisiones_inventario_pon_fuente";

// The module's file, without the system's suffix (QLibrary adds it).
inline constexpr const char* Nombre_Modulo = "emisiones-inventario";

}  // namespace inventario

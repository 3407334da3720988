#pragma once

// The settings file's format, in one place for its reader (lector.cpp) and its writer
// (guarda.cpp): the two section lines they look for, the four keys in their order, and the line
// end of every line the program writes. The description texts written before the keys are
// public (ajustes.h), since the dialog shows them.

#include <array>
#include <string_view>

#include "archivos/texto1252.h"
#include "settings/ajustes.h"

namespace formato {

// Found anywhere in a line, case and spacing exact.
inline constexpr std::string_view Seccion_Gases = "[GASES IDEALES]";
inline constexpr std::string_view Seccion_Enlaces = "[ENLACES]";

// The keys of the gas section, in the order of ValoresGas; a key line is the key, "=", the value.
inline constexpr std::array<std::string_view, valor::Cuantos> Claves = {"R", "moles", "temperatura",
                                                                        "presion"};
inline constexpr char Separador = '=';

// A comment line: this, then the text, directly.
inline constexpr char Comentario = ';';

// Inside the gas section, a line whose first character is this opens another section.
inline constexpr char Abre_Seccion = '[';

inline constexpr std::string_view Fin_Linea = Fin_Linea_Texto;

}  // namespace formato

#pragma once

// The part of emisiones-lote's --help that the tables make: the columns it reads with their
// units, the gases, the reference presets, the columns it adds and the exit statuses.

#include <string>

namespace lote {

std::string Ayuda_Tablas();

}  // namespace lote

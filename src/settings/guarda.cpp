// Guarda_Cambios: rewriting the gas section of the settings file.

#include "settings/ajustes.h"

void Guarda_Cambios(const std::array<std::string, 4>&, const std::array<std::string, 4>&) {}

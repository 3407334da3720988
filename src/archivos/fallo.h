#pragma once

// The description of the failure being handled, for the log: the exception's own text, "Error
// desconocido" for one that has none, empty outside a catch block. For the log and the
// settings store.

#include <string>

std::string Descripcion_Fallo_En_Curso();

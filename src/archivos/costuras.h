#pragma once

// The file-operations layer's seams for tests, kept out of its public headers: the log's clock,
// and the names of the disk operations that the tests' messages print. The disk seam itself is
// archivos::Fija_Vigia. The program never uses these.

#include <ctime>
#include <functional>

#include "archivos/archivos.h"

// The log's clock: the local date and time that stamp an entry. Tests replace it; an empty one
// brings back the system clock.
using Reloj = std::function<std::tm()>;
void Fija_Reloj(Reloj);

namespace archivos {

// The name of an operation, as the enumerator is spelt.
const char* Nombre(Operacion);

}  // namespace archivos

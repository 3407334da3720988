#pragma once

// The fonts the windows are drawn in. Where the system lacks Tahoma but Wine's copy of it lies
// on disk, the program registers that file for itself at start-up; otherwise Qt falls back to
// the system's sans-serif.
namespace comun {

// Cheap: one look at the font list, and the file is read only when the family is missing.
void Registra_Fuentes();

}  // namespace comun

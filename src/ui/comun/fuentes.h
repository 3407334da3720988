#pragma once

// The fonts the windows are drawn in. Where the system lacks Tahoma or "Small Fonts" but the
// Wine fonts lie on disk, the program registers those files for itself at start-up; otherwise
// Qt falls back to the system's sans-serif.
namespace comun {

// Cheap: one look at the font list, and only the missing families' files are read.
void Registra_Fuentes();

}  // namespace comun

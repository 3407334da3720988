#pragma once

#include <QFont>

// The fonts the windows are drawn in: Tahoma for every visible text, Arial for the wizard's
// hidden label, "Small Fonts" for the hidden command buttons. Where the system lacks Tahoma but
// Wine's copy of it lies on disk, the program registers that file for itself at start-up;
// otherwise Qt falls back to the system's sans-serif.
namespace comun {

// Cheap: one look at the font list, and the file is read only when the family is missing.
void Registra_Fuentes();

// Tahoma at the given size, or the closest sans-serif the system has. Drawn without smoothing,
// so every letter is in the control's own text colour.
QFont Fuente_Tahoma(qreal puntos = 8.25, bool cursiva = false);

// The letters of the layouts' tables.
enum class Letra {
    Normal,   // Tahoma 8.25
    Cursiva,  // Tahoma 8.25 italic
    Titulo,   // Tahoma 9 bold
    Marca,    // Tahoma 14.25 bold
    Arial,    // Arial 8.25
    Pequena,  // "Small Fonts" 6.75
};

QFont Fuente(Letra letra);

}  // namespace comun

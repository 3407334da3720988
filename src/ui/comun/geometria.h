#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <optional>

class QWidget;

// Positions and sizes of the windows are written in twips, as the layouts give them, and become
// device-independent pixels here and nowhere else: 15 twips to a pixel at 96 dpi. Qt scales the
// pixels for high-dpi screens.
namespace comun {

inline constexpr int Twips_Por_Pixel = 15;

// Rounds to the nearest pixel; every layout value is a whole number of pixels anyway.
constexpr int Pixeles(int twips) {
    return (twips >= 0 ? twips + Twips_Por_Pixel / 2 : twips - Twips_Por_Pixel / 2) /
           Twips_Por_Pixel;
}

QRect Rectangulo_Twips(int izquierda, int arriba, int ancho, int alto);

// Places a control at a position and size given in twips, relative to its parent.
void Coloca(QWidget* control, int izquierda, int arriba, int ancho, int alto);

// Paints a control's background (when given) and its text in the colours of the layout. A
// control without a background colour stays transparent: it shows what lies beneath it.
void Pon_Colores(QWidget* control, std::optional<QColor> fondo, std::optional<QColor> texto);

// The wizard's font: Tahoma at the given size, or the closest sans-serif the system has.
QFont Fuente_Tahoma(qreal puntos = 8.25, bool cursiva = false);

}  // namespace comun

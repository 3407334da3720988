#pragma once

#include <QPoint>
#include <QRect>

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

// A rectangle of a layout, in twips: left and top relative to the parent, then width and height.
struct Twips {
    constexpr Twips() = default;
    constexpr Twips(int x, int y, int w, int h) : izquierda(x), arriba(y), ancho(w), alto(h) {}

    int izquierda = 0;
    int arriba = 0;
    int ancho = 0;
    int alto = 0;
};

QRect Rectangulo_Twips(const Twips& lugar);
QPoint Punto_Twips(int x, int y);

// Places a control at a position and size given in twips, relative to its parent.
void Coloca(QWidget* control, const Twips& lugar);

}  // namespace comun

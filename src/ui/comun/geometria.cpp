/*
 * Turns the twips of the layouts into pixel rectangles and points through Pixeles, and places
 * widgets with them on request.
 */
#include "ui/comun/geometria.h"

#include <QWidget>

namespace comun {

QRect Rectangulo_Twips(const Twips& lugar) {
    return {Pixeles(lugar.izquierda), Pixeles(lugar.arriba), Pixeles(lugar.ancho),
            Pixeles(lugar.alto)};
}

QPoint Punto_Twips(int x, int y) {
    return {Pixeles(x), Pixeles(y)};
}

void Coloca(QWidget* control, const Twips& lugar) {
    control->setGeometry(Rectangulo_Twips(lugar));
}

}  // namespace comun

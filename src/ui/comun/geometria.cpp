#include "ui/comun/geometria.h"

#include <QPalette>
#include <QWidget>

namespace comun {

QRect Rectangulo_Twips(int izquierda, int arriba, int ancho, int alto) {
    return {Pixeles(izquierda), Pixeles(arriba), Pixeles(ancho), Pixeles(alto)};
}

void Coloca(QWidget* control, int izquierda, int arriba, int ancho, int alto) {
    control->setGeometry(Rectangulo_Twips(izquierda, arriba, ancho, alto));
}

void Pon_Colores(QWidget* control, std::optional<QColor> fondo, std::optional<QColor> texto) {
    QPalette paleta = control->palette();
    if (fondo) {
        for (QPalette::ColorRole papel : {QPalette::Window, QPalette::Base, QPalette::Button}) {
            paleta.setColor(papel, *fondo);
        }
        control->setAutoFillBackground(true);
    } else {
        control->setAutoFillBackground(false);
        control->setAttribute(Qt::WA_TranslucentBackground);
    }
    if (texto) {
        for (QPalette::ColorRole papel :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            paleta.setColor(papel, *texto);
        }
    }
    control->setPalette(paleta);
}

QFont Fuente_Tahoma(qreal puntos, bool cursiva) {
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setStyleHint(QFont::SansSerif);
    fuente.setPointSizeF(puntos);
    fuente.setItalic(cursiva);
    return fuente;
}

}  // namespace comun

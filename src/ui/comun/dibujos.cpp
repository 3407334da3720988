#include "ui/comun/dibujos.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace comun {

Dibujo::Dibujo(const QString& recurso) : dibujo_(std::make_shared<QSvgRenderer>(recurso)) {
    if (!dibujo_->isValid()) dibujo_.reset();
    if (dibujo_) dibujo_->setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void Dibujo::Pinta(QPainter& pintor, const QRectF& destino) const {
    if (dibujo_) dibujo_->render(&pintor, destino);
}

QIcon Dibujo::Icono() const {
    QIcon icono;
    if (!dibujo_) return icono;
    for (int lado : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap mapa(lado, lado);
        mapa.fill(Qt::transparent);
        QPainter pintor(&mapa);
        pintor.setRenderHint(QPainter::Antialiasing);
        Pinta(pintor, QRectF(0, 0, lado, lado));
        pintor.end();
        icono.addPixmap(mapa);
    }
    return icono;
}

void Lista_Imagenes::Agrega(const QString& clave, const QString& recurso) {
    imagenes_.insert(clave, Dibujo(recurso));
}

Dibujo Lista_Imagenes::Imagen(const QString& clave) const {
    return imagenes_.value(clave);
}

}  // namespace comun

#include "ui/comun/dibujos.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <utility>

namespace comun {

Dibujo::Dibujo(const QString& recurso) : dibujo_(std::make_shared<QSvgRenderer>(recurso)) {
    if (!dibujo_->isValid()) dibujo_.reset();
    if (dibujo_) dibujo_->setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void Dibujo::Pinta(QPainter& pintor, const QRectF& destino) const {
    if (dibujo_) dibujo_->render(&pintor, destino);
}

namespace {

// Draws the icon at the size the platform asks for, when it asks: nothing is rendered at
// start-up for sizes no one shows.
class Motor_Icono : public QIconEngine {
  public:
    explicit Motor_Icono(Dibujo dibujo) : dibujo_(std::move(dibujo)) {}

    void paint(QPainter* pintor, const QRect& rect, QIcon::Mode, QIcon::State) override {
        pintor->setRenderHint(QPainter::Antialiasing);
        dibujo_.Pinta(*pintor, QRectF(rect));
    }

    QPixmap pixmap(const QSize& lado, QIcon::Mode modo, QIcon::State estado) override {
        QPixmap mapa(lado);
        mapa.fill(Qt::transparent);
        QPainter pintor(&mapa);
        paint(&pintor, QRect(QPoint(0, 0), lado), modo, estado);
        return mapa;
    }

    QIconEngine* clone() const override { return new Motor_Icono(dibujo_); }

  private:
    Dibujo dibujo_;
};

}  // namespace

QIcon Dibujo::Icono() const {
    if (!dibujo_) return QIcon();
    return QIcon(new Motor_Icono(*this));
}

void Lista_Imagenes::Agrega(const QString& clave, const QString& recurso) {
    imagenes_.insert(clave, Dibujo(recurso));
}

Dibujo Lista_Imagenes::Imagen(const QString& clave) const {
    return imagenes_.value(clave);
}

}  // namespace comun

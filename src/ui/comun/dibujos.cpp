#include "ui/comun/dibujos.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <utility>

namespace comun {

struct Dibujo::Estado {
    QString recurso;
    bool leido = false;
    std::unique_ptr<QSvgRenderer> lector;
};

Dibujo::Dibujo(const QString& recurso) : estado_(std::make_shared<Estado>()) {
    estado_->recurso = recurso;
}

QSvgRenderer* Dibujo::Lector() const {
    if (!estado_) return nullptr;
    if (!estado_->leido) {
        estado_->leido = true;
        auto lector = std::make_unique<QSvgRenderer>(estado_->recurso);
        if (lector->isValid()) {
            lector->setAspectRatioMode(Qt::IgnoreAspectRatio);
            estado_->lector = std::move(lector);
        }
    }
    return estado_->lector.get();
}

bool Dibujo::Vacio() const {
    return Lector() == nullptr;
}

void Dibujo::Pinta(QPainter& pintor, const QRectF& destino) const {
    if (QSvgRenderer* lector = Lector()) lector->render(&pintor, destino);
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

    // The sizes a window manager is handed (it scales them for others): up to 64 pixels, twice
    // the icon's 32, for screens at double scale. Larger ones would only slow the window's first
    // appearance, since they are all drawn when the window is created.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }

    QIconEngine* clone() const override { return new Motor_Icono(dibujo_); }

  private:
    Dibujo dibujo_;
};

}  // namespace

QIcon Dibujo::Icono() const {
    // Drawn, and read, only when the platform first asks for the icon.
    if (!estado_) return {};
    return QIcon(new Motor_Icono(*this));
}

void Lista_Imagenes::Agrega(const QString& clave, const QString& recurso) {
    imagenes_.insert(clave, Dibujo(recurso));
}

Dibujo Lista_Imagenes::Imagen(const QString& clave) const {
    return imagenes_.value(clave);
}

}  // namespace comun

#include "ui/comun/dibujos.h"

#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <utility>

namespace comun {

struct Dibujo::Estado {
    QString recurso;
    bool leido = false;
    QImage grande;
    // The picture as last drawn, at its size in the device's pixels.
    QSize tamano;
    QImage hecho;
};

namespace {

// A PNG of the resources, or a null image. The format is named and never guessed: guessing
// would have Qt ask every image plugin it has, and load them, to read one small file.
QImage Lee_Png(const QString& recurso) {
    QFile archivo(recurso);
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    QImageReader lector(&archivo, QByteArrayLiteral("png"));
    lector.setAutoDetectImageFormat(false);
    return lector.read();
}

// "name.png" drawn at W x H pixels: "name-WxH.png".
QString Recurso_Exacto(const QString& recurso, QSize tamano) {
    QString base = recurso;
    if (base.endsWith(QLatin1String(".png"))) base.chop(4);
    return QStringLiteral("%1-%2x%3.png").arg(base).arg(tamano.width()).arg(tamano.height());
}

}  // namespace

Dibujo::Dibujo(const QString& recurso) : estado_(std::make_shared<Estado>()) {
    estado_->recurso = recurso;
}

const QImage& Dibujo::Grande() const {
    if (!estado_->leido) {
        estado_->leido = true;
        estado_->grande = Lee_Png(estado_->recurso);
    }
    return estado_->grande;
}

bool Dibujo::Vacio() const {
    return !estado_ || Grande().isNull();
}

void Dibujo::Pinta(QPainter& pintor, const QRectF& destino) const {
    if (!estado_) return;
    const QSize tamano = pintor.deviceTransform().mapRect(destino).size().toSize();
    if (tamano.isEmpty()) return;
    if (tamano != estado_->tamano) {
        QImage imagen = Lee_Png(Recurso_Exacto(estado_->recurso, tamano));
        if (imagen.size() != tamano) {
            if (Grande().isNull()) return;
            imagen = Grande().scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        estado_->hecho = imagen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        estado_->tamano = tamano;
    }
    pintor.drawImage(destino, estado_->hecho);
}

namespace {

// Draws the icon at the size the platform asks for, when it asks: nothing is read at start-up
// for sizes no one shows.
class Motor_Icono : public QIconEngine {
  public:
    explicit Motor_Icono(Dibujo dibujo) : dibujo_(std::move(dibujo)) {}

    void paint(QPainter* pintor, const QRect& rect, QIcon::Mode, QIcon::State) override {
        pintor->setRenderHint(QPainter::SmoothPixmapTransform);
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
    // the icon's 32, for screens at double scale; the build draws each of them exactly. Larger
    // ones would only slow the window's first appearance, since they are all drawn when the
    // window is created.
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

#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;

namespace comun {

// One picture of the program's artwork: a PNG of the resources, drawn from its SVG source at
// build time (src/ui/pintor). Named by its large image, "name.png", drawn smoothly to whatever
// size a screen shows it at; where the build also drew it at exactly that size in pixels,
// "name-WxH.png", that image is drawn instead, pixel for pixel. Files are read when the picture
// is first drawn at a size, not when it is named, so pictures of steps not yet seen cost nothing
// at start-up; copies share that reading.
class Dibujo {
  public:
    Dibujo() = default;
    explicit Dibujo(const QString& recurso);

    // True when there is no picture: none was named, or the file is missing or not a PNG.
    bool Vacio() const;
    // Stretches the picture over the rectangle.
    void Pinta(QPainter& pintor, const QRectF& destino) const;
    // The picture as a window icon, drawn at each size the platform asks for, when it asks.
    QIcon Icono() const;

  private:
    struct Estado;
    const QImage& Grande() const;

    std::shared_ptr<Estado> estado_;
};

// A window's image list: its pictures by key. A key it does not hold gives an empty picture.
class Lista_Imagenes {
  public:
    void Agrega(const QString& clave, const QString& recurso);
    Dibujo Imagen(const QString& clave) const;

  private:
    QHash<QString, Dibujo> imagenes_;
};

}  // namespace comun

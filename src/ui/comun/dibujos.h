#pragma once

#include <QHash>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace comun {

// One picture of the program's artwork: an SVG from the resources, drawn at whatever size and
// scale it is shown, so it stays crisp on every screen. The file is read when the picture is
// first needed, not when it is named, so pictures of steps not yet seen cost nothing at
// start-up; copies share that one reading.
class Dibujo {
  public:
    Dibujo() = default;
    explicit Dibujo(const QString& recurso);

    // True when there is no picture: none was named, or the file is missing or not an SVG.
    bool Vacio() const;
    // Stretches the picture over the rectangle.
    void Pinta(QPainter& pintor, const QRectF& destino) const;
    // The picture as a window icon, drawn at each size the platform asks for, when it asks.
    QIcon Icono() const;

  private:
    struct Estado;
    QSvgRenderer* Lector() const;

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

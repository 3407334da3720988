#include "ui/comun/controles.h"

#include <QPainter>

#include "ui/comun/geometria.h"

namespace comun {

QString Nombre_Indice(const char* nombre, int indice) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(nombre)).arg(indice);
}

Imagen::Imagen(QWidget* padre) : QAbstractButton(padre) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Imagen::Fija_Dibujo(const Dibujo& dibujo) {
    dibujo_ = dibujo;
    update();
}

void Imagen::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    dibujo_.Pinta(pintor, QRectF(rect()));
}

Linea::Linea(QWidget* padre, QColor color, int x1, int y1, int x2, int y2)
    : QWidget(padre), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    const QPoint a(Pixeles(x1), Pixeles(y1));
    const QPoint b(Pixeles(x2), Pixeles(y2));
    const QRect caja = QRect(a, b).normalized();
    setGeometry(caja);
    desde_ = a - caja.topLeft();
    hasta_ = b - caja.topLeft();
}

void Linea::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.setPen(QPen(color_, 0));
    pintor.drawLine(desde_, hasta_);
}

Contorno::Contorno(QWidget* padre, QColor color) : QWidget(padre), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Contorno::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.setPen(QPen(color_, 0));
    pintor.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace comun

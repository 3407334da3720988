#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/comun/dibujos.h"

namespace comun {

// The object name of a member of a control array: its name with the index in brackets, as
// "txtCantid(4)" or "fmePaso(0)".
QString Nombre_Indice(const char* nombre, int indice);

// An image control: a picture stretched over the control, that the mouse can click (the
// clicked() signal) but that never takes the keyboard focus. A screen reader sees a button
// named by its accessible name or, failing that, its tool tip.
class Imagen : public QAbstractButton {
    Q_OBJECT

  public:
    explicit Imagen(QWidget* padre);

    void Fija_Dibujo(const Dibujo& dibujo);
    const Dibujo& Dibujo_Actual() const { return dibujo_; }

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    Dibujo dibujo_;
};

// A line of one pixel between two points given in twips relative to the parent. It draws
// over whatever lies beneath and lets the mouse through.
class Linea : public QWidget {
    Q_OBJECT

  public:
    Linea(QWidget* padre, QColor color, int x1, int y1, int x2, int y2);

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    QColor color_;
    QPoint desde_;
    QPoint hasta_;
};

// The outline of a rectangle, one pixel wide, inside the given bounds; transparent inside and
// to the mouse.
class Contorno : public QWidget {
    Q_OBJECT

  public:
    Contorno(QWidget* padre, QColor color);

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    QColor color_;
};

}  // namespace comun

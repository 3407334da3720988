#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QKeyCombination>
#include <QRgb>
#include <QString>
#include <QWidget>
#include <optional>

#include "ui/comun/dibujos.h"
#include "ui/comun/fuentes.h"
#include "ui/comun/geometria.h"

class QLabel;

// What both windows are built from: tables of their controls, as the layouts give them (twips,
// colours as 0xRRGGBB), turned into widgets by one factory per kind of control.
//
// Naming in the window classes: a member that holds a control has the control's own name
// (txtCantid, imgOk, Text1); any other member ends in an underscore (menu_, cargada_).
namespace comun {

class Caja_Texto;

// The index of a member of a control array, 16 bits as the arrays are addressed.
using Indice = short;
inline constexpr Indice Sin_Indice = -1;

// The object name of a control: its name, and for a member of a control array the index in
// brackets, as "txtCantid(4)" or "fmePaso(0)".
QString Nombre_Indice(const char* nombre, Indice indice);

// Paints a control's background (when given) and its text in the colours of the layout. A
// control without a background colour stays transparent: it shows what lies beneath it.
void Pon_Colores(QWidget* control, std::optional<QRgb> fondo, std::optional<QRgb> texto);

// How a label takes the size of its text.
enum class Medida {
    Fija,   // the box of the layout, whatever the text
    Crece,  // grows to hold its text the first time it is shown, never below its box; the
            // labels of what is not yet shown are not measured
    Justa,  // the size of its text at once; with word wrap it keeps its width and takes the
            // height of its lines
};

// What a label is to screen readers.
enum class Papel {
    Texto,        // a text read where it stands
    Nombre,       // names its companion, a box beside it
    Descripcion,  // describes its companion: the unit of a box
    Titulo,       // names the frame it lies in
    Ninguno,      // left out: covered, empty or never seen
};

// A label of a layout: transparent, its text at the top left.
struct Rotulo {
    const char* nombre = "";
    Indice indice = Sin_Indice;
    const char* texto = "";
    Twips lugar = {};
    std::optional<QRgb> color;  // none: the desktop's text colour
    Letra letra = Letra::Normal;
    Medida medida = Medida::Crece;
    bool envuelve = false;  // word wrap
    Papel papel = Papel::Texto;
    const char* companero = nullptr;  // the control it names or describes
};

QLabel* Crea_Rotulo(QWidget* padre, const Rotulo& fila);

// Gives the label of the row its part for screen readers once its companion exists: the label
// becomes the buddy of the box it names, its text the description of the box it describes, or
// the name of padre, the frame it titles. The label and its companion are children of padre.
void Une_Companero(QWidget* padre, const Rotulo& fila);

// A text box of a layout: white, its text in the given colour.
struct Caja {
    const char* nombre = "";
    Indice indice = Sin_Indice;
    Twips lugar = {};
    QRgb color = 0x000000;
    Qt::AlignmentFlag alineacion = Qt::AlignRight;
    int limite = 0;                          // the typing limit; 0 for none
    const char* nombre_accesible = nullptr;  // what a screen reader announces
};

Caja_Texto* Crea_Caja(QWidget* padre, const Caja& fila);

// An image control: a picture stretched over the control, that the mouse can click (the
// clicked() signal) but that never takes the keyboard focus. A screen reader sees a button
// named by its accessible name. Its picture is given apart from its making, once the window
// loads.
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

// An image button of a layout. Its keyboard shortcut, when it has one, clicks it while it is
// on screen in the active window; the tool tip names the shortcut.
struct Boton_Imagen {
    const char* nombre = "";
    Indice indice = Sin_Indice;
    Twips lugar = {};
    const char* nombre_accesible = nullptr;
    const char* consejo = nullptr;  // the tool tip; none when null
    QKeyCombination atajo = Qt::Key_unknown;
};

Imagen* Crea_Imagen(QWidget* padre, const Boton_Imagen& fila);

// A line of one pixel between two points given in twips relative to the parent. It draws
// over whatever lies beneath and lets the mouse through.
class Linea : public QWidget {
    Q_OBJECT

  public:
    Linea(QWidget* padre, QColor color, QPoint desde, QPoint hasta);

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    QColor color_;
    QPoint desde_;
    QPoint hasta_;
};

// A line of a layout: from (x1, y1) to (x2, y2), in twips.
Linea* Crea_Linea(QWidget* padre, const char* nombre, QColor color, int x1, int y1, int x2, int y2);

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

Contorno* Crea_Contorno(QWidget* padre, const char* nombre, QRgb color, const Twips& lugar);

}  // namespace comun

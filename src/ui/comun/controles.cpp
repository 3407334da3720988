/*
 * Builds the plain controls of a window from table rows or plain arguments: the factories create a
 * widget under its parent, name it, set its look and place it. The parent owns the result. Object
 * names matter, since pairing a label with its companion finds both by name among the parent's
 * direct children, and so has to run after both exist. The image, line and outline classes paint
 * themselves.
 */
#include "ui/comun/controles.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QShortcut>
#include <QShowEvent>
#include <algorithm>

#include "ui/comun/accesible.h"
#include "ui/comun/caja_texto.h"

namespace comun {

namespace {

QString Nombre_De(const char* nombre, Indice indice) {
    return indice == Sin_Indice ? QString::fromLatin1(nombre) : Nombre_Indice(nombre, indice);
}

// A label that fits its text: it grows to hold its text, never shrinking below its laid-out
// size, the first time it is shown. The labels of the steps not yet seen are not measured at
// start-up, which spares the window's first frame their text layout.
class Rotulo_Creciente : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void showEvent(QShowEvent* evento) override {
        if (!ajustado_) {
            ajustado_ = true;
            const QSize justo = sizeHint();
            // Each side is taken on its own: laid out at 80 by 20 with a hint of 95 by 13, the
            // label becomes 95 by 20.
            resize(std::max(width(), justo.width()), std::max(height(), justo.height()));
        }
        QLabel::showEvent(evento);
    }

  private:
    bool ajustado_ = false;
};

}  // namespace

// "Texto" with index 3 becomes "Texto(3)". Code that looks up an indexed control must build its
// name in the same form.
QString Nombre_Indice(const char* nombre, Indice indice) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(nombre)).arg(indice);
}

void Pon_Colores(QWidget* control, std::optional<QRgb> fondo, std::optional<QRgb> texto) {
    // Starts from the control's current palette so that roles not set below keep their colours.
    // Background and text each cover several roles because labels, boxes and buttons read
    // different ones.
    QPalette paleta = control->palette();
    if (fondo) {
        for (QPalette::ColorRole papel : {QPalette::Window, QPalette::Base, QPalette::Button}) {
            paleta.setColor(papel, QColor(*fondo));
        }
        control->setAutoFillBackground(true);
    } else {
        control->setAutoFillBackground(false);
        control->setAttribute(Qt::WA_TranslucentBackground);
    }
    if (texto) {
        for (QPalette::ColorRole papel :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            paleta.setColor(papel, QColor(*texto));
        }
    }
    control->setPalette(paleta);
}

QLabel* Crea_Rotulo(QWidget* padre, const Rotulo& fila) {
    const QString texto = QString::fromUtf8(fila.texto);
    QLabel* rotulo = fila.medida == Medida::Crece ? new Rotulo_Creciente(texto, padre)
                                                  : new QLabel(texto, padre);
    rotulo->setObjectName(Nombre_De(fila.nombre, fila.indice));
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setFont(Fuente(fila.letra));
    Pon_Colores(rotulo, std::nullopt, fila.color);
    rotulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rotulo->setWordWrap(fila.envuelve);
    Coloca(rotulo, fila.lugar);
    if (fila.papel == Papel::Ninguno) Oculta_Al_Lector(rotulo);
    // Font, wrapping and place must be set by now, since the measurements depend on them: a
    // wrapped label keeps its laid-out width and takes the height its text needs there, while an
    // unwrapped one takes both sides from its hint.
    if (fila.medida == Medida::Justa) {
        if (fila.envuelve) {
            rotulo->resize(rotulo->width(), rotulo->heightForWidth(rotulo->width()));
        } else {
            rotulo->resize(rotulo->sizeHint());
        }
    }
    return rotulo;
}

void Une_Companero(QWidget* padre, const Rotulo& fila) {
    const QString texto = QString::fromUtf8(fila.texto);
    // A title names the parent itself, so it is handled before the test for a companion and needs
    // none.
    if (fila.papel == Papel::Titulo) padre->setAccessibleName(texto);
    if (!fila.companero) return;
    auto* rotulo =
        padre->findChild<QLabel*>(Nombre_De(fila.nombre, fila.indice), Qt::FindDirectChildrenOnly);
    auto* companero =
        padre->findChild<QWidget*>(QString::fromLatin1(fila.companero), Qt::FindDirectChildrenOnly);
    // A name that matches no direct child leaves the pair unlinked, without an error.
    if (!rotulo || !companero) return;
    if (fila.papel == Papel::Nombre) rotulo->setBuddy(companero);
    if (fila.papel == Papel::Descripcion) companero->setAccessibleDescription(texto);
}

Caja_Texto* Crea_Caja(QWidget* padre, const Caja& fila) {
    auto* caja = new Caja_Texto(padre);
    caja->setObjectName(Nombre_De(fila.nombre, fila.indice));
    if (fila.nombre_accesible) caja->setAccessibleName(QString::fromUtf8(fila.nombre_accesible));
    caja->setAlignment(fila.alineacion | Qt::AlignVCenter);
    caja->Fija_Limite(fila.limite);
    // The number carries no alpha, but a QColor built from a QRgb ignores it, so the background is
    // opaque white.
    Pon_Colores(caja, 0xFFFFFF, fila.color);
    Coloca(caja, fila.lugar);
    return caja;
}

Imagen::Imagen(QWidget* padre) : QAbstractButton(padre) {
    // Neither Tab nor a click moves the focus here, so clicking an image leaves it in the control
    // that had it.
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

Imagen* Crea_Imagen(QWidget* padre, const Boton_Imagen& fila) {
    auto* imagen = new Imagen(padre);
    imagen->setObjectName(Nombre_De(fila.nombre, fila.indice));
    if (fila.nombre_accesible) imagen->setAccessibleName(QString::fromUtf8(fila.nombre_accesible));
    if (fila.consejo) imagen->setToolTip(QString::fromUtf8(fila.consejo));
    Coloca(imagen, fila.lugar);
    // A default QKeyCombination holds Qt::Key_unknown, so a row that sets no shortcut gets no
    // QShortcut.
    if (fila.atajo.key() != Qt::Key_unknown) {
        // A shortcut of the window that belongs to the image: hidden, or in a hidden step, it
        // does nothing. It runs what a click runs.
        auto* atajo = new QShortcut(QKeySequence(fila.atajo), imagen);
        atajo->setContext(Qt::WindowShortcut);
        QObject::connect(atajo, &QShortcut::activated, imagen, [imagen] { imagen->click(); });
    }
    return imagen;
}

Linea::Linea(QWidget* padre, QColor color, QPoint desde, QPoint hasta)
    : QWidget(padre), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Both corners belong to a QRect, so a level line from (10, 20) to (50, 20) still gets a box
    // 41 wide and 1 high. The ends are then kept relative to that box, as (0, 0) and (40, 0),
    // because painting uses the widget's own coordinates.
    const QRect caja = QRect(desde, hasta).normalized();
    setGeometry(caja);
    desde_ = desde - caja.topLeft();
    hasta_ = hasta - caja.topLeft();
}

void Linea::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
    pintor.setPen(QPen(color_, 0));
    pintor.drawLine(desde_, hasta_);
}

Linea* Crea_Linea(QWidget* padre, const char* nombre, QColor color, int x1, int y1, int x2,
                  int y2) {
    auto* linea = new Linea(padre, color, Punto_Twips(x1, y1), Punto_Twips(x2, y2));
    linea->setObjectName(QString::fromLatin1(nombre));
    // A line only decorates: nothing for a screen reader.
    Oculta_Al_Lector(linea);
    return linea;
}

Contorno::Contorno(QWidget* padre, QColor color) : QWidget(padre), color_(color) {
    // Clicks pass through to what lies beneath; otherwise the outline would block controls it
    // covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Contorno::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.setPen(QPen(color_, 0));
    // drawRect() strokes its right and bottom edges one pixel beyond the given size, so a widget
    // of 100 by 50 draws a rectangle of 99 by 49, which keeps the strokes at column 99 and row 49
    // inside it.
    pintor.drawRect(rect().adjusted(0, 0, -1, -1));
}

Contorno* Crea_Contorno(QWidget* padre, const char* nombre, QRgb color, const Twips& lugar) {
    auto* contorno = new Contorno(padre, QColor(color));
    contorno->setObjectName(QString::fromLatin1(nombre));
    Oculta_Al_Lector(contorno);
    Coloca(contorno, lugar);
    return contorno;
}

}  // namespace comun

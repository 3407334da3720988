#include "ui/wizard/frmMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <string>

#include "calc/formulas.h"
#include "calc/numeros.h"
#include "settings/ajustes.h"
#include "ui/comun/controles.h"
#include "ui/comun/geometria.h"
#include "ui/valores/frmValoresConversion.h"
#include "ui/wizard/caja_texto.h"

namespace {

using comun::Coloca;
using comun::Nombre_Indice;
using comun::Pixeles;

// The window's outer size once loaded, title bar and borders included.
constexpr int Ancho_Exterior = 6675;
constexpr int Alto_Exterior = 3435;

constexpr QRgb Color_Paso = 0xAF41AC;
constexpr QRgb Color_Caja = 0xFFFFFF;
constexpr QRgb Texto_Caja = 0x773547;
constexpr QRgb Fondo_Resultado = 0xAB212F;
constexpr QRgb Texto_Resultado = 0xF8D8DB;

enum class Letra { Normal, Cursiva, Titulo, Marca, Arial };

QFont Fuente(Letra letra) {
    switch (letra) {
        case Letra::Cursiva:
            return comun::Fuente_Tahoma(8.25, true);
        case Letra::Titulo: {
            QFont fuente = comun::Fuente_Tahoma(9);
            fuente.setBold(true);
            return fuente;
        }
        case Letra::Marca: {
            QFont fuente = comun::Fuente_Tahoma(14.25);
            fuente.setBold(true);
            return fuente;
        }
        case Letra::Arial: {
            QFont fuente(QStringLiteral("Arial"));
            fuente.setStyleHint(QFont::SansSerif);
            fuente.setPointSizeF(8.25);
            fuente.setStyleStrategy(QFont::NoAntialias);
            return fuente;
        }
        case Letra::Normal:
            break;
    }
    return comun::Fuente_Tahoma();
}

// A label of the layout. frame -1 is the window itself. A label grows when the font at hand is
// wider than the one it was laid out for, so its text always shows whole; the two long
// captions of step 1 keep their box instead and wrap onto two lines.
struct Rotulo {
    const char* nombre;
    int frame;
    const char* texto;
    int izquierda, arriba, ancho, alto;
    QRgb color;
    Letra letra;
    bool envuelve;
};

constexpr Rotulo Rotulos[] = {
    {"Label6", -1, "VERDANIX", 3840, 360, 1620, 345, 0xFFFFFF, Letra::Marca, false},
    {"Label2", -1, "", 4320, 4395, 45, 210, 0x808080, Letra::Arial, false},
    {"lblPaso1", 0, "Seleccione la conversión que desea realizar", 120, 120, 3105, 195, 0xFFFF80,
     Letra::Normal, false},
    {"lblOpcAvan", 0, "Opciones avanzadas", 120, 2400, 1485, 195, 0xFFFF80, Letra::Normal, false},
    {"lblpaso2", 1, "Capture la concentración en Partes Por Millon en Volumen", 0, 0, 4125, 195,
     0x80FFFF, Letra::Normal, false},
    {"Label9", 1, "Concentración en ppm en volumen:", 120, 360, 1800, 435, 0x80FFFF, Letra::Normal,
     true},
    {"lblUnidad(0)", 1, "ppmV", 5040, 480, 390, 195, 0x80FFFF, Letra::Cursiva, false},
    {"Label8", 1, "Capture o seleccione el peso molecular:", 120, 1080, 1845, 435, 0x80FFFF,
     Letra::Normal, true},
    {"lblUnidad(1)", 1, "g/mol", 5040, 1320, 390, 195, 0x80FFFF, Letra::Cursiva, false},
    {"lblPaso3", 2, "Capture los datos del ducto o chimenea que se solicitan", 120, 0, 3975, 195,
     0x80FF80, Letra::Normal, false},
    {"Label1", 2, "Concentración en miligramos/metro3:", 240, 480, 2670, 195, 0x80FF80,
     Letra::Normal, false},
    {"lblUnidad(2)", 2, "mg/m3", 2400, 720, 480, 195, 0x80FF80, Letra::Cursiva, false},
    {"Label3", 2, "Velocidad del flujo en metro/segundo:", 3120, 480, 2715, 195, 0x80FF80,
     Letra::Normal, false},
    {"lblUnidad(4)", 2, "m/s", 4440, 720, 255, 195, 0x80FF80, Letra::Cursiva, false},
    {"Label4", 2, "Diámetro de la chimenea en metros:", 240, 1080, 2580, 195, 0x80FF80,
     Letra::Normal, false},
    {"lblUnidad(3)", 2, "m", 1680, 1320, 120, 195, 0x80FF80, Letra::Cursiva, false},
    {"Label5", 2, "Tiempo de operación horas al año:", 3120, 1080, 2475, 195, 0x80FF80,
     Letra::Normal, false},
    {"lblUnidad(5)", 2, "hr/año", 4440, 1320, 480, 195, 0x80FF80, Letra::Cursiva, false},
    {"lblPaso4", 3, "Concentración en gramos/año", 120, 120, 2790, 210, 0xFFC0FF, Letra::Titulo,
     false},
    {"lblUnidad(6)", 3, "g/año", 3240, 960, 420, 195, 0xFFC0FF, Letra::Cursiva, false},
};

// The value boxes: the step that holds each, its place, the text a screen reader announces,
// and the typing limit (0 for none).
struct Caja {
    int frame;
    int izquierda, arriba, ancho, alto;
    const char* nombre_accesible;
    int limite;
};

constexpr Caja Cajas[6] = {
    {2, 240, 720, 2055, 285, "Concentración en miligramos/metro3", 0},
    {2, 3120, 720, 1215, 285, "Velocidad del flujo en metro/segundo", 0},
    {2, 240, 1320, 1335, 285, "Diámetro de la chimenea en metros", 0},
    {2, 3120, 1320, 1215, 285, "Tiempo de operación horas al año", 0},
    {1, 1920, 480, 2895, 285, "Concentración en ppm en volumen", 9},
    {3, 120, 960, 3015, 285, "Concentración en gramos/año", 9},
};

constexpr QPoint Posicion_Diseno[4] = {{120, 120}, {6480, 120}, {6480, 3000}, {120, 3000}};

// An option button that answers a click anywhere on its box, not only on its mark and caption.
class Opcion : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    bool hitButton(const QPoint& punto) const override { return rect().contains(punto); }
};

// The gas box. Its list opens with no entry marked while no gas is chosen, so the first Down
// marks the first gas, as a drop-down list does; Qt would otherwise start on the first row and
// the first Down would pass over it.
class Lista_Gases : public QComboBox {
  public:
    using QComboBox::QComboBox;

    void showPopup() override {
        QComboBox::showPopup();
        if (currentIndex() < 0 && view()) view()->setCurrentIndex(QModelIndex());
    }
};

// Space characters off both ends; tabs and other blanks stay.
QString Recorta(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio) == u' ')
        ++inicio;
    while (fin > inicio && texto.at(fin - 1) == u' ')
        --fin;
    return texto.mid(inicio, fin - inicio);
}

bool Numerico(const QString& texto) {
    return Es_Numerico(texto.toStdString());
}

double Valor_De(const QString& texto) {
    return Valor(texto.toStdString());
}

QString Texto_De(double numero) {
    return QString::fromStdString(Texto_Numero(numero));
}

// Assigns a text only when it differs, as a text box does: the same text raises no change.
void Pon_Texto(QLineEdit* caja, const QString& texto) {
    if (caja->text() != texto) caja->setText(texto);
}

// Writes a result into its box. A failure while reading a value or inside the formula never
// shows a wrong number: the box is emptied and the error log gets the procedure's name followed
// by the failure's description. True when the result was written.
template <class Calculo>
bool Calcula_En(QLineEdit* caja, const char* procedimiento, Calculo calculo) {
    try {
        Pon_Texto(caja, Texto_De(calculo()));
        return true;
    } catch (const std::exception& fallo) {
        Pon_Texto(caja, QString());
        Escribe_Error(std::string(procedimiento) + fallo.what());
        return false;
    }
}

bool Es_Enter(const QKeyEvent* tecla) {
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

// The character filter of the number boxes: digits, the point, the space and backspace pass;
// every other typed character is dropped, the control characters of Ctrl+V and Ctrl+X among
// them, so neither pastes nor cuts. Keys that type no character (arrows, Home, End, Delete,
// Shift, Tab) are not typing and always pass, and so do select-all and copy, which leave the
// text as it is and let the user take a result elsewhere. True when the keystroke is dropped.
bool Rechaza_Caracter(const QKeyEvent* tecla) {
    const QString texto = tecla->text();
    if (texto.isEmpty() || tecla->key() == Qt::Key_Delete || tecla->key() == Qt::Key_Tab ||
        tecla->key() == Qt::Key_Backtab || tecla->matches(QKeySequence::SelectAll) ||
        tecla->matches(QKeySequence::Copy)) {
        return false;
    }
    for (QChar c : texto) {
        if (c == u' ' || c == u'\b') continue;
        if (!QStringLiteral("0123456789.").contains(c.toUpper())) return true;
    }
    return false;
}

// A label that fits its text: it grows to hold its text, never shrinking below its laid-out
// size, the first time it is shown. The labels of the steps not yet seen are not measured at
// start-up, which spares the window's first frame their text layout.
class Rotulo_Ajustado : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void showEvent(QShowEvent* evento) override {
        if (!ajustado_) {
            ajustado_ = true;
            const QSize justo = sizeHint();
            resize(std::max(width(), justo.width()), std::max(height(), justo.height()));
        }
        QLabel::showEvent(evento);
    }

  private:
    bool ajustado_ = false;
};

}  // namespace

frmMenu::frmMenu(QWidget* parent) : QWidget(parent) {
    Construye();
}

frmMenu::~frmMenu() = default;

void frmMenu::Construye() {
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Conversión de Unidades de Concentracion a masa."));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(comun::Dibujo(QStringLiteral(":/dibujos/icono.png")).Icono());
    setFont(comun::Fuente_Tahoma());
    comun::Pon_Colores(this, QColor(0xFFFFFF), std::nullopt);
    resize(Pixeles(12825), Pixeles(5850));

    imgBotones.Agrega(QStringLiteral("Atras"), QStringLiteral(":/dibujos/atras.png"));
    imgBotones.Agrega(QStringLiteral("Siguiente"), QStringLiteral(":/dibujos/siguiente.png"));
    imgBotones.Agrega(QStringLiteral("Opciones"), QStringLiteral(":/dibujos/opciones.png"));

    // Under the frames, and covered by the visible one at run time.
    auto* Line1 =
        new comun::Linea(this, palette().color(QPalette::HighlightedText), 3840, 720, 5400, 720);
    Line1->setObjectName(QStringLiteral("Line1"));

    for (int i = 0; i < 4; ++i) {
        auto* frame = new QFrame(this);
        frame->setObjectName(Nombre_Indice("fmePaso", i));
        frame->setFrameShape(QFrame::NoFrame);
        Coloca(frame, Posicion_Diseno[i].x(), Posicion_Diseno[i].y(), 6285, 2655);
        comun::Pon_Colores(frame, QColor(Color_Paso), std::nullopt);
        frame->hide();
        fmePaso[i] = frame;
    }

    QLabel* rotulos[std::size(Rotulos)] = {};
    for (std::size_t r = 0; r < std::size(Rotulos); ++r) {
        const Rotulo& d = Rotulos[r];
        QWidget* padre = d.frame < 0 ? static_cast<QWidget*>(this) : fmePaso[d.frame];
        // An empty label has nothing to fit, and its font need not even be looked for.
        const bool ajusta = !d.envuelve && d.texto[0] != '\0';
        QLabel* rotulo = ajusta ? new Rotulo_Ajustado(QString::fromUtf8(d.texto), padre)
                                : new QLabel(QString::fromUtf8(d.texto), padre);
        rotulo->setObjectName(QLatin1String(d.nombre));
        rotulo->setFont(Fuente(d.letra));
        comun::Pon_Colores(rotulo, std::nullopt, QColor(d.color));
        rotulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        rotulo->setWordWrap(d.envuelve);
        Coloca(rotulo, d.izquierda, d.arriba, d.ancho, d.alto);
        rotulos[r] = rotulo;
        const QString nombre = rotulo->objectName();
        if (nombre.startsWith(QLatin1String("lblUnidad("))) {
            lblUnidad[nombre.mid(10, 1).toInt()] = rotulo;
        }
    }
    // The window's own label lies under the frames like Line1.
    rotulos[0]->lower();
    Line1->lower();

    // Step buttons: the hidden command buttons and the pictures that stand in their place.
    for (short i = 0; i < 4; ++i) {
        auto* atras = new QPushButton(QStringLiteral("Atras"), fmePaso[i]);
        auto* siguiente = new QPushButton(
            i == 3 ? QStringLiteral("Iniciar") : QStringLiteral("Siguiente"), fmePaso[i]);
        atras->setObjectName(Nombre_Indice("cmdAtras", i));
        siguiente->setObjectName(Nombre_Indice("cmdSiguiente", i));
        for (QPushButton* boton : {atras, siguiente}) {
            QFont pequena(QStringLiteral("Small Fonts"));
            pequena.setPointSizeF(6.75);
            boton->setFont(pequena);
            comun::Pon_Colores(boton, QColor(0xFFFFFF), std::nullopt);
        }
        Coloca(atras, 3600, 2040, 1095, 375);
        Coloca(siguiente, 4920, 2040, 1095, 375);
        connect(atras, &QPushButton::clicked, this, [this, i] { cmdAtras_Click(i); });
        connect(siguiente, &QPushButton::clicked, this, [this, i] { cmdSiguiente_Click(i); });
        cmdAtras[i] = atras;
        cmdSiguiente[i] = siguiente;

        auto* img_atras = new comun::Imagen(fmePaso[i]);
        auto* img_siguiente = new comun::Imagen(fmePaso[i]);
        img_atras->setObjectName(Nombre_Indice("imgAtras", i));
        img_siguiente->setObjectName(Nombre_Indice("imgSiguiente", i));
        // Named for screen readers only: no tool tip, so "Iniciar" is never seen.
        img_atras->setAccessibleName(atras->text());
        img_siguiente->setAccessibleName(siguiente->text());
        Coloca(img_atras, 3840, 1920, 615, 615);
        Coloca(img_siguiente, 5160, 1920, 615, 615);
        // The pictures only forward to the buttons' actions.
        connect(img_atras, &comun::Imagen::clicked, this, [this, i] { cmdAtras_Click(i); });
        connect(img_siguiente, &comun::Imagen::clicked, this, [this, i] { cmdSiguiente_Click(i); });
        imgAtras[i] = img_atras;
        imgSiguiente[i] = img_siguiente;
    }

    // Step 0: the route and the advanced options.
    Option2 = new Opcion(QStringLiteral("ppm a kg"), fmePaso[0]);
    Option1 = new Opcion(QStringLiteral("mg/m3  a  kg"), fmePaso[0]);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1->setObjectName(QStringLiteral("Option1"));
    Coloca(Option2, 480, 840, 1335, 255);
    Coloca(Option1, 3840, 840, 1695, 255);
    for (QRadioButton* opcion : {Option2, Option1}) {
        comun::Pon_Colores(opcion, QColor(Color_Paso), QColor(0xFFFF80));
        // The round mark keeps its own white inside.
        QPalette paleta = opcion->palette();
        paleta.setColor(QPalette::Base, QColor(0xFFFFFF));
        opcion->setPalette(paleta);
        opcion->installEventFilter(this);
    }
    imgOpcAvan = new comun::Imagen(fmePaso[0]);
    imgOpcAvan->setObjectName(QStringLiteral("imgOpcAvan"));
    imgOpcAvan->setToolTip(QStringLiteral("Opciones avanzadas"));
    imgOpcAvan->setAccessibleName(QStringLiteral("Opciones avanzadas"));
    Coloca(imgOpcAvan, 600, 1800, 615, 615);
    connect(imgOpcAvan, &comun::Imagen::clicked, this, &frmMenu::imgOpcAvan_Click);

    // The value boxes.
    for (short i = 0; i < 6; ++i) {
        const Caja& d = Cajas[i];
        auto* caja = new Caja_Texto(fmePaso[d.frame]);
        caja->setObjectName(Nombre_Indice("txtCantid", i));
        caja->setAccessibleName(QString::fromUtf8(d.nombre_accesible));
        caja->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caja->Fija_Limite(d.limite);
        comun::Pon_Colores(caja, QColor(Color_Caja), QColor(Texto_Caja));
        Coloca(caja, d.izquierda, d.arriba, d.ancho, d.alto);
        caja->installEventFilter(this);
        connect(caja, &QLineEdit::textChanged, this, [this, i] { txtCantid_Change(i); });
        txtCantid[i] = caja;
    }

    Combo1 = new Lista_Gases(fmePaso[1]);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setAccessibleName(QStringLiteral("Peso molecular o gas"));
    Combo1->setEditable(true);
    // The text is exactly what the user typed or chose: no completion, nothing added to the list.
    Combo1->setCompleter(nullptr);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems({QStringLiteral("SO2"), QStringLiteral("NOx"), QStringLiteral("CO"),
                      QStringLiteral("CO2")});
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    comun::Pon_Colores(Combo1, QColor(Color_Caja), QColor(0x800080));
    Coloca(Combo1, 1920, 1200, 2895, 315);
    Combo1->installEventFilter(this);
    connect(Combo1, &QComboBox::editTextChanged, this, &frmMenu::Combo1_Change);

    // Screen readers name the boxes by the labels beside them.
    for (QLabel* rotulo : rotulos) {
        const QString nombre = rotulo->objectName();
        if (nombre == QLatin1String("Label9")) rotulo->setBuddy(txtCantid[4]);
        if (nombre == QLatin1String("Label8")) rotulo->setBuddy(Combo1);
        if (nombre == QLatin1String("Label1")) rotulo->setBuddy(txtCantid[0]);
        if (nombre == QLatin1String("Label3")) rotulo->setBuddy(txtCantid[1]);
        if (nombre == QLatin1String("Label4")) rotulo->setBuddy(txtCantid[2]);
        if (nombre == QLatin1String("Label5")) rotulo->setBuddy(txtCantid[3]);
    }

    // Step 2's outline and its dividing lines.
    auto* Shape1 = new comun::Contorno(fmePaso[2], QColor(0x80FF80));
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Coloca(Shape1, 120, 360, 5895, 1455);
    auto* Line2 = new comun::Linea(fmePaso[2], QColor(0x80FF80), 3000, 360, 3000, 1800);
    Line2->setObjectName(QStringLiteral("Line2"));
    auto* Line3 = new comun::Linea(fmePaso[2], QColor(0x80FF80), 120, 1080, 6000, 1080);
    Line3->setObjectName(QStringLiteral("Line3"));

    // The focus order over the whole window; hidden controls are skipped.
    const QWidget* orden[] = {
        Option2,     Option1,         cmdAtras[0],  cmdSiguiente[0], txtCantid[4],   Combo1,
        cmdAtras[1], cmdSiguiente[1], txtCantid[0], txtCantid[1],    txtCantid[2],   txtCantid[3],
        cmdAtras[2], cmdSiguiente[2], txtCantid[5], cmdAtras[3],     cmdSiguiente[3]};
    for (std::size_t k = 1; k < std::size(orden); ++k) {
        setTabOrder(const_cast<QWidget*>(orden[k - 1]), const_cast<QWidget*>(orden[k]));
    }
}

void frmMenu::setVisible(bool visible) {
    if (visible && !cargada_) {
        cargada_ = true;
        Form_Load();
        return;
    }
    QWidget::setVisible(visible);
}

void frmMenu::Form_Load() {
    // Outer size, centred on the screen. The borders are known only once the window manager has
    // framed the window; Ajusta_Tamano_Exterior then takes them off the client area.
    resize(Pixeles(Ancho_Exterior), Pixeles(Alto_Exterior));
    if (QScreen* pantalla = screen()) {
        const QRect area = pantalla->availableGeometry();
        move(area.x() + (area.width() - Pixeles(Ancho_Exterior)) / 2,
             area.y() + (area.height() - Pixeles(Alto_Exterior)) / 2);
    }
    for (int i = 0; i < 4; ++i) {
        imgSiguiente[i]->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Siguiente")));
        imgSiguiente[i]->show();
        cmdSiguiente[i]->hide();
    }
    for (int i = 0; i < 4; ++i) {
        imgAtras[i]->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Atras")));
        imgAtras[i]->show();
        cmdAtras[i]->hide();
    }
    cmdAtras[0]->hide();
    imgAtras[0]->hide();
    QWidget::setVisible(true);
    Option2->setChecked(true);
    for (QFrame* frame : fmePaso)
        frame->move(Pixeles(120), Pixeles(120));
    Muestra_Paso(0);
    imgOpcAvan->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Opciones")));
    QWidget::setVisible(true);
    Option2->setFocus();
    Ajusta_Tamano_Exterior();
}

void frmMenu::Ajusta_Tamano_Exterior() {
    if (exterior_ajustado_ || !windowHandle()) return;
    const QMargins bordes = windowHandle()->frameMargins();
    if (bordes.isNull()) return;
    exterior_ajustado_ = true;
    resize(Pixeles(Ancho_Exterior) - bordes.left() - bordes.right(),
           Pixeles(Alto_Exterior) - bordes.top() - bordes.bottom());
}

bool frmMenu::event(QEvent* evento) {
    const bool resultado = QWidget::event(evento);
    switch (evento->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
            if (cargada_) Ajusta_Tamano_Exterior();
            break;
        default:
            break;
    }
    return resultado;
}

void frmMenu::closeEvent(QCloseEvent* evento) {
    // The close always goes ahead and ends the program at once; no other window is asked.
    evento->accept();
    QCoreApplication::exit(0);
}

void frmMenu::Muestra_Paso(short p) {
    for (short i = 0; i < 4; ++i)
        fmePaso[i]->setVisible(i == p);
    Saca_Foco_Oculto();
}

void frmMenu::Saca_Foco_Oculto() {
    // A frame hidden before the next one is shown keeps the keyboard focus in its box, where
    // keystrokes would change a value no one sees. The focus goes on, in the tab order, to the
    // first control of the shown step that can take it, with no text selected.
    QWidget* foco = focusWidget();
    if (!foco || foco->isVisible()) return;
    for (QWidget* w = foco->nextInFocusChain(); w && w != foco; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isVisible() || !w->isEnabled()) continue;
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        // The option group is one stop: its chosen option.
        if (auto* opcion = qobject_cast<QRadioButton*>(w); opcion && !opcion->isChecked()) continue;
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void frmMenu::imgOpcAvan_Click() {
    // Hides this window, then creates, shows and loads the dialog, which comes back here when
    // it closes.
    frmValoresConversion::Abre(this);
}

void frmMenu::cmdSiguiente_Click(short Index) {
    switch (Index) {
        case 0:
            if (Option2->isChecked()) {
                Muestra_Paso(1);
                txtCantid[4]->setFocus();
            } else if (Option1->isChecked()) {
                Muestra_Paso(2);
                txtCantid[0]->setFocus();
            }
            break;
        case 1:
            if (!Valida_Paso_ppm()) return;
            Muestra_Paso(2);
            Calcula_En(txtCantid[0], "Convierte_ppm", [this] {
                const double x = Valor_De(txtCantid[4]->text());
                // The gas as the check accepted it: a listed name pasted with blanks around it
                // is still that gas.
                const std::string g = Recorta(Combo1->currentText()).toStdString();
                return Convierte_ppm(x, g);
            });
            txtCantid[0]->setFocus();
            break;
        case 2:
            if (!Valida_Paso_Ducto()) return;
            Muestra_Paso(3);
            // Written whole: the typing limit of the box does not apply to the result.
            if (Calcula_En(txtCantid[5], "Calcular_masa", [this] {
                    const double dMasa = Valor_De(txtCantid[0]->text());
                    const double dVelocidad = Valor_De(txtCantid[1]->text());
                    const double dTiempo = Valor_De(txtCantid[3]->text());
                    const double dDiametro = Valor_De(txtCantid[2]->text());
                    return Calcular_masa(dMasa, dVelocidad, dTiempo, dDiametro);
                })) {
                comun::Pon_Colores(txtCantid[5], QColor(Fondo_Resultado), QColor(Texto_Resultado));
            }
            break;
        case 3:
            Pon_Texto(txtCantid[5], QString());
            Muestra_Paso(0);
            if (Option1->isChecked()) {
                Option1->setFocus();
            } else if (Option2->isChecked()) {
                Option2->setFocus();
            }
            break;
        default:
            break;
    }
}

void frmMenu::cmdAtras_Click(short Index) {
    switch (Index) {
        case 1:
            Muestra_Paso(0);
            break;
        case 2:
            if (Option2->isChecked()) {
                Muestra_Paso(1);
            } else if (Option1->isChecked()) {
                Muestra_Paso(0);
            }
            break;
        case 3:
            Muestra_Paso(2);
            break;
        default:
            break;
    }
}

void frmMenu::Revisa_Gas() {
    const QString texto = Combo1->currentText();
    const QString recortado = Recorta(texto);
    for (int i = 0; i < Combo1->count(); ++i) {
        if (recortado == Combo1->itemText(i)) return;
    }
    if (Numerico(texto)) return;
    if (!texto.isEmpty()) Combo1->setEditText(QString());
}

bool frmMenu::Valida_Paso_ppm() {
    if (!Numerico(txtCantid[4]->text())) Pon_Texto(txtCantid[4], QString());
    Revisa_Gas();
    return !Recorta(txtCantid[4]->text()).isEmpty() && !Recorta(Combo1->currentText()).isEmpty();
}

bool frmMenu::Valida_Paso_Ducto() {
    for (int i = 0; i < 4; ++i) {
        const QString texto = Recorta(txtCantid[i]->text());
        if (texto.isEmpty() || !Numerico(texto)) return false;
    }
    return true;
}

void frmMenu::txtCantid_Change(short Index) {
    Caja_Texto* caja = txtCantid[Index];
    if (!Numerico(caja->text())) Pon_Texto(caja, QString());
}

void frmMenu::Combo1_Change() {
    Revisa_Gas();
}

void frmMenu::Envia_Tab() {
    // Queued like a Tab the user types: the focus moves after the current rule has returned.
    QWidget* destino = QApplication::focusWidget();
    if (!destino) destino = this;
    QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab,
                                                       Qt::NoModifier, QStringLiteral("\t")));
}

bool frmMenu::txtCantid_KeyPress(short Index, QKeyEvent* tecla) {
    if (Es_Enter(tecla)) {
        if (Index == 3) {
            cmdSiguiente_Click(2);
        } else {
            Envia_Tab();
        }
        return false;
    }
    return Rechaza_Caracter(tecla);
}

bool frmMenu::Combo1_KeyPress(QKeyEvent* tecla) {
    if (Es_Enter(tecla)) {
        if (txtCantid[4]->text().isEmpty()) {
            Envia_Tab();
        } else if (!Combo1->currentText().isEmpty()) {
            cmdSiguiente_Click(1);
        }
        return false;
    }
    return Rechaza_Caracter(tecla);
}

bool frmMenu::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    for (short i = 0; i < 6; ++i) {
        if (objeto == txtCantid[i]) return txtCantid_KeyPress(i, tecla);
    }
    if (objeto == Combo1) return Combo1_KeyPress(tecla);
    if (objeto == Option1 || objeto == Option2) {
        if (Es_Enter(tecla)) Envia_Tab();
        return false;
    }
    return QWidget::eventFilter(objeto, evento);
}

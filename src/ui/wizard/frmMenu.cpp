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
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archivos/bitacora.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "calc/tablas.h"
#include "ui/comun/accesible.h"
#include "ui/comun/bordes.h"
#include "ui/comun/caja_texto.h"
#include "ui/comun/controles.h"
#include "ui/comun/fuentes.h"
#include "ui/comun/geometria.h"
#include "ui/valores/frmValoresConversion.h"

namespace {

using comun::Coloca;
using comun::Indice;
using comun::Letra;
using comun::Medida;
using comun::Nombre_Indice;
using comun::Papel;
using comun::Pixeles;
using comun::Sin_Indice;

// The window's outer size once loaded, title bar and borders included.
constexpr int Ancho_Exterior = 6675;
constexpr int Alto_Exterior = 3435;

constexpr QRgb Blanco = 0xFFFFFF;
constexpr QRgb Color_Paso = 0xAF41AC;
constexpr QRgb Texto_Paso_0 = 0xFFFF80;
constexpr QRgb Texto_Paso_1 = 0x80FFFF;
constexpr QRgb Texto_Paso_2 = 0x80FF80;
constexpr QRgb Texto_Paso_3 = 0xFFC0FF;
constexpr QRgb Texto_Caja = 0x773547;
constexpr QRgb Texto_Gas = 0x800080;
constexpr QRgb Fondo_Resultado = 0xAB212F;
constexpr QRgb Texto_Resultado = 0xF8D8DB;

using comun::Twips;

// The labels, in the order they are made: the window's own, then each step's. A label grows
// when the font at hand is wider than the one it was laid out for, so its text always shows
// whole; the two long captions of step 1 keep their box instead and wrap onto two lines, and
// the empty label has nothing to fit. For screen readers a step's title names its frame, a
// caption names the box beside it and a unit describes it; the window's own labels, covered
// by the frames or below the window, are left out. The only label array is lblUnidad.
constexpr comun::Rotulo Rotulos_Ventana[] = {
    {"Label6", Sin_Indice, "VERDANIX", Twips(3840, 360, 1620, 345), Blanco, Letra::Marca,
     Medida::Crece, false, Papel::Ninguno},
    {"Label2", Sin_Indice, "", Twips(4320, 4395, 45, 210), 0x808080, Letra::Arial, Medida::Fija,
     false, Papel::Ninguno},
};

constexpr comun::Rotulo Rotulos_Paso_0[] = {
    {"lblPaso1", Sin_Indice, "Seleccione la conversión que desea realizar",
     Twips(120, 120, 3105, 195), Texto_Paso_0, Letra::Normal, Medida::Crece, false, Papel::Titulo},
    {"lblOpcAvan", Sin_Indice, "Opciones avanzadas", Twips(120, 2400, 1485, 195), Texto_Paso_0},
};

constexpr comun::Rotulo Rotulos_Paso_1[] = {
    {"lblpaso2", Sin_Indice, "Capture la concentración en Partes Por Millon en Volumen",
     Twips(0, 0, 4125, 195), Texto_Paso_1, Letra::Normal, Medida::Crece, false, Papel::Titulo},
    {"Label9", Sin_Indice, "Concentración en ppm en volumen:", Twips(120, 360, 1800, 435),
     Texto_Paso_1, Letra::Normal, Medida::Fija, true, Papel::Nombre, "txtCantid(4)"},
    {"lblUnidad", 0, "ppmV", Twips(5040, 480, 390, 195), Texto_Paso_1, Letra::Cursiva,
     Medida::Crece, false, Papel::Descripcion, "txtCantid(4)"},
    {"Label8", Sin_Indice, "Capture o seleccione el peso molecular:", Twips(120, 1080, 1845, 435),
     Texto_Paso_1, Letra::Normal, Medida::Fija, true, Papel::Nombre, "Combo1"},
    {"lblUnidad", 1, "g/mol", Twips(5040, 1320, 390, 195), Texto_Paso_1, Letra::Cursiva,
     Medida::Crece, false, Papel::Descripcion, "Combo1"},
};

constexpr comun::Rotulo Rotulos_Paso_2[] = {
    {"lblPaso3", Sin_Indice, "Capture los datos del ducto o chimenea que se solicitan",
     Twips(120, 0, 3975, 195), Texto_Paso_2, Letra::Normal, Medida::Crece, false, Papel::Titulo},
    {"Label1", Sin_Indice, "Concentración en miligramos/metro3:", Twips(240, 480, 2670, 195),
     Texto_Paso_2, Letra::Normal, Medida::Crece, false, Papel::Nombre, "txtCantid(0)"},
    {"lblUnidad", 2, "mg/m3", Twips(2400, 720, 480, 195), Texto_Paso_2, Letra::Cursiva,
     Medida::Crece, false, Papel::Descripcion, "txtCantid(0)"},
    {"Label3", Sin_Indice, "Velocidad del flujo en metro/segundo:", Twips(3120, 480, 2715, 195),
     Texto_Paso_2, Letra::Normal, Medida::Crece, false, Papel::Nombre, "txtCantid(1)"},
    {"lblUnidad", 4, "m/s", Twips(4440, 720, 255, 195), Texto_Paso_2, Letra::Cursiva, Medida::Crece,
     false, Papel::Descripcion, "txtCantid(1)"},
    {"Label4", Sin_Indice, "Diámetro de la chimenea en metros:", Twips(240, 1080, 2580, 195),
     Texto_Paso_2, Letra::Normal, Medida::Crece, false, Papel::Nombre, "txtCantid(2)"},
    {"lblUnidad", 3, "m", Twips(1680, 1320, 120, 195), Texto_Paso_2, Letra::Cursiva, Medida::Crece,
     false, Papel::Descripcion, "txtCantid(2)"},
    {"Label5", Sin_Indice, "Tiempo de operación horas al año:", Twips(3120, 1080, 2475, 195),
     Texto_Paso_2, Letra::Normal, Medida::Crece, false, Papel::Nombre, "txtCantid(3)"},
    {"lblUnidad", 5, "hr/año", Twips(4440, 1320, 480, 195), Texto_Paso_2, Letra::Cursiva,
     Medida::Crece, false, Papel::Descripcion, "txtCantid(3)"},
};

constexpr comun::Rotulo Rotulos_Paso_3[] = {
    {"lblPaso4", Sin_Indice, "Concentración en gramos/año", Twips(120, 120, 2790, 210),
     Texto_Paso_3, Letra::Titulo, Medida::Crece, false, Papel::Titulo},
    {"lblUnidad", 6, "g/año", Twips(3240, 960, 420, 195), Texto_Paso_3, Letra::Cursiva,
     Medida::Crece, false, Papel::Descripcion, "txtCantid(5)"},
};

constexpr std::span<const comun::Rotulo> Rotulos_Paso[frmMenu::Pasos] = {
    Rotulos_Paso_0, Rotulos_Paso_1, Rotulos_Paso_2, Rotulos_Paso_3};

// A row with an index is a member of lblUnidad, the window's only label array.
constexpr bool Solo_Unidades_Con_Indice() {
    for (std::span<const comun::Rotulo> filas : Rotulos_Paso) {
        for (const comun::Rotulo& fila : filas) {
            if (fila.indice != Sin_Indice && std::string_view(fila.nombre) != "lblUnidad")
                return false;
        }
    }
    return true;
}
static_assert(Solo_Unidades_Con_Indice());

// The value boxes of each step, in the step's tab order, with what a screen reader announces
// and the typing limit.
constexpr comun::Caja Cajas_Paso_1[] = {
    {"txtCantid", frmMenu::Caja_Ppm, Twips(1920, 480, 2895, 285), Texto_Caja, Qt::AlignRight, 9,
     "Concentración en ppm en volumen"},
};

constexpr comun::Caja Cajas_Paso_2[] = {
    {"txtCantid", frmMenu::Caja_Mg, Twips(240, 720, 2055, 285), Texto_Caja, Qt::AlignRight, 0,
     "Concentración en miligramos/metro3"},
    {"txtCantid", frmMenu::Caja_Velocidad, Twips(3120, 720, 1215, 285), Texto_Caja, Qt::AlignRight,
     0, "Velocidad del flujo en metro/segundo"},
    {"txtCantid", frmMenu::Caja_Diametro, Twips(240, 1320, 1335, 285), Texto_Caja, Qt::AlignRight,
     0, "Diámetro de la chimenea en metros"},
    {"txtCantid", frmMenu::Caja_Horas, Twips(3120, 1320, 1215, 285), Texto_Caja, Qt::AlignRight, 0,
     "Tiempo de operación horas al año"},
};

constexpr comun::Caja Cajas_Paso_3[] = {
    {"txtCantid", frmMenu::Caja_Masa, Twips(120, 960, 3015, 285), Texto_Caja, Qt::AlignRight, 9,
     "Concentración en gramos/año"},
};

constexpr std::span<const comun::Caja> Cajas_Paso[frmMenu::Pasos] = {
    {}, Cajas_Paso_1, Cajas_Paso_2, Cajas_Paso_3};

constexpr QPoint Posicion_Diseno[frmMenu::Pasos] = {
    {120, 120}, {6480, 120}, {6480, 3000}, {120, 3000}};

// An option button that answers a click anywhere on its box, not only on its mark and caption.
class Opcion : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    bool hitButton(const QPoint& punto) const override { return rect().contains(punto); }
};

// The gas box. Its list opens at the entry that is the text, and with no entry marked while the
// text is none of them (no gas chosen, or one chosen and then cleared or changed), so the first
// Down marks the first gas, as a drop-down list does; Qt would otherwise start on the first row,
// or on the gas chosen before, and the first Down would pass over it.
class Lista_Gases : public QComboBox {
  public:
    using QComboBox::QComboBox;

    void showPopup() override {
        QComboBox::showPopup();
        if (!view()) return;
        const int fila = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        view()->setCurrentIndex(fila < 0 ? QModelIndex() : model()->index(fila, modelColumn()));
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

// A number, and within the range of a double: "1e400" is no number to any box.
bool Numerico(const QString& texto) {
    return Es_Numero(texto.toStdString());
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

}  // namespace

frmMenu::frmMenu(QWidget* parent) : QWidget(parent) {
    Construye();
}

frmMenu::~frmMenu() = default;

void frmMenu::Construye() {
    comun::Contenedor_Accesible(this);
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Conversión de Unidades de Concentracion a masa."));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The window manager answers while the window is being built, so that the window can be
    // mapped at its outer size.
    comun::Pide_Bordes(*this);
    setFont(comun::Fuente_Tahoma());
    comun::Pon_Colores(this, Blanco, std::nullopt);
    resize(Pixeles(12825), Pixeles(5850));

    imgBotones.Agrega(QStringLiteral("Atras"), QStringLiteral(":/dibujos/atras.png"));
    imgBotones.Agrega(QStringLiteral("Siguiente"), QStringLiteral(":/dibujos/siguiente.png"));
    imgBotones.Agrega(QStringLiteral("Opciones"), QStringLiteral(":/dibujos/opciones.png"));

    auto* inventario = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_I), this);
    connect(inventario, &QShortcut::activated, this,
            [this] { Q_EMIT Inventario_Pedido(Fuente_Actual()); });
}

void frmMenu::Construye_Fondo() {
    // Under the frames, and covered by the visible one at run time. Made once the window is
    // already shown, so each is shown by hand; the frames stay hidden until a step is shown.
    comun::Linea* Line1 = comun::Crea_Linea(
        this, "Line1", palette().color(QPalette::HighlightedText), 3840, 720, 5400, 720);
    Line1->show();
    Construye_Marcos();
    // The window's own labels lie under the frames like Line1.
    for (const comun::Rotulo& fila : Rotulos_Ventana)
        comun::Crea_Rotulo(this, fila)->show();
    findChild<QLabel*>(QStringLiteral("Label6"), Qt::FindDirectChildrenOnly)->lower();
    Line1->lower();
}

void frmMenu::Asegura_Paso(Indice paso) {
    if (paso < 0 || paso >= Pasos || construido_[paso]) return;
    construido_[paso] = true;
    Construye_Paso(paso);
    Carga_Paso(paso);
    if (paso == Paso_Ducto) Asegura_Paso(Paso_Masa);
}

void frmMenu::Carga_Paso(Indice paso) {
    // What the window's load does to each step, done to a step when it is built.
    imgSiguiente[paso]->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Siguiente")));
    imgSiguiente[paso]->show();
    cmdSiguiente[paso]->hide();
    imgAtras[paso]->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Atras")));
    imgAtras[paso]->show();
    cmdAtras[paso]->hide();
    if (paso == Paso_Ruta) {
        // Step 0 has no Back control.
        cmdAtras[Paso_Ruta]->hide();
        imgAtras[Paso_Ruta]->hide();
        Option2->setChecked(true);
        imgOpcAvan->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Opciones")));
    }
}

void frmMenu::Construye_Marcos() {
    for (Indice i = 0; i < Pasos; ++i) {
        auto* frame = new QFrame(this);
        comun::Contenedor_Accesible(frame);
        frame->setObjectName(Nombre_Indice("fmePaso", i));
        frame->setFrameShape(QFrame::NoFrame);
        Coloca(frame, {Posicion_Diseno[i].x(), Posicion_Diseno[i].y(), 6285, 2655});
        comun::Pon_Colores(frame, Color_Paso, std::nullopt);
        // Named after its title from the start: a step not yet built has no title label yet.
        for (const comun::Rotulo& fila : Rotulos_Paso[i]) {
            if (fila.papel == Papel::Titulo)
                frame->setAccessibleName(QString::fromUtf8(fila.texto));
        }
        frame->hide();
        fmePaso[i] = frame;
    }
}

void frmMenu::Construye_Paso(Indice paso) {
    Construye_Rotulos(paso);
    Construye_Botones_Paso(paso);
    if (paso == Paso_Ruta) Construye_Opciones();
    Construye_Cajas(paso);
    if (paso == Paso_Ppm) Construye_Gas();
    if (paso == Paso_Ducto) Construye_Cuadro_Ducto();
    // What the labels are to screen readers: titles, names and units.
    for (const comun::Rotulo& fila : Rotulos_Paso[paso])
        comun::Une_Companero(fmePaso[paso], fila);
    Ordena_Tabulacion(paso);
}

void frmMenu::Construye_Rotulos(Indice paso) {
    for (const comun::Rotulo& fila : Rotulos_Paso[paso])
        comun::Crea_Rotulo(fmePaso[paso], fila);
}

void frmMenu::Construye_Botones_Paso(Indice paso) {
    // The hidden command buttons and the pictures that stand in their place.
    QFrame* frame = fmePaso[paso];
    auto* atras = new QPushButton(QStringLiteral("Atras"), frame);
    auto* siguiente = new QPushButton(
        paso == Paso_Masa ? QStringLiteral("Iniciar") : QStringLiteral("Siguiente"), frame);
    atras->setObjectName(Nombre_Indice("cmdAtras", paso));
    siguiente->setObjectName(Nombre_Indice("cmdSiguiente", paso));
    for (QPushButton* boton : {atras, siguiente}) {
        boton->setFont(comun::Fuente(Letra::Pequena));
        comun::Pon_Colores(boton, Blanco, std::nullopt);
    }
    Coloca(atras, {3600, 2040, 1095, 375});
    Coloca(siguiente, {4920, 2040, 1095, 375});
    connect(atras, &QPushButton::clicked, this, [this, paso] { cmdAtras_Click(paso); });
    connect(siguiente, &QPushButton::clicked, this, [this, paso] { cmdSiguiente_Click(paso); });
    cmdAtras[paso] = atras;
    cmdSiguiente[paso] = siguiente;

    // The tool tips show the shortcuts; "Iniciar", the caption of the last Next, is only
    // announced by screen readers.
    imgAtras[paso] =
        comun::Crea_Imagen(frame, {"imgAtras", paso, Twips(3840, 1920, 615, 615), "Atras",
                                   "Atrás (Alt+Flecha izquierda)", Qt::ALT | Qt::Key_Left});
    imgSiguiente[paso] =
        comun::Crea_Imagen(frame, {"imgSiguiente", paso, Twips(5160, 1920, 615, 615),
                                   paso == Paso_Masa ? "Iniciar" : "Siguiente",
                                   "Siguiente (Alt+Flecha derecha)", Qt::ALT | Qt::Key_Right});
    // The pictures only forward to the buttons' actions.
    connect(imgAtras[paso], &comun::Imagen::clicked, this, [this, paso] { cmdAtras_Click(paso); });
    connect(imgSiguiente[paso], &comun::Imagen::clicked, this,
            [this, paso] { cmdSiguiente_Click(paso); });
}

void frmMenu::Construye_Opciones() {
    // Step 0: the route and the advanced options.
    QFrame* frame = fmePaso[Paso_Ruta];
    Option2 = new Opcion(QStringLiteral("ppm a kg"), frame);
    Option1 = new Opcion(QStringLiteral("mg/m3  a  kg"), frame);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1->setObjectName(QStringLiteral("Option1"));
    Coloca(Option2, {480, 840, 1335, 255});
    Coloca(Option1, {3840, 840, 1695, 255});
    for (QRadioButton* opcion : {Option2, Option1}) {
        comun::Pon_Colores(opcion, Color_Paso, Texto_Paso_0);
        // The round mark keeps its own white inside.
        QPalette paleta = opcion->palette();
        paleta.setColor(QPalette::Base, QColor(Blanco));
        opcion->setPalette(paleta);
        opcion->installEventFilter(this);
    }
    imgOpcAvan = comun::Crea_Imagen(
        frame, {"imgOpcAvan", Sin_Indice, Twips(600, 1800, 615, 615), "Opciones avanzadas",
                "Opciones avanzadas (Alt+O)", Qt::ALT | Qt::Key_O});
    connect(imgOpcAvan, &comun::Imagen::clicked, this, &frmMenu::imgOpcAvan_Click);
}

void frmMenu::Construye_Cajas(Indice paso) {
    for (const comun::Caja& fila : Cajas_Paso[paso]) {
        comun::Caja_Texto* caja = comun::Crea_Caja(fmePaso[paso], fila);
        caja->installEventFilter(this);
        const Indice i = fila.indice;
        connect(caja, &QLineEdit::textChanged, this, [this, i] { txtCantid_Change(i); });
        txtCantid[i] = caja;
    }
}

void frmMenu::Construye_Gas() {
    Combo1 = new Lista_Gases(fmePaso[Paso_Ppm]);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setAccessibleName(QStringLiteral("Peso molecular o gas"));
    Combo1->setEditable(true);
    // Nothing typed is added to the list. The box completes a gas's name itself (Completa_Gas):
    // Qt's completer would let the first letter in alone, which the gas check empties at once,
    // and would keep the case as typed, which the check refuses.
    Combo1->setCompleter(nullptr);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // The wizard's gases of the gas table, in its order.
    for (const Gas& gas : Gases) {
        if (gas.en_asistente) Combo1->addItem(QString::fromUtf8(gas.nombre));
    }
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    comun::Pon_Colores(Combo1, Blanco, Texto_Gas);
    Coloca(Combo1, {1920, 1200, 2895, 315});
    Combo1->installEventFilter(this);
    connect(Combo1, &QComboBox::editTextChanged, this, &frmMenu::Combo1_Change);
    comun::Lista_Solo_A_La_Vista(Combo1);
}

void frmMenu::Construye_Cuadro_Ducto() {
    // Step 2's outline and its dividing lines.
    QFrame* frame = fmePaso[Paso_Ducto];
    comun::Crea_Contorno(frame, "Shape1", Texto_Paso_2, {120, 360, 5895, 1455});
    comun::Crea_Linea(frame, "Line2", QColor(Texto_Paso_2), 3000, 360, 3000, 1800);
    comun::Crea_Linea(frame, "Line3", QColor(Texto_Paso_2), 120, 1080, 6000, 1080);
}

void frmMenu::Ordena_Tabulacion(Indice paso) {
    // The focus order within the step: the options, the boxes as their table lists them, the gas
    // after the ppm box. Hidden controls are skipped, and with one step shown Tab goes round that
    // step's controls.
    std::vector<QWidget*> orden;
    if (paso == Paso_Ruta) orden = {Option2, Option1};
    for (const comun::Caja& fila : Cajas_Paso[paso])
        orden.push_back(txtCantid[fila.indice]);
    if (paso == Paso_Ppm) orden.push_back(Combo1);
    orden.push_back(cmdAtras[paso]);
    orden.push_back(cmdSiguiente[paso]);
    for (std::size_t k = 1; k < orden.size(); ++k)
        setTabOrder(orden[k - 1], orden[k]);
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
    // Outer size, centred on the screen. The window manager's frame is taken off the client
    // area before the window maps when the window manager has told it by now; otherwise once it
    // has framed the window (Ajusta_Tamano_Exterior).
    resize(Pixeles(Ancho_Exterior), Pixeles(Alto_Exterior));
    if (QScreen* pantalla = screen()) {
        const QRect area = pantalla->availableGeometry();
        move(area.x() + (area.width() - Pixeles(Ancho_Exterior)) / 2,
             area.y() + (area.height() - Pixeles(Alto_Exterior)) / 2);
    }
    if (const std::optional<QMargins> bordes = comun::Bordes(*this)) {
        exterior_ajustado_ = true;
        resize(Pixeles(Ancho_Exterior) - bordes->left() - bordes->right(),
               Pixeles(Alto_Exterior) - bordes->top() - bordes->bottom());
    }
    // The bare window is mapped first and handed to the display at once: the window manager
    // frames and maps it while the frames and step 0 are built. Nothing is painted before the
    // event loop runs, so the first frame shows step 0 whole.
    QWidget::setVisible(true);
    comun::Envia_Pedidos();
    Construye_Fondo();
    for (QFrame* frame : fmePaso)
        frame->move(Pixeles(120), Pixeles(120));
    Muestra_Paso(Paso_Ruta);
    setWindowIcon(comun::Dibujo(QStringLiteral(":/dibujos/icono.png")).Icono());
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

void frmMenu::Muestra_Paso(Indice p) {
    Asegura_Paso(p);
    for (Indice i = 0; i < Pasos; ++i)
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

void frmMenu::cmdSiguiente_Click(Indice Index) {
    // A step not yet built has no control that could have been pressed.
    if (Index >= 0 && Index < Pasos && !construido_[Index]) return;
    switch (Index) {
        case Paso_Ruta:
            if (Option2->isChecked()) {
                Muestra_Paso(Paso_Ppm);
                txtCantid[Caja_Ppm]->setFocus();
            } else if (Option1->isChecked()) {
                Muestra_Paso(Paso_Ducto);
                txtCantid[Caja_Mg]->setFocus();
            }
            break;
        case Paso_Ppm:
            if (!Valida_Paso_ppm()) return;
            Muestra_Paso(Paso_Ducto);
            Calcula_En(txtCantid[Caja_Mg], "Convierte_ppm", [this] {
                const double x = Valor_De(txtCantid[Caja_Ppm]->text());
                // The gas as the check accepted it: a listed name pasted with blanks around it
                // is still that gas.
                const std::string g = Recorta(Combo1->currentText()).toStdString();
                return Convierte_ppm(x, g, VolumenMolar);
            });
            txtCantid[Caja_Mg]->setFocus();
            break;
        case Paso_Ducto:
            if (!Valida_Paso_Ducto()) return;
            Muestra_Paso(Paso_Masa);
            // Written whole: the typing limit of the box does not apply to the result.
            if (Calcula_En(txtCantid[Caja_Masa], "Calcular_masa", [this] {
                    const double dMasa = Valor_De(txtCantid[Caja_Mg]->text());
                    const double dVelocidad = Valor_De(txtCantid[Caja_Velocidad]->text());
                    const double dTiempo = Valor_De(txtCantid[Caja_Horas]->text());
                    const double dDiametro = Valor_De(txtCantid[Caja_Diametro]->text());
                    return Calcular_masa(dMasa, dVelocidad, dTiempo, dDiametro);
                })) {
                comun::Pon_Colores(txtCantid[Caja_Masa], Fondo_Resultado, Texto_Resultado);
            }
            break;
        case Paso_Masa:
            Pon_Texto(txtCantid[Caja_Masa], QString());
            Muestra_Paso(Paso_Ruta);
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

void frmMenu::cmdAtras_Click(Indice Index) {
    if (Index >= 0 && Index < Pasos && !construido_[Index]) return;
    switch (Index) {
        case Paso_Ppm:
            Muestra_Paso(Paso_Ruta);
            break;
        case Paso_Ducto:
            if (Option2->isChecked()) {
                Muestra_Paso(Paso_Ppm);
            } else if (Option1->isChecked()) {
                Muestra_Paso(Paso_Ruta);
            }
            break;
        case Paso_Masa:
            Muestra_Paso(Paso_Ducto);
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
    // Not built: both entries are still empty.
    if (!construido_[Paso_Ppm]) return false;
    QLineEdit* ppm = txtCantid[Caja_Ppm];
    if (!Numerico(ppm->text())) Pon_Texto(ppm, QString());
    Revisa_Gas();
    return !Recorta(ppm->text()).isEmpty() && !Recorta(Combo1->currentText()).isEmpty();
}

bool frmMenu::Valida_Paso_Ducto() {
    if (!construido_[Paso_Ducto]) return false;
    for (const comun::Caja& fila : Cajas_Paso[Paso_Ducto]) {
        const QString texto = Recorta(txtCantid[fila.indice]->text());
        if (texto.isEmpty() || !Numerico(texto)) return false;
    }
    return true;
}

void frmMenu::txtCantid_Change(Indice Index) {
    comun::Caja_Texto* caja = txtCantid[Index];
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

bool frmMenu::txtCantid_KeyPress(Indice Index, QKeyEvent* tecla) {
    if (Es_Enter(tecla)) {
        // The hours box is the duct step's last.
        if (Index == Caja_Horas) {
            cmdSiguiente_Click(Paso_Ducto);
        } else {
            Envia_Tab();
        }
        return false;
    }
    return Rechaza_Caracter(tecla);
}

bool frmMenu::Combo1_KeyPress(QKeyEvent* tecla) {
    if (Es_Enter(tecla)) {
        if (txtCantid[Caja_Ppm]->text().isEmpty()) {
            Envia_Tab();
        } else if (!Combo1->currentText().isEmpty()) {
            cmdSiguiente_Click(Paso_Ppm);
        }
        return false;
    }
    if (Completa_Gas(tecla)) return true;
    return Rechaza_Caracter(tecla);
}

bool frmMenu::Completa_Gas(const QKeyEvent* tecla) {
    // A letter typed in the gas box completes the text to the first entry of the list that
    // begins with what the box would then hold, in either case; the rest of the entry is
    // selected, so the next letter or digit typed goes over it ("s" gives SO2, "co" CO and a 2
    // more CO2). The entries are read from the box, in its order. A letter that begins no entry
    // is left to the character filter, which drops it; so is what holds no letter (digits, the
    // point, a shortcut's control character) and a letter held with Ctrl, Alt or Meta, which is a
    // shortcut, not typing.
    const QString texto = tecla->text();
    if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.isLetter(); }))
        return false;
    QLineEdit* linea = Combo1->lineEdit();
    const QString actual = linea->text();
    const qsizetype desde =
        linea->hasSelectedText() ? linea->selectionStart() : linea->cursorPosition();
    const qsizetype hasta = desde + linea->selectedText().size();
    const QString escrito = actual.left(desde) + texto + actual.mid(hasta);
    const int fila = Combo1->findText(escrito, Qt::MatchStartsWith);
    if (fila < 0) return false;
    const QString gas = Combo1->itemText(fila);
    Combo1->setEditText(gas);
    // The cursor after what was typed, the completed rest selected.
    linea->setSelection(static_cast<int>(gas.size()),
                        static_cast<int>(escrito.size() - gas.size()));
    return true;
}

bool frmMenu::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    for (Indice i = 0; i < Cajas; ++i) {
        if (objeto == txtCantid[i]) return txtCantid_KeyPress(i, tecla);
    }
    if (objeto == Combo1) return Combo1_KeyPress(tecla);
    if (objeto == Option1 || objeto == Option2) {
        if (Es_Enter(tecla)) Envia_Tab();
        return false;
    }
    return QWidget::eventFilter(objeto, evento);
}

frmMenu::Fuente_Asistente frmMenu::Fuente_Actual() const {
    // A step not yet built has empty boxes.
    auto texto = [](const QLineEdit* caja) { return caja ? Recorta(caja->text()) : QString(); };
    Fuente_Asistente fuente;
    const bool ppm = Option2 && Option2->isChecked();
    const bool mg = Option1 && Option1->isChecked();
    if (ppm) {
        fuente.ruta = QStringLiteral("ppm");
        fuente.concentracion = texto(txtCantid[Caja_Ppm]);
        if (Combo1) fuente.gas = Recorta(Combo1->currentText());
    } else if (mg) {
        fuente.ruta = QStringLiteral("mg/m3");
        fuente.concentracion = texto(txtCantid[Caja_Mg]);
    }
    fuente.velocidad = texto(txtCantid[Caja_Velocidad]);
    fuente.diametro = texto(txtCantid[Caja_Diametro]);
    fuente.horas = texto(txtCantid[Caja_Horas]);
    return fuente;
}

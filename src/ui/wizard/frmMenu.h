#pragma once

#include <QWidget>
#include <array>

#include "ui/comun/controles.h"
#include "ui/comun/dibujos.h"

class QComboBox;
class QFrame;
class QKeyEvent;
class QPushButton;
class QRadioButton;
namespace comun {
class Caja_Texto;
}

// The main window: a four-step wizard from the choice of conversion to the annual mass.
//
// The four frames fmePaso(0..3) lie on top of each other and exactly one is visible: that frame
// is the current step, the chosen option (Option2 "ppm a kg" or Option1 "mg/m3  a  kg") is the
// route, and every value lives in the text of its box; the window keeps no other state. The
// Back and Next command buttons are hidden at load and the pictures imgAtras/imgSiguiente stand
// in their place, forwarding their clicks with the step's index. Next checks the step's entries,
// computes on steps 1 and 2 and writes the result into the following step's box. The boxes
// accept only what a number can be typed with, the gas box also a letter that begins a gas of
// its list, whose name it completes; a text that is not a number (nor a listed gas) empties its
// box, and Enter moves to the next box (a queued Tab) or leaves the step. The window shows no
// messages: a failed calculation empties the box that would receive it and goes to the error
// log. Hiding the window keeps its step and texts; showing it again brings them back as they
// were. Closing it ends the program.
class frmMenu : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMenu)

  public:
    using Indice = comun::Indice;

    // The steps, numbered as their frames fmePaso.
    static constexpr Indice Paso_Ruta = 0;   // the choice of route
    static constexpr Indice Paso_Ppm = 1;    // the concentration in ppm and the gas
    static constexpr Indice Paso_Ducto = 2;  // the duct's data
    static constexpr Indice Paso_Masa = 3;   // the annual mass
    static constexpr Indice Pasos = 4;

    // The value boxes txtCantid, by what each holds; the first four are the duct step's.
    static constexpr Indice Caja_Mg = 0;         // concentration in mg/m3
    static constexpr Indice Caja_Velocidad = 1;  // flow velocity in m/s
    static constexpr Indice Caja_Diametro = 2;   // stack diameter in m
    static constexpr Indice Caja_Horas = 3;      // operating hours per year
    static constexpr Indice Caja_Ppm = 4;        // concentration in ppm by volume
    static constexpr Indice Caja_Masa = 5;       // annual mass in g/year, the result
    static constexpr Indice Cajas = 6;

    explicit frmMenu(QWidget* parent = nullptr);
    ~frmMenu() override;

    // The source the boxes hold, for a row of the inventory window: the route ("ppm", "mg/m3"
    // or none), the concentration of that route, the gas of the ppm route and the duct's data.
    struct Fuente_Asistente {
        QString ruta, concentracion, gas, velocidad, diametro, horas;
    };
    Fuente_Asistente Fuente_Actual() const;

    // Makes frame p the only visible one.
    void Muestra_Paso(Indice p);

    // The Next and Back actions of step Index; any other index does nothing.
    void cmdSiguiente_Click(Indice Index);
    void cmdAtras_Click(Indice Index);

    bool Valida_Paso_ppm();
    bool Valida_Paso_Ducto();

    // The first show lays the window out and opens step 0; later shows only show it again.
    void setVisible(bool visible) override;

  Q_SIGNALS:
    // Alt+I: the inventory window is asked for, with the wizard's source.
    void Inventario_Pedido(const frmMenu::Fuente_Asistente& fuente);

  protected:
    void closeEvent(QCloseEvent* evento) override;
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    // The window is built in parts: the window itself, then, once it is mapped, its own labels
    // and lines and its frames (Construye_Fondo), then each step's controls.
    // Construye_Paso builds one step whole (its labels, step buttons, boxes and own controls,
    // with their companions and tab order), so a step can be built on its own. Each step is
    // built when it is first shown (step 3 with step 2, which leads to it), so start-up builds
    // only what its first frame shows.
    void Construye();
    void Construye_Fondo();
    void Asegura_Paso(Indice paso);
    void Carga_Paso(Indice paso);
    void Construye_Marcos();
    void Construye_Paso(Indice paso);
    void Construye_Rotulos(Indice paso);
    void Construye_Botones_Paso(Indice paso);
    void Construye_Opciones();
    void Construye_Cajas(Indice paso);
    void Construye_Gas();
    void Construye_Cuadro_Ducto();
    void Ordena_Tabulacion(Indice paso);
    void Form_Load();
    void Ajusta_Tamano_Exterior();
    void Saca_Foco_Oculto();

    // Opens the initial-values window.
    void imgOpcAvan_Click();

    void Revisa_Gas();
    void txtCantid_Change(Indice Index);
    void Combo1_Change();
    bool txtCantid_KeyPress(Indice Index, QKeyEvent* tecla);
    bool Combo1_KeyPress(QKeyEvent* tecla);
    bool Completa_Gas(const QKeyEvent* tecla);
    void Envia_Tab();

    std::array<QFrame*, Pasos> fmePaso{};
    std::array<QPushButton*, Pasos> cmdAtras{};
    std::array<QPushButton*, Pasos> cmdSiguiente{};
    std::array<comun::Imagen*, Pasos> imgAtras{};
    std::array<comun::Imagen*, Pasos> imgSiguiente{};
    std::array<comun::Caja_Texto*, Cajas> txtCantid{};
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QComboBox* Combo1 = nullptr;
    comun::Imagen* imgOpcAvan = nullptr;
    comun::Lista_Imagenes imgBotones;

    std::array<bool, Pasos> construido_{};
    bool cargada_ = false;
    bool exterior_ajustado_ = false;
};

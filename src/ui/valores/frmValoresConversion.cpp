#include "ui/valores/frmValoresConversion.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/formulas.h"
#include "calc/numeros.h"
#include "settings/ajustes.h"
#include "settings/volumen.h"
#include "ui/comun/accesible.h"
#include "ui/comun/caja_texto.h"
#include "ui/comun/controles.h"
#include "ui/comun/fuentes.h"
#include "ui/comun/geometria.h"

namespace {

using comun::Indice;
using comun::Letra;
using comun::Medida;
using comun::Papel;
using comun::Sin_Indice;
using comun::Twips;

QPointer<frmValoresConversion>& Dialogo_Abierto() {
    static QPointer<frmValoresConversion> dialogo;
    return dialogo;
}

constexpr QRgb Blanco = 0xFFFFFF;
constexpr QRgb Negro = 0x000000;
constexpr QRgb Color_Valor = 0x9C1079;
constexpr QRgb Color_Celsius = 0xCA1341;
// The window text of the standard light scheme. The labels the layout gives no colour of their
// own stand on the window's fixed light background, so they keep that colour whatever the
// desktop's scheme: a dark scheme's light text would vanish there.
constexpr QRgb Texto_Claro = 0x000000;

// The labels are auto-size: each takes the size of its caption, and one that wraps keeps its
// width and grows in height. Value field i has description lblTipoValores(i), which names it
// for screen readers, and unit lblUnidad(i), which describes it. The descriptions are the
// settings file's own (what a save writes before each key), so they come from the settings
// store.
constexpr comun::Rotulo Rotulos_Tipo[frmValoresConversion::Campos] = {
    {"lblTipoValores", 0, Descripciones_Gases[valor::R], Twips(120, 120, 3420, 390), Negro,
     Letra::Normal, Medida::Justa, true, Papel::Nombre, "txtCantid(0)"},
    {"lblTipoValores", 1, Descripciones_Gases[valor::Moles], Twips(120, 1200, 3600, 195), Negro,
     Letra::Normal, Medida::Justa, true, Papel::Nombre, "txtCantid(1)"},
    {"lblTipoValores", 2, Descripciones_Gases[valor::Temperatura], Twips(120, 1920, 990, 195),
     Negro, Letra::Normal, Medida::Justa, false, Papel::Nombre, "txtCantid(2)"},
    {"lblTipoValores", 3, Descripciones_Gases[valor::Presion], Twips(120, 2520, 1560, 195), Negro,
     Letra::Normal, Medida::Justa, false, Papel::Nombre, "txtCantid(3)"},
};

constexpr comun::Rotulo Rotulos_Unidad[frmValoresConversion::Campos] = {
    {"lblUnidad", 0, "(l · atm)/(°K · mol)", Twips(2880, 720, 1215, 195), Texto_Claro,
     Letra::Normal, Medida::Justa, false, Papel::Descripcion, "txtCantid(0)"},
    {"lblUnidad", 1, "mol", Twips(2880, 1440, 240, 195), Texto_Claro, Letra::Normal, Medida::Justa,
     false, Papel::Descripcion, "txtCantid(1)"},
    {"lblUnidad", 2, "°K", Twips(2880, 2160, 165, 195), Texto_Claro, Letra::Normal, Medida::Justa,
     false, Papel::Descripcion, "txtCantid(2)"},
    {"lblUnidad", 3, "atm", Twips(2880, 2760, 255, 195), Texto_Claro, Letra::Normal, Medida::Justa,
     false, Papel::Descripcion, "txtCantid(3)"},
};

// The value fields, in the order of the settings: R, moles, temperatura, presion. Each is named
// for screen readers by its description.
constexpr comun::Caja Cajas_Valor[frmValoresConversion::Campos] = {
    {"txtCantid", 0, Twips(120, 720, 2655, 285), Color_Valor, Qt::AlignRight},
    {"txtCantid", 1, Twips(120, 1440, 2655, 285), Color_Valor, Qt::AlignRight},
    {"txtCantid", 2, Twips(120, 2160, 2655, 285), Color_Valor, Qt::AlignRight},
    {"txtCantid", 3, Twips(120, 2760, 2655, 285), Color_Valor, Qt::AlignRight},
};

// R and the moles are shown, not edited, but still take the focus.
constexpr bool Se_Edita(std::size_t campo) {
    return campo != valor::R && campo != valor::Moles;
}

// A field that shows the quantity of a value field in another unit and takes it typed in that
// unit: its box and its unit's label, the value field it goes with, and the conversions both
// ways. Another unit is one more row. The box's tag is the transfer marker between the two.
struct Unidad_Enlazada {
    comun::Caja caja;
    comun::Rotulo rotulo;
    std::size_t campo = 0;
    double (*desde_campo)(double) = nullptr;
    double (*hacia_campo)(double) = nullptr;
};

constexpr Unidad_Enlazada Unidades_Enlazadas[frmValoresConversion::Enlazadas] = {
    {{"Text1", Sin_Indice, Twips(3360, 2160, 1575, 285), Color_Celsius, Qt::AlignLeft, 0,
      "Grados Celsius"},
     {"Label1", Sin_Indice, "°C", Twips(5040, 2160, 165, 195), Texto_Claro, Letra::Normal,
      Medida::Justa, false, Papel::Descripcion, "Text1"},
     valor::Temperatura,
     Kelvin_a_Centigrados,
     Centigrados_a_Kelvin},
};

// The two image buttons, each with its shortcut in its tool tip.
constexpr comun::Boton_Imagen Imagen_Ok = {"imgOk",
                                           Sin_Indice,
                                           Twips(4080, 2760, 735, 735),
                                           "Guardar cambios",
                                           "Guardar cambios (Alt+G)",
                                           Qt::ALT | Qt::Key_G};
constexpr comun::Boton_Imagen Imagen_Regresar = {
    "imgRegresar", Sin_Indice,         Twips(5040, 2760, 735, 735),
    "Regresar",    "Regresar (Alt+R)", Qt::ALT | Qt::Key_R};

// The number of a linked field's text, or of its value field's, read in the form a save writes
// it, so that each shows the equivalent of what the file will hold: the one number rule of the
// boxes, and for a text that is no number (the empty one, a stored word) the value of a text.
// Both fields read alike. Nothing when the number is beyond the range of a double.
std::optional<double> Numero_De(const QString& texto) {
    try {
        return Valor(Texto_Archivo(texto.toStdString()));
    } catch (const Error_Aritmetico&) {
        return std::nullopt;
    }
}

// The other unit's number of a field's text through one of the conversions; nothing as for
// Numero_De, or when the conversion leaves the range of a double.
std::optional<double> Convierte(const QString& texto, double (*conversion)(double)) {
    const std::optional<double> numero = Numero_De(texto);
    if (!numero) return std::nullopt;
    try {
        return conversion(*numero);
    } catch (const Error_Aritmetico&) {
        return std::nullopt;
    }
}

// Brings the window up and gives it the keyboard.
void Activa(QWidget* ventana) {
    ventana->raise();
    ventana->activateWindow();
}

}  // namespace

frmValoresConversion::frmValoresConversion(QWidget* menu)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      menu_(menu) {
    Construye();
}

void frmValoresConversion::Construye() {
    comun::Contenedor_Accesible(this);
    setObjectName(QStringLiteral("frmValoresConversion"));
    // The first child, so it lies beneath every other control; the mouse and screen readers go
    // through it.
    imgFondo = comun::Crea_Imagen(this, {"imgFondo"});
    imgFondo->setAttribute(Qt::WA_TransparentForMouseEvents);
    comun::Oculta_Al_Lector(imgFondo);
    setWindowTitle(QStringLiteral("Valores iniciales"));
    // Closing the dialog brings the wizard back; it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(comun::Pixeles(5895), comun::Pixeles(3585));
    // The toolkit's default interface font as the layout was drawn for: the 8-point face of
    // classic desktops (Tahoma, as in the wizard). A desktop's own default, often 9 or 10
    // points, would push the two-line description of R onto a third line over its field.
    setFont(comun::Fuente_Tahoma());
    comun::Pon_Colores(this, Blanco, std::nullopt);

    imgBotones.Agrega(QStringLiteral("Check"), QStringLiteral(":/dibujos/check.png"));
    imgBotones.Agrega(QStringLiteral("Regresar"), QStringLiteral(":/dibujos/atras.png"));
    imgBotones.Agrega(QStringLiteral("Fondo"), QStringLiteral(":/dibujos/fondo.png"));

    Crea_Campos();

    imgOk = comun::Crea_Imagen(this, Imagen_Ok);
    connect(imgOk, &QAbstractButton::clicked, this, [this] { imgOk_Click(); });
    imgRegresar = comun::Crea_Imagen(this, Imagen_Regresar);
    connect(imgRegresar, &QAbstractButton::clicked, this, [this] { imgRegresar_Click(); });

    // Tab goes down the value fields and only then to the linked fields, though each stands
    // beside its value field.
    QWidget* antes = txtCantid[0];
    for (QWidget* siguiente : Orden_De_Tabulacion()) {
        if (siguiente != antes) setTabOrder(antes, siguiente);
        antes = siguiente;
    }
}

// The captions and the value fields, the linked unit fields beside them, and each caption's
// access key bound to its field.
void frmValoresConversion::Crea_Campos() {
    for (Indice i = 0; i < Campos; ++i) {
        lblTipoValores[i] = comun::Crea_Rotulo(this, Rotulos_Tipo[i]);
        lblUnidad[i] = comun::Crea_Rotulo(this, Rotulos_Unidad[i]);
    }
    for (std::size_t u = 0; u < Enlazadas; ++u)
        Rotulo_Enlazado[u] = comun::Crea_Rotulo(this, Unidades_Enlazadas[u].rotulo);

    for (Indice i = 0; i < Campos; ++i) {
        comun::Caja_Texto* campo = comun::Crea_Caja(this, Cajas_Valor[i]);
        campo->setReadOnly(!Se_Edita(i));
        campo->setAccessibleName(lblTipoValores[i]->text());
        campo->installEventFilter(this);
        connect(campo, &QLineEdit::textChanged, this, [this, i] { txtCantid_Change(i); });
        txtCantid[i] = campo;
    }
    for (std::size_t u = 0; u < Enlazadas; ++u) {
        comun::Caja_Texto* caja = comun::Crea_Caja(this, Unidades_Enlazadas[u].caja);
        caja->installEventFilter(this);
        connect(caja, &QLineEdit::textChanged, this, [this, u] { Enlazada_Change(u); });
        Caja_Enlazada[u] = caja;
    }

    for (const auto& filas : {std::span<const comun::Rotulo>(Rotulos_Tipo),
                              std::span<const comun::Rotulo>(Rotulos_Unidad)}) {
        for (const comun::Rotulo& fila : filas)
            comun::Une_Companero(this, fila);
    }
    for (const Unidad_Enlazada& unidad : Unidades_Enlazadas)
        comun::Une_Companero(this, unidad.rotulo);
}

frmValoresConversion* frmValoresConversion::Abre(QWidget* menu) {
    QPointer<frmValoresConversion>& dialogo = Dialogo_Abierto();
    if (!dialogo) {
        dialogo = new frmValoresConversion(menu);
#ifdef Q_OS_WIN
        // Owned by the window it comes from, as a Windows dialog is: a window manager that
        // hands the keyboard only to the windows of the one that has it (Wine's under X) gives
        // it to this one when it appears. Only on the screen: a window system without one
        // (the tests' offscreen one) would not activate a window owned by a hidden one.
        if (menu && menu->windowHandle() &&
            QGuiApplication::platformName() == QLatin1String("windows")) {
            dialogo->winId();
            dialogo->windowHandle()->setTransientParent(menu->windowHandle());
        }
#endif
    }
    // The dialog is up and active before the wizard goes: Windows lets a program give the
    // keyboard to its window only while one of its windows has it.
    dialogo->Form_Load();
    if (menu) menu->hide();
    return dialogo;
}

frmValoresConversion* frmValoresConversion::Abierto() {
    return Dialogo_Abierto();
}

void frmValoresConversion::Form_Load() {
    Centra();
    Ajusta_Fondo();
    imgFondo->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Fondo")));
    imgOk->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Check")));
    imgRegresar->Fija_Dibujo(imgBotones.Imagen(QStringLiteral("Regresar")));
    show();
    // It takes the keyboard from the window it was opened from, which Windows would otherwise
    // leave with that window once hidden, so that no window has it.
    Activa(this);
    Inicio();
}

void frmValoresConversion::Inicio() {
    ValoresGas valores;
    Lee_Valores_Gases(valores);
    // What the change handlers do to the texts from here to the end of the loop is the
    // opening's, not the user's.
    editado_.fill(false);
    cargando_ = true;
    for (Indice i = 0; i < Campos; ++i) {
        comun::Caja_Texto* campo = txtCantid[i];
        // A stored number shows with "." as its decimal mark, whatever mark the file has and
        // whatever the locale: the form the box reads in every locale and a save writes.
        const QString texto = QString::fromStdString(Texto_Archivo(valores[i], Formato_Ajustes()));
        // The text first: its change handler still sees the tag the field had before.
        campo->setText(texto);
        campo->Fija_Etiqueta(texto);
    }
    cargando_ = false;
    QLineEdit* primero = txtCantid[0];
    const bool visible = primero->isVisible();
    const bool habilitado = primero->isEnabled();
    if (visible && habilitado) primero->setFocus(Qt::OtherFocusReason);
}

bool frmValoresConversion::Hay_Cambios() const {
    for (const comun::Caja_Texto* campo : txtCantid) {
        if (campo->text() != campo->Etiqueta()) return true;
    }
    return false;
}

std::vector<QWidget*> frmValoresConversion::Orden_De_Tabulacion() const {
    std::vector<QWidget*> orden(txtCantid.begin(), txtCantid.end());
    orden.insert(orden.end(), Caja_Enlazada.begin(), Caja_Enlazada.end());
    return orden;
}

void frmValoresConversion::txtCantid_Change(Indice Index) {
    comun::Caja_Texto* campo = txtCantid[Index];
    if (!cargando_) editado_[Index] = true;
    // A text that is not a number (one beyond the range of a double included) gives way to the
    // loaded one; the assignment runs this handler again, nested, before this run goes on.
    if (!Es_Numero(campo->text().toStdString())) campo->setText(campo->Etiqueta());
    for (std::size_t u = 0; u < Enlazadas; ++u) {
        const Unidad_Enlazada& unidad = Unidades_Enlazadas[u];
        if (unidad.campo != static_cast<std::size_t>(Index)) continue;
        comun::Caja_Texto* caja = Caja_Enlazada[u];
        // The linked field is writing this one.
        if (!caja->Etiqueta().isEmpty()) return;
        std::optional<double> otra = Convierte(campo->text(), unidad.desde_campo);
        if (!otra) {
            // A value beyond the range of a double is refused like a text that is not a
            // number; the nested run shows the equivalent of the loaded text.
            if (campo->text() != campo->Etiqueta()) campo->setText(campo->Etiqueta());
            return;
        }
        caja->Fija_Etiqueta(QString::fromStdString(Texto_Numero(*otra)));
        caja->setText(caja->Etiqueta());
        caja->Fija_Etiqueta(QString());
    }
}

void frmValoresConversion::Enlazada_Change(std::size_t unidad) {
    comun::Caja_Texto* caja = Caja_Enlazada[unidad];
    // A text that is not a number stays as typed and changes nothing else.
    if (!Es_Numero(caja->text().toStdString())) return;
    // The value field is writing this one.
    if (!caja->Etiqueta().isEmpty()) return;
    std::optional<double> numero = Convierte(caja->text(), Unidades_Enlazadas[unidad].hacia_campo);
    if (!numero) return;
    caja->Fija_Etiqueta(QString::fromStdString(Texto_Numero(*numero)));
    txtCantid[Unidades_Enlazadas[unidad].campo]->setText(caja->Etiqueta());
    caja->Fija_Etiqueta(QString());
}

void frmValoresConversion::txtCantid_GotFocus(Indice Index) {
    comun::Caja_Texto* campo = txtCantid[Index];
    campo->setSelection(0, static_cast<int>(campo->text().size()));
    // On X11 what is selected is also the primary selection.
    QClipboard* portapapeles = QGuiApplication::clipboard();
    if (portapapeles && portapapeles->supportsSelection() && campo->hasSelectedText()) {
        portapapeles->setText(campo->selectedText(), QClipboard::Selection);
    }
}

void frmValoresConversion::imgOk_Click() {
    if (!Hay_Cambios()) return;
    ValoresGas descripciones;
    ValoresGas valores;
    for (std::size_t i = 0; i < Campos; ++i) {
        descripciones[i] = lblTipoValores[i]->text().toStdString();
        valores[i] = Valor_A_Guardar(static_cast<Indice>(i));
    }
    // The save never throws: it logs its own failures, and the volume is reloaded all the same.
    const std::string fallo = Guarda_Cambios(descripciones, valores);
    Carga_Valores_Iniciales();
    if (!fallo.empty()) Avisa_Fallo(QString::fromStdString(fallo));
}

void frmValoresConversion::Avisa_Fallo(const QString& motivo) {
    // The fields keep what the user typed, so the save can be tried again once the cause is
    // mended. The message does not wait: the window stays as it is behind it.
    auto* aviso =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Guardar cambios"),
                        QStringLiteral("No se guardaron los cambios."), QMessageBox::Ok, this);
    aviso->setObjectName(QStringLiteral("avisoGuardar"));
    aviso->setInformativeText(motivo + QLatin1Char('.'));
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    aviso->setWindowModality(Qt::WindowModal);
    // Ctrl+C copies what it says, as Windows does in its own messages, to paste it elsewhere.
    auto* copia = new QShortcut(QKeySequence::Copy, aviso);
    connect(copia, &QShortcut::activated, aviso, [aviso] {
        if (QClipboard* portapapeles = QGuiApplication::clipboard())
            portapapeles->setText(aviso->text() + QLatin1Char('\n') + aviso->informativeText());
    });
    aviso->open();
}

std::string frmValoresConversion::Valor_A_Guardar(Indice Index) const {
    const comun::Caja_Texto* campo = txtCantid[Index];
    const QString etiqueta = campo->Etiqueta();
    // What the user did not change goes back as the file held it, even where the opening could
    // not show it (a word, a number beyond a double): R and the moles, which cannot be edited,
    // and any field left alone or brought back to the loaded text.
    if (campo->isReadOnly() || !editado_[Index] || campo->text() == etiqueta) {
        return etiqueta.toStdString();
    }
    // What the user typed goes in the file's own form, whatever the locale's marks.
    return Texto_Archivo(campo->text().toStdString());
}

void frmValoresConversion::imgRegresar_Click() {
    close();
}

bool frmValoresConversion::eventFilter(QObject* objeto, QEvent* evento) {
    const auto enlazada = std::find(Caja_Enlazada.begin(), Caja_Enlazada.end(), objeto);
    if (enlazada != Caja_Enlazada.end() && evento->type() == QEvent::FocusIn) {
        // A linked field selects nothing on gaining the focus. The line edit would select its
        // whole text when reached by Tab, so it gets the focus as if by any other means.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason ||
            razon == Qt::ShortcutFocusReason) {
            QFocusEvent sin_seleccion(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(*enlazada, &sin_seleccion);
            return true;
        }
        return false;
    }
    for (Indice i = 0; i < Campos; ++i) {
        comun::Caja_Texto* campo = txtCantid[i];
        if (objeto != campo) continue;
        switch (evento->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
                    close();
                    return true;
                }
                break;
            case QEvent::FocusIn:
                txtCantid_GotFocus(i);
                pulsacion_con_foco_ =
                    static_cast<QFocusEvent*>(evento)->reason() == Qt::MouseFocusReason ? campo
                                                                                        : nullptr;
                break;
            case QEvent::FocusOut:
                pulsacion_con_foco_ = nullptr;
                break;
            case QEvent::MouseButtonPress:
                // The press that brought the focus would put the cursor where it fell and
                // undo the selection that gaining the focus made.
                if (pulsacion_con_foco_ == campo) {
                    pulsacion_con_foco_ = nullptr;
                    return true;
                }
                break;
            default:
                break;
        }
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmValoresConversion::closeEvent(QCloseEvent* evento) {
    // From here on an opening makes a new dialog: this one is on its way out, and loading it
    // again would leave it to be deleted while it is on the screen.
    if (Dialogo_Abierto() == this) Dialogo_Abierto() = nullptr;
    // The wizard is back and active before this one goes, as on opening.
    if (menu_) {
        menu_->show();
        Activa(menu_);
    }
    hide();
    QCoreApplication::processEvents();
    // Unsaved edits are lost without a question: the close is never refused.
    evento->accept();
    deleteLater();
}

void frmValoresConversion::moveEvent(QMoveEvent* evento) {
    QWidget::moveEvent(evento);
    if (Bordes_Conocidos()) Centra();
    Ajusta_Fondo();
}

void frmValoresConversion::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (Bordes_Conocidos()) Centra();
    Ajusta_Fondo();
}

// True once the window manager has framed this window and it is still to be centred by its
// own borders.
bool frmValoresConversion::Bordes_Conocidos() const {
    return !centrado_ && windowHandle() && !windowHandle()->frameMargins().isNull();
}

// Centred on the screen of the wizard, by the outer size, title bar and borders included. The
// window manager's borders of this window are known only once it has framed it; until then the
// wizard's frame stands in for them, and the first move or show after the framing centres the
// window again by its own borders, once; later moves are the user's.
void frmValoresConversion::Centra() {
    QScreen* pantalla = menu_ ? menu_->screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    QMargins bordes = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!bordes.isNull()) {
        centrado_ = true;
    } else if (menu_) {
        const QRect exterior = menu_->frameGeometry();
        const QRect cliente = menu_->geometry();
        bordes = QMargins(cliente.left() - exterior.left(), cliente.top() - exterior.top(),
                          exterior.right() - cliente.right(), exterior.bottom() - cliente.bottom());
    }
    const QSize exterior = size().grownBy(bordes);
    const QRect zona = pantalla->availableGeometry();
    const QPoint lugar = zona.center() - QPoint(exterior.width() / 2, exterior.height() / 2);
    // Centred by its own borders, the move is asked for even when Qt's geometry says the window
    // is there already: that geometry may be older than the window manager's own placement,
    // whose news can arrive after the borders', and the request comes after that placement.
    if (centrado_ || lugar != frameGeometry().topLeft()) move(lugar);
}

// The background reaches the window's outer size, title bar and borders included, so it runs
// beyond the client area on the right and at the bottom. The borders are known only once the
// window manager has framed the window, hence the new look after every move.
void frmValoresConversion::Ajusta_Fondo() {
    if (!imgFondo) return;
    const QSize exterior = frameGeometry().size().expandedTo(size());
    imgFondo->setGeometry(QRect(QPoint(0, 0), exterior));
}

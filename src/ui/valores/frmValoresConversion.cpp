#include "ui/valores/frmValoresConversion.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVariant>
#include <optional>
#include <string>

#include "calc/formulas.h"
#include "calc/numeros.h"
#include "settings/ajustes.h"
#include "ui/comun/controles.h"
#include "ui/comun/geometria.h"

namespace {

using comun::Nombre_Indice;

const char* const Propiedad_Etiqueta = "Tag";

QPointer<frmValoresConversion>& Dialogo_Abierto() {
    static QPointer<frmValoresConversion> dialogo;
    return dialogo;
}

struct Caja {
    int izquierda, arriba, ancho, alto;
};

// The value fields, in the order of the settings: R, moles, temperatura, presion.
constexpr std::array<Caja, frmValoresConversion::Campos> Cajas_Valor = {{
    {120, 720, 2655, 285},
    {120, 1440, 2655, 285},
    {120, 2160, 2655, 285},
    {120, 2760, 2655, 285},
}};

struct Rotulo {
    const char* texto;
    Caja caja;
};

constexpr std::array<Rotulo, frmValoresConversion::Campos> Rotulos_Unidad = {{
    {"(l · atm)/(°K · mol)", {2880, 720, 1215, 195}},
    {"mol", {2880, 1440, 240, 195}},
    {"°K", {2880, 2160, 165, 195}},
    {"atm", {2880, 2760, 255, 195}},
}};

// The descriptions are also what a save writes before each key of the settings file, so they
// are part of its format and stay exactly as they are.
constexpr std::array<Rotulo, frmValoresConversion::Campos> Rotulos_Tipo = {{
    {"Valor de R constante universal de los gases = 0.08205746 (l · atm)/(°K · mol)",
     {120, 120, 3420, 390}},
    {"Número de mol-gramos del gas.", {120, 1200, 3600, 195}},
    {"Grados Kelvin", {120, 1920, 990, 195}},
    {"Presión en atmósferas", {120, 2520, 1560, 195}},
}};
constexpr std::array<bool, frmValoresConversion::Campos> Tipo_Con_Ajuste_De_Linea = {true, true,
                                                                                     false, false};

const QColor Color_Valor(0x9C, 0x10, 0x79);
const QColor Color_Celsius(0xCA, 0x13, 0x41);
const QColor Blanco(0xFF, 0xFF, 0xFF);
const QColor Negro(0x00, 0x00, 0x00);

// An auto-size label: placed at its position, sized to its caption; with word wrap it keeps
// its width and grows in height.
QLabel* Crea_Rotulo(QWidget* padre, const QString& nombre, const QString& texto, const Caja& caja,
                    bool ajuste_de_linea, std::optional<QColor> color) {
    auto* rotulo = new QLabel(texto, padre);
    rotulo->setObjectName(nombre);
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    comun::Pon_Colores(rotulo, std::nullopt, color);
    comun::Coloca(rotulo, caja.izquierda, caja.arriba, caja.ancho, caja.alto);
    if (ajuste_de_linea) {
        rotulo->setWordWrap(true);
        rotulo->resize(rotulo->width(), rotulo->heightForWidth(rotulo->width()));
    } else {
        rotulo->resize(rotulo->sizeHint());
    }
    return rotulo;
}

// An image button: its tool tip is also the name a screen reader announces.
comun::Imagen* Crea_Imagen(QWidget* padre, const QString& nombre, const QString& consejo,
                           const Caja& caja) {
    auto* imagen = new comun::Imagen(padre);
    imagen->setObjectName(nombre);
    imagen->setToolTip(consejo);
    imagen->setAccessibleName(consejo);
    comun::Coloca(imagen, caja.izquierda, caja.arriba, caja.ancho, caja.alto);
    return imagen;
}

QLineEdit* Crea_Caja(QWidget* padre, const QString& nombre, const Caja& caja, QColor texto,
                     Qt::Alignment alineacion) {
    auto* linea = new QLineEdit(padre);
    linea->setObjectName(nombre);
    comun::Coloca(linea, caja.izquierda, caja.arriba, caja.ancho, caja.alto);
    comun::Pon_Colores(linea, Blanco, texto);
    linea->setAlignment(alineacion | Qt::AlignVCenter);
    linea->setProperty(Propiedad_Etiqueta, QString());
    return linea;
}

// The Celsius equivalent of the kelvin text by the value of a text; nothing when the number is
// beyond the range of a double.
std::optional<double> Celsius_De(const QString& kelvin) {
    try {
        return Kelvin_a_Centigrados(Valor(kelvin.toStdString()));
    } catch (const Error_Aritmetico&) {
        return std::nullopt;
    }
}

// The kelvin equivalent of a numeric Celsius text by its locale value; nothing when the text is
// not numeric or its number is beyond the range of a double.
std::optional<double> Kelvin_De(const QString& celsius) {
    try {
        std::optional<double> grados = Valor_Local(celsius.toStdString());
        if (!grados) return std::nullopt;
        return Centigrados_a_Kelvin(*grados);
    } catch (const Error_Aritmetico&) {
        return std::nullopt;
    }
}

}  // namespace

frmValoresConversion::frmValoresConversion(QWidget* menu)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      menu_(menu),
      // The first child, so it lies beneath every other control; the mouse goes through it.
      imgFondo_(new comun::Imagen(this)) {
    setObjectName(QStringLiteral("frmValoresConversion"));
    setWindowTitle(QStringLiteral("Valores iniciales"));
    // Closing the dialog brings the wizard back; it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(comun::Pixeles(5895), comun::Pixeles(3585));
    // The toolkit's default interface font as the layout was drawn for: the 8-point face of
    // classic desktops (Tahoma, as in the wizard). A desktop's own default, often 9 or 10
    // points, would push the two-line description of R onto a third line over its field.
    setFont(comun::Fuente_Tahoma());
    comun::Pon_Colores(this, Blanco, std::nullopt);

    imgBotones_.Agrega(QStringLiteral("Check"), QStringLiteral(":/dibujos/check.png"));
    imgBotones_.Agrega(QStringLiteral("Regresar"), QStringLiteral(":/dibujos/atras.png"));
    imgBotones_.Agrega(QStringLiteral("Fondo"), QStringLiteral(":/dibujos/fondo.png"));

    imgFondo_->setObjectName(QStringLiteral("imgFondo"));
    imgFondo_->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (int i = 0; i < Campos; ++i) {
        const auto& tipo = Rotulos_Tipo[static_cast<std::size_t>(i)];
        lblTipoValores_[static_cast<std::size_t>(i)] =
            Crea_Rotulo(this, Nombre_Indice("lblTipoValores", i), QString::fromUtf8(tipo.texto),
                        tipo.caja, Tipo_Con_Ajuste_De_Linea[static_cast<std::size_t>(i)], Negro);
        const auto& unidad = Rotulos_Unidad[static_cast<std::size_t>(i)];
        lblUnidad_[static_cast<std::size_t>(i)] =
            Crea_Rotulo(this, Nombre_Indice("lblUnidad", i), QString::fromUtf8(unidad.texto),
                        unidad.caja, false, std::nullopt);
    }
    Label1_ = Crea_Rotulo(this, QStringLiteral("Label1"), QStringLiteral("°C"),
                          {5040, 2160, 165, 195}, false, std::nullopt);

    for (int i = 0; i < Campos; ++i) {
        QLineEdit* campo =
            Crea_Caja(this, Nombre_Indice("txtCantid", i), Cajas_Valor[static_cast<std::size_t>(i)],
                      Color_Valor, Qt::AlignRight);
        // R and the moles are shown, not edited, but still take the focus.
        campo->setReadOnly(i < 2);
        campo->setAccessibleName(lblTipoValores_[static_cast<std::size_t>(i)]->text());
        campo->setAccessibleDescription(lblUnidad_[static_cast<std::size_t>(i)]->text());
        campo->installEventFilter(this);
        connect(campo, &QLineEdit::textChanged, this, [this, i] { txtCantid_Change(i); });
        txtCantid_[static_cast<std::size_t>(i)] = campo;
    }
    Text1_ = Crea_Caja(this, QStringLiteral("Text1"), {3360, 2160, 1575, 285}, Color_Celsius,
                       Qt::AlignLeft);
    Text1_->setAccessibleName(QStringLiteral("Grados Celsius"));
    Text1_->setAccessibleDescription(Label1_->text());
    Text1_->installEventFilter(this);
    connect(Text1_, &QLineEdit::textChanged, this, [this] { Text1_Change(); });

    imgOk_ = Crea_Imagen(this, QStringLiteral("imgOk"), QStringLiteral("Guardar cambios"),
                         {4080, 2760, 735, 735});
    connect(imgOk_, &QAbstractButton::clicked, this, [this] { imgOk_Click(); });
    imgRegresar_ = Crea_Imagen(this, QStringLiteral("imgRegresar"), QStringLiteral("Regresar"),
                               {5040, 2760, 735, 735});
    connect(imgRegresar_, &QAbstractButton::clicked, this, [this] { imgRegresar_Click(); });

    // Tab goes down the value fields and only then to the Celsius field beside the kelvin one.
    for (std::size_t i = 0; i + 1 < txtCantid_.size(); ++i) {
        setTabOrder(txtCantid_[i], txtCantid_[i + 1]);
    }
    setTabOrder(txtCantid_[Campos - 1], Text1_);
}

frmValoresConversion* frmValoresConversion::Abre(QWidget* menu) {
    if (menu) menu->hide();
    QPointer<frmValoresConversion>& dialogo = Dialogo_Abierto();
    if (!dialogo) dialogo = new frmValoresConversion(menu);
    dialogo->Form_Load();
    return dialogo;
}

frmValoresConversion* frmValoresConversion::Abierto() {
    return Dialogo_Abierto();
}

void frmValoresConversion::Form_Load() {
    // Centred on the screen of the wizard; its frame tells how wide the window manager's
    // borders are before this window has any.
    QScreen* pantalla = menu_ ? menu_->screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        QSize exterior = size();
        if (menu_) exterior += menu_->frameGeometry().size() - menu_->size();
        const QRect zona = pantalla->availableGeometry();
        move(zona.center() - QPoint(exterior.width() / 2, exterior.height() / 2));
    }
    Ajusta_Fondo();
    imgFondo_->Fija_Dibujo(imgBotones_.Imagen(QStringLiteral("Fondo")));
    imgOk_->Fija_Dibujo(imgBotones_.Imagen(QStringLiteral("Check")));
    imgRegresar_->Fija_Dibujo(imgBotones_.Imagen(QStringLiteral("Regresar")));
    show();
    Inicio();
}

void frmValoresConversion::Inicio() {
    ValoresGas valores;
    Lee_Valores_Gases(valores);
    for (int i = 0; i < Campos; ++i) {
        QLineEdit* campo = txtCantid_[static_cast<std::size_t>(i)];
        const QString texto = QString::fromStdString(valores[static_cast<std::size_t>(i)]);
        // The text first: its change handler still sees the tag the field had before.
        campo->setText(texto);
        Pon_Etiqueta(campo, texto);
    }
    QLineEdit* primero = txtCantid_[0];
    const bool visible = primero->isVisible();
    const bool habilitado = primero->isEnabled();
    if (visible && habilitado) primero->setFocus(Qt::OtherFocusReason);
}

bool frmValoresConversion::Hay_Cambios() const {
    for (const QLineEdit* campo : txtCantid_) {
        if (campo->text() != Etiqueta(campo)) return true;
    }
    return false;
}

QString frmValoresConversion::Etiqueta(const QLineEdit* caja) {
    return caja->property(Propiedad_Etiqueta).toString();
}

void frmValoresConversion::Pon_Etiqueta(QLineEdit* caja, const QString& etiqueta) {
    caja->setProperty(Propiedad_Etiqueta, etiqueta);
}

void frmValoresConversion::txtCantid_Change(int Index) {
    QLineEdit* campo = txtCantid_[static_cast<std::size_t>(Index)];
    // A text that is not a number gives way to the loaded one; the assignment runs this handler
    // again, nested, before this run goes on.
    if (!Es_Numerico(campo->text().toStdString())) campo->setText(Etiqueta(campo));
    if (Index != 2) return;
    // The Celsius field is writing this one.
    if (!Etiqueta(Text1_).isEmpty()) return;
    std::optional<double> celsius = Celsius_De(txtCantid_[2]->text());
    if (!celsius) {
        // A temperature beyond the range of a double is refused like a text that is not a
        // number; the nested run shows the equivalent of the loaded text.
        if (campo->text() != Etiqueta(campo)) campo->setText(Etiqueta(campo));
        return;
    }
    Pon_Etiqueta(Text1_, QString::fromStdString(Texto_Numero(*celsius)));
    Text1_->setText(Etiqueta(Text1_));
    Pon_Etiqueta(Text1_, QString());
}

void frmValoresConversion::Text1_Change() {
    // A Celsius text that is not a number stays as typed and changes nothing else.
    if (!Es_Numerico(Text1_->text().toStdString())) return;
    // The kelvin field is writing this one.
    if (!Etiqueta(Text1_).isEmpty()) return;
    std::optional<double> kelvin = Kelvin_De(Text1_->text());
    if (!kelvin) return;
    Pon_Etiqueta(Text1_, QString::fromStdString(Texto_Numero(*kelvin)));
    txtCantid_[2]->setText(Etiqueta(Text1_));
    Pon_Etiqueta(Text1_, QString());
}

void frmValoresConversion::txtCantid_GotFocus(int Index) {
    QLineEdit* campo = txtCantid_[static_cast<std::size_t>(Index)];
    campo->setSelection(0, static_cast<int>(campo->text().size()));
    // On X11 what is selected is also the primary selection.
    QClipboard* portapapeles = QGuiApplication::clipboard();
    if (portapapeles && portapapeles->supportsSelection() && campo->hasSelectedText()) {
        portapapeles->setText(campo->selectedText(), QClipboard::Selection);
    }
}

void frmValoresConversion::imgOk_Click() {
    if (!Hay_Cambios()) return;
    std::array<std::string, Campos> descripciones;
    std::array<std::string, Campos> valores;
    for (std::size_t i = 0; i < Campos; ++i) {
        descripciones[i] = lblTipoValores_[i]->text().toStdString();
        valores[i] = txtCantid_[i]->text().toStdString();
    }
    try {
        Guarda_Cambios(descripciones, valores);
    } catch (...) {
        // The save reports its own failures; anything else that escapes it goes to the log
        // too, and the volume is reloaded all the same.
        Escribe_Error({});
    }
    Carga_Valores_Iniciales();
}

void frmValoresConversion::imgRegresar_Click() {
    close();
}

bool frmValoresConversion::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Text1_ && evento->type() == QEvent::FocusIn) {
        // The Celsius field selects nothing on gaining the focus. The line edit would select
        // its whole text when reached by Tab, so it gets the focus as if by any other means.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason ||
            razon == Qt::ShortcutFocusReason) {
            QFocusEvent sin_seleccion(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Text1_, &sin_seleccion);
            return true;
        }
        return false;
    }
    for (int i = 0; i < Campos; ++i) {
        QLineEdit* campo = txtCantid_[static_cast<std::size_t>(i)];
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
    hide();
    if (menu_) {
        menu_->show();
        menu_->activateWindow();
    }
    QCoreApplication::processEvents();
    // Unsaved edits are lost without a question: the close is never refused.
    evento->accept();
    deleteLater();
}

void frmValoresConversion::moveEvent(QMoveEvent* evento) {
    QWidget::moveEvent(evento);
    Ajusta_Fondo();
}

void frmValoresConversion::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    Ajusta_Fondo();
}

// The background reaches the window's outer size, title bar and borders included, so it runs
// beyond the client area on the right and at the bottom. The borders are known only once the
// window manager has framed the window, hence the new look after every move.
void frmValoresConversion::Ajusta_Fondo() {
    if (!imgFondo_) return;
    const QSize exterior = frameGeometry().size().expandedTo(size());
    imgFondo_->setGeometry(QRect(QPoint(0, 0), exterior));
}

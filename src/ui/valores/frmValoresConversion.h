#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <string>

#include <vector>

#include "settings/ajustes.h"
#include "ui/comun/controles.h"
#include "ui/comun/dibujos.h"

class QLabel;
class QLineEdit;

namespace comun {
class Caja_Texto;
}

// The initial-values dialog: the four gas values of the settings file, each in a value field
// (R and moles read-only), the temperature also in degrees Celsius in a linked field (one row of
// a table of such units), a save image and a return image.
//
// Each text box carries a tag, a second text that is never shown (Caja_Texto::Etiqueta). The tag of
// a value field is the text loaded from the settings file when the dialog opened: the text to
// revert to and the reference for Hay_Cambios. The tag of a linked field (Text1, the Celsius one)
// is the transfer marker: while it and its value field write into each other it holds the text
// being written, so the handler of the field being written does not write back. The change handlers
// run on every change of a text, typed or assigned, from inside the assignment (textChanged is
// emitted synchronously by setText and not at all for the same text); the temperature transfer and
// the reverting of a field rely on that nesting.
//
// A save writes what the user typed in the settings file's own form ("." as the decimal point
// whatever the locale) and writes every value the user did not edit, R and the moles always,
// with the very text the file held, so that nothing the opening could not show is lost.
//
// A save that fails says why in a message over the dialog (the fields keep what was typed);
// one that goes through says nothing.
//
// The dialog is created on each opening and discarded at every closing; closing hides it, shows
// again the window it was opened from and lets pending events run first.
class frmValoresConversion : public QWidget {
    Q_OBJECT

  public:
    using Indice = comun::Indice;
    static constexpr Indice Campos = valor::Cuantos;
    // The linked unit fields: Celsius beside the kelvin field.
    static constexpr std::size_t Enlazadas = 1;

    // `menu` is the window to show again on closing; it may be null.
    explicit frmValoresConversion(QWidget* menu);

    // Opens the one dialog from `menu`: hides `menu`, creates the dialog when none exists and
    // loads it.
    static frmValoresConversion* Abre(QWidget* menu);
    // The dialog that is open, or null.
    static frmValoresConversion* Abierto();

    // Loading: background, pictures, show, Inicio.
    void Form_Load();
    // Fills the value fields from the settings file and gives the first one the focus.
    void Inicio();
    // True when some value field's text differs from its tag.
    bool Hay_Cambios() const;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void moveEvent(QMoveEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

  private:
    void Construye();
    void Crea_Campos();
    void txtCantid_Change(Indice Index);
    void txtCantid_GotFocus(Indice Index);
    void Enlazada_Change(std::size_t unidad);
    // The value fields, then the linked fields.
    std::vector<QWidget*> Orden_De_Tabulacion() const;
    void imgOk_Click();
    void imgRegresar_Click();
    // Tells the user why a save failed.
    void Avisa_Fallo(const QString& motivo);
    void Ajusta_Fondo();
    void Centra();
    bool Bordes_Conocidos() const;
    // The text a save writes for value field Index.
    std::string Valor_A_Guardar(Indice Index) const;

    QPointer<QWidget> menu_;
    comun::Lista_Imagenes imgBotones;
    comun::Imagen* imgFondo = nullptr;
    comun::Imagen* imgOk = nullptr;
    comun::Imagen* imgRegresar = nullptr;
    std::array<comun::Caja_Texto*, Campos> txtCantid{};
    // The linked fields (Text1) and their units' labels (Label1), by the rows of their table.
    std::array<comun::Caja_Texto*, Enlazadas> Caja_Enlazada{};
    std::array<QLabel*, Enlazadas> Rotulo_Enlazado{};
    std::array<QLabel*, Campos> lblUnidad{};
    std::array<QLabel*, Campos> lblTipoValores{};
    // Which value fields changed after the opening: by typing, pasting or the Celsius field.
    std::array<bool, Campos> editado_{};
    // True while Inicio fills the fields.
    bool cargando_ = false;
    // A mouse press that gave a value field the focus keeps the selection made on gaining it.
    QLineEdit* pulsacion_con_foco_ = nullptr;
    // Centred by its own borders, once they were known.
    bool centrado_ = false;
};

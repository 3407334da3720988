// The first visible sheet of an OpenDocument spreadsheet: the first <table:table> of content.xml
// whose style does not hide it (table:display="false", a template's sheet of lists), read as it
// inflates. A run of equal cells or rows is written once with a repeat count: a repeated
// cell with text fills as many fields, a repeated blank one only moves the column on, and the
// reading stops at the end of the first sheet.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lote/hoja_interna.h"

namespace lote::hoja {

namespace {

constexpr std::string_view Office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view Table = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view Text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view Style = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";

bool Es_Blanco_Xml(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Contenido : public Lector_Xml {
  public:
    Contenido(Archivo& archivo, Filas& filas) : Lector_Xml(archivo), filas_(filas) {}

    std::optional<std::string> hoja;
    bool ocultas = false;  // hidden tables were passed over
    bool cancelado = false;

  protected:
    void Abre(Nombre_Xml elemento, const XML_Char** atributos) override {
        const Limites_Libro& limites = archivo_.Opciones().limites;
        if (elemento.Es(Table, "table")) {
            if (!hoja && anidadas_ == 0 && !Oculta(atributos)) {
                hoja = std::string(Atributo(atributos, Table, "name").value_or(""));
                en_hoja_ = true;
            } else {
                // A table inside a cell, or a hidden sheet and what it holds: not rows of the
                // sheet.
                if (!hoja && anidadas_ == 0) ocultas = true;
                ++anidadas_;
            }
            return;
        }
        if (!hoja && anidadas_ == 0) {
            Abre_Estilo(elemento, atributos);
            return;
        }
        if (!en_hoja_ || anidadas_ > 0) return;
        if (en_celda_) {
            ++profundidad_;
            Abre_En_Celda(elemento, atributos);
        } else if (elemento.Es(Table, "table-row")) {
            veces_fila_ = Repeticiones(atributos, "number-rows-repeated", limites.filas + 1);
            filas_.Empieza(filas_.Numero() + 1);
            columna_ = 0;
            en_fila_ = true;
        } else if (en_fila_ &&
                   (elemento.Es(Table, "table-cell") || elemento.Es(Table, "covered-table-cell"))) {
            // A cell covered by a merged one shows nothing, whatever it may still hold.
            cubierta_ = elemento.local == "covered-table-cell";
            veces_celda_ = Repeticiones(atributos, "number-columns-repeated", limites.columnas + 1);
            const std::string_view tipo = Atributo(atributos, Office, "value-type").value_or("");
            numero_.reset();
            por_ciento_ = tipo == "percentage";
            if (tipo == "float" || tipo == "percentage" || tipo == "currency") {
                if (auto valor = Atributo(atributos, Office, "value")) numero_ = *valor;
            }
            // A formula whose value was not saved has no type.
            sin_valor_ = tipo.empty() && Atributo(atributos, Table, "formula").has_value();
            texto_.clear();
            parrafos_ = 0;
            en_celda_ = true;
            profundidad_ = 0;
        }
    }

    void Cierra(Nombre_Xml elemento) override {
        if (elemento.Es(Table, "table")) {
            if (anidadas_ > 0) {
                --anidadas_;
            } else if (en_hoja_) {
                en_hoja_ = false;
                Para();
            }
            return;
        }
        if (!en_hoja_ || anidadas_ > 0) return;
        if (en_celda_ && profundidad_ > 0) {
            if (profundidad_ == 1 && elemento.Es(Text, "p")) en_parrafo_ = false;
            --profundidad_;
        } else if (en_celda_) {
            en_celda_ = false;
            if (!cubierta_) {
                Celda_Libro tipo = Celda_Libro::Texto;
                if (numero_) {
                    tipo = Celda_Libro::Numero;
                    if (por_ciento_) {
                        Texto_Porcentaje_Libro(*numero_, archivo_.Opciones().decimal, cifras_);
                    } else {
                        Texto_Numero_Libro(*numero_, archivo_.Opciones().decimal, cifras_);
                    }
                } else if (sin_valor_ && texto_.empty()) {
                    tipo = Celda_Libro::Formula_Sin_Valor;
                }
                filas_.Celda(columna_, numero_ ? cifras_ : texto_, veces_celda_, tipo);
            }
            columna_ = std::min(columna_ + veces_celda_, archivo_.Opciones().limites.columnas + 1);
        } else if (elemento.Es(Table, "table-row") && en_fila_) {
            en_fila_ = false;
            if (!filas_.Termina(veces_fila_)) {
                cancelado = true;
                Para();
            }
        }
    }

    void Texto(std::string_view texto) override {
        if (!en_parrafo_ || cubierta_) return;
        // Runs of white space in a paragraph read as one space, none at its start or end;
        // spaces meant as such are written as <text:s/>.
        for (char c : texto) {
            if (Es_Blanco_Xml(c)) {
                blanco_pendiente_ = true;
                continue;
            }
            Pendiente();
            texto_ += c;
        }
        Revisa_Tamano();
    }

  private:
    // The table styles that hide their table, from the automatic styles before the body.
    void Abre_Estilo(Nombre_Xml elemento, const XML_Char** atributos) {
        if (elemento.Es(Style, "style")) {
            estilo_ = Atributo(atributos, Style, "family").value_or("") == "table"
                          ? std::string(Atributo(atributos, Style, "name").value_or(""))
                          : std::string();
        } else if (elemento.Es(Style, "table-properties") && !estilo_.empty() &&
                   Atributo(atributos, Table, "display").value_or("") == "false") {
            ocultos_.push_back(estilo_);
        }
    }

    bool Oculta(const XML_Char** atributos) const {
        const auto estilo = Atributo(atributos, Table, "style-name");
        return estilo && std::find(ocultos_.begin(), ocultos_.end(), *estilo) != ocultos_.end();
    }

    // Inside a cell: its paragraphs (not those of a note attached to it) and, in them, the
    // elements that stand for spaces, tabs and line breaks.
    void Abre_En_Celda(Nombre_Xml elemento, const XML_Char** atributos) {
        if (profundidad_ == 1 && elemento.Es(Text, "p")) {
            if (parrafos_++ > 0) texto_ += '\n';
            en_parrafo_ = true;
            blanco_pendiente_ = false;
            inicio_parrafo_ = texto_.size();
            return;
        }
        if (!en_parrafo_ || cubierta_) return;
        if (elemento.Es(Text, "s")) {
            Pendiente();
            const std::uintmax_t espacios =
                Repeticiones(atributos, "c", archivo_.Opciones().limites.bytes_celda + 1, Text);
            texto_.append(static_cast<std::size_t>(espacios), ' ');
        } else if (elemento.Es(Text, "tab")) {
            Pendiente();
            texto_ += '\t';
        } else if (elemento.Es(Text, "line-break")) {
            Pendiente();
            texto_ += '\n';
        }
        Revisa_Tamano();
    }

    // One space for the white space just passed, unless the paragraph has nothing yet.
    void Pendiente() {
        if (blanco_pendiente_ && texto_.size() > inicio_parrafo_) texto_ += ' ';
        blanco_pendiente_ = false;
    }

    void Revisa_Tamano() const {
        const std::size_t tope = archivo_.Opciones().limites.bytes_celda;
        if (texto_.size() > tope) {
            archivo_.Falla("una celda de la fila " + std::to_string(filas_.Numero()) + " pasa de " +
                           std::to_string(tope) + " bytes");
        }
    }

    // A repeat count (1 when absent or not a count), no more than `tope`.
    static std::uintmax_t Repeticiones(const XML_Char** atributos, std::string_view nombre,
                                       std::uintmax_t tope, std::string_view uri = Table) {
        auto texto = Atributo(atributos, uri, nombre);
        if (!texto) return 1;
        return std::max<std::uintmax_t>(1, Entero_Atributo(*texto, tope).value_or(1));
    }

    Filas& filas_;
    std::string estilo_;                 // the table style being read
    std::vector<std::string> ocultos_;   // the styles of hidden tables
    std::optional<std::string> numero_;  // office:value of a number cell
    std::string texto_;
    std::string cifras_;  // a number cell's text
    std::size_t inicio_parrafo_ = 0;
    std::uintmax_t columna_ = 0;
    std::uintmax_t veces_fila_ = 1;
    std::uintmax_t veces_celda_ = 1;
    int anidadas_ = 0;
    int profundidad_ = 0;  // of the elements open inside the cell
    int parrafos_ = 0;
    bool en_hoja_ = false;
    bool en_fila_ = false;
    bool en_celda_ = false;
    bool cubierta_ = false;
    bool por_ciento_ = false;  // the cell's number is a percentage
    bool sin_valor_ = false;   // the cell is a formula without a saved value
    bool en_parrafo_ = false;
    bool blanco_pendiente_ = false;
};

}  // namespace

Leido Lee_Ods(Archivo& archivo, Filas& filas) {
    auto miembro = archivo.Busca("content.xml");
    if (!miembro) archivo.Falla("le falta su parte «content.xml»");
    archivo.Espera_Bytes(archivo.Tamano(*miembro));
    Contenido contenido(archivo, filas);
    Leido leido;
    leido.cancelado =
        !contenido.Lee(*miembro, "content.xml", archivo.Opciones().limites.bytes_miembro, true) ||
        contenido.cancelado;
    if (!contenido.hoja && !leido.cancelado) {
        archivo.Falla(contenido.ocultas ? "todas sus hojas están ocultas"
                                        : "el libro no tiene hojas");
    }
    leido.hoja = contenido.hoja.value_or("");
    return leido;
}

}  // namespace lote::hoja

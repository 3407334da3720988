// The first visible sheet of an Office Open XML workbook: the package's relationships lead to the
// workbook part, its first <sheet> not hidden and the workbook's relationships to that sheet's part
// and to the shared strings; the sheet's <row> and <c> elements are then read as they inflate.
// Names are compared by their local part, so that both the transitional and the strict namespaces
// are read.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archivos/texto1252.h"
#include "lote/hoja_interna.h"

namespace lote::hoja {

namespace {

// The bound of the parts read whole: relationships and the list of sheets.
constexpr std::uintmax_t Limite_Parte = std::uintmax_t{64} << 20;

bool Termina_En(std::string_view texto, std::string_view fin) {
    return texto.size() >= fin.size() && texto.substr(texto.size() - fin.size()) == fin;
}

// A relationship's id: the attribute "id" of the relationships namespace, whichever it is.
std::optional<std::string_view> Id_Relacion(const XML_Char** atributos) {
    for (const XML_Char** a = atributos; *a; a += 2) {
        Nombre_Xml nombre = Divide_Nombre(a[0]);
        if (nombre.local == "id" && Termina_En(nombre.uri, "relationships")) {
            return std::string_view(a[1]);
        }
    }
    return std::nullopt;
}

// The part a relationship's target names, from the folder of the part that holds it: "/x" from
// the package's root, "../x" one folder up.
std::string Resuelve(std::string_view carpeta, std::string_view destino) {
    std::vector<std::string> partes;
    auto agrega = [&](std::string_view camino) {
        while (!camino.empty()) {
            const std::size_t barra = camino.find('/');
            std::string_view parte = camino.substr(0, barra);
            if (parte == "..") {
                if (!partes.empty()) partes.pop_back();
            } else if (!parte.empty() && parte != ".") {
                partes.emplace_back(parte);
            }
            if (barra == std::string_view::npos) break;
            camino.remove_prefix(barra + 1);
        }
    };
    if (destino.empty() || destino.front() != '/') agrega(carpeta);
    agrega(destino);
    std::string ruta;
    for (const auto& parte : partes) {
        if (!ruta.empty()) ruta += '/';
        ruta += parte;
    }
    return ruta;
}

std::string_view Carpeta_De(std::string_view parte) {
    const std::size_t barra = parte.rfind('/');
    return barra == std::string_view::npos ? std::string_view() : parte.substr(0, barra);
}

// Office Open XML writes a character that XML cannot hold as "_xHHHH_" (a UTF-16 unit), and
// an underscore that would read so as "_x005F_".
std::string Sin_Escapes(std::string_view texto) {
    if (texto.find("_x") == std::string_view::npos) return std::string(texto);
    auto hex = [](std::string_view cuatro) -> std::optional<unsigned> {
        unsigned valor = 0;
        for (char c : cuatro) {
            unsigned cifra = 0;
            if (c >= '0' && c <= '9') {
                cifra = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                cifra = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                cifra = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
            valor = valor * 16 + cifra;
        }
        return valor;
    };
    auto escape = [&](std::size_t i) -> std::optional<unsigned> {
        if (texto.compare(i, 2, "_x") != 0 || i + 7 > texto.size() || texto[i + 6] != '_') {
            return std::nullopt;
        }
        return hex(texto.substr(i + 2, 4));
    };
    std::string limpio;
    limpio.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        auto unidad = escape(i);
        if (!unidad) {
            limpio += texto[i++];
            continue;
        }
        i += 7;
        unsigned punto = *unidad;
        if (punto >= 0xD800 && punto <= 0xDBFF) {
            auto baja = escape(i);
            if (baja && *baja >= 0xDC00 && *baja <= 0xDFFF) {
                punto = 0x10000 + ((punto - 0xD800) << 10) + (*baja - 0xDC00);
                i += 7;
            } else {
                punto = 0xFFFD;
            }
        } else if (punto >= 0xDC00 && punto <= 0xDFFF) {
            punto = 0xFFFD;
        }
        Pon_Utf8(limpio, punto);
    }
    return limpio;
}

// The relationships of a part: each one's id, type and target.
class Relaciones : public Lector_Xml {
  public:
    struct Relacion {
        std::string id;
        std::string tipo;
        std::string destino;
    };

    using Lector_Xml::Lector_Xml;

    std::vector<Relacion> lista;

  protected:
    void Abre(Nombre_Xml elemento, const XML_Char** atributos) override {
        if (elemento.local != "Relationship") return;
        if (Atributo(atributos, {}, "TargetMode").value_or("") == "External") return;
        lista.push_back({std::string(Atributo(atributos, {}, "Id").value_or("")),
                         std::string(Atributo(atributos, {}, "Type").value_or("")),
                         std::string(Atributo(atributos, {}, "Target").value_or(""))});
    }
    void Cierra(Nombre_Xml) override {}
};

// The relationships in `parte`'s .rels, or none when it has none.
std::vector<Relaciones::Relacion> Relaciones_De(Archivo& archivo, std::string_view parte) {
    const std::string carpeta(Carpeta_De(parte));
    const std::string nombre = (carpeta.empty() ? "" : carpeta + "/") + "_rels/" +
                               std::string(parte.substr(carpeta.empty() ? 0 : carpeta.size() + 1)) +
                               ".rels";
    Relaciones relaciones(archivo);
    if (auto miembro = archivo.Busca(nombre)) relaciones.Lee(*miembro, nombre, Limite_Parte);
    return std::move(relaciones.lista);
}

// The first sheet of the workbook part that the clerk sees (a template's hidden sheet of lists
// may come before it): its name and relationship id. `hay_hojas` even when all are hidden.
class Lista_Hojas : public Lector_Xml {
  public:
    using Lector_Xml::Lector_Xml;

    std::optional<std::string> nombre;
    std::string id;
    bool hay_hojas = false;

  protected:
    void Abre(Nombre_Xml elemento, const XML_Char** atributos) override {
        if (elemento.local != "sheet") return;
        hay_hojas = true;
        const std::string_view estado = Atributo(atributos, {}, "state").value_or("visible");
        if (estado == "hidden" || estado == "veryHidden") return;
        nombre = std::string(Atributo(atributos, {}, "name").value_or(""));
        id = std::string(Id_Relacion(atributos).value_or(""));
        Para();
    }
    void Cierra(Nombre_Xml) override {}
};

// The shared strings, in order: the text of each <si>, its phonetic runs left out.
class Textos : public Lector_Xml {
  public:
    using Lector_Xml::Lector_Xml;

    std::vector<std::string> lista;

  protected:
    void Abre(Nombre_Xml elemento, const XML_Char**) override {
        if (elemento.local == "si") {
            actual_.clear();
        } else if (elemento.local == "rPh") {
            ++fonetica_;
        } else if (elemento.local == "t" && fonetica_ == 0) {
            en_texto_ = true;
        }
    }
    void Cierra(Nombre_Xml elemento) override {
        if (elemento.local == "t") {
            en_texto_ = false;
        } else if (elemento.local == "rPh") {
            --fonetica_;
        } else if (elemento.local == "si") {
            // Each string costs its bytes and what a string holds besides them.
            bytes_ += actual_.size() + sizeof(std::string);
            if (bytes_ > archivo_.Opciones().limites.bytes_textos) {
                archivo_.Falla("sus textos compartidos pasan de " +
                               std::to_string(archivo_.Opciones().limites.bytes_textos >> 20) +
                               " MB");
            }
            lista.push_back(Sin_Escapes(actual_));
        }
    }
    void Texto(std::string_view texto) override {
        if (!en_texto_) return;
        actual_ += texto;
        if (actual_.size() > archivo_.Opciones().limites.bytes_celda) {
            archivo_.Falla("uno de sus textos pasa de " +
                           std::to_string(archivo_.Opciones().limites.bytes_celda) + " bytes");
        }
    }

  private:
    std::string actual_;
    int fonetica_ = 0;
    bool en_texto_ = false;
    std::uintmax_t bytes_ = 0;
};

// Which cell formats show their number as a percentage, by their index in the styles' cellXfs
// (a cell's "s"): the built-in formats 9 ("0%") and 10 ("0.00%"), and a format of numFmts whose
// code has a "%" that is not text (quoted, after a backslash) nor a colour or condition
// ([Red]).
class Estilos : public Lector_Xml {
  public:
    using Lector_Xml::Lector_Xml;

    std::vector<bool> por_ciento;

  protected:
    void Abre(Nombre_Xml elemento, const XML_Char** atributos) override {
        if (elemento.local == "numFmt") {
            const auto id = Entero_Atributo(Atributo(atributos, {}, "numFmtId").value_or(""),
                                            std::uintmax_t{1} << 20);
            if (id && Con_Por_Ciento(Atributo(atributos, {}, "formatCode").value_or(""))) {
                propios_.push_back(*id);
            }
        } else if (elemento.local == "cellXfs") {
            en_celdas_ = true;
        } else if (elemento.local == "xf" && en_celdas_) {
            const auto id = Entero_Atributo(Atributo(atributos, {}, "numFmtId").value_or("0"),
                                            std::uintmax_t{1} << 20);
            por_ciento.push_back(
                id && (*id == 9 || *id == 10 ||
                       std::find(propios_.begin(), propios_.end(), *id) != propios_.end()));
        }
    }
    void Cierra(Nombre_Xml elemento) override {
        if (elemento.local == "cellXfs") en_celdas_ = false;
    }

  private:
    static bool Con_Por_Ciento(std::string_view codigo) {
        bool comillas = false;
        bool corchete = false;
        for (std::size_t i = 0; i < codigo.size(); ++i) {
            const char c = codigo[i];
            if (comillas) {
                comillas = c != '"';
            } else if (corchete) {
                corchete = c != ']';
            } else if (c == '"') {
                comillas = true;
            } else if (c == '[') {
                corchete = true;
            } else if (c == '\\' || c == '_' || c == '*') {
                ++i;  // the next character is shown as it is, or is spacing
            } else if (c == '%') {
                return true;
            }
        }
        return false;
    }

    std::vector<std::uintmax_t> propios_;
    bool en_celdas_ = false;
};

// The column of a reference ("C7" is 2), no more than `tope`; nothing when it has no letters.
std::optional<std::uintmax_t> Columna_De(std::string_view referencia, std::uintmax_t tope) {
    std::uintmax_t columna = 0;
    std::size_t letras = 0;
    for (char c : referencia) {
        if (c < 'A' || c > 'Z') break;
        columna = std::min(tope, columna * 26 + static_cast<std::uintmax_t>(c - 'A' + 1));
        ++letras;
    }
    if (letras == 0) return std::nullopt;
    return columna - 1;
}

// The sheet's rows, each cell's text by its type.
class Hoja : public Lector_Xml {
  public:
    Hoja(Archivo& archivo, Filas& filas, const std::vector<std::string>& textos,
         const std::vector<bool>& por_ciento)
        : Lector_Xml(archivo), filas_(filas), textos_(textos), por_ciento_(por_ciento) {}

    bool cancelado = false;

  protected:
    void Abre(Nombre_Xml elemento, const XML_Char** atributos) override {
        const std::string_view nombre = elemento.local;
        if (nombre == "sheetData") en_datos_ = true;
        if (!en_datos_) return;
        if (nombre == "row") {
            Abre_Fila(atributos);
        } else if (nombre == "c" && en_fila_) {
            Abre_Celda(atributos);
        } else if (en_celda_ && nombre == "f") {
            formula_ = true;
        } else if (en_celda_ && nombre == "rPh") {
            ++fonetica_;
        } else if (en_celda_ &&
                   (nombre == "v" || (nombre == "t" && fonetica_ == 0 && tipo_ == "inlineStr"))) {
            en_valor_ = true;
        }
    }

    void Cierra(Nombre_Xml elemento) override {
        const std::string_view nombre = elemento.local;
        if (nombre == "sheetData") {
            Para();
        } else if (nombre == "row" && en_fila_) {
            en_fila_ = false;
            if (!filas_.Termina()) {
                cancelado = true;
                Para();
            }
        } else if (nombre == "c" && en_celda_) {
            en_celda_ = false;
            const std::string_view texto = Texto_Celda();
            filas_.Celda(columna_, texto, 1, tipo_celda_);
            columna_ =
                std::min<std::uintmax_t>(columna_ + 1, archivo_.Opciones().limites.columnas + 1);
        } else if (nombre == "v" || nombre == "t") {
            en_valor_ = false;
        } else if (nombre == "rPh") {
            --fonetica_;
        }
    }

    void Texto(std::string_view texto) override {
        if (!en_valor_) return;
        texto_ += texto;
        if (texto_.size() > archivo_.Opciones().limites.bytes_celda) {
            archivo_.Falla("una celda de la fila " + std::to_string(filas_.Numero()) + " pasa de " +
                           std::to_string(archivo_.Opciones().limites.bytes_celda) + " bytes");
        }
    }

  private:
    void Abre_Fila(const XML_Char** atributos) {
        std::uintmax_t numero = filas_.Numero() + 1;
        if (auto r = Atributo(atributos, {}, "r")) {
            auto dado = Entero_Atributo(*r, archivo_.Opciones().limites.filas + 1);
            if (!dado || *dado == 0) archivo_.Falla("una fila de su hoja no tiene número válido");
            if (*dado <= filas_.Numero()) {
                archivo_.Falla("las filas de su hoja no están en orden (fila " + std::string(*r) +
                               ")");
            }
            numero = *dado;
        }
        filas_.Empieza(numero);
        en_fila_ = true;
        columna_ = 0;
    }

    void Abre_Celda(const XML_Char** atributos) {
        if (auto r = Atributo(atributos, {}, "r")) {
            auto columna = Columna_De(*r, archivo_.Opciones().limites.columnas + 1);
            if (columna) columna_ = *columna;
        }
        tipo_ = std::string(Atributo(atributos, {}, "t").value_or("n"));
        const auto estilo =
            Entero_Atributo(Atributo(atributos, {}, "s").value_or(""), por_ciento_.size());
        por_ciento_celda_ = estilo && *estilo < por_ciento_.size() && por_ciento_[*estilo];
        texto_.clear();
        formula_ = false;
        en_celda_ = true;
    }

    // The cell's text: its shared or inline string, its number's text (a percentage's as the
    // sheet shows it, "14 %"), its truth value as the spreadsheet shows it in Spanish; a formula
    // gives the value it last computed, or nothing, marked, when none was saved. It lives in the
    // cell's own buffers until the next cell; tipo_celda_ says what it was.
    std::string_view Texto_Celda() {
        tipo_celda_ = Celda_Libro::Texto;
        if (formula_ && texto_.empty() && tipo_ != "str" && tipo_ != "inlineStr") {
            tipo_celda_ = Celda_Libro::Formula_Sin_Valor;
            return {};
        }
        if (tipo_ == "s") {
            auto indice = Entero_Atributo(texto_, textos_.size());
            if (!indice || *indice >= textos_.size()) {
                if (texto_.empty()) return {};
                archivo_.Falla("una celda de la fila " + std::to_string(filas_.Numero()) +
                               " remite a un texto compartido que no existe");
            }
            return textos_[*indice];
        }
        if (tipo_ == "inlineStr" || tipo_ == "str") {
            if (texto_.find("_x") == std::string::npos) return texto_;
            limpio_ = Sin_Escapes(texto_);
            return limpio_;
        }
        if (tipo_ == "b") {
            if (texto_ == "1") return "VERDADERO";
            if (texto_ == "0") return "FALSO";
            return texto_;
        }
        if (tipo_ == "e" || tipo_ == "d") return texto_;
        tipo_celda_ = Celda_Libro::Numero;
        if (por_ciento_celda_) {
            Texto_Porcentaje_Libro(texto_, archivo_.Opciones().decimal, limpio_);
        } else {
            Texto_Numero_Libro(texto_, archivo_.Opciones().decimal, limpio_);
        }
        return limpio_;
    }

    Filas& filas_;
    const std::vector<std::string>& textos_;
    const std::vector<bool>& por_ciento_;
    Celda_Libro tipo_celda_ = Celda_Libro::Texto;
    bool por_ciento_celda_ = false;
    bool formula_ = false;
    std::string tipo_;
    std::string texto_;
    std::string limpio_;  // the cell's text when it is not texto_ as it stands
    std::uintmax_t columna_ = 0;
    int fonetica_ = 0;
    bool en_datos_ = false;
    bool en_fila_ = false;
    bool en_celda_ = false;
    bool en_valor_ = false;
};

}  // namespace

Leido Lee_Xlsx(Archivo& archivo, Filas& filas) {
    // The workbook part, as the package's relationships name it.
    std::string libro = "xl/workbook.xml";
    for (const auto& relacion : Relaciones_De(archivo, "")) {
        if (Termina_En(relacion.tipo, "/officeDocument")) {
            libro = Resuelve("", relacion.destino);
            break;
        }
    }
    auto miembro_libro = archivo.Busca(libro);
    if (!miembro_libro) archivo.Falla("le falta su parte «" + libro + "»");
    Lista_Hojas hojas(archivo);
    hojas.Lee(*miembro_libro, libro, Limite_Parte);
    if (!hojas.nombre) {
        archivo.Falla(hojas.hay_hojas ? "todas sus hojas están ocultas"
                                      : "el libro no tiene hojas");
    }

    std::string parte_hoja;
    std::string parte_textos;
    std::string parte_estilos;
    const std::string_view carpeta = Carpeta_De(libro);
    for (const auto& relacion : Relaciones_De(archivo, libro)) {
        if (relacion.id == hojas.id && parte_hoja.empty()) {
            parte_hoja = Resuelve(carpeta, relacion.destino);
        }
        if (Termina_En(relacion.tipo, "/sharedStrings") && parte_textos.empty()) {
            parte_textos = Resuelve(carpeta, relacion.destino);
        }
        if (Termina_En(relacion.tipo, "/styles") && parte_estilos.empty()) {
            parte_estilos = Resuelve(carpeta, relacion.destino);
        }
    }
    std::optional<std::uint64_t> miembro_hoja;
    if (!parte_hoja.empty()) miembro_hoja = archivo.Busca(parte_hoja);
    if (!miembro_hoja) archivo.Falla("le falta su primera hoja, «" + *hojas.nombre + "»");
    std::optional<std::uint64_t> miembro_textos;
    if (!parte_textos.empty()) miembro_textos = archivo.Busca(parte_textos);

    const Limites_Libro& limites = archivo.Opciones().limites;
    if (miembro_textos) archivo.Espera_Bytes(archivo.Tamano(*miembro_textos));
    archivo.Espera_Bytes(archivo.Tamano(*miembro_hoja));
    Leido leido;
    leido.hoja = *hojas.nombre;
    Textos textos(archivo);
    if (miembro_textos && !textos.Lee(*miembro_textos, parte_textos, limites.bytes_miembro, true)) {
        leido.cancelado = true;
        return leido;
    }
    Estilos estilos(archivo);
    if (!parte_estilos.empty()) {
        if (auto miembro = archivo.Busca(parte_estilos)) {
            estilos.Lee(*miembro, parte_estilos, Limite_Parte);
        }
    }
    Hoja hoja(archivo, filas, textos.lista, estilos.por_ciento);
    leido.cancelado =
        !hoja.Lee(*miembro_hoja, parte_hoja, limites.bytes_miembro, true) || hoja.cancelado;
    return leido;
}

}  // namespace lote::hoja

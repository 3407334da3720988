#pragma once

// What the two workbook formats share inside the reader: the archive, one XML member parsed as
// it inflates, the rows built cell by cell, the text of a number. Not part of lote's face.

#include <expat.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lote/hoja.h"

namespace lote::hoja {

// The archive, open for reading; every failure is an Error_Libro naming the file.
class Archivo {
  public:
    // Takes the source over, also when it throws. `primeros`: the first bytes of the file, which
    // tell a damaged zip from another kind of file.
    Archivo(zip_source_t* fuente, std::string_view primeros, std::string nombre,
            const Opciones_Libro& opciones);
    ~Archivo();
    Archivo(const Archivo&) = delete;
    Archivo& operator=(const Archivo&) = delete;

    // The member of that name, in any case.
    std::optional<std::uint64_t> Busca(std::string_view nombre) const;

    // The inflated size the archive's index gives (for the progress only: it may lie).
    std::uintmax_t Tamano(std::uint64_t miembro) const;

    // A small member whole (relationships, the workbook's list of sheets).
    std::string Entero(std::uint64_t miembro, std::uintmax_t limite);

    const std::string& Nombre() const { return nombre_; }
    const Opciones_Libro& Opciones() const { return opciones_; }

    // The reasons are Spanish phrases: "está dañado", "no es un libro .xlsx ni .ods"...
    [[noreturn]] void Falla(const std::string& motivo) const;

    // Stops the reading when the cancel flag is set.
    bool Cancelado() const {
        return opciones_.cancela && opciones_.cancela->load(std::memory_order_relaxed);
    }

    // Adds to the progress the inflated bytes that the members still to be read will give.
    void Espera_Bytes(std::uintmax_t bytes) { total_ += bytes; }
    void Cuenta_Bytes(std::uintmax_t bytes);

    zip_t* Zip() const { return zip_; }

  private:
    zip_t* zip_ = nullptr;
    std::string nombre_;
    const Opciones_Libro& opciones_;
    std::uintmax_t hechos_ = 0;
    std::uintmax_t total_ = 0;
};

// A name as expat gives it with namespaces: its namespace's URI and its local part.
struct Nombre_Xml {
    std::string_view uri;
    std::string_view local;
    bool Es(std::string_view u, std::string_view l) const { return local == l && uri == u; }
};

Nombre_Xml Divide_Nombre(const XML_Char* nombre);

// The value of an attribute by namespace and local name (an empty URI: no namespace).
std::optional<std::string_view> Atributo(const XML_Char** atributos, std::string_view uri,
                                         std::string_view local);

// One XML member parsed as libzip inflates it. Subclasses see the elements and the text; a
// failure they throw stops the parse and comes out of Lee. A document type declaration is
// refused: neither format has one, and it is the way to entity expansion.
class Lector_Xml {
  public:
    explicit Lector_Xml(Archivo& archivo);
    virtual ~Lector_Xml();
    Lector_Xml(const Lector_Xml&) = delete;
    Lector_Xml& operator=(const Lector_Xml&) = delete;

    // Parses the member `nombre` (for messages) through to its end, or until Para(); bounded by
    // `limite` inflated bytes; `con_avance`: its bytes count in the progress (the members that
    // Espera_Bytes announced). False when the cancel flag stopped it.
    bool Lee(std::uint64_t miembro, std::string_view nombre, std::uintmax_t limite,
             bool con_avance = false);

  protected:
    virtual void Abre(Nombre_Xml elemento, const XML_Char** atributos) = 0;
    virtual void Cierra(Nombre_Xml elemento) = 0;
    virtual void Texto(std::string_view) {}

    // The rest of the member is not needed.
    void Para();

    Archivo& archivo_;

  private:
    static void XMLCALL Al_Abrir(void* propio, const XML_Char* nombre, const XML_Char** atributos);
    static void XMLCALL Al_Cerrar(void* propio, const XML_Char* nombre);
    static void XMLCALL Al_Texto(void* propio, const XML_Char* texto, int largo);
    static void XMLCALL Al_Doctype(void* propio, const XML_Char*, const XML_Char*, const XML_Char*,
                                   int);
    void Guarda_Fallo();

    XML_Parser parser_;
    std::exception_ptr fallo_;
    bool parado_ = false;
    bool doctype_ = false;
};

// The rows of the sheet, built cell by cell: a cell's text at its column (blank cells make no
// field, so a run of repeated empty cells at the end of a row costs nothing), then each finished
// row handed out unless it is blank.
class Filas {
  public:
    Filas(Archivo& archivo, const Receptor_Libro& receptor);

    // A row begins; `numero` counts from 1.
    void Empieza(std::uintmax_t numero);
    // The cell at `columna` (from 0), repeated to its right `veces` times. A blank one makes no
    // field, unless it is a formula without its value.
    void Celda(std::uintmax_t columna, std::string_view texto, std::uintmax_t veces = 1,
               Celda_Libro tipo = Celda_Libro::Texto);
    // The row ends, repeated below `veces` times. False when the cancel flag is set.
    bool Termina(std::uintmax_t veces = 1);

    std::uintmax_t Numero() const { return numero_; }
    std::size_t Registros() const { return registros_; }

  private:
    Archivo& archivo_;
    const Receptor_Libro& receptor_;
    std::vector<std::string> textos_;  // the row's fields, which registro_ views
    std::vector<Celda_Libro> tipos_;   // what each field's cell was
    Registro registro_;
    std::size_t usados_ = 0;  // fields of textos_ in use
    std::size_t ancho_ = 0;   // of the widest row so far
    std::size_t bytes_ = 0;   // of the row's texts, against the row bound
    std::uintmax_t numero_ = 0;
    std::size_t registros_ = 0;
};

// Into `texto`, the shortest text with "." as the decimal mark (or `decimal`) that reads back as
// the double the cell's value gives; "E" and a two-digit exponent outside 1e-6..1e21. A value
// that is not a finite number comes back trimmed as it was.
void Texto_Numero_Libro(std::string_view valor, char decimal, std::string& texto);

// Into `texto`, a percentage cell's value as the sheet shows it: the number × 100 with at most
// 15 significant digits, in the mark `decimal`, and " %" ("0.14" gives "14 %"). A value that is
// not a finite number comes back trimmed as it was.
void Texto_Porcentaje_Libro(std::string_view valor, char decimal, std::string& texto);

// A count or position from an attribute ("3"), no more than `tope`; nothing when it is not one.
std::optional<std::uintmax_t> Entero_Atributo(std::string_view texto, std::uintmax_t tope);

struct Leido {
    std::string hoja;
    bool cancelado = false;
};

Leido Lee_Xlsx(Archivo& archivo, Filas& filas);
Leido Lee_Ods(Archivo& archivo, Filas& filas);

}  // namespace lote::hoja

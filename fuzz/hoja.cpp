// The workbook reader on arbitrary bytes.
//
// The first byte of the input says what the rest is: 0, the archive itself (libzip's reading of
// a damaged zip); 1, the content.xml of an .ods; 2, the sheet XML of an .xlsx; 3, an .xlsx's
// shared strings and sheet, split at the first NUL byte; 4, a number cell's value. The XML
// cases are zipped here, so that the fuzzer works on the parsers rather than on the archive's
// check sums.
//
// Checked on every input, with bounds lowered so that a hostile input stays small: nothing is
// thrown but Error_Libro, whose message names the input; the records come in increasing row
// order, none wider than the column bound, no field longer than the cell bound, none of them
// all blank; the count returned is the count handed out. A number cell's value that is a finite
// double gives a text that the batch program reads as a number, back to the same double, with
// either decimal mark; any other value gives itself, trimmed.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "calc/numeros.h"
#include "comun.h"
#include "libros_memoria.h"
#include "lote/celdas.h"
#include "lote/hoja.h"
#include "lote/hoja_interna.h"

namespace {

void Revisa_Numero(std::string_view valor) {
    double esperado = 0;
    const auto leido = std::from_chars(valor.data(), valor.data() + valor.size(), esperado);
    const bool numero = leido.ec == std::errc() && leido.ptr == valor.data() + valor.size() &&
                        std::isfinite(esperado);
    for (char decimal : {'.', ','}) {
        std::string texto;
        lote::hoja::Texto_Numero_Libro(valor, decimal, texto);
        if (!numero) {
            EXIGE(texto == valor, fuzz::Visible(texto));
            continue;
        }
        auto celda = lote::Analiza_Numero(texto);
        EXIGE(celda.has_value(), fuzz::Visible(texto));
        EXIGE(celda->marca == 0 || celda->marca == decimal, fuzz::Visible(texto));
        const double vuelto = Valor(lote::Con_Punto(*celda), Formato{".", ","});
        EXIGE(vuelto == esperado && std::signbit(vuelto) == std::signbit(esperado),
              fuzz::Visible(valor) + " -> " + texto);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    std::string_view entrada = fuzz::Texto(datos, tamano);
    if (entrada.empty()) return 0;
    const auto modo = static_cast<unsigned char>(entrada[0]) % 5;
    entrada.remove_prefix(1);
    std::string libro;
    if (modo == 4) {
        // Blanks around are the cell's, not the number's.
        std::string_view valor = entrada;
        while (!valor.empty() && (valor.front() == ' ' || valor.front() == '\t' ||
                                  valor.front() == '\r' || valor.front() == '\n'))
            valor.remove_prefix(1);
        while (!valor.empty() && (valor.back() == ' ' || valor.back() == '\t' ||
                                  valor.back() == '\r' || valor.back() == '\n'))
            valor.remove_suffix(1);
        Revisa_Numero(valor);
        return 0;
    }
    if (modo == 0) {
        libro.assign(entrada);
    } else if (modo == 1) {
        libro = libros::Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                             {"content.xml", std::string(entrada)}});
    } else {
        std::string_view textos;
        std::string_view hoja = entrada;
        if (modo == 3) {
            const std::size_t corte = entrada.find('\0');
            textos = entrada.substr(0, corte);
            hoja = corte == std::string_view::npos ? std::string_view() : entrada.substr(corte + 1);
        }
        libros::Partes partes = {
            {"[Content_Types].xml", "<Types/>"},
            {"xl/workbook.xml",
             "<workbook xmlns:r=\"" + libros::Relaciones +
                 "\"><sheets><sheet name=\"H\" r:id=\"a\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"a\" Target=\"h.xml\"/><Relationship Id=\"b\" "
             "Type=\"/sharedStrings\" Target=\"t.xml\"/></Relationships>"},
            {"xl/h.xml", std::string(hoja)},
            {"xl/t.xml", std::string(textos)},
        };
        libro = libros::Zip(partes);
    }

    lote::Opciones_Libro opciones;
    opciones.limites.bytes_miembro = std::uintmax_t{8} << 20;
    opciones.limites.bytes_textos = std::uintmax_t{1} << 20;
    opciones.limites.bytes_celda = 4096;
    opciones.limites.bytes_fila = 65536;
    opciones.limites.filas = 100000;
    opciones.limites.columnas = 512;

    std::size_t recibidos = 0;
    std::size_t ultima = 0;
    try {
        const lote::Libro_Leido leido = lote::Lee_Libro_Bytes(
            libro, "«fuzz»",
            [&](const lote::Registro& registro) {
                EXIGE(registro.fila > ultima,
                      "row " + std::to_string(registro.fila) + " after " + std::to_string(ultima));
                ultima = registro.fila;
                EXIGE(registro.fila <= opciones.limites.filas, std::to_string(registro.fila));
                EXIGE(registro.campos.size() <= opciones.limites.columnas,
                      std::to_string(registro.campos.size()));
                bool blanca = true;
                for (const auto& campo : registro.campos) {
                    EXIGE(campo.size() <= opciones.limites.bytes_celda, fuzz::Visible(campo));
                    if (!lote::Recorta(campo).empty()) blanca = false;
                }
                EXIGE(!blanca, "a blank record");
                ++recibidos;
            },
            opciones);
        EXIGE(leido.registros == recibidos, std::to_string(leido.registros));
        EXIGE(!leido.cancelado, "cancelled without a flag");
    } catch (const lote::Error_Libro& fallo) {
        EXIGE(std::string_view(fallo.what()).find("«fuzz»") != std::string_view::npos,
              fallo.what());
    }
    return 0;
}

// The batch program's CSV reader (lote::Lector_Csv) on arbitrary bytes.
//
// The first byte of the input picks the separator (";", ",", tab), the encoding (UTF-8 or
// Windows-1252) and a block size of 1 to 64 bytes; the rest is the CSV.
//
// Checked on every input: nothing but Error_Entrada is thrown, and the same records come out
// whether the bytes are read at once or handed out in blocks of that size (a quote, a CR LF or
// a UTF-8 sequence cut by a block's end); row numbers grow; every field is UTF-8; and a record
// the reader took whole, written back with every field quoted, reads back as the same fields.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "comun.h"
#include "lote/celdas.h"
#include "lote/entrada.h"

namespace {

struct Leido {
    std::vector<std::vector<std::string>> campos;
    std::vector<std::size_t> filas;
    std::vector<std::string> fallos;
    std::string error;  // the reading stopped with this

    bool operator==(const Leido&) const = default;
};

Leido Lee(char separador, lote::Codificacion codificacion, std::string_view bytes,
          std::size_t bloque) {
    Leido leido;
    std::size_t dado = 0;
    lote::Lee_Bytes resto = [&](char* destino, std::size_t tamano) {
        std::size_t cuantos = std::min({tamano, bloque, bytes.size() - dado});
        std::memcpy(destino, bytes.data() + dado, cuantos);
        dado += cuantos;
        return cuantos;
    };
    try {
        lote::Lector_Csv lector = bloque == 0
                                      ? lote::Lector_Csv(separador, codificacion, bytes)
                                      : lote::Lector_Csv(separador, codificacion, "", resto);
        while (const lote::Registro* registro = lector.Siguiente()) {
            leido.campos.emplace_back(registro->campos.begin(), registro->campos.end());
            leido.filas.push_back(registro->fila);
            leido.fallos.push_back(lote::Fallo_De_Lectura(*registro).value_or(""));
        }
    } catch (const lote::Error_Entrada& fallo) {
        leido.error = fallo.what();
    }
    return leido;
}

// The fields as a CSV line with every field quoted.
std::string Entre_Comillas(const std::vector<std::string>& campos, char separador) {
    std::string linea;
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (i > 0) linea += separador;
        linea += '"';
        for (char c : campos[i]) {
            linea += c;
            if (c == '"') linea += '"';
        }
        linea += '"';
    }
    return linea + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    std::string_view entrada = fuzz::Texto(datos, tamano);
    if (entrada.empty()) return 0;
    const auto interruptor = static_cast<unsigned char>(entrada[0]);
    entrada.remove_prefix(1);
    const char separador = ";,\t"[interruptor % 3];
    const auto codificacion =
        (interruptor >> 2) & 1 ? lote::Codificacion::Windows_1252 : lote::Codificacion::Utf8;
    const std::size_t bloque = 1 + (interruptor >> 3) * 2;

    const Leido junto = Lee(separador, codificacion, entrada, 0);
    const Leido a_trozos = Lee(separador, codificacion, entrada, bloque);
    if (junto.error.empty() || a_trozos.error.empty()) {
        // Only a record too long to read again stops the reading, and the whole input at hand
        // holds no such record.
        EXIGE(junto == a_trozos,
              "read at once and in blocks of " + std::to_string(bloque) + ": other records");
    }
    for (std::size_t i = 0; i < junto.campos.size(); ++i) {
        EXIGE(i == 0 || junto.filas[i] > junto.filas[i - 1], "row numbers do not grow");
        for (const auto& campo : junto.campos[i]) {
            EXIGE(lote::Es_Utf8(campo), "a field is not UTF-8: " + fuzz::Visible(campo));
        }
        if (!junto.fallos[i].empty()) continue;
        const std::string linea = Entre_Comillas(junto.campos[i], separador);
        const Leido otra_vez = Lee(separador, lote::Codificacion::Utf8, linea, 0);
        EXIGE(otra_vez.campos.size() == 1 && otra_vez.campos[0] == junto.campos[i],
              "written back and read again, other fields: " + fuzz::Visible(linea));
    }
    return 0;
}

// Guarda_Cambios on arbitrary old-file bytes and value texts, with the captions of the dialog as
// descriptions.
//
// The oracle keeps its own copy of the file's format (section lines, keys, descriptions, line
// ends) on purpose, rather than the program's settings/formato.h and Descripciones_Gases: a
// mistake made there would otherwise be made on both sides and never show.
//
// The input: byte 0 is a switch (bit 0: an earlier failed save left a "dattemp.tmp"; the other
// seven bits: the number of the disk operation to make fail, 0 for none); bytes 1 to 4 are the
// lengths of the four value texts (each modulo 32); then the value texts, one after another;
// the rest is the old "dat".
//
// Checked on every input:
// - "dat" is never lost: after the save it exists and holds either the old bytes or the new;
// - a save that says it failed left "dat" as it was, and no companion of its own (an old
//   "dattemp.tmp" it could not remove stays as it was);
// - when no operation failed, the new bytes are exactly the old lines up to the gas section line
//   (the whole old file, followed by a "[GASES IDEALES]" line, when it has none), the eight gas
//   lines, and, when a line that begins with "[" or contains "[ENLACES]" follows the gas section
//   line, an empty line and the old lines from the first such line on, every line ending in
//   CR LF; neither companion file nor the error log is left behind;
//   a CR inside a description or a value is written as "?", so that it cannot split the line;
// - the saved values read back through Lee_Valores_Gases (trimmed of blanks, as the reader
//   takes them) wherever the file lets a reader reach them: the kept line, if any, begins with
//   "[" (a kept line that only contains "[ENLACES]" does not end the reader's section, so the
//   lines after it may override the values).

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "archivos/archivos.h"
#include "archivos/bitacora.h"
#include "archivos/texto1252.h"
#include "comun.h"
#include "settings/ajustes.h"

namespace {

const std::array<std::string, 4> Descripciones = {
    "Valor de R constante universal de los gases = 0.08205746 (l · atm)/(°K · mol)",
    "Número de mol-gramos del gas.",
    "Grados Kelvin",
    "Presión en atmósferas",
};

constexpr std::array<std::string_view, 4> Claves = {"R", "moles", "temperatura", "presion"};

bool Contiene(std::string_view linea, std::string_view parte) {
    return linea.find(parte) != std::string_view::npos;
}

// A text as one line of the file: Windows-1252, with "?" for a CR.
std::string En_Linea(const std::string& texto) {
    std::string bytes = A_1252(texto);
    for (char& c : bytes) {
        if (c == '\r') c = '?';
    }
    return bytes;
}

struct Caso {
    bool temporal_viejo = false;
    unsigned operacion_que_falla = 0;
    std::array<std::string, 4> valores;
    std::string_view viejo;
};

Caso Desarma(std::string_view entrada) {
    Caso caso;
    if (entrada.empty()) return caso;
    auto interruptor = static_cast<unsigned char>(entrada[0]);
    entrada.remove_prefix(1);
    caso.temporal_viejo = interruptor & 1;
    caso.operacion_que_falla = interruptor >> 1;
    std::array<std::size_t, 4> largos{};
    for (auto& largo : largos) {
        if (entrada.empty()) break;
        largo = static_cast<unsigned char>(entrada[0]) % 32;
        entrada.remove_prefix(1);
    }
    for (std::size_t i = 0; i < largos.size(); ++i) {
        caso.valores[i] = entrada.substr(0, largos[i]);
        entrada.remove_prefix(std::min(largos[i], entrada.size()));
    }
    caso.viejo = entrada;
    return caso;
}

// What the file must hold after a save that went through, and whether the saved values are
// where the reader will find them.
struct Esperado {
    std::string nuevo;
    bool legible = false;
};

Esperado Nuevo_Contenido(const Caso& caso) {
    Esperado esperado;
    auto lineas = fuzz::Lineas(caso.viejo);
    auto agrega = [&](std::string_view linea) {
        esperado.nuevo += linea;
        esperado.nuevo += "\r\n";
    };
    std::size_t i = 0;
    bool hay_seccion = false;
    while (i < lineas.size() && !hay_seccion) {
        hay_seccion = Contiene(lineas[i], fuzz::Linea_Gases);
        agrega(lineas[i++]);
    }
    if (!hay_seccion) agrega(fuzz::Linea_Gases);
    for (std::size_t k = 0; k < Claves.size(); ++k) {
        agrega(";" + En_Linea(Descripciones[k]));
        agrega(std::string(Claves[k]) + "=" + En_Linea(caso.valores[k]));
    }
    auto cierra_seccion = [](std::string_view linea) {
        return linea.substr(0, 1) == "[" || Contiene(linea, fuzz::Linea_Enlaces);
    };
    while (i < lineas.size() && !cierra_seccion(lineas[i]))
        ++i;
    bool cierra = true;
    if (i < lineas.size()) {
        cierra = lineas[i].substr(0, 1) == "[";
        agrega("");
        while (i < lineas.size())
            agrega(lineas[i++]);
    }
    esperado.legible = cierra;
    return esperado;
}

// Where the two texts part, for a failure message.
std::string Diferencia(std::string_view hay, std::string_view esperado) {
    std::size_t i = 0;
    while (i < hay.size() && i < esperado.size() && hay[i] == esperado[i])
        ++i;
    std::size_t desde = i < 40 ? 0 : i - 40;
    return "differ at byte " + std::to_string(i) + ": got \"" +
           fuzz::Visible(hay.substr(desde, 80)) + "\", expected \"" +
           fuzz::Visible(esperado.substr(desde, 80)) + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    Caso caso = Desarma(fuzz::Texto(datos, tamano));
    const auto& carpeta = fuzz::Carpeta_Limpia();
    fuzz::Escribe_Archivo(carpeta / Nombre_Ajustes, caso.viejo);
    if (caso.temporal_viejo) fuzz::Escribe_Archivo(carpeta / Nombre_Temporal, "a la mitad\r\n");

    unsigned operaciones = 0;
    bool fallo = false;
    if (caso.operacion_que_falla > 0) {
        archivos::Fija_Vigia([&](archivos::Operacion,
                                 const std::filesystem::path&) -> std::optional<std::error_code> {
            if (++operaciones != caso.operacion_que_falla) return std::nullopt;
            fallo = true;
            return std::make_error_code(std::errc::io_error);
        });
    }
    const std::string dicho = Guarda_Cambios(Descripciones, caso.valores);
    archivos::Fija_Vigia({});

    Esperado esperado = Nuevo_Contenido(caso);
    auto ruta = carpeta / Nombre_Ajustes;
    EXIGE(std::filesystem::is_regular_file(ruta), "dat is lost");
    std::string nuevo = fuzz::Lee_Archivo(ruta);
    if (!dicho.empty()) {
        EXIGE(fallo, "a save without a failure said \"" + dicho + "\"");
        EXIGE(nuevo == caso.viejo, "a save that said it failed changed dat: " + dicho);
        EXIGE(!std::filesystem::exists(carpeta / Nombre_Respaldo), "a failed save left dat.die");
        EXIGE(!std::filesystem::exists(carpeta / Nombre_Temporal) ||
                  fuzz::Lee_Archivo(carpeta / Nombre_Temporal) == "a la mitad\r\n",
              "a failed save left its dattemp.tmp");
    }
    if (fallo) {
        EXIGE(nuevo == caso.viejo || nuevo == esperado.nuevo,
              "after operation " + std::to_string(caso.operacion_que_falla) +
                  " failed, dat is neither the old file nor the new one: " +
                  Diferencia(nuevo, esperado.nuevo));
        return 0;
    }
    EXIGE(nuevo == esperado.nuevo, Diferencia(nuevo, esperado.nuevo));
    EXIGE(!std::filesystem::exists(carpeta / Nombre_Temporal), "dattemp.tmp left behind");
    EXIGE(!std::filesystem::exists(carpeta / Nombre_Respaldo), "dat.die left behind");
    EXIGE(!std::filesystem::exists(carpeta / Nombre_Bitacora), "a save that went through logged");

    if (esperado.legible) {
        ValoresGas leidos;
        Lee_Valores_Gases(leidos);
        for (std::size_t k = 0; k < leidos.size(); ++k) {
            std::string guardado = De_1252(fuzz::Sin_Espacios(En_Linea(caso.valores[k])));
            EXIGE(leidos[k] == guardado, "value " + std::to_string(k) + " reads back as \"" +
                                             fuzz::Visible(leidos[k]) + "\", saved \"" +
                                             fuzz::Visible(guardado) + "\"");
        }
    }
    return 0;
}

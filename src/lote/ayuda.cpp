/*
 * Builds the tables' part of the help as one string, in the order the user reads it. Ayuda_Tablas
 * walks the tables of columns, gases, references and results, turns their rows into labels and
 * texts, and hands them to Parrafo, which wraps them and appends them to the string. A row added
 * to one of those tables therefore shows up in the help with no change here. Text appended without
 * Parrafo must carry its own line breaks.
 */
#include "lote/ayuda.h"

#include <string_view>
#include <vector>

#include "calc/numeros.h"
#include "calc/tablas.h"
#include "lote/columnas.h"

namespace lote {

namespace {

constexpr std::size_t Ancho = 80;

// The words of `texto` in lines of at most Ancho characters, the first after `inicio` and the
// others indented by `sangria` blanks.
void Parrafo(std::string& ayuda, std::string_view inicio, std::string_view texto,
             std::size_t sangria) {
    std::string linea(inicio);
    auto largo = [](std::string_view s) {
        // Characters, not bytes: the continuation bytes of UTF-8 do not count.
        std::size_t n = 0;
        for (char c : s) {
            if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
        }
        return n;
    };
    // A start that ends in a blank already parts the label from the text, so the first word gets
    // no blank of its own.
    bool vacia = inicio.empty() || inicio.back() == ' ';
    std::size_t desde = 0;
    // With <=, an empty `texto` passes once without a word and the start is written alone. The
    // last word leaves `desde` at size + 1, which ends the loop before substr could throw.
    while (desde <= texto.size()) {
        std::size_t blanco = texto.find(' ', desde);
        if (blanco == std::string_view::npos) blanco = texto.size();
        std::string_view palabra = texto.substr(desde, blanco - desde);
        desde = blanco + 1;
        if (palabra.empty()) continue;
        // A line of 74 characters takes a word of 5 (74 + 1 + 5 = 80) but sends one of 6 to the
        // next line. There is no break while `vacia` holds, so no line of mere indentation is
        // written.
        if (!vacia && largo(linea) + 1 + largo(palabra) > Ancho) {
            ayuda += linea + "\n";
            linea.assign(sangria, ' ');
            vacia = true;
        }
        if (!vacia) linea += ' ';
        linea += palabra;
        vacia = false;
    }
    ayuda += linea + "\n";
}

std::string Numero(double valor) {
    return Texto_Numero(valor, Formato{",", ""});
}

// The units a magnitude is read in: "atm, kPa, hPa, mbar, Pa o mmHg".
std::string Unidades_De(Magnitud magnitud) {
    std::vector<std::string_view> nombres;
    for (const Unidad& unidad : Unidades) {
        if (unidad.magnitud == magnitud) nombres.push_back(unidad.nombre);
    }
    std::string lista;
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        if (i > 0) lista += i + 1 == nombres.size() ? " o " : ", ";
        lista += nombres[i];
    }
    return lista;
}

}  // namespace

std::string Ayuda_Tablas() {
    std::string ayuda =
        "Sin las opciones de la entrada se reconocen su codificación, su separador y su\n"
        "separador decimal; la salida toma los de la entrada.\n"
        "\n"
        "Columnas de la entrada, por su nombre en la cabecera y en cualquier orden; la\n"
        "unidad, entre paréntesis, entre corchetes o tras «en», una de las que admite:\n";
    for (const Columna_Leida& fila : Tabla_Columnas) {
        std::string texto;
        if (fila.numerica && fila.magnitud != Magnitud::Concentracion) {
            texto += "(" + Unidades_De(fila.magnitud) + ") ";
        }
        // An empty first value marks a column without fixed words.
        if (!fila.valores[0].empty()) {
            texto += fila.valores[0];
            texto += " o ";
            texto += fila.valores[1];
            texto += ": ";
        }
        texto += fila.ayuda;
        if (fila.obligatoria) texto += "; obligatoria";
        std::string nombre = "  " + std::string(fila.nombre);
        // A name of up to 19 bytes leaves at least one blank at the end of the 22; one of 20
        // leaves none and Parrafo adds it. A longer name would be cut.
        nombre.resize(22, ' ');
        Parrafo(ayuda, nombre, texto, 22);
    }
    ayuda += "R y moles vienen siempre del archivo de ajustes.\n";
    std::string gases;
    for (const Gas& gas : Gases) {
        if (!gases.empty()) gases += ", ";
        gases += std::string(gas.nombre) + " " + Numero(gas.peso);
    }
    // The heading goes in as the start, which is not wrapped, so that the gases begin on a line of
    // their own.
    Parrafo(ayuda,
            "Gases (g/mol), en cualquier caso, con «₂» o por su nombre, o un peso molecular:", "",
            2);
    Parrafo(ayuda, "  ", gases, 2);
    ayuda += "Referencias (--referencia o la columna referencia):\n";
    for (const Referencia& referencia : Referencias) {
        std::string nombre = "  " + std::string(referencia.nombre);
        nombre.resize(8, ' ');
        Parrafo(ayuda, nombre,
                Numero(referencia.temperatura) + " " + std::string(referencia.unidad_temperatura) +
                    ", " + Numero(referencia.presion) + " " +
                    std::string(referencia.unidad_presion) +
                    (referencia.seca ? ", base seca" : ", base húmeda") + " (" +
                    std::string(referencia.fuente) + ")",
                8);
    }
    std::string siempre;
    std::string con_referencia;
    std::string con_o2;
    for (const Columna_Resultado& fila : Tabla_Resultados) {
        // Whatever is neither Nada nor Referencia lands in the O2 list, so a new Aporta value
        // needs its own branch here.
        std::string& lista = fila.con == Aporta::Nada         ? siempre
                             : fila.con == Aporta::Referencia ? con_referencia
                                                              : con_o2;
        if (!lista.empty()) lista += ", ";
        lista += fila.nombre;
    }
    Parrafo(ayuda, "Columnas añadidas:",
            siempre + "; con referencia, " + con_referencia + "; con O2, " + con_o2 + ".", 2);
    Parrafo(ayuda, "Estado de salida:",
            "0 todas las filas calculadas (las que tienen aviso también); 1 alguna fila con "
            "error; 2 la entrada, las opciones, el archivo de ajustes o la salida no se pueden "
            "usar.",
            2);
    // Drops the line break that Parrafo puts after the last line.
    ayuda.pop_back();
    return ayuda;
}

}  // namespace lote

#include "lote/calculo.h"

#include <cmath>
#include <span>
#include <system_error>
#include <utility>

#include "calc/condiciones.h"
#include "calc/formulas.h"
#include "lote/celdas.h"

namespace lote {

namespace {

// The core reads and writes every number here with "." as the decimal point, whatever the
// process's locale; the file's own mark is put in or taken out at the edges.
const Formato Punto{".", ""};

std::string Entre_Comillas(std::string_view texto) {
    return "«" + std::string(texto) + "»";
}

// A unit's name as header units compare: a header name's reduction without its "_".
std::string Clave_Unidad(std::string_view texto) {
    std::string clave;
    for (char c : Clave_Nombre(texto)) {
        if (c != '_') clave += c;
    }
    return clave;
}

// The unit of the table that a header's unit (already reduced) names, among those of a
// magnitude; nullptr when none.
const Unidad* Unidad_De_Clave(std::string_view clave, Magnitud magnitud) {
    for (const Unidad& unidad : Unidades) {
        if (unidad.magnitud != magnitud) continue;
        if (Clave_Unidad(unidad.nombre) == clave) return &unidad;
        for (std::string_view otra : unidad.otras) {
            if (!otra.empty() && Clave_Unidad(otra) == clave) return &unidad;
        }
    }
    return nullptr;
}

// The base unit of a magnitude: the one the formulas compute in.
const Unidad& Unidad_Base(Magnitud magnitud) {
    for (const Unidad& unidad : Unidades) {
        if (unidad.magnitud == magnitud && unidad.por_base == 1 && unidad.cero == 0) return unidad;
    }
    return Unidades.front();
}

// "«a», «b» o «c»", or with another last word.
template <typename Nombres>
std::string Lista(const Nombres& nombres, std::string_view y = " o ") {
    std::vector<std::string_view> todos;
    for (std::string_view nombre : nombres) {
        if (!nombre.empty()) todos.push_back(nombre);
    }
    std::string lista;
    for (std::size_t i = 0; i < todos.size(); ++i) {
        if (i > 0) lista += i + 1 == todos.size() ? std::string(y) : ", ";
        lista += Entre_Comillas(todos[i]);
    }
    return lista;
}

// The units a column's header may name, for the messages: "K o °C".
std::string Unidades_De(Magnitud magnitud) {
    std::vector<std::string_view> nombres;
    for (const Unidad& unidad : Unidades) {
        if (unidad.magnitud == magnitud) nombres.push_back(unidad.nombre);
    }
    return Lista(nombres);
}

// The gases the batch program knows, for the messages: "SO2, NOx, … o CH4".
std::string Nombres_De_Gases() {
    std::string lista;
    for (std::size_t i = 0; i < Gases.size(); ++i) {
        if (i > 0) lista += ", ";
        lista += Gases[i].nombre;
    }
    return lista;
}

// The presets' names, for the messages: "«25c» o «0c»".
std::string Nombres_De_Referencias() {
    std::array<std::string_view, Referencias.size()> nombres{};
    for (std::size_t i = 0; i < Referencias.size(); ++i)
        nombres[i] = Referencias[i].nombre;
    return Lista(nombres);
}

// The columns in %, for the message of a "%" elsewhere: "humedad, o2_medido, … y o2_aire".
const std::string& Columnas_En_Por_Ciento() {
    static const std::string lista = [] {
        std::vector<std::string_view> nombres;
        for (const Columna_Leida& fila : Tabla_Columnas) {
            if (fila.magnitud == Magnitud::Porcentaje) nombres.push_back(fila.nombre);
        }
        std::string texto;
        for (std::size_t i = 0; i < nombres.size(); ++i) {
            if (i > 0) texto += i + 1 == nombres.size() ? " y " : ", ";
            texto += nombres[i];
        }
        return texto;
    }();
    return lista;
}

// The errors of one row, gathered so that the user sees them all at once; the warnings too.
class Errores {
  public:
    void Agrega(const std::string& texto) { Junta(texto_, texto); }
    bool Hay() const { return !texto_.empty(); }
    const std::string& Texto() const { return texto_; }

    void Avisa(const std::string& texto) { Junta(avisos_, texto); }
    const std::string& Avisos() const { return avisos_; }

  private:
    static void Junta(std::string& todo, const std::string& texto) {
        if (!todo.empty()) todo += "; ";
        todo += texto;
    }
    std::string texto_;
    std::string avisos_;
};

// The concentration's unit that a route names, by any of its names in any case; nullptr when
// none.
const Unidad* Unidad_De_Ruta(std::string_view ruta) {
    // The routes are the concentration's units, by their names in lower case: made once.
    struct Nombre_Ruta {
        std::string nombre;
        const Unidad* unidad;
    };
    static const std::vector<Nombre_Ruta> rutas = [] {
        std::vector<Nombre_Ruta> todas;
        for (const Unidad& fila : Unidades) {
            if (fila.magnitud != Magnitud::Concentracion) continue;
            todas.push_back({Minusculas(fila.nombre), &fila});
            for (std::string_view otra : fila.otras) {
                if (!otra.empty()) todas.push_back({Minusculas(otra), &fila});
            }
        }
        return todas;
    }();
    auto igual = [ruta](const std::string& nombre) {
        if (nombre.size() != ruta.size()) return false;
        for (std::size_t i = 0; i < ruta.size(); ++i) {
            if (Minuscula(ruta[i]) != nombre[i]) return false;
        }
        return true;
    };
    const Unidad* unidad = nullptr;
    for (const Nombre_Ruta& nombre : rutas) {
        if (igual(nombre.nombre)) unidad = nombre.unidad;
    }
    return unidad;
}

// A number of the row, read as the wizard reads a box (the value of its text, "." as the
// decimal point) once the cell has shown that it is a number in the file's form.
class Lector_Fila {
  public:
    Lector_Fila(const Columnas& columnas, const Registro& registro, const Forma_Numeros& forma,
                Errores& errores, Memoria_Filas& memoria)
        : columnas_(columnas),
          registro_(registro),
          forma_(forma),
          errores_(errores),
          memoria_(memoria) {}

    std::string_view Celda(Columna columna) const {
        auto indice = columnas_.De(columna);
        if (!indice || *indice >= registro_.campos.size()) return {};
        return Recorta(registro_.campos[*indice]);
    }

    // The value of a number column; nothing when it is empty (an error when it is needed) or
    // not a number (always an error). Inlined into its callers, as the compiler may not choose
    // to: it is the row path's call for every number cell, and a call of its own made a row
    // about 1 % longer (callgrind).
    [[gnu::always_inline]] std::optional<double> Numero(Columna columna, bool obligatorio) {
        std::string_view texto = Celda(columna);
        if (texto.empty()) {
            if (obligatorio) errores_.Agrega("falta " + std::string(Nombre_Columna(columna)));
            return std::nullopt;
        }
        auto c = static_cast<std::size_t>(columna);
        std::size_t indice = *columnas_.De(columna);
        Valor_Guardado& guardado = memoria_.leidos[c];
        if (guardado.Es(texto)) {
            memoria_.valores[indice] = guardado.valor;
            return guardado.valor;
        }
        std::optional<double> valor = Valor_Sencillo(texto, forma_.decimal_entrada);
        if (!valor) valor = Lee_Numero(columna, texto, indice);
        if (!valor) return std::nullopt;
        memoria_.valores[indice] = valor;
        guardado.Guarda(texto, *valor);
        return valor;
    }

    // A number that must not be below 0 (or must be above it, when `positivo`).
    std::optional<double> No_Negativo(Columna columna, bool obligatorio, bool positivo = false) {
        auto valor = Numero(columna, obligatorio);
        if (!valor) return std::nullopt;
        if (positivo ? !(*valor > 0) : *valor < 0) {
            errores_.Agrega(
                std::string(Nombre_Columna(columna)) + " " + Entre_Comillas(Celda(columna)) +
                (positivo ? " debe ser mayor que 0" : ": no se admiten valores negativos"));
            return std::nullopt;
        }
        return valor;
    }

    // A number below a bound, a fixed one ("menor que 100") or one that a column gives
    // ("menor que o2_aire (21)"), whose text only an error needs.
    bool Menor_Que(Columna columna, double valor, double limite, std::string_view de = {}) {
        if (valor < limite) return true;
        const std::string como = de.empty()
                                     ? Texto_Numero(limite, Punto)
                                     : std::string(de) + " (" + Texto_Numero(limite, Punto) + ")";
        errores_.Agrega(std::string(Nombre_Columna(columna)) + " " +
                        Entre_Comillas(Celda(columna)) + " debe ser menor que " + como);
        return false;
    }

    // The unit the column is read in.
    const Unidad& Unidad_De(Columna columna) const {
        return *columnas_.unidad[static_cast<std::size_t>(columna)];
    }

  private:
    // The value of a number cell's text, or nothing and the error: a number in the input's
    // decimal mark (a workbook's text cell as a CSV's of unknown mark), and in a column of
    // percentages a "%" after it ("14 %").
    std::optional<double> Lee_Numero(Columna columna, std::string_view texto, std::size_t indice) {
        const std::string_view nombre = Nombre_Columna(columna);
        std::string_view cifras = texto;
        if (cifras.back() == '%') {
            if (Fila_De(columna).magnitud != Magnitud::Porcentaje) {
                errores_.Agrega(std::string(nombre) + " " + Entre_Comillas(texto) +
                                " lleva «%», que solo admiten " + Columnas_En_Por_Ciento());
                return std::nullopt;
            }
            cifras = Recorta_Cabecera(cifras.substr(0, cifras.size() - 1));
        }
        auto numero = Analiza_Numero(cifras);
        if (!numero) {
            errores_.Agrega(std::string(nombre) + " " + Entre_Comillas(texto) + " no es un número");
            return std::nullopt;
        }
        const auto& celdas = registro_.celdas_libro;
        const bool dudoso =
            forma_.decimal_dudoso || (forma_.textos_dudosos && indice < celdas.size() &&
                                      celdas[indice] == Celda_Libro::Texto);
        if (auto otra = Con_Decimal(*numero, forma_.decimal_entrada, dudoso)) {
            errores_.Agrega(std::string(nombre) + " " + Entre_Comillas(texto) + *otra);
            return std::nullopt;
        }
        try {
            return Valor(Con_Punto(*numero), Punto);
        } catch (const Error_Aritmetico&) {
            errores_.Agrega(std::string(nombre) + " " + Entre_Comillas(texto) +
                            " está fuera del rango de los números");
            return std::nullopt;
        }
    }

    const Columnas& columnas_;
    const Registro& registro_;
    const Forma_Numeros& forma_;
    Errores& errores_;
    Memoria_Filas& memoria_;
};

// The text of a number as the wizard shows it, in the output's decimal mark, and the number
// that text stands for.
void Pon_Numero(Celda& celda, double numero, const Forma_Numeros& forma,
                const std::string* con_punto = nullptr) {
    // Into the cell's own storage, which the next row reuses.
    if (con_punto) {
        celda.texto = *con_punto;
    } else {
        Texto_Numero(numero, celda.texto, Punto);
    }
    if (forma.con_numeros) celda.numero = Valor(celda.texto, Punto);
    celda.cifras = true;
    // The text of a number has at most one point.
    if (forma.decimal_salida != '.') {
        if (auto punto = celda.texto.find('.'); punto != std::string::npos) {
            celda.texto[punto] = forma.decimal_salida;
        }
    }
}

// A settings value as a number: the dialog writes it with "." or, under a comma locale, ",".
std::optional<double> Numero_Dat(const std::string& texto) {
    auto numero = Analiza_Numero(texto);
    if (!numero) return std::nullopt;
    try {
        return Valor(Con_Punto(*numero), Punto);
    } catch (const Error_Aritmetico&) {
        return std::nullopt;
    }
}

// The column a reduced header name is, by its name or a synonym.
std::optional<Columna> Columna_De_Nombre(std::string_view nombre);

// The name and the unit of a header: a unit in brackets, or after a last "en", a comma or a
// slash when what follows is a unit of the table ("Temperatura en °C", "Temperatura, °C",
// "Temperatura/°C"); a name that is a column's as it stands ("Horas/año") keeps its slash.
Nombre_Cabecera Separa_Cabecera(std::string_view texto) {
    Nombre_Cabecera cabecera = Normaliza_Cabecera(texto);
    if (cabecera.con_unidad || Columna_De_Nombre(cabecera.nombre)) return cabecera;
    struct Corte {
        std::string_view marca;
        bool ultimo;
    };
    for (const Corte corte : {Corte{"_en_", true}, Corte{",", false}, Corte{"/", false}}) {
        const std::size_t en =
            corte.ultimo ? cabecera.nombre.rfind(corte.marca) : cabecera.nombre.find(corte.marca);
        if (en == std::string::npos) continue;
        const std::string unidad =
            Clave_Unidad(std::string_view(cabecera.nombre).substr(en + corte.marca.size()));
        for (const Unidad& fila : Unidades) {
            if (!Unidad_De_Clave(unidad, fila.magnitud)) continue;
            cabecera.unidad = unidad;
            cabecera.con_unidad = true;
            cabecera.nombre.resize(en);
            while (!cabecera.nombre.empty() && cabecera.nombre.back() == '_')
                cabecera.nombre.pop_back();
            return cabecera;
        }
    }
    return cabecera;
}

// The column a reduced header name is, by its name or a synonym.
std::optional<Columna> Columna_De_Nombre(std::string_view nombre) {
    for (const Columna_Leida& fila : Tabla_Columnas) {
        if (fila.nombre == nombre) return fila.columna;
        for (std::string_view sinonimo : fila.sinonimos) {
            if (!sinonimo.empty() && sinonimo == nombre) return fila.columna;
        }
    }
    return std::nullopt;
}

// The result column a reduced header name is.
const Columna_Resultado* Resultado_De_Nombre(std::string_view nombre) {
    for (const Columna_Resultado& fila : Tabla_Resultados) {
        if (Clave_Nombre(fila.nombre) == nombre) return &fila;
    }
    return nullptr;
}

// The first word of a column's name: "o2" of "o2_medido".
std::string_view Primera_Palabra(std::string_view nombre) {
    return nombre.substr(0, nombre.find('_'));
}

// True when the name is the word or begins with it as a word of its own: what follows it is
// not a letter or a digit ("temperatura_ambiente", "temp,_c", "t(k)").
bool Empieza_Por(std::string_view nombre, std::string_view palabra) {
    if (palabra.empty() || nombre.substr(0, palabra.size()) != palabra) return false;
    if (nombre.size() == palabra.size()) return true;
    const auto sigue = static_cast<unsigned char>(nombre[palabra.size()]);
    const bool letra_o_cifra =
        (sigue >= 'a' && sigue <= 'z') || (sigue >= '0' && sigue <= '9') || sigue >= 0x80;
    return !letra_o_cifra;
}

// For a header that is not read: the columns of numbers it looks like (its reduced name begins
// with the name, a synonym or the first word of one), as the message lists them; empty when it
// looks like none.
std::string Parecidas(std::string_view nombre) {
    std::vector<std::string> parecidas;
    for (const Columna_Leida& fila : Tabla_Columnas) {
        if (!fila.numerica) continue;
        bool parece =
            Empieza_Por(nombre, fila.nombre) || Empieza_Por(nombre, Primera_Palabra(fila.nombre));
        for (std::string_view sinonimo : fila.sinonimos)
            parece = parece || Empieza_Por(nombre, sinonimo);
        if (!parece) continue;
        std::string unidades = Unidades_De(fila.magnitud);
        parecidas.push_back(std::string(fila.nombre) +
                            (unidades.empty() ? std::string() : " (" + unidades + ")"));
    }
    for (const Columna_Resultado& fila : Tabla_Resultados) {
        if (fila.numerica && Empieza_Por(nombre, Primera_Palabra(fila.nombre))) {
            parecidas.push_back(std::string(fila.nombre) + " (un resultado del programa)");
        }
    }
    std::string lista;
    for (std::size_t i = 0; i < parecidas.size(); ++i) {
        if (i > 0) lista += ", ";
        lista += parecidas[i];
    }
    return lista;
}

// A header's unit checked against its column; the unit the column is read in.
const Unidad* Unidad_Leida(const Columna_Leida& fila, const Nombre_Cabecera& nombre,
                           std::string_view cabecera) {
    if (!nombre.con_unidad) return Unidad_De_Nombre(fila.unidad);
    const Unidad* unidad = fila.numerica ? Unidad_De_Clave(nombre.unidad, fila.magnitud) : nullptr;
    if (!unidad) {
        std::string unidades = fila.numerica ? Unidades_De(fila.magnitud) : std::string();
        throw Error_Entrada("la columna " + Entre_Comillas(Recorta(cabecera)) +
                            " no está en la unidad que se lee" +
                            (unidades.empty() ? std::string() : ", " + unidades));
    }
    return unidad;
}

// The header warnings of one kind as one line, however many headers it names.
std::string Aviso_De_Columnas(const std::vector<std::string_view>& nombres) {
    constexpr std::size_t Nombrados = 5;
    if (nombres.size() == 1) {
        return "la columna " + Entre_Comillas(nombres[0]) + " no se lee; se copia tal cual";
    }
    std::string aviso =
        std::to_string(nombres.size()) + " columnas no se leen; se copian tal cual: ";
    for (std::size_t i = 0; i < nombres.size() && i < Nombrados; ++i) {
        if (i > 0) aviso += ", ";
        aviso += Entre_Comillas(nombres[i]);
    }
    if (nombres.size() > Nombrados) {
        aviso += " y " + std::to_string(nombres.size() - Nombrados) + " más";
    }
    return aviso;
}

// The result columns of an earlier run that the input brings, as one line: they are left out
// of the output, which computes them afresh.
std::string Aviso_De_Anteriores(const std::vector<std::string_view>& nombres) {
    std::string lista;
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        if (i > 0) lista += i + 1 == nombres.size() ? " y " : ", ";
        lista += Entre_Comillas(nombres[i]);
    }
    if (nombres.size() == 1) {
        return "la columna " + lista +
               " es un resultado del programa: no se copia de la entrada, se calcula de nuevo";
    }
    return "las columnas " + lista +
           " son resultados del programa: no se copian de la entrada, se calculan de nuevo";
}

// A number as the help and the spreadsheet headers write it, in a decimal mark.
std::string Texto_Con(double numero, char decimal) {
    std::string texto = Texto_Numero(numero, Punto);
    for (char& c : texto) {
        if (c == '.') c = decimal;
    }
    return texto;
}

}  // namespace

const std::string& Texto_Guardado::De(double nuevo) {
    if (numero != nuevo) {
        numero.reset();
        Texto_Numero(nuevo, texto, Punto);
        numero = nuevo;
    }
    return texto;
}

// The gas of the table that a cell names: its name exactly (the usual case, and the fast one),
// else its name or an alias in any case, with or without accents, "₂" for "2".
const Gas* Gas_De_Texto(std::string_view texto) {
    if (const Gas* exacto = Gas_De_Nombre(texto)) return exacto;
    const std::string clave = Clave_Nombre(texto);
    for (const Gas& gas : Gases) {
        if (Clave_Nombre(gas.nombre) == clave) return &gas;
        for (std::string_view alias : gas.alias) {
            if (!alias.empty() && Clave_Nombre(alias) == clave) return &gas;
        }
    }
    return nullptr;
}

std::string_view Nombre_Columna(Columna columna) {
    if (static_cast<std::size_t>(columna) >= Columnas_Leidas) return "";
    return Fila_De(columna).nombre;
}

std::string_view Unidad_Columna(Columna columna) {
    if (static_cast<std::size_t>(columna) >= Columnas_Leidas) return "";
    return Fila_De(columna).unidad;
}

std::string Descripcion_Referencia(const Referencia& referencia, char decimal) {
    return std::string(referencia.nombre) + ": " + Texto_Con(referencia.temperatura, decimal) +
           " " + std::string(referencia.unidad_temperatura) + ", " +
           Texto_Con(referencia.presion, decimal) + " " + std::string(referencia.unidad_presion) +
           (referencia.seca ? ", base seca" : ", base húmeda");
}

std::optional<std::size_t> Columnas::Posicion(Resultado resultado) const {
    return posicion[static_cast<std::size_t>(resultado)];
}

bool Columnas::Con(Aporta aporta) const {
    return con[static_cast<std::size_t>(aporta)];
}

bool Columnas::Busca_Con(Aporta aporta) const {
    if (aporta == Aporta::Nada) return true;
    if (aporta == Aporta::Referencia && opciones.referencia) return true;
    for (const Columna_Leida& fila : Tabla_Columnas) {
        if (fila.aporta == aporta && De(fila.columna)) return true;
    }
    return false;
}

Columnas Columnas::De_Cabecera(const std::vector<std::string>& cabecera,
                               const Opciones_Calculo& opciones) {
    Columnas columnas;
    columnas.opciones = opciones;
    columnas.campos = cabecera.size();
    for (const Columna_Leida& fila : Tabla_Columnas)
        columnas.unidad[static_cast<std::size_t>(fila.columna)] = Unidad_De_Nombre(fila.unidad);
    std::vector<std::string> ignoradas;
    for (const std::string& nombre : opciones.ignoradas)
        ignoradas.push_back(Clave_Nombre(nombre));
    std::vector<bool> ignorada_usada(ignoradas.size(), false);
    std::vector<std::string_view> no_leidas;
    std::vector<std::string_view> anteriores;  // result columns of an earlier run
    for (std::size_t i = 0; i < cabecera.size(); ++i) {
        const std::string_view texto = Recorta_Cabecera(cabecera[i]);
        Columna columna = Columna::Ninguna;
        bool con_unidad = false;
        bool ignorada = false;
        for (std::size_t k = 0; k < ignoradas.size(); ++k) {
            if (!texto.empty() && ignoradas[k] == Clave_Nombre(texto)) {
                ignorada = true;
                ignorada_usada[k] = true;
            }
        }
        const Nombre_Cabecera nombre = Separa_Cabecera(texto);
        const std::optional<Columna> leida = Columna_De_Nombre(nombre.nombre);
        const Columna_Resultado* resultado = Resultado_De_Nombre(nombre.nombre);
        if (ignorada || texto.empty()) {
            // Copied as it is.
        } else if (leida) {
            columna = *leida;
            con_unidad = nombre.con_unidad;
            const Unidad* unidad = Unidad_Leida(Fila_De(columna), nombre, texto);
            if (columna == Columna::Concentracion && nombre.con_unidad) {
                columnas.ruta_ppm = unidad->nombre == "ppm";
            }
            auto& indice = columnas.indice[static_cast<std::size_t>(columna)];
            if (indice) {
                throw Error_Entrada("la columna " + std::string(Nombre_Columna(columna)) +
                                    " aparece dos veces en la cabecera");
            }
            indice = i;
            columnas.unidad[static_cast<std::size_t>(columna)] = unidad;
        } else if (resultado) {
            if (nombre.con_unidad && nombre.unidad != Clave_Unidad(resultado->unidad)) {
                throw Error_Entrada(
                    "la columna " + Entre_Comillas(texto) + " no está en la unidad que se lee" +
                    (resultado->unidad.empty() ? std::string()
                                               : ", " + Entre_Comillas(resultado->unidad)));
            }
            columna = Columna::Resultado_Anterior;
            anteriores.push_back(texto);
        } else if (std::string parecidas = Parecidas(nombre.nombre); !parecidas.empty()) {
            throw Error_Entrada("la columna " + Entre_Comillas(texto) +
                                " no se lee y parece de datos; se leen: " + parecidas +
                                ". Si debe copiarse tal cual, dé --ignorar-columna " +
                                Entre_Comillas(texto));
        } else {
            no_leidas.push_back(texto);
        }
        if (columna != Columna::Resultado_Anterior) columnas.copiadas.push_back(i);
        columnas.de_campo.push_back(columna);
        columnas.unidad_en_cabecera.push_back(con_unidad);
    }
    columnas.Exige_Columnas();
    columnas.Pon_Resultados();
    if (!no_leidas.empty()) columnas.avisos.push_back(Aviso_De_Columnas(no_leidas));
    if (!anteriores.empty()) columnas.avisos.push_back(Aviso_De_Anteriores(anteriores));
    for (std::size_t k = 0; k < ignoradas.size(); ++k) {
        if (!ignorada_usada[k]) {
            columnas.avisos.push_back("--ignorar-columna " + Entre_Comillas(opciones.ignoradas[k]) +
                                      " no nombra ninguna columna de la cabecera");
        }
    }
    return columnas;
}

// Throws when the header lacks a required column, or has a column that needs reference
// conditions without any.
void Columnas::Exige_Columnas() const {
    for (const Columna_Leida& fila : Tabla_Columnas) {
        if (!fila.obligatoria || De(fila.columna)) continue;
        // The concentration's header may say the route instead of a route column.
        if (fila.columna == Columna::Ruta && ruta_ppm) continue;
        throw Error_Entrada("falta la columna " + std::string(fila.nombre) + " en la cabecera");
    }
    if (Busca_Con(Aporta::Referencia)) return;
    for (const Columna_Leida& fila : Tabla_Columnas) {
        if ((fila.aporta == Aporta::Pide_Referencia || fila.aporta == Aporta::O2) &&
            De(fila.columna)) {
            throw Error_Entrada("la columna " + std::string(fila.nombre) +
                                " necesita condiciones de referencia: dé --referencia, la "
                                "columna referencia o las columnas temperatura_ref y "
                                "presion_ref");
        }
    }
}

// What the header's columns bring, and the result columns they call for, in the table's order.
void Columnas::Pon_Resultados() {
    for (std::size_t i = 0; i < con.size(); ++i)
        con[i] = Busca_Con(static_cast<Aporta>(i));
    for (const Columna_Resultado& fila : Tabla_Resultados) {
        if (!Con(fila.con)) continue;
        posicion[static_cast<std::size_t>(fila.resultado)] = resultados.size();
        resultados.push_back(fila.resultado);
    }
}

std::vector<std::string> Nombres_Salida(const Columnas& columnas,
                                        const std::vector<std::string>& cabecera) {
    std::vector<std::string> nombres;
    for (std::size_t i = 0; i < cabecera.size() && i < columnas.de_campo.size(); ++i) {
        if (columnas.de_campo[i] != Columna::Resultado_Anterior) nombres.push_back(cabecera[i]);
    }
    for (Resultado resultado : columnas.resultados)
        nombres.emplace_back(Fila_De(resultado).nombre);
    return nombres;
}

std::vector<std::string> Unidades_Salida(const Columnas& columnas, char decimal) {
    std::vector<std::string> unidades;
    for (std::size_t i = 0; i < columnas.de_campo.size(); ++i) {
        const Columna columna = columnas.de_campo[i];
        if (columna == Columna::Resultado_Anterior) continue;
        unidades.emplace_back(columnas.unidad_en_cabecera[i] ? std::string_view()
                                                             : Unidad_Columna(columna));
    }
    // The reference of every row, when they all take the run's.
    std::string referencia = "la referencia de cada fila";
    if (columnas.opciones.referencia) {
        bool propias = false;
        for (const Columna_Leida& fila : Tabla_Columnas) {
            propias = propias || (fila.aporta == Aporta::Referencia && columnas.De(fila.columna));
        }
        if (!propias) referencia = Descripcion_Referencia(*columnas.opciones.referencia, decimal);
    }
    for (Resultado resultado : columnas.resultados) {
        const Columna_Resultado& fila = Fila_De(resultado);
        std::string unidad(fila.unidad);
        if (fila.con == Aporta::O2) {
            unidad += "; " + referencia + "; al O2 de o2_referencia";
        } else if (fila.con == Aporta::Referencia && resultado != Resultado::Caudal_M3_H) {
            unidad += "; " + referencia;
        }
        unidades.push_back(std::move(unidad));
    }
    return unidades;
}

std::vector<Dato_Hoja> Datos_Referencia(const Columnas& columnas) {
    std::vector<Dato_Hoja> datos;
    if (!columnas.Con(Aporta::Referencia)) return datos;
    const Referencia* opcion = columnas.opciones.referencia;
    bool propias = false;
    for (const Columna_Leida& fila : Tabla_Columnas) {
        propias = propias || (fila.aporta == Aporta::Referencia && columnas.De(fila.columna));
    }
    std::string texto;
    if (propias) texto = "la de cada fila (columnas referencia, temperatura_ref, presion_ref)";
    if (opcion) {
        if (propias) texto += "; si la fila no la da, ";
        texto += Descripcion_Referencia(*opcion, ',') + " (" + std::string(opcion->fuente) + ")";
    }
    datos.push_back({"referencia", texto, std::nullopt});
    if (opcion) {
        datos.push_back({"temperatura de referencia (K)", "", Kelvin_De(*opcion)});
        datos.push_back({"presion de referencia (atm)", "", Atmosferas_De(*opcion)});
        datos.push_back({"base de referencia", opcion->seca ? "seca" : "húmeda", std::nullopt});
    }
    const double aire = columnas.opciones.o2_aire.value_or(21);
    datos.push_back({"o2_aire (%)",
                     columnas.De(Columna::O2_Aire) ? "el de la columna o2_aire de cada fila" : "",
                     columnas.De(Columna::O2_Aire) ? std::nullopt : std::optional<double>(aire)});
    if (columnas.Con(Aporta::O2)) {
        datos.push_back(
            {"o2_referencia (%)", "el de la columna o2_referencia de cada fila", std::nullopt});
    }
    return datos;
}

Valores_Dat Valores_Dat::Lee(const std::filesystem::path& ruta) {
    Valores_Dat dat;
    dat.ruta = ruta;
    std::string nombre = Entre_Comillas(Texto_Ruta(ruta));
    if (const auto fallo = Lee_Ajustes(ruta, dat.textos)) {
        if (fallo->ausente) throw Error_Entrada("no se encuentra el archivo de ajustes " + nombre);
        throw Error_Entrada("no se puede leer el archivo de ajustes " + nombre);
    }
    auto R = Numero_Dat(dat.textos[valor::R]);
    auto n = Numero_Dat(dat.textos[valor::Moles]);
    if (!R || !(*R > 0)) {
        throw Error_Entrada("el archivo de ajustes " + nombre + " no da un valor válido de R (" +
                            Entre_Comillas(dat.textos[valor::R]) + ")");
    }
    if (!n || !(*n > 0)) {
        throw Error_Entrada("el archivo de ajustes " + nombre +
                            " no da un valor válido de moles (" +
                            Entre_Comillas(dat.textos[valor::Moles]) + ")");
    }
    dat.R = *R;
    dat.n = *n;
    auto T = Numero_Dat(dat.textos[valor::Temperatura]);
    auto P = Numero_Dat(dat.textos[valor::Presion]);
    if (T && *T > 0) {
        dat.T = T;
    } else {
        dat.falta_T = "falta temperatura: la fila no la da y el valor de «dat» (" +
                      Entre_Comillas(dat.textos[valor::Temperatura]) + ") no sirve";
    }
    if (P && *P > 0) {
        dat.P = P;
    } else {
        dat.falta_P = "falta presion: la fila no la da y el valor de «dat» (" +
                      Entre_Comillas(dat.textos[valor::Presion]) + ") no sirve";
    }
    return dat;
}

namespace {

// The entries of a row once read, for the computation: the numbers are there when the row gave
// them without error.
struct Datos_Fila {
    bool ppm = false;  // the ppm route; else mg/m³
    std::string gas;   // a name of the gas table, or a molecular weight with "." as the point
    std::optional<double> concentracion;
    std::optional<double> velocidad;
    std::optional<double> diametro;
    std::optional<double> horas;
    std::optional<double> T;        // in K, the row's or the settings file's
    std::optional<double> presion;  // in atm, the same
    // The reference conditions, when the output has them.
    std::optional<Condiciones> referencia;
    double humedad = 0;
    bool lectura_seca = false;
    bool en_referencia = false;  // a mg/m³ given at the reference conditions
    std::optional<double> o2_medido;
    std::optional<double> o2_referencia;
    double o2_aire = 21;
    // The values the row itself gave, in their base units, for the plausibility checks.
    std::array<std::optional<double>, Columnas_Leidas> en_base{};
};

// The numbers of the row that go into the result cells.
struct Resultado_Fila {
    std::optional<double> volumen;  // only on the ppm route
    double mg = 0;
    double masa = 0;
    double caudal = 0;
    double caudal_referencia = 0;
    double concentracion_referencia = 0;
    std::optional<double> corregida;
};

bool Revisa_Forma(const Columnas& columnas, const Registro& registro, Errores& errores) {
    if (auto fallo = Fallo_De_Lectura(registro)) {
        errores.Agrega(*fallo);
        return false;
    }
    if (registro.campo_no_utf8) {
        errores.Agrega("el campo " + std::to_string(*registro.campo_no_utf8 + 1) +
                       " no es texto UTF-8 válido (si el archivo es de Windows, dé "
                       "--codificacion windows-1252)");
    }
    // A workbook's formula whose value was not saved: an empty cell would let an optional
    // column take the «dat»'s value.
    bool sin_valor = false;
    for (std::size_t i = 0; i < registro.celdas_libro.size() && i < columnas.campos; ++i) {
        if (registro.celdas_libro[i] != Celda_Libro::Formula_Sin_Valor) continue;
        const Columna columna = columnas.de_campo[i];
        if (static_cast<std::size_t>(columna) >= Columnas_Leidas) continue;
        errores.Agrega(std::string(Nombre_Columna(columna)) +
                       " es una fórmula sin su valor guardado: abra el libro en Excel o "
                       "LibreOffice y guárdelo, para que se guarden sus valores");
        sin_valor = true;
    }
    if (sin_valor) return false;
    bool extra = false;
    for (std::size_t i = columnas.campos; i < registro.campos.size(); ++i) {
        if (!Recorta(registro.campos[i]).empty()) extra = true;
    }
    if (registro.campos.size() < columnas.campos || extra) {
        errores.Agrega("la fila tiene " + std::to_string(registro.campos.size()) +
                       " campos y la cabecera " + std::to_string(columnas.campos));
        return false;
    }
    return true;
}

// The route of the row, in any case: true for ppm; false for mg/m³, or when it is missing or
// is neither (an error). Without a route column, the concentration's header gives it.
bool Lee_Ruta(const Lector_Fila& lector, const Columnas& columnas, Errores& errores) {
    if (!columnas.De(Columna::Ruta) && columnas.ruta_ppm) return *columnas.ruta_ppm;
    std::string_view ruta = lector.Celda(Columna::Ruta);
    if (ruta.empty()) {
        errores.Agrega("falta ruta");
        return false;
    }
    const Unidad* unidad = Unidad_De_Ruta(ruta);
    if (!unidad) {
        std::vector<std::string_view> nombres;
        for (const Unidad& fila : Unidades) {
            if (fila.magnitud == Magnitud::Concentracion) nombres.push_back(fila.nombre);
        }
        errores.Agrega("ruta " + Entre_Comillas(ruta) + " no es " + Lista(nombres, " ni "));
        return false;
    }
    static const Unidad* const Ppm = Unidad_De_Nombre("ppm");
    const bool ppm = unidad == Ppm;
    if (columnas.ruta_ppm && *columnas.ruta_ppm != ppm) {
        errores.Agrega("ruta " + Entre_Comillas(ruta) +
                       " no es la unidad de la cabecera de concentracion");
    }
    return ppm;
}

// The gas of a ppm row: a gas of the table by any of its names, left in `gas` as the table
// names it, or a molecular weight above 0 in the file's decimal mark, left with "." as the
// point, as the wizard's gas box holds it.
void Revisa_Gas(std::string& gas, char decimal_entrada, Errores& errores) {
    if (gas.empty()) {
        errores.Agrega("falta gas");
        return;
    }
    if (const Gas* fila = Gas_De_Texto(gas)) {
        if (fila->nombre != gas) gas = fila->nombre;
        return;
    }
    auto peso = Analiza_Numero(gas);
    if (!peso || (peso->marca != 0 && peso->marca != decimal_entrada)) {
        errores.Agrega("gas " + Entre_Comillas(gas) + " no es " + Nombres_De_Gases() +
                       " ni un peso molecular");
        return;
    }
    gas = Con_Punto(*peso);
    std::optional<double> M;
    try {
        M = Valor(gas, Punto);
    } catch (const Error_Aritmetico&) {
    }
    if (!M || !(*M > 0)) {
        errores.Agrega("gas " + Entre_Comillas(peso->texto) +
                       " no es un peso molecular mayor que 0");
    }
}

// A temperature of the row as its column gives it: in K above 0, or in a unit with a zero of
// its own (°C) any number, taken to kelvin afterwards by A_Kelvin.
std::optional<double> Lee_Temperatura(Lector_Fila& lector, Columna columna) {
    if (lector.Unidad_De(columna).cero == 0) return lector.No_Negativo(columna, false, true);
    return lector.Numero(columna, false);
}

// A temperature read by Lee_Temperatura in kelvin. A unit with a zero of its own goes through
// the kelvin figure's text, as the initial-values window stores it. Nothing, and an error,
// below absolute zero or out of range.
std::optional<double> A_Kelvin(const Lector_Fila& lector, Columna columna, double valor,
                               Errores& errores) {
    const Unidad& unidad = lector.Unidad_De(columna);
    try {
        if (unidad.cero == 0) return En_Base(unidad, valor);
        double k = Valor(Texto_Numero(En_Base(unidad, valor), Punto), Punto);
        if (k > 0) return k;
        errores.Agrega(std::string(Nombre_Columna(columna)) + " " +
                       Entre_Comillas(lector.Celda(columna)) +
                       " está por debajo del cero absoluto");
    } catch (const Error_Aritmetico&) {
        errores.Agrega(std::string(Nombre_Columna(columna)) + " " +
                       Entre_Comillas(lector.Celda(columna)) +
                       " está fuera del rango de los números");
    }
    return std::nullopt;
}

// A pressure of the row in atm, above 0.
std::optional<double> Lee_Presion(Lector_Fila& lector, Columna columna, Errores& errores) {
    auto valor = lector.No_Negativo(columna, false, true);
    if (!valor) return std::nullopt;
    try {
        return En_Base(lector.Unidad_De(columna), *valor);
    } catch (const Error_Aritmetico&) {
        errores.Agrega(std::string(Nombre_Columna(columna)) + " " +
                       Entre_Comillas(lector.Celda(columna)) +
                       " está fuera del rango de los números");
        return std::nullopt;
    }
}

// One temperature out of a pair of columns (in K and in °C, not both), in kelvin.
struct Par_Temperatura {
    Columna kelvin;
    Columna celsius;
};

std::optional<double> Temperatura_De(Lector_Fila& lector, Par_Temperatura par,
                                     std::optional<double> kelvin, std::optional<double> celsius,
                                     Datos_Fila& datos, Errores& errores) {
    std::optional<double> T;
    if (kelvin && celsius) {
        errores.Agrega("dé " + std::string(Nombre_Columna(par.kelvin)) + " o " +
                       std::string(Nombre_Columna(par.celsius)) + ", no las dos");
    } else if (kelvin) {
        T = A_Kelvin(lector, par.kelvin, *kelvin, errores);
        datos.en_base[static_cast<std::size_t>(par.kelvin)] = T;
    } else if (celsius) {
        T = A_Kelvin(lector, par.celsius, *celsius, errores);
        datos.en_base[static_cast<std::size_t>(par.celsius)] = T;
    }
    return T;
}

// The stack's temperature (in K or in °C, not both) and pressure; the settings file's for the
// one the row leaves empty, and an error when the row needs it and the file's does not serve.
void Lee_Condiciones(Lector_Fila& lector, const Valores_Dat& dat, bool necesarias,
                     Datos_Fila& datos, Errores& errores) {
    const Par_Temperatura par{Columna::Temperatura, Columna::Temperatura_C};
    auto kelvin = Lee_Temperatura(lector, par.kelvin);
    auto celsius = Lee_Temperatura(lector, par.celsius);
    datos.presion = Lee_Presion(lector, Columna::Presion, errores);
    datos.en_base[static_cast<std::size_t>(Columna::Presion)] = datos.presion;
    datos.T = Temperatura_De(lector, par, kelvin, celsius, datos, errores);

    bool temperatura_dada = !lector.Celda(par.kelvin).empty() || !lector.Celda(par.celsius).empty();
    bool presion_dada = !lector.Celda(Columna::Presion).empty();
    if (necesarias && !temperatura_dada && !dat.T) errores.Agrega(dat.falta_T);
    if (necesarias && !presion_dada && !dat.P) errores.Agrega(dat.falta_P);
    if (!temperatura_dada) datos.T = dat.T;
    if (!presion_dada) datos.presion = dat.P;
}

// The word a text column holds, among those of its row of the table; its first when the cell
// is empty, nothing (and an error) when it is none of them.
std::optional<std::size_t> Palabra(const Lector_Fila& lector, Columna columna, Errores& errores) {
    const auto& valores = Fila_De(columna).valores;
    std::string_view texto = lector.Celda(columna);
    if (texto.empty()) return 0;
    // Most cells hold the word as the table writes it.
    for (std::size_t i = 0; i < valores.size(); ++i) {
        if (texto == valores[i]) return i;
    }
    const std::string clave = Clave_Nombre(texto);
    for (std::size_t i = 0; i < valores.size(); ++i) {
        if (clave == valores[i]) return i;
    }
    errores.Agrega(std::string(Nombre_Columna(columna)) + " " + Entre_Comillas(texto) + " no es " +
                   Lista(valores, " ni "));
    return std::nullopt;
}

// The reference conditions of the row: a preset of its referencia column, or its own
// temperature and pressure, or the run's --referencia.
std::optional<Condiciones> Lee_Referencia(Lector_Fila& lector, const Columnas& columnas,
                                          Datos_Fila& datos, Errores& errores) {
    const Par_Temperatura par{Columna::Temperatura_Ref, Columna::Temperatura_Ref_C};
    std::string_view nombre = lector.Celda(Columna::Referencia);
    auto kelvin = Lee_Temperatura(lector, par.kelvin);
    auto celsius = Lee_Temperatura(lector, par.celsius);
    auto presion = Lee_Presion(lector, Columna::Presion_Ref, errores);
    auto T = Temperatura_De(lector, par, kelvin, celsius, datos, errores);
    const bool temperatura_dada =
        !lector.Celda(par.kelvin).empty() || !lector.Celda(par.celsius).empty();
    const bool presion_dada = !lector.Celda(Columna::Presion_Ref).empty();

    if (!nombre.empty()) {
        const Referencia* referencia = Referencia_De_Nombre(nombre);
        if (!referencia) {
            errores.Agrega("referencia " + Entre_Comillas(nombre) + " no es " +
                           Nombres_De_Referencias());
            return std::nullopt;
        }
        if (temperatura_dada || presion_dada) {
            errores.Agrega("dé referencia o temperatura_ref y presion_ref, no las dos");
            return std::nullopt;
        }
        return Condiciones{Kelvin_De(*referencia), Atmosferas_De(*referencia)};
    }
    if (temperatura_dada || presion_dada) {
        if (!temperatura_dada) errores.Agrega("falta temperatura_ref");
        if (!presion_dada) errores.Agrega("falta presion_ref");
        if (!T || !presion) return std::nullopt;
        return Condiciones{*T, *presion};
    }
    if (const Referencia* referencia = columnas.opciones.referencia) {
        return Condiciones{Kelvin_De(*referencia), Atmosferas_De(*referencia)};
    }
    errores.Agrega(
        "falta referencia (la columna referencia, temperatura_ref y presion_ref, o "
        "--referencia)");
    return std::nullopt;
}

// A percentage by volume of the row, from 0 up to (not reaching) a limit.
std::optional<double> Lee_Porcentaje(Lector_Fila& lector, Columna columna, double limite,
                                     std::string_view de, Datos_Fila& datos) {
    auto valor = lector.No_Negativo(columna, false);
    if (!valor || !lector.Menor_Que(columna, *valor, limite, de)) return std::nullopt;
    datos.en_base[static_cast<std::size_t>(columna)] = valor;
    return valor;
}

// Moisture, the reading's basis, the conditions a mg/m³ is given at and the O2: what the
// reference conditions need besides the stack's.
void Lee_Base_Y_O2(Lector_Fila& lector, const Columnas& columnas, Datos_Fila& datos,
                   Errores& errores) {
    datos.humedad = Lee_Porcentaje(lector, Columna::Humedad, 100, {}, datos).value_or(0);
    datos.lectura_seca = Palabra(lector, Columna::Base, errores) == 1;
    datos.en_referencia = Palabra(lector, Columna::Concentracion_En, errores) == 1;
    if (!columnas.Con(Aporta::O2)) return;
    datos.o2_aire = columnas.opciones.o2_aire.value_or(21);
    if (auto aire = lector.No_Negativo(Columna::O2_Aire, false, true)) datos.o2_aire = *aire;
    const std::string_view aire = Nombre_Columna(Columna::O2_Aire);
    datos.o2_medido = Lee_Porcentaje(lector, Columna::O2_Medido, datos.o2_aire, aire, datos);
    datos.o2_referencia =
        Lee_Porcentaje(lector, Columna::O2_Referencia, datos.o2_aire, aire, datos);
    const bool medido = !lector.Celda(Columna::O2_Medido).empty();
    const bool de_referencia = !lector.Celda(Columna::O2_Referencia).empty();
    if (medido && !de_referencia) errores.Agrega("falta o2_referencia");
    if (de_referencia && !medido) errores.Agrega("falta o2_medido");
}

// Every entry of the row, read in the order in which its errors are told.
Datos_Fila Lee_Datos(Lector_Fila& lector, const Columnas& columnas, const Valores_Dat& dat,
                     char decimal_entrada, Errores& errores) {
    Datos_Fila datos;
    datos.ppm = Lee_Ruta(lector, columnas, errores);
    datos.concentracion = lector.No_Negativo(Columna::Concentracion, true);
    datos.gas = lector.Celda(Columna::Gas);
    if (datos.ppm) Revisa_Gas(datos.gas, decimal_entrada, errores);
    datos.velocidad = lector.No_Negativo(Columna::Velocidad, true);
    datos.diametro = lector.No_Negativo(Columna::Diametro, true);
    datos.horas = lector.No_Negativo(Columna::Horas, true);
    datos.en_base[static_cast<std::size_t>(Columna::Velocidad)] = datos.velocidad;
    datos.en_base[static_cast<std::size_t>(Columna::Diametro)] = datos.diametro;
    datos.en_base[static_cast<std::size_t>(Columna::Horas)] = datos.horas;
    const bool con_referencia = columnas.Con(Aporta::Referencia);
    Lee_Condiciones(lector, dat, datos.ppm || con_referencia, datos, errores);
    if (columnas.De(Columna::Humedad) || columnas.De(Columna::Base) ||
        columnas.De(Columna::Concentracion_En) || columnas.Con(Aporta::O2)) {
        Lee_Base_Y_O2(lector, columnas, datos, errores);
    }
    if (con_referencia) datos.referencia = Lee_Referencia(lector, columnas, datos, errores);
    return datos;
}

// The odd values among those the row gave: each outside what its column's row of the table
// finds plausible.
void Revisa_Plausibles(const Lector_Fila& lector, const Datos_Fila& datos, char decimal,
                       Errores& errores) {
    // The columns with bounds, found once.
    static const std::vector<const Columna_Leida*> con_limites = [] {
        std::vector<const Columna_Leida*> filas;
        for (const Columna_Leida& fila : Tabla_Columnas) {
            if (fila.minimo_plausible > -Sin_Limite || fila.maximo_plausible < Sin_Limite) {
                filas.push_back(&fila);
            }
        }
        return filas;
    }();
    for (const Columna_Leida* fila : con_limites) {
        const auto& valor = datos.en_base[static_cast<std::size_t>(fila->columna)];
        if (!valor) continue;
        const bool bajo = *valor < fila->minimo_plausible;
        if (!bajo && !(*valor > fila->maximo_plausible)) continue;
        errores.Avisa(std::string(fila->nombre) + " " +
                      Entre_Comillas(lector.Celda(fila->columna)) +
                      (bajo ? " es menos de " : " es más de ") +
                      Texto_Con(bajo ? fila->minimo_plausible : fila->maximo_plausible, decimal) +
                      " " + std::string(Unidad_Base(fila->magnitud).nombre));
    }
}

// The wizard's steps over entries without errors: on the ppm route the molar volume and the
// concentration in mg/m³ (its text in `mg_texto`), then the mass per year; with reference
// conditions, the flows and the concentrations at them.
Resultado_Fila Calcula(const Datos_Fila& datos, const Valores_Dat& dat, std::string& mg_texto,
                       Errores& errores) {
    Resultado_Fila resultado;
    try {
        // The concentration at the stack's conditions.
        double chimenea = *datos.concentracion;
        const Condiciones condiciones{datos.T.value_or(0), datos.presion.value_or(0)};
        if (datos.ppm) {
            resultado.volumen = Calcula_Volumen(dat.n, dat.R, *datos.T, *datos.presion);
            if (!(*resultado.volumen > 0)) {
                errores.Agrega("volumen_molar " + Texto_Numero(*resultado.volumen, Punto) +
                               " no sirve para convertir ppm");
                return resultado;
            }
            chimenea = Convierte_ppm(*datos.concentracion, datos.gas, *resultado.volumen);
        } else if (datos.en_referencia) {
            chimenea = A_Chimenea(chimenea, condiciones, *datos.referencia);
        }
        if (datos.ppm || datos.en_referencia) {
            // The wizard writes the concentration into the duct step's box and reads that
            // text back for the mass.
            Texto_Numero(chimenea, mg_texto, Punto);
            resultado.mg = Valor(mg_texto, Punto);
        } else {
            resultado.mg = chimenea;
        }
        resultado.masa = Calcular_masa(En_Humedo(resultado.mg, datos.humedad, datos.lectura_seca),
                                       *datos.velocidad, *datos.horas, *datos.diametro);
        if (datos.referencia) {
            resultado.caudal = Caudal_Chimenea(*datos.velocidad, *datos.diametro);
            resultado.caudal_referencia = Caudal_Referencia_Seco(resultado.caudal, condiciones,
                                                                 *datos.referencia, datos.humedad);
            resultado.concentracion_referencia = A_Referencia_Seca(
                chimenea, condiciones, *datos.referencia, datos.humedad, datos.lectura_seca);
            if (datos.o2_medido && datos.o2_referencia) {
                resultado.corregida = Corrige_O2(resultado.concentracion_referencia, datos.o2_aire,
                                                 *datos.o2_referencia, *datos.o2_medido);
            }
        }
    } catch (const Error_Aritmetico&) {
        errores.Agrega("el cálculo se sale del rango de los números");
    }
    return resultado;
}

// Lays out the output row: the input's cells but the results of an earlier run (a number of
// the input in the output's decimal mark, any other field as the record holds it), then the
// result cells, empty, which it returns.
std::span<Celda> Prepara_Celdas(const Columnas& columnas, const Registro& registro,
                                const Forma_Numeros& forma,
                                const std::vector<std::optional<double>>& valores,
                                Fila_Salida& fila) {
    const std::vector<std::size_t>& copiadas = columnas.copiadas;
    fila.celdas.resize(copiadas.size() + columnas.resultados.size());
    std::size_t k = 0;
    for (std::size_t i : copiadas) {
        Celda& celda = fila.celdas[k++];
        celda.numero.reset();
        celda.de_entrada = nullptr;
        celda.cifras = false;
        if (i >= registro.campos.size()) {
            celda.texto.clear();
            continue;
        }
        if (valores[i] && forma.decimal_entrada != forma.decimal_salida) {
            // A number of the input in the output's decimal mark, its thousands marks in the
            // other one.
            celda.texto = Recorta(registro.campos[i]);
            for (char& c : celda.texto) {
                if (c == forma.decimal_entrada) {
                    c = forma.decimal_salida;
                } else if (c == forma.decimal_salida) {
                    c = forma.decimal_entrada;
                }
            }
        } else {
            celda.de_entrada = &registro.campos[i];
        }
        celda.cifras =
            valores[i] && Recorta(registro.campos[i]).size() == registro.campos[i].size();
        if (forma.con_numeros) celda.numero = valores[i];
    }
    std::span<Celda> resultados(fila.celdas.data() + k, columnas.resultados.size());
    for (Celda& celda : resultados) {
        celda.texto.clear();
        celda.de_entrada = nullptr;
        celda.numero.reset();
        celda.cifras = false;
    }
    fila.celda_error = k + *columnas.Posicion(Resultado::Error);
    fila.celda_aviso = k + *columnas.Posicion(Resultado::Aviso);
    return resultados;
}

// The result cells of a row without errors: the volume (on the ppm route), mg/m³, the mass in
// g, kg and t per year, and what the reference conditions give.
void Pon_Resultados(const Columnas& columnas, std::span<Celda> celdas,
                    const Resultado_Fila& resultado, const Forma_Numeros& forma,
                    Memoria_Filas& memoria) {
    auto celda = [&](Resultado cual) -> Celda& { return celdas[*columnas.Posicion(cual)]; };
    if (resultado.volumen) {
        Pon_Numero(celda(Resultado::Volumen_Molar), *resultado.volumen, forma,
                   &memoria.volumen.De(*resultado.volumen));
    }
    const std::string& mg_texto = memoria.mg_texto;
    Pon_Numero(celda(Resultado::Concentracion_Mg_M3), resultado.mg, forma,
               mg_texto.empty() ? nullptr : &mg_texto);
    Pon_Numero(celda(Resultado::Masa_G), resultado.masa, forma);
    Pon_Numero(celda(Resultado::Masa_Kg), resultado.masa / 1e3, forma);
    Pon_Numero(celda(Resultado::Masa_T), resultado.masa / 1e6, forma);
    if (!columnas.Con(Aporta::Referencia)) return;
    Pon_Numero(celda(Resultado::Caudal_M3_H), resultado.caudal, forma,
               &memoria.caudal.De(resultado.caudal));
    Pon_Numero(celda(Resultado::Caudal_M3N_H), resultado.caudal_referencia, forma,
               &memoria.caudal_referencia.De(resultado.caudal_referencia));
    Pon_Numero(celda(Resultado::Concentracion_Mg_M3N), resultado.concentracion_referencia, forma);
    if (resultado.corregida) {
        Pon_Numero(celda(Resultado::Concentracion_Corregida), *resultado.corregida, forma);
    }
}

}  // namespace

void Calcula_Fila(const Columnas& columnas, const Registro& registro, const Valores_Dat& dat,
                  const Forma_Numeros& forma, Memoria_Filas& memoria, Fila_Salida& fila) {
    memoria.valores.assign(registro.campos.size(), std::nullopt);
    memoria.mg_texto.clear();
    // A workbook's texts and numbers may show the same text and read otherwise ("1.234"): its
    // rows take no number from the row before.
    if (!registro.celdas_libro.empty()) memoria.leidos.fill({});
    Errores errores;
    Resultado_Fila resultado;
    if (Revisa_Forma(columnas, registro, errores)) {
        Lector_Fila lector(columnas, registro, forma, errores, memoria);
        const Datos_Fila datos = Lee_Datos(lector, columnas, dat, forma.decimal_entrada, errores);
        if (!errores.Hay()) resultado = Calcula(datos, dat, memoria.mg_texto, errores);
        if (!errores.Hay()) Revisa_Plausibles(lector, datos, forma.decimal_salida, errores);
    }

    fila.error = errores.Hay();
    fila.aviso = !errores.Avisos().empty();
    std::span<Celda> resultados = Prepara_Celdas(columnas, registro, forma, memoria.valores, fila);
    auto prefijo = [&] { return "fila " + std::to_string(registro.fila) + ": "; };
    if (fila.error) {
        fila.celdas[fila.celda_error].texto = prefijo() + errores.Texto();
        return;
    }
    if (fila.aviso) fila.celdas[fila.celda_aviso].texto = prefijo() + errores.Avisos();
    Pon_Resultados(columnas, resultados, resultado, forma, memoria);
}

}  // namespace lote

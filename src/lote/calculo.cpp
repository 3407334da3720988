#include "lote/calculo.h"

#include <span>
#include <system_error>
#include <utility>

#include "calc/formulas.h"
#include "lote/celdas.h"

namespace lote {

namespace {

// The core reads and writes every number here with "." as the decimal point, whatever the
// process's locale; the file's own mark is put in or taken out at the edges.
const Formato Punto{".", ""};

struct Nombre_Conocido {
    std::string_view nombre;
    Columna columna;
};

constexpr std::array<Nombre_Conocido, 17> Nombres = {{
    {"fuente", Columna::Fuente},
    {"ruta", Columna::Ruta},
    {"concentracion", Columna::Concentracion},
    {"gas", Columna::Gas},
    {"velocidad", Columna::Velocidad},
    {"diametro", Columna::Diametro},
    {"horas", Columna::Horas},
    {"temperatura", Columna::Temperatura},
    {"temperatura_k", Columna::Temperatura},
    {"temperatura_c", Columna::Temperatura_C},
    {"presion", Columna::Presion},
    {"volumen_molar", Columna::Resultado_Anterior},
    {"concentracion_mg_m3", Columna::Resultado_Anterior},
    {"masa_g_ano", Columna::Resultado_Anterior},
    {"masa_kg_ano", Columna::Resultado_Anterior},
    {"masa_t_ano", Columna::Resultado_Anterior},
    {"error", Columna::Resultado_Anterior},
}};

// A unit in brackets as Normaliza_Cabecera leaves it, against the column's own.
bool Unidad_Admitida(Columna columna, std::string_view nombre, std::string_view unidad) {
    switch (columna) {
        case Columna::Velocidad:
            return unidad == "m/s";
        case Columna::Diametro:
            return unidad == "m";
        case Columna::Horas:
            return unidad == "h/ano" || unidad == "h";
        case Columna::Temperatura:
            return unidad == "k";
        case Columna::Temperatura_C:
            return unidad == "c";
        case Columna::Presion:
            return unidad == "atm";
        case Columna::Resultado_Anterior:
            return (nombre == "volumen_molar" && unidad == "l/mol") ||
                   (nombre == "concentracion_mg_m3" && unidad == "mg/m3") ||
                   (nombre == "masa_g_ano" && unidad == "g/ano") ||
                   (nombre == "masa_kg_ano" && unidad == "kg/ano") ||
                   (nombre == "masa_t_ano" && unidad == "t/ano");
        default:
            return false;
    }
}

std::string Entre_Comillas(std::string_view texto) {
    return "«" + std::string(texto) + "»";
}

// The errors of one row, gathered so that the user sees them all at once.
class Errores {
  public:
    void Agrega(const std::string& texto) {
        if (!texto_.empty()) texto_ += "; ";
        texto_ += texto;
    }
    bool Hay() const { return !texto_.empty(); }
    const std::string& Texto() const { return texto_; }

  private:
    std::string texto_;
};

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
    // not a number (always an error).
    std::optional<double> Numero(Columna columna, bool obligatorio) {
        std::string_view texto = Celda(columna);
        if (texto.empty()) {
            if (obligatorio) errores_.Agrega("falta " + std::string(Nombre_Columna(columna)));
            return std::nullopt;
        }
        auto c = static_cast<std::size_t>(columna);
        std::size_t indice = *columnas_.De(columna);
        if (memoria_.hay[c] && memoria_.texto[c] == texto) {
            memoria_.valores[indice] = memoria_.valor[c];
            return memoria_.valor[c];
        }
        const std::string_view nombre = Nombre_Columna(columna);
        auto numero = Analiza_Numero(texto);
        if (!numero) {
            errores_.Agrega(std::string(nombre) + " " + Entre_Comillas(texto) + " no es un número");
            return std::nullopt;
        }
        if (numero->marca != 0 && numero->marca != forma_.decimal_entrada) {
            errores_.Agrega(std::string(nombre) + " " + Entre_Comillas(texto) +
                            " no es un número con el separador decimal del archivo, «" +
                            std::string(1, forma_.decimal_entrada) + "» (véase --decimal)");
            return std::nullopt;
        }
        try {
            double valor = Valor(Con_Punto(*numero), Punto);
            memoria_.valores[indice] = valor;
            memoria_.texto[c] = texto;
            memoria_.valor[c] = valor;
            memoria_.hay[c] = true;
            return valor;
        } catch (const Error_Aritmetico&) {
            errores_.Agrega(std::string(nombre) + " " + Entre_Comillas(texto) +
                            " está fuera del rango de los números");
            return std::nullopt;
        }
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

  private:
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
    if (forma.decimal_salida != '.') {
        for (auto punto = celda.texto.find('.'); punto != std::string::npos;
             punto = celda.texto.find('.', punto + 1)) {
            celda.texto[punto] = forma.decimal_salida;
        }
    }
}

bool Gas_De_Lista(std::string_view gas) {
    return gas == "SO2" || gas == "NOx" || gas == "CO" || gas == "CO2";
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

}  // namespace

std::string_view Nombre_Columna(Columna columna) {
    switch (columna) {
        case Columna::Fuente:
            return "fuente";
        case Columna::Ruta:
            return "ruta";
        case Columna::Concentracion:
            return "concentracion";
        case Columna::Gas:
            return "gas";
        case Columna::Velocidad:
            return "velocidad";
        case Columna::Diametro:
            return "diametro";
        case Columna::Horas:
            return "horas";
        case Columna::Temperatura:
            return "temperatura";
        case Columna::Temperatura_C:
            return "temperatura_c";
        case Columna::Presion:
            return "presion";
        default:
            return "";
    }
}

std::string_view Unidad_Columna(Columna columna) {
    switch (columna) {
        case Columna::Velocidad:
            return "m/s";
        case Columna::Diametro:
            return "m";
        case Columna::Horas:
            return "h/año";
        case Columna::Temperatura:
            return "K";
        case Columna::Temperatura_C:
            return "°C";
        case Columna::Presion:
            return "atm";
        default:
            return "";
    }
}

bool Es_Numerica(Columna columna) {
    switch (columna) {
        case Columna::Concentracion:
        case Columna::Velocidad:
        case Columna::Diametro:
        case Columna::Horas:
        case Columna::Temperatura:
        case Columna::Temperatura_C:
        case Columna::Presion:
            return true;
        default:
            return false;
    }
}

Columnas Columnas::De_Cabecera(const std::vector<std::string>& cabecera) {
    Columnas columnas;
    columnas.campos = cabecera.size();
    for (std::size_t i = 0; i < cabecera.size(); ++i) {
        Nombre_Cabecera nombre = Normaliza_Cabecera(cabecera[i]);
        Columna columna = Columna::Ninguna;
        for (const auto& conocido : Nombres) {
            if (nombre.nombre == conocido.nombre) columna = conocido.columna;
        }
        if (columna == Columna::Temperatura && nombre.con_unidad && nombre.unidad == "c") {
            columna = Columna::Temperatura_C;
        }
        if (columna != Columna::Ninguna && nombre.con_unidad &&
            !Unidad_Admitida(columna, nombre.nombre, nombre.unidad)) {
            if (columna == Columna::Concentracion) {
                throw Error_Entrada("la columna " + Entre_Comillas(Recorta(cabecera[i])) +
                                    " lleva unidad: la unidad de concentracion la da la columna "
                                    "ruta (ppm o mg/m3)");
            }
            std::string unidad(Unidad_Columna(columna));
            throw Error_Entrada("la columna " + Entre_Comillas(Recorta(cabecera[i])) +
                                " no está en la unidad que se lee" +
                                (unidad.empty() ? std::string() : ", " + Entre_Comillas(unidad)));
        }
        if (columna == Columna::Ninguna && !Recorta(cabecera[i]).empty()) {
            columnas.avisos.push_back("la columna " + Entre_Comillas(Recorta(cabecera[i])) +
                                      " no se lee; se copia tal cual");
        }
        if (columna != Columna::Ninguna && columna != Columna::Resultado_Anterior) {
            auto& indice = columnas.indice[static_cast<std::size_t>(columna)];
            if (indice) {
                throw Error_Entrada("la columna " + std::string(Nombre_Columna(columna)) +
                                    " aparece dos veces en la cabecera");
            }
            indice = i;
        }
        columnas.de_campo.push_back(columna);
    }
    for (Columna necesaria : {Columna::Ruta, Columna::Concentracion, Columna::Velocidad,
                              Columna::Diametro, Columna::Horas}) {
        if (!columnas.De(necesaria)) {
            throw Error_Entrada("falta la columna " + std::string(Nombre_Columna(necesaria)) +
                                " en la cabecera");
        }
    }
    return columnas;
}

Valores_Dat Valores_Dat::Lee(const std::filesystem::path& ruta) {
    Valores_Dat dat;
    dat.ruta = ruta;
    std::string nombre = Entre_Comillas(Texto_Ruta(ruta));
    if (const auto fallo = Lee_Ajustes(ruta, dat.textos)) {
        if (fallo->ausente) throw Error_Entrada("no se encuentra el archivo de ajustes " + nombre);
        throw Error_Entrada("no se puede leer el archivo de ajustes " + nombre);
    }
    auto R = Numero_Dat(dat.textos[0]);
    auto n = Numero_Dat(dat.textos[1]);
    if (!R || !(*R > 0)) {
        throw Error_Entrada("el archivo de ajustes " + nombre + " no da un valor válido de R (" +
                            Entre_Comillas(dat.textos[0]) + ")");
    }
    if (!n || !(*n > 0)) {
        throw Error_Entrada("el archivo de ajustes " + nombre +
                            " no da un valor válido de moles (" + Entre_Comillas(dat.textos[1]) +
                            ")");
    }
    dat.R = *R;
    dat.n = *n;
    auto T = Numero_Dat(dat.textos[2]);
    auto P = Numero_Dat(dat.textos[3]);
    if (T && *T > 0) {
        dat.T = T;
    } else {
        dat.falta_T = "falta temperatura: la fila no la da y el valor de «dat» (" +
                      Entre_Comillas(dat.textos[2]) + ") no sirve";
    }
    if (P && *P > 0) {
        dat.P = P;
    } else {
        dat.falta_P = "falta presion: la fila no la da y el valor de «dat» (" +
                      Entre_Comillas(dat.textos[3]) + ") no sirve";
    }
    return dat;
}

namespace {

// The entries of a row once read, for the computation: the numbers are there when the row gave
// them without error.
struct Datos_Fila {
    bool ppm = false;  // the ppm route; else mg/m³
    std::string gas;   // as the row names it; a molecular weight with "." as the point
    std::optional<double> concentracion;
    std::optional<double> velocidad;
    std::optional<double> diametro;
    std::optional<double> horas;
    std::optional<double> T;  // in K, the row's or the settings file's
    std::optional<double> presion;
};

// The numbers of the row that go into the result cells.
struct Resultado_Fila {
    std::optional<double> volumen;  // only on the ppm route
    double mg = 0;
    double masa = 0;
};

// The shape of the record: its fields as UTF-8 and as many as the header has (blank ones after
// those do not count). False when the fields cannot be taken by their columns.
bool Revisa_Forma(const Columnas& columnas, const Registro& registro, Errores& errores) {
    if (registro.campo_no_utf8) {
        errores.Agrega("el campo " + std::to_string(*registro.campo_no_utf8 + 1) +
                       " no es texto UTF-8 válido");
    }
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
// is neither (an error).
bool Lee_Ruta(const Lector_Fila& lector, Errores& errores) {
    std::string_view ruta = lector.Celda(Columna::Ruta);
    const std::string minusculas = Minusculas(ruta);
    bool ppm = minusculas == "ppm";
    bool mg_m3 = minusculas == "mg/m3" || minusculas == "mg/m³";
    if (ruta.empty()) {
        errores.Agrega("falta ruta");
    } else if (!ppm && !mg_m3) {
        errores.Agrega("ruta " + Entre_Comillas(ruta) + " no es «ppm» ni «mg/m3»");
    }
    return ppm;
}

// The gas of a ppm row: one of the list, or a molecular weight above 0 in the file's decimal
// mark, which is left in `gas` with "." as the point, as the wizard's gas box holds it.
void Revisa_Gas(std::string& gas, char decimal_entrada, Errores& errores) {
    if (gas.empty()) {
        errores.Agrega("falta gas");
        return;
    }
    if (Gas_De_Lista(gas)) return;
    auto peso = Analiza_Numero(gas);
    if (!peso || (peso->marca != 0 && peso->marca != decimal_entrada)) {
        errores.Agrega("gas " + Entre_Comillas(gas) +
                       " no es SO2, NOx, CO, CO2 ni un peso molecular");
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

// A temperature in °C in kelvin, as the initial-values window stores it: the kelvin figure's
// text, read back. Nothing, and an error, below absolute zero or out of range.
std::optional<double> Kelvin_De_Celsius(double celsius, const Lector_Fila& lector,
                                        Errores& errores) {
    try {
        double k = Valor(Texto_Numero(Centigrados_a_Kelvin(celsius), Punto), Punto);
        if (k > 0) return k;
        errores.Agrega("temperatura_c " + Entre_Comillas(lector.Celda(Columna::Temperatura_C)) +
                       " está por debajo del cero absoluto");
    } catch (const Error_Aritmetico&) {
        errores.Agrega("temperatura_c " + Entre_Comillas(lector.Celda(Columna::Temperatura_C)) +
                       " está fuera del rango de los números");
    }
    return std::nullopt;
}

// The temperature (in K or in °C, not both) and the pressure of the row; the settings file's
// for the one the row leaves empty, and an error when a ppm row needs it and the file's does
// not serve.
void Lee_Condiciones(Lector_Fila& lector, const Valores_Dat& dat, Datos_Fila& datos,
                     Errores& errores) {
    auto kelvin = lector.No_Negativo(Columna::Temperatura, false, true);
    auto celsius = lector.Numero(Columna::Temperatura_C, false);
    datos.presion = lector.No_Negativo(Columna::Presion, false, true);

    if (kelvin && celsius) {
        errores.Agrega("dé temperatura o temperatura_c, no las dos");
    } else if (kelvin) {
        datos.T = kelvin;
    } else if (celsius) {
        datos.T = Kelvin_De_Celsius(*celsius, lector, errores);
    }
    bool temperatura_dada = !lector.Celda(Columna::Temperatura).empty() ||
                            !lector.Celda(Columna::Temperatura_C).empty();
    bool presion_dada = !lector.Celda(Columna::Presion).empty();
    if (datos.ppm && !temperatura_dada && !dat.T) errores.Agrega(dat.falta_T);
    if (datos.ppm && !presion_dada && !dat.P) errores.Agrega(dat.falta_P);
    if (!temperatura_dada) datos.T = dat.T;
    if (!presion_dada) datos.presion = dat.P;
}

// Every entry of the row, read in the order in which its errors are told.
Datos_Fila Lee_Datos(Lector_Fila& lector, const Valores_Dat& dat, char decimal_entrada,
                     Errores& errores) {
    Datos_Fila datos;
    datos.ppm = Lee_Ruta(lector, errores);
    datos.concentracion = lector.No_Negativo(Columna::Concentracion, true);
    datos.gas = lector.Celda(Columna::Gas);
    if (datos.ppm) Revisa_Gas(datos.gas, decimal_entrada, errores);
    datos.velocidad = lector.No_Negativo(Columna::Velocidad, true);
    datos.diametro = lector.No_Negativo(Columna::Diametro, true);
    datos.horas = lector.No_Negativo(Columna::Horas, true);
    Lee_Condiciones(lector, dat, datos, errores);
    return datos;
}

// The wizard's steps over entries without errors: on the ppm route the molar volume and the
// concentration in mg/m³ (its text in `mg_texto`), then the mass per year.
Resultado_Fila Calcula(const Datos_Fila& datos, const Valores_Dat& dat, std::string& mg_texto,
                       Errores& errores) {
    Resultado_Fila resultado;
    try {
        if (datos.ppm) {
            resultado.volumen = Calcula_Volumen(dat.n, dat.R, *datos.T, *datos.presion);
            if (!(*resultado.volumen > 0)) {
                errores.Agrega("volumen_molar " + Texto_Numero(*resultado.volumen, Punto) +
                               " no sirve para convertir ppm");
            } else {
                // The wizard converts with the volume of the global; the row's conditions put
                // their own volume there for this one conversion.
                VolumenMolar = *resultado.volumen;
                double convertido = Convierte_ppm(*datos.concentracion, datos.gas);
                // The wizard writes the concentration into the duct step's box and reads that
                // text back for the mass.
                Texto_Numero(convertido, mg_texto, Punto);
                resultado.mg = Valor(mg_texto, Punto);
            }
        } else {
            resultado.mg = *datos.concentracion;
        }
        if (!errores.Hay()) {
            resultado.masa =
                Calcular_masa(resultado.mg, *datos.velocidad, *datos.horas, *datos.diametro);
        }
    } catch (const Error_Aritmetico&) {
        errores.Agrega("el cálculo se sale del rango de los números");
    }
    return resultado;
}

using Celdas_Resultado = std::span<Celda, Nombres_Resultado.size()>;

// Lays out the output row: the input's cells but the results of an earlier run (a number of
// the input in the output's decimal mark, any other field as the record holds it), then the
// result cells, empty, which it returns.
Celdas_Resultado Prepara_Celdas(const Columnas& columnas, const Registro& registro,
                                const Forma_Numeros& forma,
                                const std::vector<std::optional<double>>& valores,
                                Fila_Salida& fila) {
    std::size_t copiadas = 0;
    for (Columna c : columnas.de_campo) {
        if (c != Columna::Resultado_Anterior) ++copiadas;
    }
    fila.celdas.resize(copiadas + Nombres_Resultado.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < columnas.campos; ++i) {
        if (columnas.de_campo[i] == Columna::Resultado_Anterior) continue;
        Celda& celda = fila.celdas[k++];
        celda.numero.reset();
        celda.de_entrada = nullptr;
        if (i >= registro.campos.size()) {
            celda.texto.clear();
            continue;
        }
        if (valores[i] && forma.decimal_entrada != forma.decimal_salida) {
            // A number of the input in the output's decimal mark.
            celda.texto = Recorta(registro.campos[i]);
            for (char& c : celda.texto) {
                if (c == forma.decimal_entrada) c = forma.decimal_salida;
            }
        } else {
            celda.de_entrada = &registro.campos[i];
        }
        if (forma.con_numeros) celda.numero = valores[i];
    }
    Celdas_Resultado resultados(fila.celdas.data() + k, Nombres_Resultado.size());
    for (Celda& celda : resultados) {
        celda.texto.clear();
        celda.de_entrada = nullptr;
        celda.numero.reset();
    }
    return resultados;
}

// The result cells of a row without errors: the volume (on the ppm route), mg/m³, and the mass
// in g, kg and t per year.
void Pon_Resultados(Celdas_Resultado celdas, const Resultado_Fila& resultado,
                    const Forma_Numeros& forma, Memoria_Filas& memoria) {
    if (resultado.volumen) {
        // Rows under the same conditions share one volume and its text.
        if (memoria.volumen != resultado.volumen) {
            memoria.volumen = resultado.volumen;
            memoria.volumen_texto = Texto_Numero(*resultado.volumen, Punto);
        }
        Pon_Numero(celdas[0], *resultado.volumen, forma, &memoria.volumen_texto);
    }
    const std::string& mg_texto = memoria.mg_texto;
    Pon_Numero(celdas[1], resultado.mg, forma, mg_texto.empty() ? nullptr : &mg_texto);
    Pon_Numero(celdas[2], resultado.masa, forma);
    Pon_Numero(celdas[3], resultado.masa / 1e3, forma);
    Pon_Numero(celdas[4], resultado.masa / 1e6, forma);
}

}  // namespace

void Calcula_Fila(const Columnas& columnas, const Registro& registro, const Valores_Dat& dat,
                  const Forma_Numeros& forma, Memoria_Filas& memoria, Fila_Salida& fila) {
    memoria.valores.assign(registro.campos.size(), std::nullopt);
    memoria.mg_texto.clear();
    Errores errores;
    Resultado_Fila resultado;
    if (Revisa_Forma(columnas, registro, errores)) {
        Lector_Fila lector(columnas, registro, forma, errores, memoria);
        const Datos_Fila datos = Lee_Datos(lector, dat, forma.decimal_entrada, errores);
        if (!errores.Hay()) resultado = Calcula(datos, dat, memoria.mg_texto, errores);
    }

    fila.error = errores.Hay();
    Celdas_Resultado resultados = Prepara_Celdas(columnas, registro, forma, memoria.valores, fila);
    if (fila.error) {
        resultados.back().texto = "fila " + std::to_string(registro.fila) + ": " + errores.Texto();
        return;
    }
    Pon_Resultados(resultados, resultado, forma, memoria);
}

}  // namespace lote

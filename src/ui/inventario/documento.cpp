/*
 * Holds an inventory document in memory and moves it between file, window and report.
 * Lee_Documento turns each record after the header into a packed Fila, has a Calculador summarise
 * it and hands rows and summaries over in batches. A summary carries only state, masses and an
 * index into a shared list of gases, which Suma uses to add up the totals; the full result cells
 * are computed again from the row by Calcula when asked for, and by Escribe_Documento when the
 * report is written. Columnas_Documento maps the document's columns, inputs first and results
 * after, to the fields of the file and the results of the engine.
 */
#include "ui/inventario/documento.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

#include "calc/numeros.h"
#include "lote/celdas.h"

namespace inventario {

namespace {

// A length byte with this value is no length: it announces that the real one follows in four
// bytes.
constexpr unsigned char Largo_Extenso = 255;

// Appends one field as its length and then its bytes, the layout Recorre reads back. A field of
// 254 bytes costs one byte more, one of 255 costs five more.
void Agrega_Campo(std::string& datos, std::string_view campo) {
    if (campo.size() < Largo_Extenso) {
        datos.push_back(static_cast<char>(campo.size()));
    } else {
        datos.push_back(static_cast<char>(Largo_Extenso));
        // The length goes lowest byte first: 300 is written as 255, 44, 1, 0, 0. Recorre must join
        // the bytes in the same order.
        const auto largo = static_cast<std::uint32_t>(campo.size());
        for (int byte = 0; byte < 4; ++byte)
            datos.push_back(static_cast<char>((largo >> (8 * byte)) & 0xFF));
    }
    datos.append(campo);
}

// A plain number as a cell holds it in the given decimal mark: a sign, digits with at most one
// mark, an exponent; blanks around.
bool Numero_Simple(std::string_view texto, char decimal) {
    texto = lote::Recorta(texto);
    std::size_t i = 0;
    // Moves past a run of digits and returns how many there were, so the callers below can tell a
    // missing part from a present one.
    auto digitos = [&] {
        std::size_t desde = i;
        while (i < texto.size() && texto[i] >= '0' && texto[i] <= '9')
            ++i;
        return i - desde;
    };
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) ++i;
    std::size_t cifras = digitos();
    if (i < texto.size() && texto[i] == decimal) {
        ++i;
        cifras += digitos();
    }
    // Digits may stand on either side of the mark, so "5," and ",5" pass with a decimal comma, but
    // a sign or a mark alone does not.
    if (cifras == 0) return false;
    if (i < texto.size() && (texto[i] == 'e' || texto[i] == 'E')) {
        ++i;
        if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) ++i;
        // An exponent needs digits of its own: "1e" and "1e+" are no numbers.
        if (digitos() == 0) return false;
    }
    // Anything left over refuses the text. With a decimal comma, "1.234,5" stops at the point
    // after one digit and is no number.
    return i == texto.size();
}

// Every occurrence of a character replaced by a text.
std::string Cambia(std::string_view texto, char de, std::string_view a) {
    std::string cambiado;
    cambiado.reserve(texto.size());
    for (char c : texto) {
        if (c == de) {
            cambiado.append(a);
        } else {
            cambiado.push_back(c);
        }
    }
    return cambiado;
}

}  // namespace

// --- Fila

template <class Lista>
void Fila::Empaqueta(const Lista& campos) {
    // Counts one length byte for each field; longer lengths are rare enough to let the string grow
    // by itself.
    std::size_t largo = 0;
    for (const auto& campo : campos)
        largo += campo.size() + 1;
    datos_.reserve(largo);
    for (const auto& campo : campos)
        Agrega_Campo(datos_, campo);
}

Fila::Fila(const std::vector<std::string>& campos) {
    Empaqueta(campos);
}

Fila::Fila(const lote::Registro& registro) {
    Empaqueta(registro.campos);
    // The marks of the reading are stored as the index plus one, so that 0 can mean none: field 0
    // becomes 1. A_Registro takes the one off again.
    auto numero = [](const std::optional<std::size_t>& valor) {
        return valor ? static_cast<std::uint32_t>(*valor + 1) : std::uint32_t{0};
    };
    lectura_.campo_no_utf8 = numero(registro.campo_no_utf8);
    lectura_.campo_largo = numero(registro.campo_largo);
    lectura_.texto_tras_comilla = numero(registro.texto_tras_comilla);
    lectura_.campo_con_nul = numero(registro.campo_con_nul);
    // This number is stored as it comes, without the shift, so it has to be 1 or more to survive
    // the way back through A_Registro.
    lectura_.comilla_abierta =
        registro.comilla_abierta ? static_cast<std::uint32_t>(*registro.comilla_abierta) : 0;
    lectura_.fila_larga = registro.fila_larga;
}

template <class Funcion>
void Fila::Recorre(Funcion funcion) const {
    // Walks the packed fields in order and hands each to the function as a view into datos_, until
    // the function returns false. The views last only as long as datos_ is left unchanged.
    std::size_t i = 0;
    while (i < datos_.size()) {
        // The cast matters where char is signed: a length of 200 would otherwise read as negative
        // and turn into a huge size.
        std::size_t largo = static_cast<unsigned char>(datos_[i++]);
        if (largo == Largo_Extenso) {
            largo = 0;
            for (int byte = 0; byte < 4; ++byte)
                largo |= static_cast<std::size_t>(static_cast<unsigned char>(datos_[i++]))
                         << (8 * byte);
        }
        if (!funcion(std::string_view(datos_).substr(i, largo))) return;
        i += largo;
    }
}

std::size_t Fila::Campos() const {
    std::size_t cuantos = 0;
    Recorre([&](std::string_view) {
        ++cuantos;
        return true;
    });
    return cuantos;
}

// Walks from the first field each time, so its cost grows with the index. A field past the end
// gives an empty view, just like an empty field, which lets short rows be read without a check.
std::string_view Fila::Campo(std::size_t i) const {
    std::string_view hallado;
    std::size_t k = 0;
    Recorre([&](std::string_view campo) {
        if (k++ < i) return true;
        hallado = campo;
        return false;
    });
    return hallado;
}

// Builds the row anew, since a field of another length shifts all that follow. The new bytes are
// built apart and moved in last, so the text may itself be a view into this row.
void Fila::Fija(std::size_t i, std::string_view texto) {
    std::string nuevos;
    nuevos.reserve(datos_.size() + texto.size() + 1);
    std::size_t k = 0;
    Recorre([&](std::string_view campo) {
        Agrega_Campo(nuevos, k == i ? texto : campo);
        ++k;
        return true;
    });
    // A row that is too short is filled with empty fields up to the one being set: with two
    // fields, setting field 4 adds empty fields 2 and 3 and then the text.
    for (; k <= i; ++k)
        Agrega_Campo(nuevos, k == i ? texto : std::string_view());
    datos_ = std::move(nuevos);
    // The marks describe the record as it was read from the file; once a field is edited they no
    // longer hold for the row.
    lectura_ = {};
}

// Stops at the first field with something in it. A row without fields counts as blank too.
bool Fila::En_Blanco() const {
    bool blanco = true;
    Recorre([&](std::string_view campo) {
        blanco = lote::Recorta(campo).empty();
        return blanco;
    });
    return blanco;
}

// The way back from the packed row to the record the engine takes. The record is cleared and
// refilled, so one record can serve row after row, and every mark is set, even to none, so that
// nothing of the previous row remains.
void Fila::A_Registro(lote::Registro& registro) const {
    registro.campos.clear();
    Recorre([&](std::string_view campo) {
        registro.campos.push_back(campo);
        return true;
    });
    auto indice = [](std::uint32_t numero) {
        return numero > 0 ? std::optional<std::size_t>(numero - 1) : std::nullopt;
    };
    registro.campo_no_utf8 = indice(lectura_.campo_no_utf8);
    registro.campo_largo = indice(lectura_.campo_largo);
    registro.texto_tras_comilla = indice(lectura_.texto_tras_comilla);
    registro.campo_con_nul = indice(lectura_.campo_con_nul);
    registro.comilla_abierta = lectura_.comilla_abierta > 0
                                   ? std::optional<std::size_t>(lectura_.comilla_abierta)
                                   : std::nullopt;
    registro.fila_larga = lectura_.fila_larga;
}

// --- Forma

Forma Forma_Nueva(std::string_view decimal_local) {
    Forma forma;
    // Only a lone comma as the local mark gives a comma; any other text gives a point.
    forma.decimal = decimal_local == "," ? ',' : '.';
    forma.decimal_salida = forma.decimal;
    // A semicolon between fields leaves the comma free to be the decimal mark.
    forma.csv.separador = ';';
    forma.csv.codificacion = lote::Codificacion::Utf8_Bom;
    return forma;
}

// --- Columnas_Documento

Columnas_Documento::Columnas_Documento(std::vector<std::string> cabecera)
    : cabecera_(std::move(cabecera)), motor_(lote::Columnas::De_Cabecera(cabecera_)) {
    // Result columns of an earlier calculation stay in the header but are not shown. With such a
    // column second among three, visibles_ holds 0 and 2: document column 1 is field 2 of the
    // file.
    for (std::size_t i = 0; i < motor_.de_campo.size(); ++i) {
        if (motor_.de_campo[i] != lote::Columna::Resultado_Anterior) visibles_.push_back(i);
    }
}

std::vector<std::string> Columnas_Documento::Cabecera_Nueva() {
    // The columns of a source at its own stack conditions; those of reference conditions and
    // oxygen bring result columns of their own, and a file that needs them names them.
    std::vector<std::string> cabecera;
    for (const lote::Columna_Leida& fila : lote::Tabla_Columnas) {
        if (fila.aporta == lote::Aporta::Nada) cabecera.emplace_back(fila.nombre);
    }
    return cabecera;
}

std::size_t Columnas_Documento::Resultados() const {
    return motor_.resultados.size();
}

lote::Resultado Columnas_Documento::Resultado_De(std::size_t columna) const {
    // Results follow the inputs: with five input columns, column 7 is the result at position 2.
    // The column must be a result, or the subtraction wraps around.
    return motor_.resultados[columna - Entradas()];
}

bool Columnas_Documento::Lleva_Numero(std::size_t columna) const {
    if (Es_Resultado(columna)) return lote::Fila_De(Resultado_De(columna)).numerica;
    const lote::Columna tipo = Tipo(columna);
    // The gas column counts as well, because a molecular weight can be typed there in place of a
    // name.
    return lote::Es_Numerica(tipo) || tipo == lote::Columna::Gas;
}

std::string Columnas_Documento::Nombre(std::size_t columna) const {
    if (Es_Resultado(columna)) return std::string(lote::Fila_De(Resultado_De(columna)).nombre);
    return cabecera_[visibles_[columna]];
}

std::string Columnas_Documento::Unidad(std::size_t columna) const {
    if (Es_Resultado(columna)) return std::string(lote::Fila_De(Resultado_De(columna)).unidad);
    return std::string(lote::Unidad_Columna(Tipo(columna)));
}

std::optional<std::size_t> Columnas_Documento::De(lote::Columna tipo) const {
    // The first column of the kind wins if several match.
    for (std::size_t c = 0; c < Entradas(); ++c) {
        if (Tipo(c) == tipo) return c;
    }
    return std::nullopt;
}

std::optional<std::size_t> Columnas_Documento::De(lote::Resultado resultado) const {
    const std::optional<std::size_t> posicion = motor_.Posicion(resultado);
    if (!posicion) return std::nullopt;
    return Entradas() + *posicion;
}

// --- Rows computed

std::string Clave_Gas(std::string_view gas) {
    gas = lote::Recorta(gas);
    if (gas.empty()) return "(sin gas)";
    // A gas of the table by any of its names: "so2", "SO₂" and "dióxido de azufre" are SO2.
    if (const Gas* conocido = lote::Gas_De_Texto(gas)) return std::string(conocido->nombre);
    // A molecular weight typed for a gas the list lacks.
    if (Numero_Simple(gas, ',') || Numero_Simple(gas, '.')) {
        return "peso molecular " + std::string(gas);
    }
    // Any other text is its own key, trimmed but with its letters as typed.
    return std::string(gas);
}

// Returns the key's place in the list, adding it at the end when new. Entries are never moved
// here, so indices already stored in summaries stay valid as the list grows.
std::uint32_t Indice_Gas(std::vector<std::string>& gases, std::string_view clave) {
    // The few pollutants of an inventory: a look along the list is enough.
    for (std::size_t i = 0; i < gases.size(); ++i) {
        if (gases[i] == clave) return static_cast<std::uint32_t>(i);
    }
    gases.emplace_back(clave);
    return static_cast<std::uint32_t>(gases.size() - 1);
}

Ajustes Ajustes::Lee(const std::filesystem::path& ruta) {
    Ajustes ajustes;
    // A failed reading does not stop the document from opening: dat stays empty, and Calcula_Motor
    // puts the reason in the error cell of each row it is given.
    try {
        ajustes.dat = lote::Valores_Dat::Lee(ruta);
    } catch (const std::exception& fallo) {
        ajustes.fallo = fallo.what();
    }
    return ajustes;
}

Calculador::Calculador(const Columnas_Documento& columnas, const Forma& forma,
                       const Ajustes& ajustes)
    : columnas_(columnas), forma_(forma), ajustes_(ajustes) {}

// Leaves its outcome in salida_, which the other methods read afterwards. The record, the working
// memory and the output are members reused from row to row, so threads must not share one
// Calculador.
bool Calculador::Calcula_Motor(const Fila& fila, std::size_t numero_fila,
                               const lote::Forma_Numeros& numeros) {
    fila.A_Registro(registro_);
    registro_.fila = numero_fila;
    if (ajustes_.dat) {
        // The engine keeps nothing between calls but what it is handed: any thread may compute.
        lote::Calcula_Fila(columnas_.Motor(), registro_, *ajustes_.dat, numeros, memoria_, salida_);
        return true;
    }
    // Without settings values no row computes: the input cells and the reason in the error.
    salida_.celdas.assign(columnas_.Total(), lote::Celda{});
    for (std::size_t c = 0; c < columnas_.Entradas(); ++c) {
        const std::size_t campo = columnas_.Campo(c);
        // A row may have fewer fields than the header; its missing cells stay empty.
        if (campo < registro_.campos.size())
            salida_.celdas[c].texto = std::string(registro_.campos[campo]);
    }
    salida_.celda_error = *columnas_.De(lote::Resultado::Error);
    salida_.celdas[salida_.celda_error].texto =
        "fila " + std::to_string(numero_fila) + ": " + ajustes_.fallo;
    salida_.error = true;
    if (const auto aviso = columnas_.De(lote::Resultado::Aviso)) salida_.celda_aviso = *aviso;
    return false;
}

// Reads salida_, so it must follow Calcula_Motor for the same row, run with con_numeros set, as
// the masses are taken from the cells' numbers and not their texts.
Resumen Calculador::Resumen_De(const Fila& fila, std::vector<std::string>& gases) const {
    Resumen resumen;
    resumen.estado = salida_.error ? Resumen::Estado::Error : Resumen::Estado::Calculada;
    if (!salida_.error) {
        resumen.kg = salida_.celdas[*columnas_.De(lote::Resultado::Masa_Kg)].numero.value_or(0);
        resumen.t = salida_.celdas[*columnas_.De(lote::Resultado::Masa_T)].numero.value_or(0);
    }
    // A missing gas column and an empty gas cell end alike, under the key for no gas. Rows with an
    // error are given a gas too.
    const std::optional<std::size_t> gas = columnas_.De(lote::Columna::Gas);
    resumen.gas =
        Indice_Gas(gases, Clave_Gas(gas ? fila.Campo(columnas_.Campo(*gas)) : std::string_view()));
    return resumen;
}

Resumen Calculador::Resume(const Fila& fila, std::size_t numero_fila,
                           std::vector<std::string>& gases) {
    // A blank row never reaches the engine: it adds no gas to the list, and salida_ still holds
    // the row before it.
    if (fila.En_Blanco()) return Resumen{};
    lote::Forma_Numeros numeros;
    numeros.decimal_entrada = forma_.decimal;
    numeros.decimal_dudoso = forma_.decimal_dudoso;
    // Results are always made with a point here, whatever the document uses; Resultado_Visible
    // swaps it for the local mark when they are shown.
    numeros.decimal_salida = '.';
    numeros.con_numeros = true;
    Calcula_Motor(fila, numero_fila, numeros);
    return Resumen_De(fila, gases);
}

Resultado Calculador::Calcula(const Fila& fila, std::size_t numero_fila,
                              std::vector<std::string>& gases) {
    Resultado resultado;
    resultado.textos.resize(columnas_.Resultados());
    resultado.resumen = Resume(fila, numero_fila, gases);
    // Without this return a blank row would show the results of the row computed before it, still
    // in salida_.
    if (resultado.resumen.estado == Resumen::Estado::Vacia) return resultado;
    resultado.error = salida_.error;
    for (std::size_t r = 0; r < columnas_.Resultados(); ++r)
        resultado.textos[r] = std::string(salida_.celdas[columnas_.Entradas() + r].Texto());
    return resultado;
}

void Calculador::Escribe(const Fila& fila, std::size_t numero_fila, lote::Escritor& escritor) {
    lote::Forma_Numeros numeros;
    numeros.decimal_entrada = forma_.decimal;
    numeros.decimal_dudoso = forma_.decimal_dudoso;
    numeros.decimal_salida = forma_.decimal_salida;
    // Numbers are asked for only when the kind of report being written has a use for them.
    numeros.con_numeros = escritor.Quiere_Numeros();
    Calcula_Motor(fila, numero_fila, numeros);
    escritor.Fila(salida_);
}

Totales Suma(const std::vector<Resumen>& resumenes, const std::vector<std::string>& gases) {
    Totales totales;
    // Each pollutant's place among the totals, given by its first computed row.
    std::vector<std::size_t> lugar(gases.size(), gases.size());
    for (const Resumen& resumen : resumenes) {
        if (resumen.estado == Resumen::Estado::Error) ++totales.con_error;
        if (resumen.estado != Resumen::Estado::Calculada) continue;
        ++totales.calculadas;
        // A reference, so that the place given below is remembered for the next rows of this gas.
        std::size_t& k = lugar[resumen.gas];
        if (k == gases.size()) {
            k = totales.gases.size();
            totales.gases.push_back(Total_Gas{gases[resumen.gas]});
        }
        Total_Gas& total = totales.gases[k];
        ++total.filas;
        total.kg += resumen.kg;
        total.t += resumen.t;
    }
    return totales;
}

// --- Texts

std::string Texto_Visible(std::string_view guardado, bool lleva_numero, char decimal_documento,
                          std::string_view decimal_local) {
    // Only a whole plain number has its mark changed: a stored "12.5" shows as "12,5" where the
    // comma is local, while a text such as "12.5 mg" is shown as it stands.
    if (!lleva_numero || decimal_local == std::string_view(&decimal_documento, 1) ||
        !Numero_Simple(guardado, decimal_documento)) {
        return std::string(guardado);
    }
    return Cambia(guardado, decimal_documento, decimal_local);
}

std::string Texto_Guardado(std::string_view tecleado, bool lleva_numero, char decimal_documento) {
    if (!lleva_numero || !Es_Numero(tecleado)) return std::string(tecleado);
    // Goes through the decimal point as a middle form, so that what is typed in the window ends up
    // in the mark the document's own file uses.
    const std::string con_punto = Texto_Archivo(tecleado);
    return Cambia(lote::Recorta(con_punto), '.', std::string_view(&decimal_documento, 1));
}

std::string Resultado_Visible(std::string_view resultado, std::string_view decimal_local) {
    if (decimal_local == ".") return std::string(resultado);
    return Cambia(resultado, '.', decimal_local);
}

// --- Reading and writing

namespace {

// The rows read so far, handed over in batches: a small first one, so that the window shows
// rows at once, then one about every tenth of a second.
class Entregas {
  public:
    explicit Entregas(const Receptores& receptores) : receptores_(receptores) {}

    void Agrega(Fila&& fila, const Resumen& resumen) {
        filas_.push_back(std::move(fila));
        resumenes_.push_back(resumen);
        // Both conditions hold after the first batch: 200 rows waiting and the time reached. The
        // clock is read only once enough rows wait, not for every row.
        if (filas_.size() >= Primer_Lote && (entregadas_ == 0 || Reloj::now() >= siguiente_)) {
            Entrega();
        }
    }

    std::vector<std::string>& Gases() { return gases_; }

    void Entrega() {
        if (filas_.empty()) return;
        entregadas_ += filas_.size();
        // The exchange leaves both lists empty for the next batch. The gases are copied whole
        // instead, because later rows go on using the same indices into them.
        receptores_.filas(std::exchange(filas_, {}), std::exchange(resumenes_, {}),
                          std::vector<std::string>(gases_));
        siguiente_ = Reloj::now() + std::chrono::milliseconds(100);
    }

    // Counts the rows handed over and those still waiting, which gives the number of the next row
    // while it is being computed.
    std::size_t Leidas() const { return entregadas_ + filas_.size(); }

  private:
    using Reloj = std::chrono::steady_clock;
    static constexpr std::size_t Primer_Lote = 200;

    const Receptores& receptores_;
    std::vector<Fila> filas_;
    std::vector<Resumen> resumenes_;
    std::vector<std::string> gases_;
    std::size_t entregadas_ = 0;
    Reloj::time_point siguiente_;
};

}  // namespace

bool Lee_Documento(const std::filesystem::path& ruta, const Ajustes& ajustes,
                   const std::atomic<bool>& cancelada, const Receptores& receptores) {
    Forma forma;
    std::optional<Columnas_Documento> columnas;
    std::optional<Calculador> calculador;
    std::size_t fila_cabecera = 1;
    Entregas entregas(receptores);

    lote::Receptores_Entrada entrada;
    // This has to arrive before the first record, since the header below passes the form and the
    // header's row on.
    entrada.forma = [&](const lote::Forma_Leida& leida) {
        forma.decimal = leida.decimal;
        forma.decimal_dudoso = leida.decimal_dudoso;
        forma.decimal_salida = leida.decimal_salida;
        forma.csv = leida.csv;
        forma.titulos = leida.titulos;
        fila_cabecera = leida.fila_cabecera;
    };
    entrada.registro = [&](const lote::Registro& registro) {
        // The first record is the header, and the columns and the calculator can be built only
        // from it. The receiver gets the columns before any batch of rows.
        if (!columnas) {
            columnas.emplace(lote::Registro_Copia(registro).Textos());
            calculador.emplace(*columnas, forma, ajustes);
            receptores.cabecera(*columnas, forma, fila_cabecera);
            return;
        }
        Fila fila(registro);
        // With the header in row 1, the first row after it gets 1 + 1 + 0 = 2. The row must be
        // counted by Agrega only after this, or its number would be one too high.
        const Resumen resumen =
            calculador->Resume(fila, fila_cabecera + 1 + entregas.Leidas(), entregas.Gases());
        entregas.Agrega(std::move(fila), resumen);
    };
    entrada.avance = receptores.avance;
    // When the reading ends early with false, the rows still waiting are dropped and not handed
    // over.
    if (!lote::Lee_Entrada(ruta, lote::Opciones{}, entrada, cancelada)) return false;
    if (!columnas) {
        throw lote::Error_Entrada("«" + lote::Texto_Ruta(ruta) + "» está vacía: falta la cabecera");
    }
    // The last rows seldom fill a batch or meet its time, so they are handed over here.
    entregas.Entrega();
    return true;
}

void Escribe_Documento(const std::filesystem::path& ruta, const Escritura& escritura,
                       const std::function<void(double)>& avance) {
    const Columnas_Documento& columnas = *escritura.columnas;
    const std::vector<Fila>& filas = *escritura.filas;
    // Null when the settings could not be read; the rows then carry the reason in their error
    // cells.
    const lote::Valores_Dat* dat = escritura.ajustes->dat ? &*escritura.ajustes->dat : nullptr;
    const lote::Documento documento{lote::Version(), escritura.entrada, dat};
    lote::Escribe_Informe(ruta, escritura.forma->csv, documento, [&](lote::Escritor& escritor) {
        escritor.Titulos(escritura.forma->titulos);
        escritor.Cabecera({lote::Nombres_Salida(columnas.Motor(), columnas.Cabecera()),
                           lote::Unidades_Salida(columnas.Motor(), escritura.forma->decimal_salida),
                           lote::Datos_Referencia(columnas.Motor())});
        Calculador calculador(columnas, *escritura.forma, *escritura.ajustes);
        std::size_t escritas = 0;
        for (std::size_t i = 0; i < filas.size(); ++i) {
            if (filas[i].En_Blanco()) continue;
            // Only written rows advance the number, so blank ones leave no gap: with the header in
            // row 1, a row, a blank and another row give 2 and 3.
            calculador.Escribe(filas[i], escritura.fila_cabecera + 1 + escritas++, escritor);
            // Reports at most once every 4096 rows, as a fraction from 0 up to but not including
            // 1.
            if ((i & 0xFFF) == 0 && !filas.empty()) {
                avance(static_cast<double>(i) / static_cast<double>(filas.size()));
            }
        }
    });
}

}  // namespace inventario

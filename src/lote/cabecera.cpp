/*
 * Finds the header by trying records as one: Columnas::De_Cabecera either returns the columns or
 * throws, and the exception serves as the "no". Busca_Cabecera keeps the most telling of those
 * errors for when every try fails; Revisa_Cabecera_Baja turns the test round and throws when a low
 * row does pass.
 */
#include "lote/cabecera.h"

#include <optional>
#include <string>
#include <vector>

#include "lote/celdas.h"

namespace lote {

namespace {

std::size_t No_Blancos(const Registro& registro) {
    std::size_t cuantos = 0;
    for (std::string_view campo : registro.campos) {
        if (!Recorta(campo).empty()) ++cuantos;
    }
    return cuantos;
}

}  // namespace

Cabecera_Hallada Busca_Cabecera(std::span<const Registro> primeros,
                                const Opciones_Calculo& opciones) {
    std::optional<Error_Entrada> mejor_fallo;
    std::size_t mejor_campos = 0;
    for (std::size_t i = 0; i < primeros.size(); ++i) {
        const Registro& registro = primeros[i];
        // Stopping here relies on the records coming in row order.
        if (registro.fila > Filas_Hasta_Cabecera) break;
        std::vector<std::string> nombres(registro.campos.begin(), registro.campos.end());
        try {
            return {i, Columnas::De_Cabecera(nombres, opciones)};
        } catch (const Error_Entrada& fallo) {
            std::size_t campos = No_Blancos(registro);
            // The first failure is kept even with 0 filled fields, which the > alone would refuse.
            if (!mejor_fallo || campos > mejor_campos) {
                mejor_campos = campos;
                mejor_fallo = i == 0 ? fallo
                                     : Error_Entrada(std::string(fallo.what()) + " (fila " +
                                                     std::to_string(registro.fila) + ")");
            }
        }
    }
    if (mejor_fallo) throw *mejor_fallo;
    // Reached when no record was tried: none given, or the first already past the limit.
    throw Error_Entrada("falta la cabecera");
}

void Revisa_Cabecera_Baja(const Registro& registro, const Opciones_Calculo& opciones) {
    if (registro.fila <= Filas_Hasta_Cabecera || No_Blancos(registro) == 0) return;
    std::vector<std::string> nombres(registro.campos.begin(), registro.campos.end());
    try {
        Columnas::De_Cabecera(nombres, opciones);
    } catch (const Error_Entrada&) {
        return;
    }
    // Thrown outside the try, since the catch above would swallow it: Error_Cabecera_Fuera is an
    // Error_Entrada too.
    throw Error_Cabecera_Fuera("la cabecera está en la fila " + std::to_string(registro.fila) +
                               ", y se busca solo en las " + std::to_string(Filas_Hasta_Cabecera) +
                               " primeras filas: quite filas de encima de ella");
}

}  // namespace lote

#include "settings/volumen.h"

#include <exception>
#include <string>

#include "archivos/bitacora.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "settings/ajustes.h"

void Carga_Valores_Iniciales() noexcept {
    try {
        ValoresGas valores;
        Lee_Valores_Gases(valores);
        // The file reads the same in every locale.
        double n = Valor(valores[valor::Moles], Formato_Ajustes());
        double R = Valor(valores[valor::R], Formato_Ajustes());
        double T = Valor(valores[valor::Temperatura], Formato_Ajustes());
        double P = Valor(valores[valor::Presion], Formato_Ajustes());
        VolumenMolar = Calcula_Volumen(n, R, T, P);
    } catch (const std::exception& fallo) {
        // Stored values at the edge of the double range: no volume, and a trace in the log.
        VolumenMolar = 0;
        Escribe_Error(std::string("Carga_Valores_Iniciales") + fallo.what());
    }
}

/*
 * Finds a reference preset by name and converts its temperature and pressure to K and atm, both
 * through one checked conversion.
 */
#include "calc/tablas.h"

#include "calc/real.h"

using calc_interno::Real;

double En_Base(const Unidad& unidad, double valor) {
    // 25 °C gives 25 / 1 + 273.15 = 298.15 K; a non-finite input or result throws.
    return ((Real(valor) / unidad.por_base) + unidad.cero).valor();
}

const Referencia* Referencia_De_Nombre(std::string_view nombre) {
    auto minuscula = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (const Referencia& referencia : Referencias) {
        // Equal lengths keep the index below within both names.
        if (referencia.nombre.size() != nombre.size()) continue;
        bool igual = true;
        for (std::size_t i = 0; i < nombre.size() && igual; ++i)
            igual = minuscula(nombre[i]) == minuscula(referencia.nombre[i]);
        if (igual) return &referencia;
    }
    return nullptr;
}

double Kelvin_De(const Referencia& referencia) {
    // Never a null dereference: the header's static_assert finds every preset's units in the
    // table.
    return En_Base(*Unidad_De_Nombre(referencia.unidad_temperatura), referencia.temperatura);
}

double Atmosferas_De(const Referencia& referencia) {
    return En_Base(*Unidad_De_Nombre(referencia.unidad_presion), referencia.presion);
}

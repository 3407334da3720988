#include "calc/formulas.h"

#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "calc/numeros.h"
#include "calc/real.h"
#include "calc/tablas.h"

double VolumenMolar = 0;

namespace {

using calc_interno::Real;

}  // namespace

double Calcula_Volumen(double moles, double constante, double kelvin, double atmosferas) {
    const Real P{atmosferas};
    if (P == 0) return -1;
    // The inputs are checked before any operation, the last one first, so that of two faulty
    // inputs the later one is named, as it always has been.
    const Real T{kelvin};
    const Real R{constante};
    const Real n{moles};
    return (((n * R) * T) / P).valor();
}

double Factor_ppm(double volumen) {
    const Real V{volumen};
    if (V == 0) return 0;
    // 10^-6 and 10^6 as their correctly rounded doubles, which a library's pow need not give.
    const Real a{1e-6};
    const Real b = (a / V) * 1000;
    const Real c = Real(1e6) * b;
    return (c / 1000).valor();
}

double Convierte_ppm(double concentracion, std::string_view gas, double volumen) {
    if (gas.empty()) return 0;
    const Real ppm{concentracion};
    if (!(ppm > 0)) return 0;
    // Without a positive gas volume (no settings file, a zero pressure, a negative volume) the
    // result would be a wrong concentration reported as a right one.
    if (!(volumen > 0)) throw Error_Aritmetico("no hay volumen molar válido");
    double M = 0;
    if (const Gas* fila = Gas_De_Nombre(gas)) {
        M = fila->peso;
    } else if (Es_Numerico(gas)) {
        M = Valor(gas);
    }
    const double f = Factor_ppm(volumen);
    return ((M * ppm) * f).valor();
}

double Calcular_masa(double dMasa, double dVelocidad, double dTiempo, double dDiametro) {
    // The duct's cross-section from its diameter.
    const Real D{dDiametro};
    // The square as one multiplication, correctly rounded on every platform (pow is not).
    const Real r = D / 2;
    const Real A = (r * r) * 3.141592;
    // The other inputs as in Calcula_Volumen: all checked before any operation, the last first.
    const Real t{dTiempo};
    const Real v{dVelocidad};
    const Real C{dMasa};
    const Real masa = ((C * v) * t) * A;
    return ((masa * 3600) / 1000).valor();
}

double Centigrados_a_Kelvin(double c) {
    return (Real(c) + 273.15).valor();
}

double Kelvin_a_Centigrados(double k) {
    return (Real(k) - 273.15).valor();
}

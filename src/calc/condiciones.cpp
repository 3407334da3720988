/*
 * Converts flows and concentrations between stack and reference conditions. Each function wraps
 * its inputs in Real, combines them in an order fixed by the parentheses, and returns a plain
 * double through valor(). The moisture factor is shared, so the wet and dry conversions stay
 * consistent with each other.
 */
#include "calc/condiciones.h"

#include "calc/real.h"

using calc_interno::Real;

namespace {

// The share of the gas that is not water: 1 − H/100.
Real Fraccion_Seca(double humedad) {
    return 1 - (Real(humedad) / 100);
}

}  // namespace

double Seccion(double diametro) {
    const Real radio = Real(diametro) / 2;
    return ((radio * radio) * 3.141592).valor();
}

double Caudal_Chimenea(double velocidad, double diametro) {
    const Real A{Seccion(diametro)};
    // A velocity of 10 through a diameter of 1 gives 10 × 0.785398 × 3600 = 28274.328.
    return ((Real(velocidad) * A) * 3600).valor();
}

double Caudal_Referencia_Seco(double caudal_chimenea, const Condiciones& chimenea,
                              const Condiciones& referencia, double humedad) {
    const Real Q{caudal_chimenea};
    const Real Tc{chimenea.kelvin};
    const Real Pc{chimenea.atmosferas};
    const Real Tr{referencia.kelvin};
    const Real Pr{referencia.atmosferas};
    return (((Q * (Tr / Tc)) * (Pc / Pr)) * Fraccion_Seca(humedad)).valor();
}

double A_Chimenea(double concentracion, const Condiciones& chimenea,
                  const Condiciones& referencia) {
    const Real C{concentracion};
    const Real Tc{chimenea.kelvin};
    const Real Pc{chimenea.atmosferas};
    const Real Tr{referencia.kelvin};
    const Real Pr{referencia.atmosferas};
    return ((C * (Tr / Tc)) * (Pc / Pr)).valor();
}

double En_Humedo(double concentracion, double humedad, bool lectura_seca) {
    const Real C{concentracion};
    // A wet reading already counts the water in its volume, so the moisture is not used.
    if (!lectura_seca) return C.valor();
    return (C * Fraccion_Seca(humedad)).valor();
}

double A_Referencia_Seca(double concentracion, const Condiciones& chimenea,
                         const Condiciones& referencia, double humedad, bool lectura_seca) {
    const Real C{concentracion};
    const Real Tc{chimenea.kelvin};
    const Real Pc{chimenea.atmosferas};
    const Real Tr{referencia.kelvin};
    const Real Pr{referencia.atmosferas};
    // These ratios are the inverse of A_Chimenea's: at equal pressures, 50 at 546 K becomes 100 at
    // 273 K.
    const Real seca = (C * (Tc / Tr)) * (Pr / Pc);
    if (lectura_seca) return seca.valor();
    // Taking the water out shrinks the volume and raises the concentration: with 20 % moisture, 80
    // becomes 100. At 100 % the divisor is zero.
    return (seca / Fraccion_Seca(humedad)).valor();
}

double Corrige_O2(double concentracion, double o2_aire, double o2_referencia, double o2_medido) {
    const Real C{concentracion};
    const Real aire{o2_aire};
    // With 21 in air, a reference of 3 and 12 measured, the factor is 18 / 9 = 2. A measured value
    // equal to the air's makes the divisor zero.
    return ((C * (aire - Real(o2_referencia))) / (aire - Real(o2_medido))).valor();
}

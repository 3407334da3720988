#pragma once

// The gas-law and emission formulas. Each one runs its double-precision operations in the order
// written and checks every step: an overflow, a division by zero or an invalid operation throws
// Error_Aritmetico (numeros.h); no formula returns an infinity or a NaN.

#include <string_view>

// The gas volume ((n × R) × T) ÷ P from the settings file (Carga_Valores_Iniciales, in
// settings/volumen.h); −1 when the pressure is 0, 0 before the first load. The wizard's own
// flow keeps it here; every formula is given its volume.
extern double VolumenMolar;

// ((n × R) × T) ÷ P of the moles n, the gas constant R, the temperature T in kelvin and the
// pressure P in atmospheres, or −1 when P is exactly 0.
double Calcula_Volumen(double moles, double constante, double kelvin, double atmosferas);

// The reciprocal of a gas volume in L/mol, computed through powers of ten; 0 when the volume is 0.
double Factor_ppm(double volumen);

// A concentration in ppm by volume of a gas (a name of the gas table, calc/tablas.h, exactly as
// it is written there, or a molecular weight) to mg/m³ at the gas volume given in L/mol. Throws
// when the conversion is asked for without a valid gas volume.
double Convierte_ppm(double concentracion, std::string_view gas, double volumen);

// The annual mass in grams per year from mg/m³, m/s, hours per year and the diameter in m.
double Calcular_masa(double dMasa, double dVelocidad, double dTiempo, double dDiametro);

double Centigrados_a_Kelvin(double c);
double Kelvin_a_Centigrados(double k);

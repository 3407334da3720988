#pragma once

// Stack and reference conditions. The mass needs the concentration at the stack's conditions,
// where the velocity is measured; an emission limit is a concentration at reference conditions
// (a temperature, a pressure, a dry basis, often a reference O2). Each formula runs its
// operations in the order written and throws Error_Aritmetico (numeros.h) rather than return
// an infinity or a NaN; the ranges of their inputs are the caller's to check.

// A gas's temperature in K and pressure in atm.
struct Condiciones {
    double kelvin = 0;
    double atmosferas = 0;
};

// The duct's cross-section in m² from its diameter in m: (d/2)² × 3.141592, the wizard's π.
double Seccion(double diametro);

// The flow at the stack's conditions, m³/h: v × A × 3600.
double Caudal_Chimenea(double velocidad, double diametro);

// The flow at reference conditions, dry, m³N/h:
// Q × (T_ref / T_c) × (P_c / P_ref) × (1 − H/100), with the moisture H in % by volume.
double Caudal_Referencia_Seco(double caudal_chimenea, const Condiciones& chimenea,
                              const Condiciones& referencia, double humedad);

// A concentration in mg/m³ at reference conditions taken to the stack's:
// C × (T_ref / T_c) × (P_c / P_ref).
double A_Chimenea(double concentracion, const Condiciones& chimenea, const Condiciones& referencia);

// The stack concentration on a wet basis, the one the wet flow carries: C × (1 − H/100) for a
// reading on a dry basis, C itself for a wet one.
double En_Humedo(double concentracion, double humedad, bool lectura_seca);

// The concentration at reference conditions, dry: C × (T_c / T_ref) × (P_ref / P_c), divided
// by (1 − H/100) when the reading is on a wet basis.
double A_Referencia_Seca(double concentracion, const Condiciones& chimenea,
                         const Condiciones& referencia, double humedad, bool lectura_seca);

// A reference concentration corrected to the reference O2, all in % by volume, dry:
// C × (O2_aire − O2_ref) / (O2_aire − O2_medido).
double Corrige_O2(double concentracion, double o2_aire, double o2_referencia, double o2_medido);

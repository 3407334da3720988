#include "calc/formulas.h"

#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "calc/numeros.h"
#include "settings/ajustes.h"

double VolumenMolar = 0;

namespace {

// Every operation of a formula passes through one of these, so that an infinity or a NaN is
// stopped where it arises and never becomes a result.
double Revisa(double resultado) {
    if (std::isnan(resultado)) throw Error_Aritmetico("Operación no válida");
    if (std::isinf(resultado)) throw Error_Aritmetico("Desbordamiento");
    return resultado;
}

double Entrada(double valor) {
    return Revisa(valor);
}
double Mul(double a, double b) {
    return Revisa(a * b);
}
double Suma(double a, double b) {
    return Revisa(a + b);
}
double Resta(double a, double b) {
    return Revisa(a - b);
}
double Div(double a, double b) {
    if (b == 0) throw Error_Aritmetico("División por cero");
    return Revisa(a / b);
}
double Pot(double base, double exponente) {
    return Revisa(std::pow(base, exponente));
}

struct Peso_Molecular {
    std::string_view gas;
    double peso;
};

constexpr std::array<Peso_Molecular, 4> Tabla_Pesos = {{
    {"SO2", 64},
    {"NOx", 46},
    {"CO", 28},
    {"CO2", 44},
}};

}  // namespace

void Carga_Valores_Iniciales() {
    try {
        ValoresGas valores;
        Lee_Valores_Gases(valores);
        double n = Valor(valores[1]);
        double R = Valor(valores[0]);
        double T = Valor(valores[2]);
        double P = Valor(valores[3]);
        VolumenMolar = Calcula_Volumen(n, R, T, P);
    } catch (const std::exception& fallo) {
        // Stored values at the edge of the double range: no volume, and a trace in the log.
        VolumenMolar = 0;
        Escribe_Error(std::string("Carga_Valores_Iniciales") + fallo.what());
    }
}

double Calcula_Volumen(double n, double R, double T, double P) {
    if (Entrada(P) == 0) return -1;
    return Div(Mul(Mul(Entrada(n), Entrada(R)), Entrada(T)), P);
}

double Factor_ppm() {
    double V = Entrada(VolumenMolar);
    if (V == 0) return 0;
    double a = Pot(10, -6);
    double b = Mul(Div(a, V), 1000);
    double c = Mul(Pot(10, 6), b);
    return Div(c, 1000);
}

double Convierte_ppm(double ppm, std::string_view gas) {
    if (gas.empty() || !(Entrada(ppm) > 0)) return 0;
    // Without a positive gas volume (no settings file, a zero pressure, a negative volume) the
    // result would be a wrong concentration reported as a right one.
    if (!(VolumenMolar > 0)) throw Error_Aritmetico("no hay volumen molar válido");
    double M = 0;
    bool en_tabla = false;
    for (const auto& entrada : Tabla_Pesos) {
        if (gas == entrada.gas) {
            M = entrada.peso;
            en_tabla = true;
            break;
        }
    }
    if (!en_tabla && Es_Numerico(gas)) M = Valor(gas);
    double f = Factor_ppm();
    return Mul(Mul(M, ppm), f);
}

double Calcular_masa(double dMasa, double dVelocidad, double dTiempo, double dDiametro) {
    double A = Mul(Pot(Div(Entrada(dDiametro), 2), 2), 3.141592);
    double masa = Mul(Mul(Mul(Entrada(dMasa), Entrada(dVelocidad)), Entrada(dTiempo)), A);
    return Div(Mul(masa, 3600), 1000);
}

double Centigrados_a_Kelvin(double c) {
    return Suma(Entrada(c), 273.15);
}

double Kelvin_a_Centigrados(double k) {
    return Resta(Entrada(k), 273.15);
}

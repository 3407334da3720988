#include "calc/formulas.h"

#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "calc/numeros.h"

double VolumenMolar = 0;

namespace {

// A double whose every operation is checked, so that an infinity or a NaN is stopped where it
// arises and never becomes a result: an operation that overflows throws "Desbordamiento", one
// without a value (∞ − ∞, 0 × ∞) "Operación no válida", a division by zero "División por cero"
// before it is made. Each operator is one double operation, so an expression is computed in the
// order it is written, parentheses included; a plain number beside a Real (a constant of the
// formula) is checked as an input.
class Real {
  public:
    // An input of a formula: an infinity or a NaN is refused here.
    explicit Real(double valor) : valor_(Revisa(valor)) {}

    double valor() const { return valor_; }

    friend Real operator+(Real a, Real b) { return Real(a.valor_ + b.valor_); }
    friend Real operator-(Real a, Real b) { return Real(a.valor_ - b.valor_); }
    friend Real operator*(Real a, Real b) { return Real(a.valor_ * b.valor_); }
    friend Real operator/(Real a, Real b) {
        if (b.valor_ == 0) throw Error_Aritmetico("División por cero");
        return Real(a.valor_ / b.valor_);
    }

    friend Real operator+(Real a, double b) { return a + Real(b); }
    friend Real operator-(Real a, double b) { return a - Real(b); }
    friend Real operator*(Real a, double b) { return a * Real(b); }
    friend Real operator*(double a, Real b) { return Real(a) * b; }
    friend Real operator/(Real a, double b) { return a / Real(b); }

    friend bool operator==(Real a, double b) { return a.valor_ == b; }
    friend bool operator>(Real a, double b) { return a.valor_ > b; }

  private:
    static double Revisa(double valor) {
        if (std::isnan(valor)) throw Error_Aritmetico("Operación no válida");
        if (std::isinf(valor)) throw Error_Aritmetico("Desbordamiento");
        return valor;
    }

    double valor_;
};

// base ^ exponente, checked as every other operation.
Real Pot(double base, double exponente) {
    return Real(std::pow(base, exponente));
}
Real Pot(Real base, double exponente) {
    return Pot(base.valor(), exponente);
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

double Factor_ppm() {
    const Real V{VolumenMolar};
    if (V == 0) return 0;
    const Real a = Pot(10, -6);
    const Real b = (a / V) * 1000;
    const Real c = Pot(10, 6) * b;
    return (c / 1000).valor();
}

double Convierte_ppm(double concentracion, std::string_view gas) {
    if (gas.empty()) return 0;
    const Real ppm{concentracion};
    if (!(ppm > 0)) return 0;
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
    const double f = Factor_ppm();
    return ((M * ppm) * f).valor();
}

double Calcular_masa(double dMasa, double dVelocidad, double dTiempo, double dDiametro) {
    // The duct's cross-section from its diameter.
    const Real D{dDiametro};
    const Real A = Pot(D / 2, 2) * 3.141592;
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

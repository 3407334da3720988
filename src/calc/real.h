#pragma once

// A double whose every operation is checked, shared by the formulas of calc/ (not part of the
// library's public face).

#include <cmath>

#include "calc/numeros.h"

namespace calc_interno {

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
    friend Real operator-(double a, Real b) { return Real(a) - b; }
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

}  // namespace calc_interno

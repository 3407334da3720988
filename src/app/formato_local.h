#pragma once

// A locale's decimal point and group separator, as Qt gives them, for the number rules: start-up
// takes the user's locale through it, and the tests take others the same way.

#include <QLocale>

#include "calc/numeros.h"

inline Formato Formato_De(const QLocale& local) {
    return Formato{local.decimalPoint().toStdString(), local.groupSeparator().toStdString()};
}

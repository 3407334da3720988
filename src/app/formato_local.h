#pragma once

// A locale's marks for the number rules, as Qt gives them: start-up takes the user's locale
// through it, and the tests take others the same way.

#include <QLocale>

#include "calc/numeros.h"

inline Formato Formato_De(const QLocale& local) {
    return Formato{local.decimalPoint().toStdString(), local.groupSeparator().toStdString(),
                   local.zeroDigit() == QStringLiteral("0")};
}

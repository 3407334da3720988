// The locales the number rules are tried under, grouped by how each writes numbers.
#pragma once

#include <vector>

namespace prueba {

// Decimal comma, "." groups thousands.
inline const std::vector<const char*> Locales_Coma = {"es_ES", "es_AR", "de_DE", "it_IT", "pt_BR",
                                                      "nl_NL", "tr_TR", "da_DK", "id_ID", "el_GR"};
// Decimal point; "," or "’" groups thousands.
inline const std::vector<const char*> Locales_Punto = {"C", "en_US", "de_CH", "hi_IN"};
// Digits and a decimal mark of their own.
inline const std::vector<const char*> Locales_Arabes = {"ar_EG", "fa_IR"};

}  // namespace prueba

#pragma once

// The wizard's gas volume from the settings file: start-up loads it, and the initial-values
// dialog loads it again after every save.

// Reads the settings file and stores the volume ((n × R) × T) ÷ P in VolumenMolar
// (calc/formulas.h), its four values read the same in every locale. Never throws: when the
// volume cannot be computed, VolumenMolar becomes 0 and the failure goes to the error log.
void Carga_Valores_Iniciales() noexcept;

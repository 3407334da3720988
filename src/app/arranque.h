#pragma once

// How data flows through the program. Start: Main fixes the program folder (every file lives
// beside the executable) and the system's number format. Load: Carga_Valores_Iniciales
// (settings/volumen.h) reads "dat" through Lee_Valores_Gases (settings/ajustes.h) and keeps the
// gas volume ((n × R) × T) ÷ P in VolumenMolar. Wizard: frmMenu takes the typed values step by
// step, checked by the number rules (calc/numeros.h). Formulas: Convierte_ppm and Calcular_masa
// turn them into mg/m³ and grams per year. Results: the wizard writes each result in its box,
// or on a failure empties the box and logs it in "bitades.log". From step 0 the initial-values
// dialog (frmValoresConversion) reads "dat" again, and its save runs Guarda_Cambios and then
// Carga_Valores_Iniciales, so the next conversion uses the saved values; a failed save says why
// in the dialog. Dependencies run one way: app → ui → settings → calc, and settings → archivos
// (the file-operations layer); calc has no I/O, and those three use only the standard library.

#include <ctime>
#include <string>

class QLocale;
class QTranslator;

// Start-up and the life of the program: the program directory, the number format, the gas
// volume, the wizard, the event loop. Returns the program's exit status.
int Main(int& argc, char** argv);

// Loads Qt's own Spanish texts (the text boxes' context menu, for one) into the translator and
// installs it, whatever the desktop's language, since the whole interface is Spanish. True when
// the translation was found; without it Qt's texts stay in English.
bool Traduce_Qt(QTranslator& traductor);

// The date ('x') or the time ('X') of a moment in the user's locale as Qt knows it, in the
// region's order but in ASCII digits and signs, as a log line in Windows-1252 can hold them:
// the short date and the long time, without its time zone, month names or letters of other
// scripts. Start-up hands it to the log, which uses it before any other source.
std::string Parte_Regional_De_Qt(const std::tm& momento, char parte);

// The same for any locale.
std::string Parte_Regional_Qt(const QLocale& local, const std::tm& momento, char parte);

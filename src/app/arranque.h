#pragma once

class QWidget;

// How the program ends: when the wizard is closed, or right after the first frame of its window
// has been painted (the start-up benchmark runs the program that way).
enum class Fin { Al_Cerrar, Tras_Primer_Cuadro };

// Start-up and the life of the program: the program directory, the number format, the gas
// volume, the wizard, the event loop. Returns the program's exit status.
int Main(int& argc, char** argv, Fin fin = Fin::Al_Cerrar);

// Ends the event loop once the window has painted its first frame and that frame has been
// handed to the screen.
void Sale_Tras_Primer_Cuadro(QWidget& ventana);

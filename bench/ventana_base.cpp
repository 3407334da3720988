// The baseline of the start-up benchmark: a bare Qt window of the wizard's size, built in the
// same tree, that ends the same way the measured program does, right after its first frame.

#include <QApplication>
#include <QWidget>

#include "app/arranque.h"

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    QWidget ventana;
    ventana.resize(445, 229);
    Sale_Tras_Primer_Cuadro(ventana);
    ventana.show();
    return QApplication::exec();
}

// The baselines of the start-up benchmark: a bare Qt window of the wizard's size, built in the
// same tree, that ends the same way the measured program does, right after its first frame.
// With the argument "texto" the window also shows one line of text, which is the least any
// window with words in it pays: the font system, text shaping and rasterising.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "app/arranque.h"

int main(int argc, char* argv[]) {
    const bool con_texto = argc > 1 && std::strcmp(argv[1], "texto") == 0;
    QApplication aplicacion(argc, argv);
    QWidget ventana;
    ventana.resize(445, 229);
    if (con_texto)
        new QLabel(QStringLiteral("Seleccione la conversión que desea realizar"), &ventana);
    Sale_Tras_Primer_Cuadro(ventana);
    ventana.show();
    return QApplication::exec();
}

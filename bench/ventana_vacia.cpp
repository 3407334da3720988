// The first baseline of the start-up benchmark: a bare Qt window of the wizard's client size,
// nothing in it. Linked against Qt alone; it ends when its window is closed.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Ventana vacía"));
    ventana.resize(443, 204);
    ventana.show();
    return QApplication::exec();
}

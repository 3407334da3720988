#include "app/arranque.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QWidget>

#include "calc/formulas.h"
#include "calc/numeros.h"
#include "settings/ajustes.h"
#include "ui/comun/fuentes.h"
#include "ui/wizard/frmMenu.h"

namespace {

// The user's decimal point and group separator, for the number rules.
Formato Formato_Del_Sistema() {
    QLocale local = QLocale::system();
    Formato formato;
    formato.decimal = local.decimalPoint().toStdString();
    formato.miles = local.groupSeparator().toStdString();
    return formato;
}

// Waits for the first paint of a window; the quit comes from a zero timer, so that the
// painting, and the flush of the frame to the screen that follows it, finish first.
class Primer_Cuadro : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) {
            objeto->removeEventFilter(this);
            startTimer(0);
        }
        return false;
    }
    void timerEvent(QTimerEvent*) override { QCoreApplication::quit(); }
};

}  // namespace

void Sale_Tras_Primer_Cuadro(QWidget& ventana) {
    ventana.installEventFilter(new Primer_Cuadro(&ventana));
}

int Main(int& argc, char** argv, Fin fin) {
    QApplication aplicacion(argc, argv);
    // The wizard's close ends the program by itself, whatever other window is hidden then.
    QApplication::setQuitOnLastWindowClosed(false);
    comun::Registra_Fuentes();
    // Every file lives beside the executable, wherever the program was started from.
    Fija_Directorio_Programa(QCoreApplication::applicationDirPath().toStdString());
    Fija_Formato(Formato_Del_Sistema());

    VolumenMolar = 0;
    Carga_Valores_Iniciales();

    frmMenu menu;
    if (fin == Fin::Tras_Primer_Cuadro) Sale_Tras_Primer_Cuadro(menu);
    menu.show();
    return QApplication::exec();
}

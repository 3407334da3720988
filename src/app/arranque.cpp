#include "app/arranque.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLocale>
#include <QTime>
#include <QWidget>

#include "app/rutas.h"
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

// A time format without its time zone ("t" outside quotes), nor the brackets or blanks left
// around it.
QString Sin_Zona(const QString& formato) {
    QString sin_zona;
    bool citado = false;
    for (QChar c : formato) {
        if (c == QLatin1Char('\'')) citado = !citado;
        if (!citado && c == QLatin1Char('t')) continue;
        sin_zona += c;
    }
    return sin_zona.remove(QStringLiteral("()")).simplified();
}

}  // namespace

std::string Parte_Regional_De_Qt(const std::tm& momento, char parte) {
    const QLocale local = QLocale::system();
    if (parte == 'x') {
        const QDate fecha(momento.tm_year + 1900, momento.tm_mon + 1, momento.tm_mday);
        return local.toString(fecha, QLocale::ShortFormat).toStdString();
    }
    const QTime hora(momento.tm_hour, momento.tm_min, momento.tm_sec);
    return local.toString(hora, Sin_Zona(local.timeFormat(QLocale::LongFormat))).toStdString();
}

void Sale_Tras_Primer_Cuadro(QWidget& ventana) {
    ventana.installEventFilter(new Primer_Cuadro(&ventana));
}

int Main(int& argc, char** argv, Fin fin) {
    QApplication aplicacion(argc, argv);
    // The wizard's close ends the program by itself, whatever other window is hidden then.
    QApplication::setQuitOnLastWindowClosed(false);
    comun::Registra_Fuentes();
    // Every file lives beside the executable, wherever the program was started from.
    Fija_Directorio_Programa(Ruta_De(QCoreApplication::applicationDirPath()));
    Fija_Formato(Formato_Del_Sistema());
    Fija_Formato_Regional(Parte_Regional_De_Qt);

    VolumenMolar = 0;
    Carga_Valores_Iniciales();

    frmMenu menu;
    if (fin == Fin::Tras_Primer_Cuadro) Sale_Tras_Primer_Cuadro(menu);
    menu.show();
    return QApplication::exec();
}

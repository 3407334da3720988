#include "app/arranque.h"

#include <QApplication>
#include <QDate>
#include <QLibraryInfo>
#include <QLocale>
#include <QTime>
#include <QTranslator>
#include <QWidget>

#ifdef EMISIONES_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#endif

#include "app/formato_local.h"
#include "app/rutas.h"
#include "archivos/bitacora.h"
#include "archivos/programa.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "ui/comun/fuentes.h"
#include "ui/wizard/frmMenu.h"

namespace {

// The font system reads its configuration and caches, a hundred files or so, the first time any
// font is looked for. Started at the top of Main on a helper thread, that reading overlaps the
// connection to the display and the reading of the settings file; Espera joins it before the
// first font is used. Where Qt finds fonts without fontconfig (Windows) there is nothing to start.
class Fuentes_En_Paralelo {
  public:
    Fuentes_En_Paralelo() {
#ifdef EMISIONES_FONTCONFIG
        // Its allocations go to the one heap the rest of the program uses: a heap of its own
        // for the helper would stay mapped, and resident, for the program's life.
#ifdef __GLIBC__
        mallopt(M_ARENA_MAX, 1);
#endif
        hilo_ = std::thread([] { FcInit(); });
#endif
    }
    ~Fuentes_En_Paralelo() {
        Espera();
    }
    Fuentes_En_Paralelo(const Fuentes_En_Paralelo&) = delete;
    Fuentes_En_Paralelo& operator=(const Fuentes_En_Paralelo&) = delete;

    void Espera() {
#ifdef EMISIONES_FONTCONFIG
        if (hilo_.joinable()) hilo_.join();
#endif
    }

#ifdef EMISIONES_FONTCONFIG
  private:
    std::thread hilo_;
#endif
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

bool Traduce_Qt(QTranslator& traductor) {
#ifdef Q_OS_WIN
    // Deployed beside the program, as Qt's deployment tool lays it out.
    const QString carpeta =
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    if (!traductor.load(QStringLiteral("qtbase_es"), carpeta)) return false;
    return QCoreApplication::installTranslator(&traductor);
}

int Main(int& argc, char** argv) {
    Fuentes_En_Paralelo fuentes;
    QApplication aplicacion(argc, argv);
    // The wizard's close ends the program by itself, whatever other window is hidden then.
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator traductor;
    Traduce_Qt(traductor);
    // Every file lives beside the executable, wherever the program was started from.
    Fija_Directorio_Programa(Ruta_De(QCoreApplication::applicationDirPath()));
    Fija_Formato(Formato_De(QLocale::system()));
    Fija_Formato_Regional(Parte_Regional_De_Qt);

    VolumenMolar = 0;
    Carga_Valores_Iniciales();

    fuentes.Espera();
    comun::Registra_Fuentes();
    frmMenu menu;
    menu.show();
    return QApplication::exec();
}

#include "app/arranque.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef EMISIONES_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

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

void Inicia_Fuentes() {
#ifdef EMISIONES_FONTCONFIG
    FcInit();
#endif
}

}  // namespace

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
    // The font system reads its configuration and caches, a hundred files or so, the first time
    // any font is looked for. Started here on a helper thread, that reading overlaps the
    // connection to the display and the reading of the settings file; it is joined before the
    // first font is used. Its allocations go to the one heap the rest of the program uses: a
    // heap of its own for the helper would stay mapped, and resident, for the program's life.
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
    std::thread fuentes(Inicia_Fuentes);
    QApplication aplicacion(argc, argv);
    // The wizard's close ends the program by itself, whatever other window is hidden then.
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator traductor;
    Traduce_Qt(traductor);
    // Every file lives beside the executable, wherever the program was started from.
    Fija_Directorio_Programa(QCoreApplication::applicationDirPath().toStdString());
    Fija_Formato(Formato_Del_Sistema());

    VolumenMolar = 0;
    Carga_Valores_Iniciales();

    fuentes.join();
    comun::Registra_Fuentes();
    frmMenu menu;
    menu.show();
    return QApplication::exec();
}

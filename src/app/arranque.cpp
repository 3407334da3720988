#include "app/arranque.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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
    QApplication aplicacion(argc, argv);
    // The wizard's close ends the program by itself, whatever other window is hidden then.
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator traductor;
    Traduce_Qt(traductor);
    comun::Registra_Fuentes();
    // Every file lives beside the executable, wherever the program was started from.
    Fija_Directorio_Programa(QCoreApplication::applicationDirPath().toStdString());
    Fija_Formato(Formato_Del_Sistema());

    VolumenMolar = 0;
    Carga_Valores_Iniciales();

    frmMenu menu;
    menu.show();
    return QApplication::exec();
}

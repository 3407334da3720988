#include "ui/comun/fuentes.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <initializer_list>

namespace comun {

namespace {

const QString Carpeta_Wine = QStringLiteral("/usr/share/wine/fonts/");

void Registra_Si_Falta(const QString& familia, std::initializer_list<const char*> archivos) {
    if (QFontDatabase::hasFamily(familia)) return;
    for (const char* archivo : archivos) {
        const QString ruta = Carpeta_Wine + QLatin1String(archivo);
        if (QFile::exists(ruta)) QFontDatabase::addApplicationFont(ruta);
    }
}

}  // namespace

void Registra_Fuentes() {
    // Only the regular face: Wine's bold Tahoma is hardly heavier at these sizes, while the
    // regular face emboldened by Qt reads as bold.
    Registra_Si_Falta(QStringLiteral("Tahoma"), {"tahoma.ttf"});
    Registra_Si_Falta(QStringLiteral("Small Fonts"), {"small_fonts.ttf"});
}

}  // namespace comun

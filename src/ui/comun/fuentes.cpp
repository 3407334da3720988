#include "ui/comun/fuentes.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace comun {

void Registra_Fuentes() {
    // Only Tahoma, the font of every visible text; "Small Fonts" is the font of the command
    // buttons, which are never shown, so its file is not worth reading. Only the regular face:
    // Wine's bold Tahoma is hardly heavier at these sizes, while the regular face emboldened by
    // Qt reads as bold. The family list is searched by name: asking the font database whether
    // it "has" a family resolves aliases through fontconfig, which costs start-up several
    // milliseconds more.
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (!QFile::exists(tahoma)) return;
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)) return;
    QFontDatabase::addApplicationFont(tahoma);
}

}  // namespace comun

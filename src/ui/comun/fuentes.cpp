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

QFont Fuente_Tahoma(qreal puntos, bool cursiva) {
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setStyleHint(QFont::SansSerif);
    fuente.setPointSizeF(puntos);
    fuente.setItalic(cursiva);
    fuente.setStyleStrategy(QFont::NoAntialias);
    return fuente;
}

QFont Fuente(Letra letra) {
    switch (letra) {
        case Letra::Cursiva:
            return Fuente_Tahoma(8.25, true);
        case Letra::Titulo: {
            QFont fuente = Fuente_Tahoma(9);
            fuente.setBold(true);
            return fuente;
        }
        case Letra::Marca: {
            QFont fuente = Fuente_Tahoma(14.25);
            fuente.setBold(true);
            return fuente;
        }
        case Letra::Arial: {
            QFont fuente(QStringLiteral("Arial"));
            fuente.setStyleHint(QFont::SansSerif);
            fuente.setPointSizeF(8.25);
            fuente.setStyleStrategy(QFont::NoAntialias);
            return fuente;
        }
        case Letra::Pequena: {
            QFont fuente(QStringLiteral("Small Fonts"));
            fuente.setPointSizeF(6.75);
            return fuente;
        }
        case Letra::Normal:
            break;
    }
    return Fuente_Tahoma();
}

}  // namespace comun

// pintor: draws one SVG of the program's artwork into PNG files at fixed pixel sizes, at build
// time. The program itself never reads SVG: it loads these PNGs, which costs its start-up far
// less than Qt's SVG module, and which the Windows build, whose Qt has no SVG module, loads too.
//
//   pintor ORIGEN.svg DESTINO.png ANCHOxALTO [ANCHOxALTO...]
//
// The first size goes to DESTINO.png, the picture drawn when no exact size fits; every further
// size to DESTINO-ANCHOxALTO.png, drawn pixel for pixel where a control shows it at that size.
// The drawing is stretched over the whole size, as the windows stretch their pictures.

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>
#include <optional>

namespace {

std::optional<QSize> Lee_Tamano(const QString& texto) {
    const qsizetype x = texto.indexOf(u'x');
    if (x <= 0) return std::nullopt;
    bool ancho_bien = false;
    bool alto_bien = false;
    const int ancho = texto.left(x).toInt(&ancho_bien);
    const int alto = texto.mid(x + 1).toInt(&alto_bien);
    if (!ancho_bien || !alto_bien || ancho <= 0 || alto <= 0 || ancho > 4096 || alto > 4096) {
        return std::nullopt;
    }
    return QSize(ancho, alto);
}

QString Nombre_Tamano(const QString& destino, QSize tamano) {
    QString base = destino;
    if (base.endsWith(QLatin1String(".png"))) base.chop(4);
    return QStringLiteral("%1-%2x%3.png").arg(base).arg(tamano.width()).arg(tamano.height());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "uso: pintor ORIGEN.svg DESTINO.png ANCHOxALTO [ANCHOxALTO...]\n");
        return 2;
    }
    const QString origen = QString::fromLocal8Bit(argv[1]);
    const QString destino = QString::fromLocal8Bit(argv[2]);
    QSvgRenderer lector(origen);
    if (!lector.isValid()) {
        std::fprintf(stderr, "pintor: %s no es un SVG legible\n", argv[1]);
        return 1;
    }
    lector.setAspectRatioMode(Qt::IgnoreAspectRatio);
    for (int i = 3; i < argc; ++i) {
        const std::optional<QSize> tamano = Lee_Tamano(QString::fromLatin1(argv[i]));
        if (!tamano) {
            std::fprintf(stderr, "pintor: tamaño no válido: %s\n", argv[i]);
            return 2;
        }
        QImage lienzo(*tamano, QImage::Format_ARGB32_Premultiplied);
        lienzo.fill(Qt::transparent);
        {
            // The same hints the windows drew the SVG with.
            QPainter pintor(&lienzo);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setRenderHint(QPainter::SmoothPixmapTransform);
            lector.render(&pintor, QRectF(QPointF(0, 0), QSizeF(*tamano)));
        }
        const QString salida = i == 3 ? destino : Nombre_Tamano(destino, *tamano);
        // The strongest compression: the pictures travel inside the program.
        if (!lienzo.convertToFormat(QImage::Format_ARGB32).save(salida, "PNG", 0)) {
            std::fprintf(stderr, "pintor: no se pudo escribir %s\n", qPrintable(salida));
            return 1;
        }
    }
    return 0;
}

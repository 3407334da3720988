// The pieces both windows are built from: twips to pixels, the artwork, the image control.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "ui/comun/controles.h"
#include "ui/comun/dibujos.h"
#include "ui/comun/geometria.h"

namespace {

// A PNG of the resources, read as the program reads it: no format guessed, no plugin loaded.
QImage Lee(const QString& recurso) {
    QImageReader lector(recurso, QByteArrayLiteral("png"));
    lector.setAutoDetectImageFormat(false);
    return lector.read().convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of one colour channel or the opacity between two images of one size,
// compared premultiplied, so that the colour of a wholly transparent pixel does not count.
int Diferencia_Maxima(const QImage& imagen_a, const QImage& imagen_b) {
    if (imagen_a.size() != imagen_b.size()) return 256;
    const QImage a = imagen_a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = imagen_b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int maxima = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            maxima = std::max({maxima, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return maxima;
}

}  // namespace

class Prueba_Comun : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void twips_a_pixeles_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixeles");
        QTest::newRow("cero") << 0 << 0;
        QTest::newRow("ventana") << 6675 << 445;
        QTest::newRow("margen") << 120 << 8;
        QTest::newRow("medio pixel sube") << 8 << 1;
        QTest::newRow("menos de medio baja") << 7 << 0;
        QTest::newRow("negativo") << -120 << -8;
    }
    void twips_a_pixeles() {
        QFETCH(int, twips);
        QFETCH(int, pixeles);
        QCOMPARE(comun::Pixeles(twips), pixeles);
    }

    // Every picture the windows ask for is in the resources and draws something at any size.
    void cada_dibujo_se_pinta_data() {
        QTest::addColumn<QString>("recurso");
        for (const char* nombre : {"atras", "siguiente", "opciones", "check", "fondo", "icono"}) {
            QTest::newRow(nombre) << QStringLiteral(":/dibujos/%1.png").arg(QLatin1String(nombre));
        }
    }
    void cada_dibujo_se_pinta() {
        QFETCH(QString, recurso);
        comun::Dibujo dibujo(recurso);
        QVERIFY(!dibujo.Vacio());
        QImage lienzo(300, 40, QImage::Format_ARGB32);
        lienzo.fill(Qt::transparent);
        QPainter pintor(&lienzo);
        dibujo.Pinta(pintor, QRectF(0, 0, 300, 40));
        pintor.end();
        // Stretched, not kept square: a square drawing would cover at most 40 of the 300 columns.
        int pintados = 0;
        for (int x = 0; x < lienzo.width(); ++x)
            pintados += qAlpha(lienzo.pixel(x, 20)) > 0;
        QVERIFY2(pintados > 100, qPrintable(QString::number(pintados)));
    }

    // On a plain screen a control shows the build's exact image of its size, pixel for pixel; on
    // a screen at twice the scale the large image is drawn down to the control's pixels, as
    // sharp as the drawing at that size, never the small image blown up.
    void dibujo_a_cada_escala_data() {
        QTest::addColumn<qreal>("escala");
        QTest::addColumn<bool>("exacto");
        QTest::newRow("pantalla normal") << qreal(1) << true;
        QTest::newRow("doble escala") << qreal(2) << false;
    }
    void dibujo_a_cada_escala() {
        QFETCH(qreal, escala);
        QFETCH(bool, exacto);
        const int lado = qRound(41 * escala);
        QImage lienzo(lado, lado, QImage::Format_ARGB32_Premultiplied);
        lienzo.setDevicePixelRatio(escala);
        lienzo.fill(Qt::transparent);
        QPainter pintor(&lienzo);
        comun::Dibujo(QStringLiteral(":/dibujos/siguiente.png"))
            .Pinta(pintor, QRectF(0, 0, 41, 41));
        pintor.end();
        const QImage pintado = lienzo.convertToFormat(QImage::Format_ARGB32);
        const QImage pequena = Lee(QStringLiteral(":/dibujos/siguiente-41x41.png"));
        const QImage grande = Lee(QStringLiteral(":/dibujos/siguiente.png"));
        QVERIFY(!pequena.isNull() && !grande.isNull());
        if (exacto) {
            QCOMPARE(Diferencia_Maxima(pintado, pequena), 0);
        } else {
            const QImage reducida =
                grande.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QImage ampliada =
                pequena.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QVERIFY(Diferencia_Maxima(pintado, reducida) <= 2);
            QVERIFY(Diferencia_Maxima(pintado, ampliada) > 16);
        }
    }

#ifdef Q_OS_LINUX
    // Reading the pictures never brings in Qt's SVG module: had the reader guessed the format,
    // Qt would have loaded every image plugin, the SVG one and its library among them.
    void sin_modulo_svg() {
        for (const char* nombre : {"atras", "siguiente", "opciones", "check", "fondo", "icono"}) {
            comun::Dibujo dibujo(QStringLiteral(":/dibujos/%1.png").arg(QLatin1String(nombre)));
            QVERIFY(!dibujo.Vacio());
            QImage lienzo(50, 50, QImage::Format_ARGB32_Premultiplied);
            QPainter pintor(&lienzo);
            dibujo.Pinta(pintor, QRectF(0, 0, 50, 50));
            dibujo.Icono().pixmap(32, 32);
        }
        QFile mapas(QStringLiteral("/proc/self/maps"));
        QVERIFY(mapas.open(QIODevice::ReadOnly));
        const QByteArray cargado = mapas.readAll();
        QVERIFY(!cargado.isEmpty());
        QVERIFY(!cargado.contains("Svg"));
        QVERIFY(!cargado.contains("imageformats"));
    }
#endif

    void lista_de_imagenes_por_clave() {
        comun::Lista_Imagenes lista;
        lista.Agrega(QStringLiteral("Atras"), QStringLiteral(":/dibujos/atras.png"));
        lista.Agrega(QStringLiteral("Roto"), QStringLiteral(":/dibujos/no_existe.png"));
        QVERIFY(!lista.Imagen(QStringLiteral("Atras")).Vacio());
        QVERIFY(lista.Imagen(QStringLiteral("Roto")).Vacio());
        QVERIFY(lista.Imagen(QStringLiteral("Nada")).Vacio());
    }

    // A click on the picture is its action; the image never takes the focus from a text box.
    void imagen_se_pulsa_sin_tomar_el_foco() {
        QWidget ventana;
        QLineEdit caja(&ventana);
        comun::Imagen imagen(&ventana);
        comun::Coloca(&imagen, {3840, 1920, 615, 615});
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        caja.setFocus();
        QSignalSpy pulsada(&imagen, &QAbstractButton::clicked);
        QTest::mouseClick(&imagen, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(pulsada.count(), 1);
        QCOMPARE(QApplication::focusWidget(), &caja);
        QCOMPARE(imagen.geometry(), QRect(256, 128, 41, 41));
    }
};

QTEST_MAIN(Prueba_Comun)
#include "prueba_comun.moc"

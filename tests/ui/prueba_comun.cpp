// The pieces both windows are built from: twips to pixels, the artwork, the image control.

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "ui/comun/controles.h"
#include "ui/comun/dibujos.h"
#include "ui/comun/geometria.h"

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
            QTest::newRow(nombre) << QStringLiteral(":/dibujos/%1.svg").arg(QLatin1String(nombre));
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

    void lista_de_imagenes_por_clave() {
        comun::Lista_Imagenes lista;
        lista.Agrega(QStringLiteral("Atras"), QStringLiteral(":/dibujos/atras.svg"));
        lista.Agrega(QStringLiteral("Roto"), QStringLiteral(":/dibujos/no_existe.svg"));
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

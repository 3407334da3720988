// The second baseline of the start-up benchmark: a plain Qt window showing what the wizard's
// first step shows, built the obvious way: the purple frame with its title, the two route
// options and "Opciones avanzadas" in Tahoma 8.25 (Wine's copy of the font registered when the
// system lacks it, as the program does), and the gear and Next pictures read from the build's
// PNGs. Linked against Qt alone; it ends when its window is closed.

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QWidget>

namespace {

void Colores(QWidget* control, QColor fondo, QColor texto) {
    QPalette paleta = control->palette();
    paleta.setColor(QPalette::Window, fondo);
    paleta.setColor(QPalette::WindowText, texto);
    control->setPalette(paleta);
}

QLabel* Dibujo(QWidget* padre, const char* archivo, int x, int y) {
    auto* imagen = new QLabel(padre);
    QImageReader lector(QStringLiteral(BANCO_DIBUJOS "/%1").arg(QLatin1String(archivo)),
                        QByteArrayLiteral("png"));
    lector.setAutoDetectImageFormat(false);
    imagen->setPixmap(QPixmap::fromImage(lector.read()));
    imagen->setGeometry(x, y, 41, 41);
    return imagen;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFile::exists(tahoma) &&
        !QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)) {
        QFontDatabase::addApplicationFont(tahoma);
    }
    QFont letra(QStringLiteral("Tahoma"));
    letra.setPointSizeF(8.25);
    letra.setStyleStrategy(QFont::NoAntialias);

    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Conversión de Unidades de Concentracion a masa."));
    ventana.setFont(letra);
    ventana.resize(443, 204);
    Colores(&ventana, Qt::white, Qt::black);
    ventana.setAutoFillBackground(true);

    auto* paso = new QFrame(&ventana);
    paso->setGeometry(8, 8, 419, 177);
    Colores(paso, QColor(0xAF41AC), QColor(0xFFFF80));
    paso->setAutoFillBackground(true);

    auto* titulo = new QLabel(QStringLiteral("Seleccione la conversión que desea realizar"), paso);
    titulo->move(8, 8);
    auto* ppm = new QRadioButton(QStringLiteral("ppm a kg"), paso);
    ppm->setGeometry(32, 56, 89, 17);
    ppm->setChecked(true);
    auto* mg = new QRadioButton(QStringLiteral("mg/m3  a  kg"), paso);
    mg->setGeometry(256, 56, 113, 17);
    Dibujo(paso, "opciones-41x41.png", 40, 120);
    auto* opciones = new QLabel(QStringLiteral("Opciones avanzadas"), paso);
    opciones->move(8, 160);
    Dibujo(paso, "siguiente-41x41.png", 344, 128);

    ventana.show();
    return QApplication::exec();
}

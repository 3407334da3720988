// The initial-values dialog on its own: its window and controls, the two temperature fields
// writing into each other, reverting, saving and every way of closing. A plain window with one
// text box stands in for the window the dialog is opened from.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/formato_local.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "locales.h"
#include "programa_temporal.h"
#include "settings/ajustes.h"
#include "settings/volumen.h"
#include "ui/comun/controles.h"
#include "ui/valores/frmValoresConversion.h"
#include "ventanas.h"

namespace {

const Formato Punto{".", ","};
const Formato Coma{",", "."};

// The separators of a locale as Qt gives them, as start-up takes them.
Formato De(const QString& nombre) {
    return Formato_De(QLocale(nombre));
}

// The shipped settings file with one text replaced.
std::string Dat_Con(const std::string& antes, const std::string& despues) {
    std::string dat = Dat_De_Fabrica();
    const auto donde = dat.find(antes);
    if (donde != std::string::npos) dat.replace(donde, antes.size(), despues);
    return dat;
}

// True when some pixel of the rectangle is within a few steps of the colour in each channel.
bool Hay_Color(const QImage& imagen, const QRect& zona, QColor color, int margen = 12) {
    for (int y = zona.top(); y <= zona.bottom(); ++y) {
        for (int x = zona.left(); x <= zona.right(); ++x) {
            const QColor pixel = imagen.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= margen &&
                std::abs(pixel.green() - color.green()) <= margen &&
                std::abs(pixel.blue() - color.blue()) <= margen)
                return true;
        }
    }
    return false;
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), by their relative
// luminance in sRGB.
double Contraste(QColor a, QColor b) {
    auto canal = [](int valor) {
        const double c = valor / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminancia = [&canal](QColor color) {
        return 0.2126 * canal(color.red()) + 0.7152 * canal(color.green()) +
               0.0722 * canal(color.blue());
    };
    const double la = luminancia(a);
    const double lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop scheme for the whole program while it lives: light text on dark grey.
class Paleta_Oscura {
  public:
    Paleta_Oscura() : antes_(QApplication::palette()) {
        QPalette oscura;
        const QColor fondo(0x35, 0x35, 0x35);
        const QColor texto(0xEE, 0xEE, 0xEE);
        for (QPalette::ColorRole papel : {QPalette::Window, QPalette::Button, QPalette::Base,
                                          QPalette::AlternateBase, QPalette::ToolTipBase})
            oscura.setColor(papel, papel == QPalette::Base ? fondo.darker(130) : fondo);
        for (QPalette::ColorRole papel :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
              QPalette::BrightText})
            oscura.setColor(papel, texto);
        QApplication::setPalette(oscura);
    }
    ~Paleta_Oscura() { QApplication::setPalette(antes_); }
    Paleta_Oscura(const Paleta_Oscura&) = delete;
    Paleta_Oscura& operator=(const Paleta_Oscura&) = delete;

  private:
    QPalette antes_;
};

}  // namespace

class Prueba_Valores : public QObject {
    Q_OBJECT

    // The window the dialog comes from, with a text of its own that must survive the visit.
    QWidget* menu_ = nullptr;
    QLineEdit* caja_menu_ = nullptr;

    static QLineEdit* Caja(QWidget* dialogo, const QString& nombre) {
        return prueba::Control<QLineEdit>(dialogo, nombre);
    }
    static QLineEdit* Campo(QWidget* dialogo, int i) {
        return Caja(dialogo, QStringLiteral("txtCantid(%1)").arg(i));
    }
    static QLineEdit* Celsius(QWidget* dialogo) { return Caja(dialogo, QStringLiteral("Text1")); }
    static QString Etiqueta(const QLineEdit* caja) { return prueba::Etiqueta(caja); }

    // Tab into a field from the one before it, as a user reaches it.
    static void Entra_Con_Tab(QWidget* dialogo, QLineEdit* destino) {
        for (int vueltas = 0; vueltas < 6 && QApplication::focusWidget() != destino; ++vueltas)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), destino);
        Q_UNUSED(dialogo);
    }

    // One step of the user: "\b" is Backspace, "=text" pastes the text in one piece over the
    // selection, anything else is typed key by key.
    static void Teclea(QLineEdit* caja, const QString& paso) {
        if (paso == QLatin1String("\b"))
            QTest::keyClick(caja, Qt::Key_Backspace);
        else if (paso.startsWith(QLatin1Char('=')))
            caja->insert(paso.mid(1));
        else
            QTest::keyClicks(caja, paso);
    }

    // Types key by key, characters beyond ASCII included.
    static void Escribe(QLineEdit* caja, const QString& texto) {
        for (QChar letra : texto) {
            if (letra.unicode() < 0x80)
                QTest::keyClick(caja, letra.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, caja, Qt::Key_unknown, QString(letra), {});
        }
    }

  private Q_SLOTS:
    void init() {
        Fija_Formato(Punto);
        VolumenMolar = 0;
        menu_ = new QWidget;
        menu_->setWindowTitle(QStringLiteral("menú"));
        caja_menu_ = new QLineEdit(QStringLiteral("100"), menu_);
        menu_->resize(300, 200);
        menu_->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu_));
    }
    void cleanup() {
        if (frmValoresConversion* abierto = frmValoresConversion::Abierto()) delete abierto;
        delete menu_;
        menu_ = nullptr;
        Fija_Formato(Punto);
    }

    // The window: a fixed tool window of the given client size, centred, with the background
    // picture at the outer size beneath everything.
    void ventana_fija_y_centrada() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QCOMPARE(dialogo->windowTitle(), QStringLiteral("Valores iniciales"));
        const Qt::WindowFlags banderas = dialogo->windowFlags();
        QCOMPARE(banderas & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(banderas & Qt::CustomizeWindowHint);
        QVERIFY(banderas & Qt::WindowTitleHint);
        QVERIFY(banderas & Qt::WindowCloseButtonHint);
        QVERIFY(!(banderas & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(banderas & Qt::WindowMaximizeButtonHint));
        QCOMPARE(dialogo->size(), QSize(393, 239));
        QCOMPARE(dialogo->minimumSize(), QSize(393, 239));
        QCOMPARE(dialogo->maximumSize(), QSize(393, 239));
        QVERIFY(dialogo->parentWidget() == nullptr);

        const QPoint centro = dialogo->screen()->availableGeometry().center();
        QVERIFY2((dialogo->frameGeometry().center() - centro).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2")
                                .arg(dialogo->frameGeometry().center().x())
                                .arg(dialogo->frameGeometry().center().y())));

        auto* fondo = dialogo->findChild<comun::Imagen*>(QStringLiteral("imgFondo"));
        QVERIFY(fondo);
        QVERIFY(!fondo->Dibujo_Actual().Vacio());
        QCOMPARE(fondo->geometry(), QRect(QPoint(0, 0), dialogo->frameGeometry().size()));
        QVERIFY(fondo->width() >= 393 && fondo->height() >= 239);
        // The first child is drawn first: everything else lies above it.
        QCOMPARE(dialogo->children().constFirst(), fondo);

        // The top edge of the client area shows the deep magenta of the picture, the middle
        // nearly white; the controls sit on top of it.
        const QImage imagen = dialogo->grab().toImage();
        const QColor arriba = imagen.pixelColor(390, 1);
        QVERIFY2(arriba.red() > 110 && arriba.green() < 60 && arriba.blue() > 80,
                 qPrintable(arriba.name()));
        const QColor medio = imagen.pixelColor(390, 125);
        QVERIFY2(medio.red() > 230 && medio.green() > 200 && medio.blue() > 225,
                 qPrintable(medio.name()));
    }

    // Every control where the layout puts it, with its colours, alignment and lock.
    void cajas_de_la_tabla_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QRect>("lugar");
        QTest::addColumn<QColor>("texto");
        QTest::addColumn<bool>("a_la_derecha");
        QTest::addColumn<bool>("bloqueada");
        const QColor valor(0x9C, 0x10, 0x79);
        prueba::Fila("R", "txtCantid(0)", QRect(8, 48, 177, 19), valor, true, true);
        prueba::Fila("moles", "txtCantid(1)", QRect(8, 96, 177, 19), valor, true, true);
        prueba::Fila("kelvin", "txtCantid(2)", QRect(8, 144, 177, 19), valor, true, false);
        prueba::Fila("presion", "txtCantid(3)", QRect(8, 184, 177, 19), valor, true, false);
        prueba::Fila("celsius", "Text1", QRect(224, 144, 105, 19), QColor(0xCA, 0x13, 0x41), false,
                     false);
    }
    void cajas_de_la_tabla() {
        QFETCH(QString, nombre);
        QFETCH(QRect, lugar);
        QFETCH(QColor, texto);
        QFETCH(bool, a_la_derecha);
        QFETCH(bool, bloqueada);
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* caja = Caja(dialogo, nombre);
        QCOMPARE(caja->geometry(), lugar);
        QCOMPARE(caja->isReadOnly(), bloqueada);
        QCOMPARE(caja->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        QCOMPARE(bool(caja->alignment() & Qt::AlignRight), a_la_derecha);
        QCOMPARE(bool(caja->alignment() & Qt::AlignLeft), !a_la_derecha);
        QVERIFY(!caja->accessibleName().isEmpty());

        // As drawn: white inside, the text in its colour, on the side it is aligned to.
        caja->setText(QStringLiteral("8888"));
        dialogo->setFocus();
        const QImage imagen = dialogo->grab(lugar).toImage();
        QCOMPARE(imagen.pixelColor(lugar.width() / 2, lugar.height() / 2), QColor(Qt::white));
        const int mitad = lugar.width() / 2;
        const QRect lado_del_texto = a_la_derecha ? QRect(mitad, 2, mitad - 2, lugar.height() - 4)
                                                  : QRect(2, 2, mitad - 2, lugar.height() - 4);
        const QRect otro_lado = a_la_derecha ? QRect(2, 2, mitad - 2, lugar.height() - 4)
                                             : QRect(mitad, 2, mitad - 2, lugar.height() - 4);
        QVERIFY(Hay_Color(imagen, lado_del_texto, texto));
        QVERIFY(!Hay_Color(imagen, otro_lado, texto));
    }

    void rotulos_de_la_tabla_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QPoint>("lugar");
        QTest::addColumn<int>("ancho_fijo");  // word wrap keeps the width; 0 fits the caption
        QTest::addColumn<bool>("negro");
        prueba::Fila(
            "descripcion de R", "lblTipoValores(0)",
            QString::fromUtf8(
                "Valor de R constante universal de los gases = 0.08205746 (l · atm)/(°K · mol)"),
            QPoint(8, 8), 228, true);
        prueba::Fila("descripcion de moles", "lblTipoValores(1)",
                     QString::fromUtf8("Número de mol-gramos del gas."), QPoint(8, 80), 240, true);
        prueba::Fila("descripcion de temperatura", "lblTipoValores(2)", "Grados Kelvin",
                     QPoint(8, 128), 0, true);
        prueba::Fila("descripcion de presion", "lblTipoValores(3)",
                     QString::fromUtf8("Presión en atmósferas"), QPoint(8, 168), 0, true);
        prueba::Fila("unidad de R", "lblUnidad(0)", QString::fromUtf8("(l · atm)/(°K · mol)"),
                     QPoint(192, 48), 0, false);
        prueba::Fila("unidad de moles", "lblUnidad(1)", "mol", QPoint(192, 96), 0, false);
        prueba::Fila("unidad kelvin", "lblUnidad(2)", QString::fromUtf8("°K"), QPoint(192, 144), 0,
                     false);
        prueba::Fila("unidad de presion", "lblUnidad(3)", "atm", QPoint(192, 184), 0, false);
        prueba::Fila("unidad celsius", "Label1", QString::fromUtf8("°C"), QPoint(336, 144), 0,
                     false);
    }
    void rotulos_de_la_tabla() {
        QFETCH(QString, nombre);
        QFETCH(QString, texto);
        QFETCH(QPoint, lugar);
        QFETCH(int, ancho_fijo);
        QFETCH(bool, negro);
        prueba::Dialogo_Sobre_Dat programa(menu_, std::nullopt);
        frmValoresConversion* dialogo = programa.dialogo;
        auto* rotulo = dialogo->findChild<QLabel*>(nombre);
        QVERIFY(rotulo);
        QCOMPARE(rotulo->text(), texto);
        QCOMPARE(rotulo->pos(), lugar);
        QCOMPARE(rotulo->focusPolicy(), Qt::NoFocus);
        QVERIFY(!rotulo->autoFillBackground());
        if (ancho_fijo) {
            QCOMPARE(rotulo->width(), ancho_fijo);
            QCOMPARE(rotulo->height(), rotulo->heightForWidth(ancho_fijo));
        } else {
            QCOMPARE(rotulo->size(), rotulo->sizeHint());
        }
        const QColor esperado =
            negro ? QColor(Qt::black) : QApplication::palette().color(QPalette::WindowText);
        QCOMPARE(rotulo->palette().color(QPalette::WindowText), esperado);
        // A label never covers a text box: the boxes are above the labels, and no caption runs
        // into a box at all.
        for (int i = 0; i < frmValoresConversion::Campos; ++i) {
            QLineEdit* campo = Campo(dialogo, i);
            if (!rotulo->geometry().intersects(campo->geometry())) continue;
            const auto hijos = dialogo->children();
            QVERIFY(hijos.indexOf(rotulo) < hijos.indexOf(campo));
        }
        const QRect escrito = rotulo->geometry();
        for (auto* caja : dialogo->findChildren<QLineEdit*>()) {
            QVERIFY2(!escrito.intersects(caja->geometry()), qPrintable(caja->objectName()));
        }
    }

    // Under a dark desktop scheme the unit labels keep the text colour of the light scheme over
    // the window's fixed light bands: every letter stands out from what lies beneath it by a
    // contrast of 4.5:1 at least.
    void unidades_legibles_con_paleta_oscura_data() {
        QTest::addColumn<QString>("nombre");
        for (int i = 0; i < frmValoresConversion::Campos; ++i)
            QTest::addRow("unidad %d", i) << QStringLiteral("lblUnidad(%1)").arg(i);
        prueba::Fila("unidad celsius", "Label1");
    }
    void unidades_legibles_con_paleta_oscura() {
        QFETCH(QString, nombre);
        const Paleta_Oscura oscura;
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        auto* rotulo = prueba::Control<QLabel>(dialogo, nombre);
        const QRect lugar = rotulo->geometry();
        rotulo->hide();
        const QImage fondo = dialogo->grab(lugar).toImage();
        rotulo->show();
        const QImage escrito = dialogo->grab(lugar).toImage();
        int letras = 0;
        double peor = 21;
        for (int y = 0; y < fondo.height(); ++y) {
            for (int x = 0; x < fondo.width(); ++x) {
                const QColor debajo = fondo.pixelColor(x, y);
                const QColor letra = escrito.pixelColor(x, y);
                if (letra == debajo) continue;
                ++letras;
                peor = std::min(peor, Contraste(letra, debajo));
            }
        }
        QVERIFY(letras > 0);
        QVERIFY2(peor >= 4.5, qPrintable(QString::number(peor)));
    }

    void imagenes_de_la_tabla_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QRect>("lugar");
        QTest::addColumn<QString>("accesible");
        QTest::addColumn<QString>("consejo");
        prueba::Fila("guardar", "imgOk", QRect(272, 184, 49, 49), "Guardar cambios",
                     "Guardar cambios (Alt+G)");
        prueba::Fila("regresar", "imgRegresar", QRect(336, 184, 49, 49), "Regresar",
                     "Regresar (Alt+R)");
    }
    void imagenes_de_la_tabla() {
        QFETCH(QString, nombre);
        QFETCH(QRect, lugar);
        QFETCH(QString, accesible);
        QFETCH(QString, consejo);
        prueba::Dialogo_Sobre_Dat programa(menu_, std::nullopt);
        frmValoresConversion* dialogo = programa.dialogo;
        auto* imagen = dialogo->findChild<comun::Imagen*>(nombre);
        QVERIFY(imagen);
        QCOMPARE(imagen->geometry(), lugar);
        QCOMPARE(imagen->toolTip(), consejo);
        QCOMPARE(imagen->accessibleName(), accesible);
        QCOMPARE(imagen->focusPolicy(), Qt::NoFocus);
        QVERIFY(!imagen->Dibujo_Actual().Vacio());
        // The picture is drawn, stretched, in blue.
        const QImage pintado = dialogo->grab(lugar).toImage();
        const QColor centro = pintado.pixelColor(lugar.width() / 2, lugar.height() / 2);
        const QColor izquierda = pintado.pixelColor(lugar.width() / 4, lugar.height() / 2);
        QVERIFY2(std::max(centro.blue(), izquierda.blue()) > 150 &&
                     std::min(centro.red(), izquierda.red()) < 150,
                 qPrintable(centro.name() + izquierda.name()));
    }

    // Tab goes down the four value fields, then to the Celsius field, and round again.
    void orden_de_tabulacion() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        const QStringList orden = {"txtCantid(1)", "txtCantid(2)", "txtCantid(3)", "Text1",
                                   "txtCantid(0)"};
        QCOMPARE(QApplication::focusWidget(), Campo(dialogo, 0));
        for (const QString& siguiente : orden) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), siguiente);
        }
    }

    // Opening hides the window it comes from, shows the stored texts with their tags, the
    // Celsius equivalent and the focus in R.
    void abre_con_los_valores_del_archivo() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QVERIFY(!menu_->isVisible());
        QVERIFY(dialogo->isVisible());
        QCOMPARE(frmValoresConversion::Abierto(), dialogo);
        const QStringList textos = {"0.08205746", "1", "298.15", "1"};
        for (int i = 0; i < frmValoresConversion::Campos; ++i) {
            QCOMPARE(Campo(dialogo, i)->text(), textos[i]);
            QCOMPARE(Etiqueta(Campo(dialogo, i)), textos[i]);
        }
        QCOMPARE(Celsius(dialogo)->text(), QStringLiteral("25"));
        QCOMPARE(Etiqueta(Celsius(dialogo)), QString());
        QCOMPARE(QApplication::focusWidget(), Campo(dialogo, 0));
        QVERIFY(!dialogo->Hay_Cambios());
        // A second request while it is open loads the same one dialog again.
        QCOMPARE(frmValoresConversion::Abre(menu_), dialogo);
    }

    // Typing in the Celsius field writes the kelvin field through the transfer marker; what is
    // not a number there is left as typed and changes nothing.
    void celsius_escribe_kelvin_data() {
        QTest::addColumn<bool>("coma");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("kelvin");  // after each step
        prueba::Fila("3 y luego 0", false, QStringList{"3", "0"}, QStringList{"276.15", "303.15"});
        prueba::Fila("negativo", false, QStringList{"-", "4", "0"},
                     QStringList{"298.15", "269.15", "233.15"});
        prueba::Fila("decimales", false, QStringList{"2", "5", ".", "5"},
                     QStringList{"275.15", "298.15", "298.15", "298.65"});
        prueba::Fila("coma decimal", true, QStringList{"2", "5", ",", "5"},
                     QStringList{"275,15", "298,15", "298,15", "298,65"});
        prueba::Fila("letras", false, QStringList{"a", "b"}, QStringList{"298.15", "298.15"});
        prueba::Fila("numero y letra", false, QStringList{"7", "x"},
                     QStringList{"280.15", "280.15"});
        prueba::Fila("mas alla de un double", false, QStringList{"=1e400"}, QStringList{"298.15"});
        // A group mark is no number to a box: the kelvin field keeps its text.
        prueba::Fila("separador de miles", false, QStringList{"=1,000"}, QStringList{"298.15"});
        prueba::Fila("tecleado hasta pasarse", false, QStringList{"1e40", "0"},
                     QStringList{"1E+40", "1E+40"});
    }
    void celsius_escribe_kelvin() {
        QFETCH(bool, coma);
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, kelvin);
        Fija_Formato(coma ? Coma : Punto);
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* celsius = Celsius(dialogo);
        Entra_Con_Tab(dialogo, celsius);
        // Clearing changes nothing: an empty text is not a number.
        celsius->selectAll();
        QTest::keyClick(celsius, Qt::Key_Backspace);
        QCOMPARE(celsius->text(), QString());
        QCOMPARE(Campo(dialogo, 2)->text(), QStringLiteral("298.15"));
        QString escrito;
        for (int paso = 0; paso < pasos.size(); ++paso) {
            Teclea(celsius, pasos[paso]);
            escrito += pasos[paso].startsWith(QLatin1Char('=')) ? pasos[paso].mid(1) : pasos[paso];
            QCOMPARE(celsius->text(), escrito);
            QCOMPARE(Campo(dialogo, 2)->text(), kelvin[paso]);
            QCOMPARE(Etiqueta(celsius), QString());
            QCOMPARE(Etiqueta(Campo(dialogo, 2)), QStringLiteral("298.15"));
        }
    }

    // Typing over the selected kelvin text writes the Celsius field; a text that is not a
    // number there gives way at once to the text loaded at opening.
    void kelvin_escribe_celsius_data() {
        QTest::addColumn<QString>("temperatura");  // as stored
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("kelvin");
        QTest::addColumn<QStringList>("celsius");
        prueba::Fila("3, 0 y 0", "298.15", QStringList{"3", "0", "0"},
                     QStringList{"3", "30", "300"}, QStringList{"-270.15", "-243.15", "26.85"});
        prueba::Fila("borrado entero", "298.15", QStringList{"\b"}, QStringList{"298.15"},
                     QStringList{"25"});
        prueba::Fila("solo un menos", "298.15", QStringList{"-"}, QStringList{"298.15"},
                     QStringList{"25"});
        prueba::Fila("solo un punto", "298.15", QStringList{"."}, QStringList{"298.15"},
                     QStringList{"25"});
        prueba::Fila("una letra", "298.15", QStringList{"k"}, QStringList{"298.15"},
                     QStringList{"25"});
        prueba::Fila("cifras y luego letra", "298.15", QStringList{"3", "1", "x"},
                     QStringList{"3", "31", "298.15"}, QStringList{"-270.15", "-242.15", "25"});
        prueba::Fila("pegado mas alla de un double", "298.15", QStringList{"=1e400"},
                     QStringList{"298.15"}, QStringList{"25"});
        // Where "," is no decimal mark it is no number to a box, as a group mark is never one:
        // the field gives way to the loaded text.
        prueba::Fila("pegado con coma en vez de punto", "298.15", QStringList{"=300,5"},
                     QStringList{"298.15"}, QStringList{"25"});
        prueba::Fila("pegado con separador de miles", "298.15", QStringList{"=1,000"},
                     QStringList{"298.15"}, QStringList{"25"});
        prueba::Fila("sin temperatura guardada", "", QStringList{"5", "\b"}, QStringList{"5", ""},
                     QStringList{"-268.15", "-273.15"});
    }
    void kelvin_escribe_celsius() {
        QFETCH(QString, temperatura);
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, kelvin);
        QFETCH(QStringList, celsius);
        prueba::Dialogo_Sobre_Dat programa(
            menu_, Dat_Con("temperatura=298.15", "temperatura=" + temperatura.toStdString()));
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* campo = Campo(dialogo, 2);
        Entra_Con_Tab(dialogo, campo);
        QCOMPARE(campo->selectedText(), temperatura);
        for (int paso = 0; paso < pasos.size(); ++paso) {
            Teclea(campo, pasos[paso]);
            QCOMPARE(campo->text(), kelvin[paso]);
            QCOMPARE(Celsius(dialogo)->text(), celsius[paso]);
            QCOMPARE(Etiqueta(campo), temperatura);
            QCOMPARE(Etiqueta(Celsius(dialogo)), QString());
        }
    }

    // A value field gaining the focus, by Tab or by the mouse, has its whole text selected, so
    // the next key replaces it; the Celsius field selects nothing, however it is reached.
    void foco_selecciona_todo_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("con_raton");
        QTest::addColumn<bool>("selecciona");
        for (int i = 0; i < frmValoresConversion::Campos; ++i) {
            const QString nombre = QStringLiteral("txtCantid(%1)").arg(i);
            QTest::addRow("campo %d con tab", i) << nombre << false << true;
            QTest::addRow("campo %d con raton", i) << nombre << true << true;
        }
        prueba::Fila("celsius con tab", "Text1", false, false);
        prueba::Fila("celsius con raton", "Text1", true, false);
    }
    void foco_selecciona_todo() {
        QFETCH(QString, nombre);
        QFETCH(bool, con_raton);
        QFETCH(bool, selecciona);
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* campo = Caja(dialogo, nombre);
        QVERIFY(!campo->text().isEmpty());
        if (con_raton) {
            QLineEdit* otro = campo == Celsius(dialogo) ? Campo(dialogo, 3) : Celsius(dialogo);
            otro->setFocus(Qt::OtherFocusReason);
            QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(campo->width() - 10, 9));
            QCOMPARE(QApplication::focusWidget(), campo);
        } else {
            Entra_Con_Tab(dialogo, campo);
        }
        QCOMPARE(campo->selectedText(), selecciona ? campo->text() : QString());
        // Without a selection the next key adds to the text instead of replacing it.
        const QString antes = campo->text();
        if (!campo->isReadOnly()) {
            QTest::keyClick(campo, Qt::Key_9);
            QCOMPARE(campo->text() == QStringLiteral("9"), selecciona);
            QCOMPARE(campo->text().size(), selecciona ? 1 : antes.size() + 1);
            if (!selecciona) {
                QTest::keyClick(campo, Qt::Key_Backspace);
                QCOMPARE(campo->text(), antes);
            }
        }
        // A second click in the field that has the focus places the cursor as usual.
        QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(campo->width() - 10, 9));
        QCOMPARE(campo->selectedText(), QString());
    }

    // R and the moles are shown, not edited: typing, deleting and pasting change nothing.
    void campos_bloqueados_data() {
        QTest::addColumn<int>("indice");
        prueba::Fila("R", 0);
        prueba::Fila("moles", 1);
    }
    void campos_bloqueados() {
        QFETCH(int, indice);
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* campo = Campo(dialogo, indice);
        Entra_Con_Tab(dialogo, campo);
        const QString antes = campo->text();
        QTest::keyClicks(campo, QStringLiteral("42"));
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(campo->text(), antes);
        QVERIFY(!dialogo->Hay_Cambios());
    }

    // Every way of closing hides the dialog, brings back the window it came from unchanged and
    // discards the dialog with its unsaved edits; the file is not touched.
    void cada_cierre_data() {
        QTest::addColumn<QString>("como");
        prueba::Fila("imagen regresar", "imgRegresar");
        prueba::Fila("esc en R", "txtCantid(0)");
        prueba::Fila("esc en moles", "txtCantid(1)");
        prueba::Fila("esc en kelvin", "txtCantid(2)");
        prueba::Fila("esc en presion", "txtCantid(3)");
        prueba::Fila("boton cerrar de la barra", "barra");
    }
    void cada_cierre() {
        QFETCH(QString, como);
        prueba::Dialogo_Sobre_Dat programa(menu_);
        QPointer<frmValoresConversion> dialogo = programa.dialogo;
        QTest::keyClicks(Campo(dialogo, 3), QStringLiteral("2"));
        QVERIFY(dialogo->Hay_Cambios());
        prueba::Cierra(dialogo, como);
        QVERIFY(dialogo.isNull() || !dialogo->isVisible());
        QVERIFY(menu_->isVisible());
        QCOMPARE(caja_menu_->text(), QStringLiteral("100"));
        prueba::Espera_Descarte(dialogo);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(frmValoresConversion::Abierto(), nullptr);
        QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());
    }

    // Esc in the Celsius field does nothing at all.
    void esc_en_celsius_no_cierra() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        QPointer<frmValoresConversion> dialogo = programa.dialogo;
        QLineEdit* celsius = Celsius(dialogo);
        celsius->setFocus(Qt::TabFocusReason);
        QTest::keyClick(celsius, Qt::Key_Escape);
        QTest::qWait(20);
        QVERIFY(!dialogo.isNull());
        QVERIFY(dialogo->isVisible());
        QVERIFY(!menu_->isVisible());
        QCOMPARE(celsius->text(), QStringLiteral("25"));
    }

    // An opening that comes before the closed dialog is gone makes a new one: the closed one
    // must not be shown again only to be deleted on the screen, leaving no window at all.
    void abrir_antes_del_descarte() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        QPointer<frmValoresConversion> primero = programa.dialogo;
        prueba::Clic(primero, QStringLiteral("imgRegresar"));
        QPointer<frmValoresConversion> segundo = frmValoresConversion::Abre(menu_);
        QVERIFY(segundo != primero);
        prueba::Espera_Descarte(primero);
        if (QTest::currentTestFailed()) return;
        QVERIFY(!segundo.isNull());
        QVERIFY(segundo->isVisible());
        QVERIFY(!menu_->isVisible());
        QCOMPARE(frmValoresConversion::Abierto(), segundo.data());
        QCOMPARE(Campo(segundo, 2)->text(), QStringLiteral("298.15"));
    }

    // Each opening reads the file as it is then: edits that were not saved are gone.
    void reabrir_lee_el_archivo_de_nuevo() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        QPointer<frmValoresConversion> primero = programa.dialogo;
        QLineEdit* kelvin = Campo(primero, 2);
        Entra_Con_Tab(primero, kelvin);
        QTest::keyClicks(kelvin, QStringLiteral("310"));
        QCOMPARE(Celsius(primero)->text(), QStringLiteral("36.85"));
        prueba::Clic(primero, QStringLiteral("imgRegresar"));
        prueba::Espera_Descarte(primero);
        if (QTest::currentTestFailed()) return;

        frmValoresConversion* segundo = prueba::Abre_Dialogo(menu_);
        QCOMPARE(Campo(segundo, 2)->text(), QStringLiteral("298.15"));
        QCOMPARE(Celsius(segundo)->text(), QStringLiteral("25"));
        QVERIFY(!segundo->Hay_Cambios());
        prueba::Clic(segundo, QStringLiteral("imgRegresar"));
        prueba::Espera_Descarte(segundo);
        if (QTest::currentTestFailed()) return;

        programa.Escribe("dat", Dat_Con("presion=1", "presion=0.75"));
        frmValoresConversion* tercero = prueba::Abre_Dialogo(menu_);
        QCOMPARE(Campo(tercero, 3)->text(), QStringLiteral("0.75"));
        QCOMPARE(QApplication::focusWidget(), Campo(tercero, 0));
    }

    // A stored value that is not a number opens as an empty field whose tag keeps the stored
    // text, so there is a change at once; a save writes the stored text back, never the empty
    // one, and so does a save after the user edited another field.
    void valor_guardado_no_numerico_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("celsius");
        prueba::Fila("R con palabra", "R=0.08205746", "R=mucho", 0, "25");
        prueba::Fila("presion con palabra", "presion=1", "presion=alta", 3, "25");
        prueba::Fila("temperatura con palabra", "temperatura=298.15", "temperatura=tibia", 2,
                     "-273.15");
        prueba::Fila("temperatura con solo un punto", "temperatura=298.15", "temperatura=.", 2,
                     "-273.15");
        prueba::Fila("moles mas alla de un double", "moles=1", "moles=1e400", 1, "25");
        prueba::Fila("presion mas alla de un double", "presion=1", "presion=-1E400", 3, "25");
        prueba::Fila("temperatura mas alla de un double", "temperatura=298.15",
                     "temperatura=" + QString(400, u'9'), 2, "-273.15");
    }
    void valor_guardado_no_numerico() {
        QFETCH(QString, clave);
        QFETCH(QString, guardado);
        QFETCH(int, indice);
        QFETCH(QString, celsius);
        prueba::Dialogo_Sobre_Dat programa(menu_,
                                           Dat_Con(clave.toStdString(), guardado.toStdString()));
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* campo = Campo(dialogo, indice);
        QCOMPARE(campo->text(), QString());
        QCOMPARE(Etiqueta(campo), guardado.section(QLatin1Char('='), 1));
        QCOMPARE(Celsius(dialogo)->text(), celsius);
        QVERIFY(dialogo->Hay_Cambios());
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        const std::string dat = Dat_Con(clave.toStdString(), guardado.toStdString());
        QCOMPARE(programa.Lee("dat"), dat);

        // The user edits another field: that one is written, the stored text stays.
        const int otro = indice == 3 ? 2 : 3;
        QLineEdit* editado = Campo(dialogo, otro);
        Entra_Con_Tab(dialogo, editado);
        QTest::keyClicks(editado, QStringLiteral("2"));
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        std::string esperado = dat;
        const std::string antes = otro == 3 ? "presion=1\r\n" : "temperatura=298.15\r\n";
        esperado.replace(esperado.find(antes), antes.size(),
                         otro == 3 ? "presion=2\r\n" : "temperatura=2\r\n");
        QCOMPARE(programa.Lee("dat"), esperado);
    }

    // Without a settings file everything opens empty, and a save writes nothing.
    void sin_archivo_de_ajustes() {
        Programa_Temporal programa;
        Carga_Valores_Iniciales();
        QCOMPARE(VolumenMolar, -1.0);
        frmValoresConversion* dialogo = prueba::Abre_Dialogo(menu_);
        for (int i = 0; i < frmValoresConversion::Campos; ++i) {
            QCOMPARE(Campo(dialogo, i)->text(), QString());
            QCOMPARE(Etiqueta(Campo(dialogo, i)), QString());
        }
        QCOMPARE(Celsius(dialogo)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), Campo(dialogo, 0));
        QTest::keyClicks(Campo(dialogo, 3), QStringLiteral("2"));
        QVERIFY(dialogo->Hay_Cambios());
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QVERIFY(!programa.Hay("dat"));
        QVERIFY(!programa.Hay("dattemp.tmp"));
        QVERIFY(!programa.Hay("dat.die"));
        QVERIFY(!programa.Hay("bitades.log"));
        QCOMPARE(VolumenMolar, -1.0);
        QVERIFY(dialogo->isVisible());
    }

    // A save writes the four descriptions and the four texts as they stand, reloads the volume
    // and leaves the dialog as it was; the tags still hold what was loaded, so a second click
    // saves again, and setting the texts back makes the save image do nothing.
    void guardar_y_volver_a_guardar() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        Carga_Valores_Iniciales();
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* kelvin = Campo(dialogo, 2);
        Entra_Con_Tab(dialogo, kelvin);
        QTest::keyClicks(kelvin, QStringLiteral("303.15"));
        QCOMPARE(Celsius(dialogo)->text(), QStringLiteral("30"));

        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        const std::string guardado = Dat_Con("temperatura=298.15", "temperatura=303.15");
        QCOMPARE(programa.Lee("dat"), guardado);
        QCOMPARE(VolumenMolar, Calcula_Volumen(1, 0.08205746, 303.15, 1));
        QVERIFY(dialogo->isVisible());
        QCOMPARE(QApplication::focusWidget(), kelvin);
        QCOMPARE(kelvin->text(), QStringLiteral("303.15"));
        QCOMPARE(Etiqueta(kelvin), QStringLiteral("298.15"));
        QCOMPARE(Celsius(dialogo)->text(), QStringLiteral("30"));
        QVERIFY(dialogo->Hay_Cambios());

        // Someone else puts the old file back: the second click saves again.
        programa.Escribe("dat", Dat_De_Fabrica());
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QCOMPARE(programa.Lee("dat"), guardado);

        // Back to the loaded text: no change, nothing written, the earlier save stays.
        kelvin->selectAll();
        QTest::keyClicks(kelvin, QStringLiteral("298.15"));
        QVERIFY(!dialogo->Hay_Cambios());
        VolumenMolar = 0;
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QCOMPARE(programa.Lee("dat"), guardado);
        QCOMPARE(VolumenMolar, 0.0);
        QVERIFY(!programa.Hay("dattemp.tmp"));
    }

    // A save that fails says why over the dialog, in Spanish, naming the file, without waiting;
    // the fields keep what was typed, so that once the cause is mended the same click saves.
    // The log has the same words.
    void guardado_fallido_avisa() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        const auto dat = programa.Ruta("dat");
        std::filesystem::permissions(dat, std::filesystem::perms::owner_read);
        QLineEdit* kelvin = Campo(dialogo, 2);
        Entra_Con_Tab(dialogo, kelvin);
        QTest::keyClicks(kelvin, QStringLiteral("300"));
        prueba::Clic(dialogo, QStringLiteral("imgOk"));

        auto* aviso = dialogo->findChild<QMessageBox*>(QStringLiteral("avisoGuardar"));
        QVERIFY(aviso);
        QVERIFY(QTest::qWaitForWindowExposed(aviso));
        QCOMPARE(aviso->text(), QStringLiteral("No se guardaron los cambios."));
        QCOMPARE(aviso->informativeText(), QStringLiteral("El archivo «dat» es de solo lectura."));
        QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());
        QVERIFY(QString::fromLatin1(programa.Lee("bitades.log"))
                    .startsWith(QString::fromLatin1("Guarda_Cambios: El archivo \xab"
                                                    "dat\xbb es de solo lectura   ")));
        QVERIFY(!programa.Hay("dattemp.tmp"));
        QCOMPARE(kelvin->text(), QStringLiteral("300"));
        QVERIFY(dialogo->isVisible());
        QTest::keyClick(aviso, Qt::Key_Return);
        QTRY_VERIFY(!dialogo->findChild<QMessageBox*>(QStringLiteral("avisoGuardar")));

        std::filesystem::permissions(
            dat, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QCOMPARE(programa.Lee("dat"), Dat_Con("temperatura=298.15", "temperatura=300"));
        QVERIFY(!dialogo->findChild<QMessageBox*>(QStringLiteral("avisoGuardar")));
    }

    // A Celsius entry that changes nothing in the value fields is no change to save.
    void celsius_solo_no_es_cambio() {
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        Celsius(dialogo)->selectAll();
        QTest::keyClicks(Celsius(dialogo), QStringLiteral("tibio"));
        QVERIFY(!dialogo->Hay_Cambios());
        VolumenMolar = 0;
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QCOMPARE(VolumenMolar, 0.0);
        QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());
    }

    // Under a locale with a decimal comma, 25,5 °C becomes 298,65 K; the save writes it in the
    // file's own form, 298.65, and the volume is computed with 298.65.
    void coma_decimal_se_guarda_y_se_lee_bien() {
        Fija_Formato(Coma);
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* celsius = Celsius(dialogo);
        celsius->selectAll();
        QTest::keyClicks(celsius, QStringLiteral("25,5"));
        QCOMPARE(Campo(dialogo, 2)->text(), QStringLiteral("298,65"));
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QCOMPARE(programa.Lee("dat"), Dat_Con("temperatura=298.15", "temperatura=298.65"));
        QCOMPARE(VolumenMolar, Calcula_Volumen(1, 0.08205746, 298.65, 1));
        QCOMPARE(Campo(dialogo, 2)->text(), QStringLiteral("298,65"));
    }

    // One number rule for both temperature fields in every locale, typed key by key and pasted
    // in one piece: "." is a decimal point, the locale's own mark too, a group mark never, so
    // "1.234,5" is no number; digits of other scripts are digits. The Celsius field reads as
    // the kelvin field does. What the kelvin field ends with (written "." for a decimal point)
    // is what a save writes, in the file's form, and the volume is computed with it. Each case
    // runs under every locale of its group.
    void una_regla_en_cada_locale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("campo");  // 2 the kelvin field, -1 the Celsius field
        QTest::addColumn<bool>("pegado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("kelvin");  // the kelvin value after it, "." as the mark
        struct Caso {
            const char* nombre;
            int campo;
            const char* texto;
            const char* tecleado;  // the kelvin value after typing key by key
            const char* pegado;    // after pasting in one piece
        };
        constexpr int K = 2;
        constexpr int C = -1;
        struct Grupo {
            std::vector<const char*> locales;
            std::vector<Caso> casos;
        };
        // Typed key by key, a Celsius text that stops being a number leaves the kelvin field at
        // the last number it was; a kelvin text that stops being one gives way to the loaded
        // text, and the keys after it type on.
        const Grupo grupos[] = {
            {prueba::Locales_Coma,
             {{"celsius con punto", C, "25.5", "298.65", "298.65"},
              {"celsius con coma", C, "25,5", "298.65", "298.65"},
              {"celsius con dos marcas", C, "1.234,5", "274.384", "298.15"},
              {"kelvin con punto", K, "298.65", "298.65", "298.65"},
              {"kelvin con coma", K, "298,65", "298.65", "298.65"},
              {"kelvin con dos marcas", K, "1.234,5", "298.155", "298.15"}}},
            {{"fr_FR"},
             {{"celsius con punto", C, "25.5", "298.65", "298.65"},
              {"celsius con coma", C, "25,5", "298.65", "298.65"},
              {"kelvin con dos marcas", K, "1.234,5", "298.155", "298.15"}}},
            {prueba::Locales_Punto,
             {{"celsius con punto", C, "25.5", "298.65", "298.65"},
              {"celsius con coma", C, "25,5", "298.15", "298.15"},
              {"celsius con miles", C, "1,000", "274.15", "298.15"},
              {"kelvin con coma", K, "300,5", "298.155", "298.15"}}},
            {prueba::Locales_Arabes,
             {{"celsius con punto", C, "25.5", "298.65", "298.65"},
              {"celsius con cifras arabigas", C, "\u0662\u0665\u066B\u0665", "298.65", "298.65"},
              {"kelvin con cifras persas", K, "\u06F2\u06F9\u06F8.\u06F6\u06F5", "298.65",
               "298.65"}}},
            {{"hi_IN"},
             {{"celsius con cifras devanagari", C, "\u0968\u096B.\u096B", "298.65", "298.65"}}},
        };
        for (const Grupo& grupo : grupos) {
            for (const char* locale : grupo.locales) {
                for (const Caso& caso : grupo.casos) {
                    for (bool pegado : {false, true}) {
                        QTest::newRow(qPrintable(
                            QString("%1: %2, %3")
                                .arg(locale, caso.nombre, pegado ? "pegado" : "tecleado")))
                            << locale << caso.campo << pegado << QString::fromUtf8(caso.texto)
                            << (pegado ? caso.pegado : caso.tecleado);
                    }
                }
            }
        }
    }
    void una_regla_en_cada_locale() {
        QFETCH(QString, locale);
        QFETCH(int, campo);
        QFETCH(bool, pegado);
        QFETCH(QString, texto);
        QFETCH(QString, kelvin);
        const Formato formato = De(locale);
        Fija_Formato(formato);
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* caja = campo < 0 ? Celsius(dialogo) : Campo(dialogo, campo);
        Entra_Con_Tab(dialogo, caja);
        caja->selectAll();
        if (pegado) {
            caja->insert(texto);
        } else {
            Escribe(caja, texto);
        }
        // Nothing that is a number reached the kelvin field: it holds the loaded text, and
        // there is nothing to save.
        if (kelvin == QLatin1String("298.15")) {
            QCOMPARE(Campo(dialogo, 2)->text(), kelvin);
            QVERIFY(!dialogo->Hay_Cambios());
            return;
        }
        const double esperado = Valor(kelvin.toStdString(), Formato_Ajustes());
        const std::optional<double> leido = Valor_Local(Campo(dialogo, 2)->text().toStdString());
        QVERIFY2(leido, qPrintable(Campo(dialogo, 2)->text()));
        QCOMPARE(*leido, esperado);
        if (campo < 0) {
            QCOMPARE(Campo(dialogo, 2)->text(), QString::fromStdString(Texto_Numero(esperado)));
        }

        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QCOMPARE(programa.Lee("dat"),
                 Dat_Con("temperatura=298.15", "temperatura=" + kelvin.toStdString()));
        QCOMPARE(VolumenMolar, Calcula_Volumen(1, 0.08205746, esperado, 1));
        QVERIFY(!programa.Hay("bitades.log"));
    }

    // A "dat" written under a comma locale by the release before this one opens as the same
    // temperature in every locale, its number shown with "." as the decimal mark; saved
    // untouched beside another edit, it is written with ".".
    void dat_con_coma_en_cada_locale_data() {
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"C", "fr_FR", "de_CH", "hi_IN", "es_ES", "ar_EG"})
            QTest::newRow(locale) << locale;
    }
    void dat_con_coma_en_cada_locale() {
        QFETCH(QString, locale);
        Fija_Formato(De(locale));
        prueba::Dialogo_Sobre_Dat programa(menu_,
                                           Dat_Con("temperatura=298.15", "temperatura=298,65"));
        frmValoresConversion* dialogo = programa.dialogo;
        QCOMPARE(Campo(dialogo, 2)->text(), QStringLiteral("298.65"));
        QCOMPARE(Celsius(dialogo)->text(), QString::fromStdString(Texto_Numero(25.5)));
        QVERIFY(!dialogo->Hay_Cambios());
        QLineEdit* presion = Campo(dialogo, 3);
        Entra_Con_Tab(dialogo, presion);
        QTest::keyClicks(presion, QStringLiteral("2"));
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        std::string esperado = Dat_Con("temperatura=298.15", "temperatura=298.65");
        esperado.replace(esperado.find("presion=1\r\n"), 11, "presion=2\r\n");
        QCOMPARE(programa.Lee("dat"), esperado);
        QCOMPARE(VolumenMolar, Calcula_Volumen(1, 0.08205746, 298.65, 2));
    }

    // A number beyond the range of a double is no number to a value field: it gives way to the
    // loaded text like any other, and there is nothing to save.
    void campo_no_toma_mas_alla_de_un_double_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("celsius");
        prueba::Fila("presion con exponente", 3, "1e400", "25");
        prueba::Fila("presion negativa", 3, "-1E+400", "25");
        prueba::Fila("presion con cuatrocientas cifras", 3, QString(400, u'9'), "25");
        prueba::Fila("kelvin con exponente", 2, "1e400", "25");
    }
    void campo_no_toma_mas_alla_de_un_double() {
        QFETCH(int, indice);
        QFETCH(QString, pegado);
        QFETCH(QString, celsius);
        prueba::Dialogo_Sobre_Dat programa(menu_);
        frmValoresConversion* dialogo = programa.dialogo;
        QLineEdit* campo = Campo(dialogo, indice);
        const QString cargado = campo->text();
        Entra_Con_Tab(dialogo, campo);
        Teclea(campo, QLatin1Char('=') + pegado);
        QCOMPARE(campo->text(), cargado);
        QCOMPARE(Celsius(dialogo)->text(), celsius);
        QVERIFY(!dialogo->Hay_Cambios());
        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());
    }
};

QTEST_MAIN(Prueba_Valores)
#include "prueba_valores.moc"

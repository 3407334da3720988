// The wizard window, driven through its real widgets: what it shows at start, the two routes,
// the step checks, the results, and the rules that hold the boxes to numbers.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/formato_local.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "programa_temporal.h"
#include "settings/volumen.h"
#include "ui/comun/fuentes.h"
#include "ui/comun/geometria.h"
#include "ui/wizard/frmMenu.h"
#include "ventanas.h"

namespace {

using comun::Pixeles;

// A started wizard over its own program directory, with or without the shipped settings file.
class Asistente {
  public:
    explicit Asistente(bool con_ajustes = true, bool visita = true) {
        if (con_ajustes) programa.Escribe("dat", Dat_De_Fabrica());
        VolumenMolar = 0;
        Carga_Valores_Iniciales();
        menu = std::make_unique<frmMenu>();
        menu->show();
        listo = QTest::qWaitForWindowActive(menu.get());
        if (listo && visita) Visita_Pasos();
    }

    // The wizard builds each step when it is first shown. The steps are visited as a user
    // visits them, so that every control is there: the ppm route to step 1 and back, the mg/m3
    // route to step 2 (which brings step 3) and back, then "ppm a kg" chosen again. The wizard
    // is left as it started: step 0, "ppm a kg" chosen and focused, every box empty.
    void Visita_Pasos() const {
        Siguiente();
        Atras();
        Clic(QStringLiteral("Option1"));
        Siguiente();
        Atras();
        Clic(QStringLiteral("Option2"));
    }

    template <class T = QWidget>
    T* Control(const QString& nombre) const {
        return prueba::Control<T>(menu.get(), nombre);
    }
    QLineEdit* Caja(int i) const {
        return Control<QLineEdit>(QStringLiteral("txtCantid(%1)").arg(i));
    }
    QComboBox* Combo() const { return Control<QComboBox>(QStringLiteral("Combo1")); }

    // The visible frame, or -1 when not exactly one is visible.
    int Paso() const {
        int visible = -1;
        for (int i = 0; i < 4; ++i) {
            if (!Control(QStringLiteral("fmePaso(%1)").arg(i))->isVisible()) continue;
            if (visible >= 0) return -1;
            visible = i;
        }
        return visible;
    }
    QString Foco() const {
        QWidget* foco = QApplication::focusWidget();
        return foco ? foco->objectName() : QString();
    }

    void Clic(const QString& nombre) const { prueba::Clic(menu.get(), nombre); }
    void Siguiente() const { Clic(QStringLiteral("imgSiguiente(%1)").arg(Paso())); }
    void Atras() const { Clic(QStringLiteral("imgAtras(%1)").arg(Paso())); }

    // Types into a box as the user does: the key rules and the change rule both act.
    void Teclea(QWidget* control, const QString& texto) const {
        control->setFocus();
        QTest::keyClicks(control, texto);
    }
    void Enter(QWidget* control) const {
        QTest::keyClick(control, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Picks a gas from the list, the way the drop-down does.
    void Elige_Gas(int indice) const { Combo()->setCurrentIndex(indice); }

    // The pixel at the middle of the left edge of a control, as drawn.
    QRgb Pixel_Izquierdo(QWidget* control) const {
        QImage imagen = control->grab().toImage();
        return imagen.pixel(imagen.width() / 20 + 3, imagen.height() / 2) & 0xFFFFFF;
    }

    Programa_Temporal programa;
    std::unique_ptr<frmMenu> menu;
    bool listo = false;
};

}  // namespace

class Prueba_frmMenu : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        Fija_Formato(Formato{".", ","});
        comun::Registra_Fuentes();
    }
    // A test that changes the locale's number format gives it back, passed or failed.
    void cleanup() { Fija_Formato(Formato{".", ","}); }

    void al_arrancar_data() {
        QTest::addColumn<bool>("con_ajustes");
        prueba::Fila("con archivo de ajustes", true);
        prueba::Fila("sin archivo de ajustes", false);
    }
    void al_arrancar() {
        QFETCH(bool, con_ajustes);
        // As started, before any step but the first has been shown.
        Asistente a(con_ajustes, false);
        QVERIFY(a.listo);
        QCOMPARE(a.menu->windowTitle(),
                 QStringLiteral("Conversión de Unidades de Concentracion a masa."));
        QCOMPARE(a.menu->frameGeometry().size(), QSize(445, 229));
        QCOMPARE(a.Paso(), 0);
        QCOMPARE(a.Control(QStringLiteral("fmePaso(0)"))->pos(), QPoint(8, 8));
        QVERIFY(a.Control<QRadioButton>(QStringLiteral("Option2"))->isChecked());
        QVERIFY(!a.Control<QRadioButton>(QStringLiteral("Option1"))->isChecked());
        QCOMPARE(a.Foco(), QStringLiteral("Option2"));

        const Qt::WindowFlags banderas = a.menu->windowFlags();
        QVERIFY(banderas & Qt::WindowMinimizeButtonHint);
        QVERIFY(banderas & Qt::WindowSystemMenuHint);
        QVERIFY(!(banderas & Qt::WindowMaximizeButtonHint));
        QVERIFY(!a.menu->windowIcon().isNull());

        // The other steps, once shown.
        a.Visita_Pasos();
        QCOMPARE(a.Paso(), 0);
        QCOMPARE(a.Foco(), QStringLiteral("Option2"));
        QCOMPARE(a.Combo()->currentText(), QString());
        QCOMPARE(a.Combo()->count(), 4);

        for (QPushButton* boton : a.menu->findChildren<QPushButton*>()) {
            QVERIFY2(!boton->isVisibleTo(a.menu.get()), qPrintable(boton->objectName()));
        }
        for (int i = 0; i < 4; ++i) {
            QWidget* frame = a.Control(QStringLiteral("fmePaso(%1)").arg(i));
            QCOMPARE(a.Control(QStringLiteral("imgAtras(%1)").arg(i))->isVisibleTo(frame), i > 0);
            QVERIFY(a.Control(QStringLiteral("imgSiguiente(%1)").arg(i))->isVisibleTo(frame));
        }
        QCOMPARE(a.Control(QStringLiteral("cmdSiguiente(3)"))->property("text").toString(),
                 QStringLiteral("Iniciar"));
        QCOMPARE(a.Control(QStringLiteral("imgOpcAvan"))->toolTip(),
                 QStringLiteral("Opciones avanzadas (Alt+O)"));
    }

    // Every control at its place in twips; a label that fits its text is at least as large as
    // laid out and shows the whole text, a wrapping label holds its text within its box.
    void disposicion_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<bool>("ajusta");
        auto fila = [](const char* nombre, int x, int y, int w, int h, bool ajusta = false) {
            prueba::Fila(nombre, QString::fromUtf8(nombre), QRect(x, y, w, h), ajusta);
        };
        for (int i = 0; i < 4; ++i) {
            const QByteArray n = QByteArray::number(i);
            fila(QByteArray("fmePaso(" + n + ")").constData(), 120, 120, 6285, 2655);
            fila(QByteArray("cmdAtras(" + n + ")").constData(), 3600, 2040, 1095, 375);
            fila(QByteArray("cmdSiguiente(" + n + ")").constData(), 4920, 2040, 1095, 375);
            fila(QByteArray("imgAtras(" + n + ")").constData(), 3840, 1920, 615, 615);
            fila(QByteArray("imgSiguiente(" + n + ")").constData(), 5160, 1920, 615, 615);
        }
        fila("lblPaso1", 120, 120, 3105, 195, true);
        fila("Option2", 480, 840, 1335, 255);
        fila("Option1", 3840, 840, 1695, 255);
        fila("imgOpcAvan", 600, 1800, 615, 615);
        fila("lblOpcAvan", 120, 2400, 1485, 195, true);
        fila("lblpaso2", 0, 0, 4125, 195, true);
        fila("Label9", 120, 360, 1800, 435);
        fila("txtCantid(4)", 1920, 480, 2895, 285);
        fila("lblUnidad(0)", 5040, 480, 390, 195, true);
        fila("Label8", 120, 1080, 1845, 435);
        fila("Combo1", 1920, 1200, 2895, 315);
        fila("lblUnidad(1)", 5040, 1320, 390, 195, true);
        fila("lblPaso3", 120, 0, 3975, 195, true);
        fila("Shape1", 120, 360, 5895, 1455);
        fila("Label1", 240, 480, 2670, 195, true);
        fila("txtCantid(0)", 240, 720, 2055, 285);
        fila("lblUnidad(2)", 2400, 720, 480, 195, true);
        fila("Label3", 3120, 480, 2715, 195, true);
        fila("txtCantid(1)", 3120, 720, 1215, 285);
        fila("lblUnidad(4)", 4440, 720, 255, 195, true);
        fila("Label4", 240, 1080, 2580, 195, true);
        fila("txtCantid(2)", 240, 1320, 1335, 285);
        fila("lblUnidad(3)", 1680, 1320, 120, 195, true);
        fila("Label5", 3120, 1080, 2475, 195, true);
        fila("txtCantid(3)", 3120, 1320, 1215, 285);
        fila("lblUnidad(5)", 4440, 1320, 480, 195, true);
        fila("lblPaso4", 120, 120, 2790, 210, true);
        fila("txtCantid(5)", 120, 960, 3015, 285);
        fila("lblUnidad(6)", 3240, 960, 420, 195, true);
        fila("Label6", 3840, 360, 1620, 345, true);
        fila("Label2", 4320, 4395, 45, 210, true);
    }
    void disposicion() {
        QFETCH(QString, nombre);
        QFETCH(QRect, twips);
        QFETCH(bool, ajusta);
        Asistente a;
        QWidget* control = a.Control(nombre);
        QVERIFY(control);
        // A label fits its text once its step is on screen.
        for (short i = 0; i < 4; ++i) {
            if (a.Control(QStringLiteral("fmePaso(%1)").arg(i))->isAncestorOf(control)) {
                a.menu->Muestra_Paso(i);
            }
        }
        const QRect esperado =
            comun::Rectangulo_Twips({twips.x(), twips.y(), twips.width(), twips.height()});
        QCOMPARE(control->pos(), esperado.topLeft());
        if (!ajusta) {
            QCOMPARE(control->size(), esperado.size());
        } else {
            QVERIFY(control->width() >= esperado.width());
            QVERIFY(control->height() >= esperado.height());
        }
        auto* rotulo = qobject_cast<QLabel*>(control);
        // Only the two long captions of step 1 wrap; every other label is one line.
        if (rotulo) QCOMPARE(rotulo->wordWrap(), !ajusta);
        if (rotulo && !rotulo->text().isEmpty()) {
            if (rotulo->wordWrap()) {
                QVERIFY2(rotulo->heightForWidth(rotulo->width()) <= rotulo->height(),
                         qPrintable(QString::number(rotulo->heightForWidth(rotulo->width()))));
            } else {
                QVERIFY(rotulo->sizeHint().width() <= rotulo->width());
            }
        }
    }

    // The colours as the controls draw them and as their palettes hold them.
    void colores_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("papel");
        QTest::addColumn<QColor>("color");
        auto fila = [](const char* caso, const char* nombre, QPalette::ColorRole papel,
                       QRgb color) {
            prueba::Fila(caso, QString::fromUtf8(nombre), int(papel), QColor(color));
        };
        fila("ventana", "frmMenu", QPalette::Window, 0xFFFFFF);
        fila("marco", "fmePaso(0)", QPalette::Window, 0xAF41AC);
        fila("título paso 0", "lblPaso1", QPalette::WindowText, 0xFFFF80);
        fila("opción fondo", "Option2", QPalette::Window, 0xAF41AC);
        fila("opción texto", "Option1", QPalette::WindowText, 0xFFFF80);
        fila("título paso 1", "lblpaso2", QPalette::WindowText, 0x80FFFF);
        fila("caja fondo", "txtCantid(4)", QPalette::Base, 0xFFFFFF);
        fila("caja texto", "txtCantid(0)", QPalette::Text, 0x773547);
        fila("gas fondo", "Combo1", QPalette::Base, 0xFFFFFF);
        fila("gas texto", "Combo1", QPalette::Text, 0x800080);
        fila("título paso 2", "lblPaso3", QPalette::WindowText, 0x80FF80);
        fila("unidad paso 2", "lblUnidad(3)", QPalette::WindowText, 0x80FF80);
        fila("título paso 3", "lblPaso4", QPalette::WindowText, 0xFFC0FF);
        fila("resultado antes de calcular", "txtCantid(5)", QPalette::Base, 0xFFFFFF);
        fila("resultado texto antes", "txtCantid(5)", QPalette::Text, 0x773547);
        fila("marca", "Label6", QPalette::WindowText, 0xFFFFFF);
        fila("etiqueta oculta", "Label2", QPalette::WindowText, 0x808080);
    }
    void colores() {
        QFETCH(QString, nombre);
        QFETCH(int, papel);
        QFETCH(QColor, color);
        Asistente a;
        QWidget* control = nombre == QLatin1String("frmMenu") ? a.menu.get() : a.Control(nombre);
        QVERIFY(control);
        QCOMPARE(control->palette().color(QPalette::ColorRole(papel)), color);
        if (qobject_cast<QFrame*>(control) && !qobject_cast<QLabel*>(control)) {
            QCOMPARE(QColor(a.Pixel_Izquierdo(control)), color);
        }
    }

    // What a screen reader announces: the boxes by name, with their units as descriptions; the
    // images' tool tips show their shortcuts, and the last Next is announced as "Iniciar".
    void nombres_accesibles_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("accesible");
        QTest::addColumn<QString>("consejo");
        QTest::addColumn<QString>("descripcion");
        prueba::Fila("ppm", "txtCantid(4)", "Concentración en ppm en volumen", "", "ppmV");
        prueba::Fila("gas", "Combo1", "Peso molecular o gas", "", "g/mol");
        prueba::Fila("mg", "txtCantid(0)", "Concentración en miligramos/metro3", "", "mg/m3");
        prueba::Fila("velocidad", "txtCantid(1)", "Velocidad del flujo en metro/segundo", "",
                     "m/s");
        prueba::Fila("diametro", "txtCantid(2)", "Diámetro de la chimenea en metros", "", "m");
        prueba::Fila("horas", "txtCantid(3)", "Tiempo de operación horas al año", "", "hr/año");
        prueba::Fila("resultado", "txtCantid(5)", "Concentración en gramos/año", "", "g/año");
        prueba::Fila("atrás", "imgAtras(2)", "Atras", "Atrás (Alt+Flecha izquierda)", "");
        prueba::Fila("siguiente", "imgSiguiente(1)", "Siguiente", "Siguiente (Alt+Flecha derecha)",
                     "");
        prueba::Fila("iniciar", "imgSiguiente(3)", "Iniciar", "Siguiente (Alt+Flecha derecha)", "");
        prueba::Fila("opciones", "imgOpcAvan", "Opciones avanzadas", "Opciones avanzadas (Alt+O)",
                     "");
        prueba::Fila("paso 0", "fmePaso(0)", "Seleccione la conversión que desea realizar", "", "");
        prueba::Fila("paso 1", "fmePaso(1)",
                     "Capture la concentración en Partes Por Millon en Volumen", "", "");
        prueba::Fila("paso 2", "fmePaso(2)",
                     "Capture los datos del ducto o chimenea que se solicitan", "", "");
        prueba::Fila("paso 3", "fmePaso(3)", "Concentración en gramos/año", "", "");
    }
    void nombres_accesibles() {
        QFETCH(QString, nombre);
        QFETCH(QString, accesible);
        QFETCH(QString, consejo);
        QFETCH(QString, descripcion);
        Asistente a;
        QWidget* control = a.Control(nombre);
        QVERIFY(control);
        QCOMPARE(control->accessibleName(), accesible);
        QCOMPARE(control->toolTip(), consejo);
        QCOMPARE(control->accessibleDescription(), descripcion);
    }

    void letras() {
        Asistente a;
        const QFont titulo = a.Control(QStringLiteral("lblPaso4"))->font();
        QCOMPARE(titulo.pointSizeF(), 9.0);
        QVERIFY(titulo.bold());
        QVERIFY(a.Control(QStringLiteral("lblUnidad(0)"))->font().italic());
        QCOMPARE(a.Control(QStringLiteral("Label6"))->font().pointSizeF(), 14.25);
        QCOMPARE(a.Caja(3)->font().pointSizeF(), 8.25);
        QVERIFY(!a.Caja(3)->font().italic());
    }

    // Each entry: an action and the step it leads to, with the focus it leaves when given.
    // S = Next image, A = Back image, 1/2 = click on Option1/Option2. Steps 1 and 2 hold
    // valid entries, so every Next goes ahead.
    void recorridos_data() {
        QTest::addColumn<QStringList>("pasos");
        prueba::Fila("ppm ida y vuelta", QStringList{"S>1@txtCantid(4)", "S>2@txtCantid(0)", "S>3",
                                                     "A>2", "A>1", "A>0", "S>1@txtCantid(4)"});
        prueba::Fila("ppm hasta Iniciar",
                     QStringList{"S>1", "S>2", "S>3", "S>0@Option2", "S>1@txtCantid(4)"});
        prueba::Fila("mg ida y vuelta", QStringList{"1>0", "S>2@txtCantid(0)", "A>0", "S>2", "S>3",
                                                    "A>2", "S>3", "S>0@Option1"});
        prueba::Fila("cambio de ruta en el paso 0",
                     QStringList{"S>1", "A>0", "1>0", "S>2", "A>0", "2>0", "S>1", "S>2", "A>1"});
    }
    void recorridos() {
        QFETCH(QStringList, pasos);
        Asistente a;
        a.Caja(4)->setText(QStringLiteral("100"));
        a.Elige_Gas(0);
        for (int i = 0; i < 4; ++i)
            a.Caja(i)->setText(QStringLiteral("5"));
        for (const QString& paso : pasos) {
            const QChar accion = paso.at(0);
            if (accion == u'S') a.Siguiente();
            if (accion == u'A') a.Atras();
            if (accion == u'1') a.Clic(QStringLiteral("Option1"));
            if (accion == u'2') a.Clic(QStringLiteral("Option2"));
            QCOMPARE(a.Paso(), paso.mid(2, 1).toInt());
            // No keystroke can reach a box of a hidden step.
            QWidget* foco = QApplication::focusWidget();
            QVERIFY2(foco && foco->isVisible(), qPrintable(paso));
            const qsizetype arroba = paso.indexOf(u'@');
            if (arroba > 0) QCOMPARE(a.Foco(), paso.mid(arroba + 1));
        }
    }

    // Tab and Shift+Tab go round the visible step's controls only, in the window's tab order;
    // on step 0 the option group is one stop, its chosen option.
    void tabulador_data() {
        QTest::addColumn<int>("paso");
        QTest::addColumn<bool>("mg");
        QTest::addColumn<bool>("atras");
        QTest::addColumn<QStringList>("focos");
        prueba::Fila("paso 0 ppm", 0, false, false, QStringList{"Option2", "Option2", "Option2"});
        prueba::Fila("paso 0 mg", 0, true, false, QStringList{"Option1", "Option1", "Option1"});
        prueba::Fila("paso 0 mg hacia atrás", 0, true, true, QStringList{"Option1", "Option1"});
        prueba::Fila("paso 1", 1, false, false,
                     QStringList{"txtCantid(4)", "Combo1", "txtCantid(4)"});
        prueba::Fila("paso 1 hacia atrás", 1, false, true,
                     QStringList{"txtCantid(4)", "Combo1", "txtCantid(4)"});
        prueba::Fila("paso 2", 2, false, false,
                     QStringList{"txtCantid(0)", "txtCantid(1)", "txtCantid(2)", "txtCantid(3)",
                                 "txtCantid(0)"});
        prueba::Fila("paso 2 hacia atrás", 2, false, true,
                     QStringList{"txtCantid(0)", "txtCantid(3)", "txtCantid(2)", "txtCantid(1)",
                                 "txtCantid(0)"});
        prueba::Fila("paso 3", 3, false, false, QStringList{"txtCantid(5)", "txtCantid(5)"});
    }
    void tabulador() {
        QFETCH(int, paso);
        QFETCH(bool, mg);
        QFETCH(bool, atras);
        QFETCH(QStringList, focos);
        Asistente a;
        if (mg) a.Clic(QStringLiteral("Option1"));
        a.menu->Muestra_Paso(static_cast<short>(paso));
        a.Control(focos.first())->setFocus();
        for (const QString& esperado : focos) {
            QCOMPARE(a.Foco(), esperado);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            atras ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }

    // An option is chosen by a click anywhere on its box, as far as its right edge.
    void opcion_en_todo_su_rectangulo() {
        Asistente a;
        auto* opcion = a.Control<QRadioButton>(QStringLiteral("Option1"));
        QTest::mouseClick(opcion, Qt::LeftButton, {},
                          QPoint(opcion->width() - 2, opcion->height() / 2));
        QVERIFY(opcion->isChecked());
        QVERIFY(!a.Control<QRadioButton>(QStringLiteral("Option2"))->isChecked());
    }

    void indices_sin_efecto() {
        Asistente a;
        for (short i : {short(-1), short(4), short(32767), short(-32768)}) {
            a.menu->cmdSiguiente_Click(i);
            a.menu->cmdAtras_Click(i);
            QCOMPARE(a.Paso(), 0);
        }
        a.menu->cmdAtras_Click(0);
        QCOMPARE(a.Paso(), 0);
        // The hidden buttons carry the same actions as the pictures.
        a.Control<QPushButton>(QStringLiteral("cmdSiguiente(0)"))->click();
        QCOMPARE(a.Paso(), 1);
        a.Control<QPushButton>(QStringLiteral("cmdAtras(1)"))->click();
        QCOMPARE(a.Paso(), 0);
    }

    // ppm to mg/m³ with the shipped settings (R 0.08205746, 1 mol, 298.15 K, 1 atm).
    void conversion_ppm_data() {
        QTest::addColumn<QString>("ppm");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("mg");
        prueba::Fila("SO2 de la lista", "100", "SO2", "261.59358554305");
        prueba::Fila("peso molecular tecleado", "100", "64", "261.59358554305");
        prueba::Fila("gas con blancos alrededor", "100", " SO2 ", "261.59358554305");
        prueba::Fila("concentración cero", "0", "SO2", "0");
    }
    void conversion_ppm() {
        QFETCH(QString, ppm);
        QFETCH(QString, gas);
        QFETCH(QString, mg);
        Asistente a;
        a.Siguiente();
        a.Teclea(a.Caja(4), ppm);
        // The gas arrives as a pasted text would: the change rule alone acts on it.
        a.Combo()->setEditText(gas);
        QCOMPARE(a.Combo()->currentText(), gas);
        a.Siguiente();
        QCOMPARE(a.Paso(), 2);
        QCOMPARE(a.Caja(0)->text(), mg);
        QCOMPARE(a.Foco(), QStringLiteral("txtCantid(0)"));
        QVERIFY(!a.programa.Hay(Nombre_Bitacora));
    }

    void masa_data() {
        QTest::addColumn<QStringList>("ducto");
        QTest::addColumn<QString>("masa");
        prueba::Fila("un metro", QStringList{"100", "10", "1", "8760"}, "24768311.328");
        prueba::Fila("dos metros", QStringList{"100", "10", "2", "8760"}, "99073245.312");
        prueba::Fila("más de nueve cifras", QStringList{"5000", "20", "5", "8760"}, "61920778320");
        prueba::Fila("todo cero", QStringList{"0", "0", "0", "0"}, "0");
    }
    void masa() {
        QFETCH(QStringList, ducto);
        QFETCH(QString, masa);
        Asistente a;
        a.Clic(QStringLiteral("Option1"));
        a.Siguiente();
        for (int i = 0; i < 4; ++i)
            a.Teclea(a.Caja(i), ducto.at(i));
        a.Siguiente();
        QCOMPARE(a.Paso(), 3);
        QLineEdit* resultado = a.Caja(5);
        QCOMPARE(resultado->text(), masa);
        QCOMPARE(resultado->palette().color(QPalette::Base), QColor(0xAB212F));
        QCOMPARE(resultado->palette().color(QPalette::Text), QColor(0xF8D8DB));
        QCOMPARE(QColor(a.Pixel_Izquierdo(resultado)), QColor(0xAB212F));
        // The figures are drawn in the text colour itself, not in blends of it with the
        // background, so either colour can be read off the screen. (Without the caret.)
        resultado->clearFocus();
        const QImage imagen = resultado->grab().toImage();
        int texto = 0;
        int en_color = 0;
        for (int y = 3; y < imagen.height() - 3; ++y) {
            for (int x = 3; x < imagen.width() - 3; ++x) {
                const QRgb color = imagen.pixel(x, y) & 0xFFFFFF;
                if (color == 0xAB212F) continue;
                ++texto;
                if (color == 0xF8D8DB) ++en_color;
            }
        }
        QVERIFY(texto > 0);
        QVERIFY2(en_color * 10 >= texto * 9,
                 qPrintable(QStringLiteral("%1 de %2").arg(en_color).arg(texto)));
    }

    // "Iniciar" empties the result alone: it keeps its colours, every other box its text.
    void iniciar() {
        Asistente a;
        a.Siguiente();
        a.Teclea(a.Caja(4), QStringLiteral("100"));
        a.Elige_Gas(3);
        a.Siguiente();
        const QString mg = a.Caja(0)->text();
        for (int i = 1; i < 4; ++i)
            a.Teclea(a.Caja(i), QStringLiteral("2"));
        a.Siguiente();
        QVERIFY(!a.Caja(5)->text().isEmpty());
        a.Siguiente();
        QCOMPARE(a.Paso(), 0);
        QCOMPARE(a.Foco(), QStringLiteral("Option2"));
        QCOMPARE(a.Caja(5)->text(), QString());
        QCOMPARE(a.Caja(5)->palette().color(QPalette::Base), QColor(0xAB212F));
        QCOMPARE(a.Caja(5)->palette().color(QPalette::Text), QColor(0xF8D8DB));
        QCOMPARE(a.Caja(4)->text(), QStringLiteral("100"));
        QCOMPARE(a.Combo()->currentText(), QStringLiteral("CO2"));
        QCOMPARE(a.Caja(0)->text(), mg);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(a.Caja(i)->text(), QStringLiteral("2"));
        QVERIFY(a.Control<QRadioButton>(QStringLiteral("Option2"))->isChecked());
    }

    // Next on step 1 with an entry missing: the step stays and the duct box is untouched.
    void paso_ppm_incompleto_data() {
        QTest::addColumn<QString>("ppm");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("gas_despues");
        prueba::Fila("sin concentración", "", "SO2", "SO2");
        prueba::Fila("sin gas", "100", "", "");
        prueba::Fila("gas de blancos pegado", "100", " ", "");
        prueba::Fila("gas que no existe", "100", "Xe", "");
    }
    void paso_ppm_incompleto() {
        QFETCH(QString, ppm);
        QFETCH(QString, gas);
        QFETCH(QString, gas_despues);
        Asistente a;
        a.Caja(0)->setText(QStringLiteral("7"));
        a.Siguiente();
        a.Teclea(a.Caja(4), ppm);
        a.Combo()->setEditText(gas);
        QVERIFY(!a.menu->Valida_Paso_ppm());
        QCOMPARE(a.Combo()->currentText(), gas_despues);
        a.Siguiente();
        QCOMPARE(a.Paso(), 1);
        QCOMPARE(a.Caja(0)->text(), QStringLiteral("7"));
        QCOMPARE(a.Caja(4)->text(), ppm);
    }

    void paso_ducto_incompleto_data() {
        QTest::addColumn<int>("vacia");
        for (int i = 0; i < 4; ++i)
            prueba::Fila(qPrintable(QStringLiteral("caja %1 vacía").arg(i)), i);
    }
    void paso_ducto_incompleto() {
        QFETCH(int, vacia);
        Asistente a;
        a.Clic(QStringLiteral("Option1"));
        a.Siguiente();
        for (int i = 0; i < 4; ++i)
            if (i != vacia) a.Teclea(a.Caja(i), QStringLiteral("3"));
        QVERIFY(!a.menu->Valida_Paso_Ducto());
        a.Siguiente();
        QCOMPARE(a.Paso(), 2);
        QCOMPARE(a.Caja(5)->text(), QString());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(a.Caja(i)->text(), i == vacia ? QString() : QStringLiteral("3"));
    }

    // What typing leaves in a box: the key rule filters, the change rule empties what is not
    // a number, and the boxes of steps 1 and 3 take nine characters.
    void teclas_en_cajas_data() {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        prueba::Fila("el punto solo", 0, ".", "");
        prueba::Fila("cifra y punto", 0, "5.", "5.");
        prueba::Fila("decimal", 1, "5.25", "5.25");
        prueba::Fila("segundo punto", 1, "5.2.", "");
        prueba::Fila("espacio solo", 2, " ", "");
        prueba::Fila("espacio al final", 2, "5 ", "5 ");
        prueba::Fila("espacio entre cifras", 3, "5 5", "");
        prueba::Fila("letras de ambos tipos", 0, "a5bZ", "5");
        prueba::Fila("signos y coma", 1, "-1+2,3", "123");
        prueba::Fila("retroceso", 3, "12\b", "1");
        prueba::Fila("ppm hasta nueve", 4, "1234567890", "123456789");
        prueba::Fila("resultado hasta nueve", 5, "98765432101", "987654321");
        prueba::Fila("ducto sin límite", 1, "12345678901234", "12345678901234");
    }
    void teclas_en_cajas() {
        QFETCH(int, caja);
        QFETCH(QString, teclas);
        QFETCH(QString, texto);
        Asistente a;
        const int paso = caja == 4 ? 1 : caja == 5 ? 3 : 2;
        a.menu->Muestra_Paso(static_cast<short>(paso));
        a.Teclea(a.Caja(caja), teclas);
        QCOMPARE(a.Caja(caja)->text(), texto);
    }

    // Keys that type nothing reach the box untouched.
    void teclas_que_no_escriben() {
        Asistente a;
        a.Clic(QStringLiteral("Option1"));
        a.Siguiente();
        QLineEdit* caja = a.Caja(1);
        a.Teclea(caja, QStringLiteral("123"));
        QTest::keyClick(caja, Qt::Key_Home);
        QTest::keyClick(caja, Qt::Key_Delete);
        QCOMPARE(caja->text(), QStringLiteral("23"));
        QTest::keyClick(caja, Qt::Key_End);
        QTest::keyClick(caja, Qt::Key_Left);
        QTest::keyClick(caja, Qt::Key_Shift);
        QTest::keyClicks(caja, QStringLiteral("9"));
        QCOMPARE(caja->text(), QStringLiteral("293"));
        // Ctrl+V types a control character, which the filter drops: no paste by that key.
        QGuiApplication::clipboard()->setText(QStringLiteral("4"));
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(caja->text(), QStringLiteral("293"));
    }

    // Select-all and copy leave the text as it is and hand it to other programs; cut and paste
    // by the keyboard are dropped with the other control characters.
    void seleccion_y_copia_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("texto");
        prueba::Fila("caja del ducto", "txtCantid(1)", "12.5");
        prueba::Fila("caja de ppm", "txtCantid(4)", "100");
        prueba::Fila("resultado largo", "txtCantid(5)", "61920778320");
        prueba::Fila("gas", "Combo1", "64");
    }
    void seleccion_y_copia() {
        QFETCH(QString, control);
        QFETCH(QString, texto);
        Asistente a;
        QWidget* destino = a.Control(control);
        const int paso = control == QLatin1String("txtCantid(5)")   ? 3
                         : control == QLatin1String("txtCantid(1)") ? 2
                                                                    : 1;
        a.menu->Muestra_Paso(static_cast<short>(paso));
        auto* combo = qobject_cast<QComboBox*>(destino);
        QLineEdit* linea = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(destino);
        QVERIFY(linea);
        linea->setText(texto);
        destino->setFocus();
        QTest::keyClick(destino, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(linea->selectedText(), texto);
        QGuiApplication::clipboard()->setText(QStringLiteral("7"));
        QTest::keyClick(destino, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), texto);
        QGuiApplication::clipboard()->setText(QStringLiteral("7"));
        QTest::keyClick(destino, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(destino, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(linea->text(), texto);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("7"));
    }

    // What typing leaves in the gas box: a letter completes the name of the first gas of the
    // list that begins with the letters typed, in either case, and selects the rest, which the
    // next key types over; a letter that begins no gas is dropped; digits make a molecular
    // weight, and the gas check empties what is neither.
    void teclas_en_el_gas_data() {
        QTest::addColumn<int>("de_la_lista");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("seleccion");
        prueba::Fila("CO2 elegido", 3, "", "CO2", "");
        prueba::Fila("peso tecleado", -1, "44", "44", "");
        prueba::Fila("letras completan el nombre", -1, "SO", "SO2", "2");
        prueba::Fila("nombre con una cifra", 3, "5", "", "");
        prueba::Fila("retroceso deja CO", 3, "\b", "CO", "");
        prueba::Fila("retroceso deja NO", 1, "\b", "", "");
        prueba::Fila("punto solo", -1, ".", "", "");
        prueba::Fila("una minúscula", -1, "s", "SO2", "O2");
        prueba::Fila("una mayúscula", -1, "S", "SO2", "O2");
        prueba::Fila("so2 entero", -1, "so2", "SO2", "");
        prueba::Fila("co es CO antes que CO2", -1, "co", "CO", "");
        prueba::Fila("c", -1, "c", "CO", "O");
        prueba::Fila("co y un 2", -1, "co2", "CO2", "");
        prueba::Fila("n", -1, "n", "NOx", "Ox");
        prueba::Fila("NOX en mayúsculas", -1, "NOX", "NOx", "");
        prueba::Fila("letra que no empieza ningún gas", -1, "x", "", "");
        prueba::Fila("letra que no sigue el nombre", -1, "sx", "SO2", "O2");
        prueba::Fila("letra tras un peso", -1, "44s", "44", "");
        prueba::Fila("letra tras un gas elegido", 3, "n", "CO2", "");
        prueba::Fila("cifra sobre lo completado", -1, "s5", "", "");
    }
    void teclas_en_el_gas() {
        QFETCH(int, de_la_lista);
        QFETCH(QString, teclas);
        QFETCH(QString, texto);
        QFETCH(QString, seleccion);
        Asistente a;
        a.Siguiente();
        if (de_la_lista >= 0) a.Elige_Gas(de_la_lista);
        a.Teclea(a.Combo(), teclas);
        QCOMPARE(a.Combo()->currentText(), texto);
        QCOMPARE(a.Combo()->lineEdit()->selectedText(), seleccion);
        QCOMPARE(a.Combo()->count(), 4);
    }

    // The completion takes the entries the box lists, in its order, wherever they come from.
    void completa_con_la_lista_de_la_caja_data() {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        prueba::Fila("primera entrada con c", "c", "CS2");
        prueba::Fila("co sigue siendo CO", "co", "CO");
        prueba::Fila("entrada añadida al final", "h", "H2S");
    }
    void completa_con_la_lista_de_la_caja() {
        QFETCH(QString, teclas);
        QFETCH(QString, texto);
        Asistente a;
        a.Siguiente();
        a.Combo()->insertItem(0, QStringLiteral("CS2"));
        a.Combo()->addItem(QStringLiteral("H2S"));
        a.Combo()->setEditText(QString());
        a.Teclea(a.Combo(), teclas);
        QCOMPARE(a.Combo()->currentText(), texto);
    }

    // The name typed in lower case is the gas of the list, with its molecular weight: 100 ppm of
    // "so2" is 261.59358554305 mg/m3, not the 8.17479954822031 of a weight of 2.
    void gas_tecleado_convierte() {
        Asistente a;
        a.Siguiente();
        a.Teclea(a.Caja(4), QStringLiteral("100"));
        a.Teclea(a.Combo(), QStringLiteral("so2"));
        a.Enter(a.Combo());
        QCOMPARE(a.Paso(), 2);
        QCOMPARE(a.Caja(0)->text(), QStringLiteral("261.59358554305"));
    }

    // Under a locale whose decimal separator is not the point, the point the keys let through
    // still makes a decimal, in the boxes and in the gas's molecular weight, and the ppm step
    // converts with it.
    void punto_bajo_otros_locales_data() {
        QTest::addColumn<QString>("locale");
        prueba::Fila("frances", "fr_FR");
        prueba::Fila("suizo", "de_CH");
        prueba::Fila("espanol", "es_ES");
        prueba::Fila("arabe", "ar_EG");
    }
    void punto_bajo_otros_locales() {
        QFETCH(QString, locale);
        Asistente a;
        const double esperado = Convierte_ppm(2.5, "64.5", VolumenMolar);
        Fija_Formato(Formato_De(QLocale(locale)));
        a.Siguiente();
        a.Teclea(a.Caja(4), QStringLiteral("2.5"));
        QCOMPARE(a.Caja(4)->text(), QStringLiteral("2.5"));
        a.Teclea(a.Combo(), QStringLiteral("64.5"));
        QCOMPARE(a.Combo()->currentText(), QStringLiteral("64.5"));
        a.Siguiente();
        QCOMPARE(a.Paso(), 2);
        QCOMPARE(a.Caja(0)->text(), QString::fromStdString(Texto_Numero(esperado)));
        a.Teclea(a.Caja(1), QStringLiteral("2.5"));
        QCOMPARE(a.Caja(1)->text(), QStringLiteral("2.5"));
    }

    // The open list with no gas chosen, or with a text that is none of its entries (a gas chosen
    // and then cleared or replaced by a weight): the first Down marks the first gas. A text that
    // is an entry opens the list on it, whatever gas was chosen before.
    void lista_abierta_data() {
        QTest::addColumn<int>("elegido");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<int>("bajadas");
        QTest::addColumn<QString>("gas");
        prueba::Fila("una", -1, "", 1, "SO2");
        prueba::Fila("dos", -1, "", 2, "NOx");
        prueba::Fila("hasta el final", -1, "", 5, "CO2");
        prueba::Fila("elegido y borrado", 3, "\b\b", 1, "SO2");
        prueba::Fila("elegido y cambiado por un peso", 3, "\b\b44", 1, "SO2");
        prueba::Fila("el texto es otra entrada", 3, "\b", 0, "CO");
    }
    void lista_abierta() {
        QFETCH(int, elegido);
        QFETCH(QString, teclas);
        QFETCH(int, bajadas);
        QFETCH(QString, gas);
        Asistente a;
        a.Siguiente();
        QComboBox* combo = a.Combo();
        if (elegido >= 0) a.Elige_Gas(elegido);
        a.Teclea(combo, teclas);
        combo->setFocus();
        combo->showPopup();
        QWidget* lista = combo->view();
        QVERIFY(QTest::qWaitForWindowExposed(lista->window()));
        for (int i = 0; i < bajadas; ++i)
            QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(combo->currentText(), gas);
    }

    // A paste meets the change rule alone, cut to the room the nine-character boxes have left.
    void pegado_data() {
        QTest::addColumn<int>("caja");
        QTest::addColumn<bool>("por_menu");
        QTest::addColumn<QString>("portapapeles");
        QTest::addColumn<QString>("texto");
        prueba::Fila("letras se van", 1, false, "abc", "");
        prueba::Fila("negativo se queda", 1, false, "-5", "-5");
        prueba::Fila("con blancos se queda", 2, true, " 12 ", " 12 ");
        prueba::Fila("ppm recortado por teclado", 4, false, "1234567890", "123456789");
        prueba::Fila("ppm recortado por menú", 4, true, "1234567890", "123456789");
        prueba::Fila("resultado recortado por menú", 5, true, "98765432101", "987654321");
        // Beyond the range of a double is no number: the box is emptied like for letters.
        prueba::Fila("exponente mas alla de un double se va", 1, false, "1e400", "");
        prueba::Fila("cifras que no caben en un double se van", 2, true,
                     QString(QStringLiteral("1") + QString(400, u'0')), "");
        prueba::Fila("diminuto se queda", 3, false, "1e-400", "1e-400");
    }
    void pegado() {
        QFETCH(int, caja);
        QFETCH(bool, por_menu);
        QFETCH(QString, portapapeles);
        QFETCH(QString, texto);
        Asistente a;
        a.menu->Muestra_Paso(static_cast<short>(caja == 4 ? 1 : caja == 5 ? 3 : 2));
        QLineEdit* destino = a.Caja(caja);
        destino->setFocus();
        QGuiApplication::clipboard()->setText(portapapeles);
        if (por_menu) {
            bool pegado = false;
            QTimer::singleShot(0, destino, [&pegado] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return;
                for (QAction* accion : menu->actions()) {
                    if (accion->text().startsWith(QStringLiteral("&Paste"))) {
                        accion->trigger();
                        pegado = true;
                    }
                }
                menu->close();
            });
            QContextMenuEvent evento(QContextMenuEvent::Mouse, destino->rect().center(),
                                     destino->mapToGlobal(destino->rect().center()));
            QApplication::sendEvent(destino, &evento);
            QVERIFY(pegado);
        } else {
            QTest::keyClick(destino, Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(destino->text(), texto);
    }

    // Enter moves the focus by a queued Tab, after the key rule has returned, or leaves the
    // step from the last box of steps 1 and 2.
    void enter_data() {
        QTest::addColumn<int>("paso");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("ppm");
        QTest::addColumn<bool>("ducto_lleno");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<int>("paso_despues");
        prueba::Fila("opción elegida", 0, "Option2", "", false, "Option2", 0);
        prueba::Fila("ppm al gas", 1, "txtCantid(4)", "100", false, "Combo1", 1);
        prueba::Fila("gas sin concentración", 1, "Combo1", "", false, "txtCantid(4)", 1);
        prueba::Fila("concentración sin gas", 1, "Combo1", "100", false, "Combo1", 1);
        prueba::Fila("caja 0 a la 1", 2, "txtCantid(0)", "", true, "txtCantid(1)", 2);
        prueba::Fila("caja 1 a la 2", 2, "txtCantid(1)", "", true, "txtCantid(2)", 2);
        prueba::Fila("caja 2 a la 3", 2, "txtCantid(2)", "", true, "txtCantid(3)", 2);
        prueba::Fila("horas con cajas vacías", 2, "txtCantid(3)", "", false, "txtCantid(3)", 2);
        prueba::Fila("horas con todo", 2, "txtCantid(3)", "", true, "txtCantid(5)", 3);
        prueba::Fila("resultado", 3, "txtCantid(5)", "", false, "txtCantid(5)", 3);
    }
    void enter() {
        QFETCH(int, paso);
        QFETCH(QString, control);
        QFETCH(QString, ppm);
        QFETCH(bool, ducto_lleno);
        QFETCH(QString, foco);
        QFETCH(int, paso_despues);
        Asistente a;
        a.Caja(4)->setText(ppm);
        if (ducto_lleno)
            for (int i = 0; i < 4; ++i)
                a.Caja(i)->setText(QStringLiteral("2"));
        else
            a.Caja(3)->setText(QStringLiteral("2"));
        a.menu->Muestra_Paso(static_cast<short>(paso));
        QWidget* origen = a.Control(control);
        origen->setFocus();
        QTest::keyClick(origen, Qt::Key_Return);
        // The Tab is queued: the rule has returned and the focus has not moved yet.
        if (paso_despues == paso) QCOMPARE(a.Foco(), control);
        QCoreApplication::processEvents();
        QCOMPARE(a.Paso(), paso_despues);
        QCOMPARE(a.Foco(), foco);
        // What is typed next lands in the box that has the focus, never in a hidden one.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
        for (int i = 0; i < 6; ++i) {
            if (!a.Caja(i)->isVisible())
                QVERIFY2(!a.Caja(i)->text().contains(u'9'), qPrintable(a.Caja(i)->text()));
        }
    }

    void enter_en_el_gas_completo_avanza() {
        Asistente a;
        a.Enter(a.Control(QStringLiteral("Option2")));
        a.Siguiente();
        a.Teclea(a.Caja(4), QStringLiteral("100"));
        a.Enter(a.Caja(4));
        QCOMPARE(a.Foco(), QStringLiteral("Combo1"));
        QTest::keyClick(a.Combo(), Qt::Key_Down);
        QCOMPARE(a.Combo()->currentText(), QStringLiteral("SO2"));
        a.Enter(a.Combo());
        QCOMPARE(a.Paso(), 2);
        QCOMPARE(a.Foco(), QStringLiteral("txtCantid(0)"));
        QCOMPARE(a.Caja(0)->text(), QStringLiteral("261.59358554305"));
        QCOMPARE(a.Combo()->count(), 4);
    }

    // A failed calculation shows no number: the receiving box is emptied, the next step stays
    // shown and the log gets the procedure's name with the failure.
    void fallo_al_calcular_data() {
        QTest::addColumn<bool>("con_ajustes");
        QTest::addColumn<QString>("velocidad");
        QTest::addColumn<int>("caja");
        QTest::addColumn<int>("paso");
        QTest::addColumn<QByteArray>("registro");
        prueba::Fila("ppm sin archivo de ajustes", false, "", 0, 2,
                     QByteArray("Convierte_ppmno hay volumen molar v"));
        prueba::Fila("producto que desborda", true, "1E300", 5, 3,
                     QByteArray("Calcular_masaDesbordamiento "));
    }
    void fallo_al_calcular() {
        QFETCH(bool, con_ajustes);
        QFETCH(QString, velocidad);
        QFETCH(int, caja);
        QFETCH(int, paso);
        QFETCH(QByteArray, registro);
        Asistente a(con_ajustes);
        a.Caja(4)->setText(QStringLiteral("100"));
        a.Elige_Gas(0);
        for (int i = 0; i < 4; ++i)
            a.Caja(i)->setText(QStringLiteral("3"));
        a.Caja(5)->setText(QStringLiteral("3"));
        if (!velocidad.isEmpty()) {
            a.Caja(1)->setText(velocidad);
            QCOMPARE(a.Caja(1)->text(), velocidad);
            a.Caja(0)->setText(QStringLiteral("1E300"));
            a.Clic(QStringLiteral("Option1"));
        }
        a.Siguiente();
        a.Siguiente();
        QCOMPARE(a.Paso(), paso);
        QCOMPARE(a.Caja(caja)->text(), QString());
        const std::string log = a.programa.Lee(Nombre_Bitacora);
        QVERIFY2(log.rfind(registro.toStdString(), 0) == 0, log.c_str());
        QCOMPARE(std::count(log.begin(), log.end(), '\n'), 1);
    }

    // Hidden and shown again, as the initial-values window does, the wizard is as it was.
    void vuelve_como_estaba() {
        Asistente a;
        a.Clic(QStringLiteral("Option1"));
        a.Caja(4)->setText(QStringLiteral("12"));
        a.menu->hide();
        a.menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(a.menu.get()));
        QCOMPARE(a.Paso(), 0);
        QVERIFY(a.Control<QRadioButton>(QStringLiteral("Option1"))->isChecked());
        QCOMPARE(a.Caja(4)->text(), QStringLiteral("12"));
        QCOMPARE(a.menu->frameGeometry().size(), QSize(445, 229));
    }

    void cerrar_no_se_niega() {
        Asistente a;
        QVERIFY(a.menu->close());
        QVERIFY(!a.menu->isVisible());
    }
};

QTEST_MAIN(Prueba_frmMenu)
#include "prueba_frmMenu.moc"

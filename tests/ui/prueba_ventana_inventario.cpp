// The inventory window itself: an opening off the window's thread that can be cancelled or fail
// (the document shown before stays, the failure is said and logged), the wizard's Alt+I with its
// source in a new row and the wizard's own figures left as they were, the wizard's close asking
// first for the window's unsaved edits, and the guide's table of shortcuts against the menus.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/inventario.h"
#include "archivos/texto1252.h"
#include "archivos_prueba.h"
#include "calc/formulas.h"
#include "settings/volumen.h"
#include "ui/comun/caja_texto.h"
#include "ui/inventario/frmInventario.h"
#include "ui/inventario/modelo.h"
#include "ventanas.h"

using inventario::frmInventario;
using inventario::Modelo_Inventario;

namespace {

// Answers the next message box that opens with the button of that text, and keeps its text.
class Respuesta : public QObject {
  public:
    explicit Respuesta(QString boton) : boton_(std::move(boton)) {
        temporizador_.setInterval(20);
        QObject::connect(&temporizador_, &QTimer::timeout, this, [this] { Mira(); });
        temporizador_.start();
    }
    bool Vista() const { return vista_; }
    const QString& Texto() const { return texto_; }

  private:
    void Mira() {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja) return;
        texto_ = caja->text();
        vista_ = true;
        for (QAbstractButton* boton : caja->buttons()) {
            if (boton->text().remove(u'&') == boton_) {
                boton->click();
                return;
            }
        }
        caja->accept();
    }

    QString boton_;
    QTimer temporizador_;
    QString texto_;
    bool vista_ = false;
};

// An inventory of 100,000 rows, long enough to read or compute that a task is still under way
// when the test looks.
std::filesystem::path Inventario_Grande(const std::filesystem::path& archivo) {
    std::ofstream salida(archivo, std::ios::binary);
    salida << "fuente;ruta;concentracion;gas;velocidad;diametro;horas\r\n";
    for (int i = 0; i < 100000; ++i)
        salida << "Chimenea " << i << ";ppm;100;SO2;10;1;8760\r\n";
    return archivo;
}

bool Espera_Tarea(frmInventario& ventana) {
    return QTest::qWaitFor([&] { return !ventana.Ocupada(); }, 60000);
}

int Columna(const QAbstractItemModel& modelo, const QString& nombre) {
    for (int c = 0; c < modelo.columnCount(); ++c) {
        if (modelo.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == nombre) return c;
    }
    return -1;
}

QString Celda(const QAbstractItemModel& modelo, int fila, const QString& columna) {
    return modelo.data(modelo.index(fila, Columna(modelo, columna)), Qt::DisplayRole).toString();
}

// Types into a box of the wizard, as the user does.
void Escribe(QWidget* ventana, const QString& caja, const QString& texto) {
    auto* control = prueba::Control<QLineEdit>(ventana, caja);
    control->setFocus();
    QTest::keyClicks(control, texto);
}

}  // namespace

class Prueba_Ventana_Inventario : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        programa_ = std::make_unique<Programa_Temporal>();
        programa_->Escribe("dat", Dat_De_Fabrica());
    }
    void cleanup() {
        for (QWidget* ventana : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmInventario*>(ventana)) delete ventana;
        }
        programa_.reset();
    }

    // An opening cancelled at once, by the button or by Esc, gives back the document shown
    // before, with its edits.
    void apertura_cancelada_data() {
        QTest::addColumn<bool>("con_escape");
        prueba::Fila("el botón Cancelar", false);
        prueba::Fila("Esc", true);
    }

    void apertura_cancelada() {
        QFETCH(bool, con_escape);
        const auto archivo = Inventario_Grande(programa_->Ruta("grande.csv"));
        frmInventario ventana;
        ventana.show();
        ventana.Documento()->Inserta_Filas(0, 1);
        auto* anterior = ventana.Documento();
        // The edit is given up for the opening, which the user then cancels: it comes back.
        Respuesta descarta(QStringLiteral("Descartar"));
        ventana.Abre(Ruta_De_Texto(archivo));
        QVERIFY(descarta.Vista());
        QVERIFY(ventana.Ocupada());
        // The window's shortcuts, Esc among them, answer while it is the active one, as it is
        // again once the question has gone.
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        if (con_escape) {
            QTest::keyClick(ventana.findChild<QTableView*>(QStringLiteral("tabla")),
                            Qt::Key_Escape);
        } else {
            ventana.findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        }
        QVERIFY(Espera_Tarea(ventana));
        QCOMPARE(ventana.Documento(), anterior);
        QCOMPARE(ventana.Documento()->rowCount(), 1);
        QCOMPARE(ventana.findChild<QTableView*>(QStringLiteral("tabla"))->model(), anterior);
        QVERIFY(
            ventana.findChild<QLabel*>(QStringLiteral("estado"))->text().contains(u"cancelada"));
    }

    // "dat" changed while the window was away: its rows are computed again off the window's
    // thread, the document taking no edits meanwhile; cancelled, they keep the former values.
    void dat_cambiado_data() {
        QTest::addColumn<bool>("cancela");
        prueba::Fila("calculado de nuevo", false);
        prueba::Fila("cancelado", true);
    }

    void dat_cambiado() {
        QFETCH(bool, cancela);
        const auto archivo = Inventario_Grande(programa_->Ruta("grande.csv"));
        frmInventario ventana;
        ventana.show();
        ventana.Abre(Ruta_De_Texto(archivo));
        QVERIFY(Espera_Tarea(ventana));
        Modelo_Inventario* documento = ventana.Documento();
        QCOMPARE(documento->Total().calculadas, std::size_t{100000});
        const double antes = documento->Total().gases.at(0).t;

        std::string dat = Dat_De_Fabrica();
        const auto donde = dat.find("temperatura=298.15");
        QVERIFY(donde != std::string::npos);
        dat.replace(donde, std::string_view("temperatura=298.15").size(), "temperatura=423.15");
        programa_->Escribe("dat", dat);
        QEvent activa(QEvent::WindowActivate);
        QApplication::sendEvent(&ventana, &activa);
        QVERIFY(ventana.Ocupada());
        QVERIFY(documento->Bloqueado());
        if (cancela) ventana.findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        QVERIFY(Espera_Tarea(ventana));
        QCOMPARE(ventana.Documento(), documento);
        QVERIFY(!documento->Bloqueado());
        const double despues = documento->Total().gases.at(0).t;
        const QString estado = ventana.findChild<QLabel*>(QStringLiteral("estado"))->text();
        if (cancela) {
            QCOMPARE(despues, antes);
            QVERIFY2(estado.contains(u"cancelado"), qPrintable(estado));
        } else {
            // The mass goes as 1/T at the same pressure.
            QVERIFY2(qAbs(despues - antes * 298.15 / 423.15) < 1e-9 * antes,
                     qPrintable(QString::number(despues, 'g', 17)));
            QCOMPARE(documento->Total().calculadas, std::size_t{100000});
        }
    }

    // Enter goes down a row and Shift+Enter up, as in a spreadsheet, whether it ends an edit
    // (which keeps what was typed) or not; at either end the cell stays where it is.
    void intro_pasa_de_fila_data() {
        QTest::addColumn<bool>("editando");
        QTest::addColumn<bool>("mayusculas");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        prueba::Fila("intro baja", false, false, 0, 1);
        prueba::Fila("mayús+intro sube", false, true, 2, 1);
        prueba::Fila("intro en la última fila", false, false, 2, 2);
        prueba::Fila("intro tras escribir baja", true, false, 0, 1);
        prueba::Fila("mayús+intro tras escribir sube", true, true, 1, 0);
    }

    void intro_pasa_de_fila() {
        QFETCH(bool, editando);
        QFETCH(bool, mayusculas);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        frmInventario ventana;
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Modelo_Inventario* documento = ventana.Documento();
        documento->Inserta_Filas(0, 3);
        auto* tabla = ventana.findChild<QTableView*>(QStringLiteral("tabla"));
        const int columna = Columna(*documento, QStringLiteral("fuente"));
        QVERIFY(columna >= 0);
        tabla->setFocus();
        tabla->setCurrentIndex(documento->index(desde, columna));
        const Qt::KeyboardModifiers teclas = mayusculas ? Qt::ShiftModifier : Qt::NoModifier;
        if (editando) {
            tabla->edit(tabla->currentIndex());
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            QTest::keyClicks(editor, QStringLiteral("Caldera"));
            QTest::keyClick(editor, Qt::Key_Return, teclas);
        } else {
            QTest::keyClick(tabla, Qt::Key_Return, teclas);
        }
        QTRY_COMPARE(tabla->currentIndex().row(), hasta);
        QCOMPARE(tabla->currentIndex().column(), columna);
        if (editando)
            QCOMPARE(Celda(*documento, desde, QStringLiteral("fuente")), QStringLiteral("Caldera"));
    }

    // A file dropped on the window is opened.
    void archivo_soltado() {
        frmInventario ventana;
        ventana.show();
        QMimeData datos;
        datos.setUrls({QUrl::fromLocalFile(Fuentes("docs/ejemplo.csv"))});
        QDragEnterEvent entra(QPoint(10, 10), Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&ventana, &entra);
        QVERIFY(entra.isAccepted());
        QDropEvent suelta(QPointF(10, 10), Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&ventana, &suelta);
        QVERIFY(QTest::qWaitFor([&] { return ventana.Documento()->rowCount() == 6; }, 20000));
        QVERIFY(ventana.windowTitle().contains(QStringLiteral("ejemplo.csv")));
    }

    // An opening that fails says which file and why, in the window and in the log; the document
    // shown before stays.
    void apertura_que_falla_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("motivo");
        prueba::Fila(
            "sin la columna horas", QStringLiteral("roto.csv"),
            QByteArray("fuente;ruta;concentracion;gas;velocidad;diametro\r\nx;ppm;1;SO2;1;1\r\n"),
            QStringLiteral("falta la columna horas en la cabecera"));
        prueba::Fila("vacío", QStringLiteral("roto.csv"), QByteArray("\r\n\r\n"),
                     QStringLiteral("está vacía: falta la cabecera"));
        prueba::Fila("que no existe", QStringLiteral("roto.csv"), QByteArray(),
                     QStringLiteral("no existe"));
        prueba::Fila("libro dañado", QStringLiteral("roto.xlsx"),
                     QByteArray("PK\x03\x04"
                                "basura que no es un zip"),
                     QStringLiteral("el archivo está dañado o cortado"));
        QFile sin_cabecera(Fuentes("tests/lote/datos/celdas.ods"));
        QVERIFY(sin_cabecera.open(QIODevice::ReadOnly));
        prueba::Fila("hoja sin la cabecera", QStringLiteral("roto.ods"), sin_cabecera.readAll(),
                     QStringLiteral("falta la columna ruta en la cabecera (fila 13)"));
    }

    void apertura_que_falla() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, motivo);
        const auto archivo = programa_->Ruta(nombre.toStdString());
        if (!contenido.isEmpty()) programa_->Escribe(nombre.toStdString(), contenido.toStdString());
        frmInventario ventana;
        ventana.show();
        auto* anterior = ventana.Documento();
        Respuesta respuesta(QStringLiteral("OK"));
        ventana.Abre(Ruta_De_Texto(archivo));
        QVERIFY(Espera_Tarea(ventana));
        QVERIFY(QTest::qWaitFor([&] { return respuesta.Vista(); }, 10000));
        QVERIFY2(respuesta.Texto().contains(nombre), qPrintable(respuesta.Texto()));
        QVERIFY2(respuesta.Texto().contains(motivo), qPrintable(respuesta.Texto()));
        QCOMPARE(ventana.Documento(), anterior);
        const std::string registro = De_1252(programa_->Lee("bitades.log"));
        QVERIFY2(registro.find("Abre_Inventario") != std::string::npos, registro.c_str());
        QVERIFY2(registro.find(motivo.toStdString()) != std::string::npos, registro.c_str());
    }

    // Alt+I in the wizard: the window, loaded from its module, opens with the wizard's source in
    // a new row, computed as the wizard computes it; a row at other conditions leaves the
    // wizard's own figures alone.
    void alt_i_del_asistente() {
        Carga_Valores_Iniciales();
        const double volumen = VolumenMolar;
        frmMenu menu;
        Enlaza_Inventario(menu);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        prueba::Clic(&menu, QStringLiteral("imgSiguiente(0)"));
        Escribe(&menu, QStringLiteral("txtCantid(4)"), QStringLiteral("100"));
        prueba::Control<QComboBox>(&menu, QStringLiteral("Combo1"))->setCurrentIndex(0);
        prueba::Clic(&menu, QStringLiteral("imgSiguiente(1)"));
        Escribe(&menu, QStringLiteral("txtCantid(1)"), QStringLiteral("10"));
        Escribe(&menu, QStringLiteral("txtCantid(2)"), QStringLiteral("1"));
        Escribe(&menu, QStringLiteral("txtCantid(3)"), QStringLiteral("8760"));
        QTest::keyClick(&menu, Qt::Key_I, Qt::AltModifier);

        // The window comes from the program's module, with classes of its own: it is known by
        // its name, and its table read through the model's own interface.
        QWidget* ventana = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"frmInventario") ventana = w;
        }
        QVERIFY(ventana && ventana->isVisible());
        QAbstractItemModel* modelo =
            prueba::Control<QTableView>(ventana, QStringLiteral("tabla"))->model();
        QCOMPARE(modelo->rowCount(), 1);
        QCOMPARE(Celda(*modelo, 0, "ruta"), QStringLiteral("ppm"));
        QCOMPARE(Celda(*modelo, 0, "gas"), QStringLiteral("SO2"));
        QCOMPARE(Celda(*modelo, 0, "masa_g_año"), QStringLiteral("64792313.6813806"));

        // The same source at a stack's own conditions, in the window; the wizard's volume stays.
        modelo->setData(modelo->index(0, Columna(*modelo, "temperatura")), QStringLiteral("423.15"),
                        Qt::EditRole);
        QCOMPARE(Celda(*modelo, 0, "volumen_molar"), QStringLiteral("34.722614199"));
        QCOMPARE(VolumenMolar, volumen);
        prueba::Clic(&menu, QStringLiteral("imgSiguiente(2)"));
        QCOMPARE(prueba::Control<comun::Caja_Texto>(&menu, QStringLiteral("txtCantid(5)"))->text(),
                 QStringLiteral("64792313.6813806"));

        // The wizard's close asks first for the window's edits: Cancelar keeps both.
        {
            Respuesta cancela(QStringLiteral("Cancelar"));
            menu.close();
            QVERIFY(cancela.Vista());
            QVERIFY(menu.isVisible());
            QVERIFY(ventana->isVisible());
        }
    }

    // Every action of the menus is in the guide's table of shortcuts, with its keys.
    void atajos_en_la_guia() {
        QFile guia(Fuentes("docs/guia.md"));
        QVERIFY(guia.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(guia.readAll());
        const QString seccion =
            texto.mid(texto.indexOf(QStringLiteral("## La ventana del inventario")));
        QMap<QString, QList<QKeySequence>> tabla;
        const QRegularExpression fila(QStringLiteral("^\\| ([^|]+?) \\| ([^|]+?) \\|$"),
                                      QRegularExpression::MultilineOption);
        for (auto hallada = fila.globalMatch(seccion); hallada.hasNext();) {
            const auto coincidencia = hallada.next();
            if (coincidencia.captured(1) == u"acción") continue;
            QList<QKeySequence> teclas;
            for (QString tecla : coincidencia.captured(2).split(QStringLiteral(", "))) {
                tecla.replace(QStringLiteral("Mayús"), QStringLiteral("Shift"))
                    .replace(QStringLiteral("Supr"), QStringLiteral("Del"))
                    .replace(QStringLiteral("Flecha arriba"), QStringLiteral("Up"))
                    .replace(QStringLiteral("Flecha abajo"), QStringLiteral("Down"))
                    .replace(QStringLiteral("Insert"), QStringLiteral("Ins"));
                teclas.append(QKeySequence::fromString(tecla, QKeySequence::PortableText));
            }
            tabla.insert(coincidencia.captured(1), teclas);
        }
        frmInventario ventana;
        const QList<QAction*> acciones = ventana.findChildren<QAction*>(
            QRegularExpression(QStringLiteral("^acc")), Qt::FindDirectChildrenOnly);
        QVERIFY(acciones.size() >= 16);
        for (QAction* accion : acciones) {
            // Undo and redo name the step they undo or redo after their own name.
            const QString rotulo = accion->text().remove(u'&');
            QString nombre;
            for (const QString& propio : tabla.keys()) {
                if (rotulo.startsWith(propio) && propio.size() > nombre.size()) nombre = propio;
            }
            QVERIFY2(tabla.contains(nombre), qPrintable(rotulo));
            for (const QKeySequence& tecla : tabla.value(nombre))
                QVERIFY2(accion->shortcuts().contains(tecla),
                         qPrintable(nombre + u' ' + tecla.toString()));
        }
        QCOMPARE(tabla.size(), acciones.size());
    }

  private:
    static QString Ruta_De_Texto(const std::filesystem::path& ruta) {
        return QString::fromStdU16String(ruta.u16string());
    }

    std::unique_ptr<Programa_Temporal> programa_;
};

QTEST_MAIN(Prueba_Ventana_Inventario)
#include "prueba_ventana_inventario.moc"

/*
 * Keeps the inventory window in a library loaded at run time and opens it in two ways: alone, from
 * the command line, or beside the wizard. Both ways go through Crea_Ventana, which loads the
 * module once through Carga_Modulo and hands it the program folder, the number format and whether
 * closing ends the program. A window that exists therefore proves the module loaded, so later
 * calls use its other entry points without testing them. Beside the wizard, an event filter ties
 * the two closings together: the inventory window closes first and can hold the wizard open.
 */
#include "app/inventario.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <string>
#include <utility>

#include "app/arranque.h"
#include "archivos/bitacora.h"
#include "archivos/programa.h"
#include "calc/numeros.h"
#include "ui/inventario/modulo.h"
#include "ui/wizard/frmMenu.h"

namespace {

// The inventory window's module, loaded the first time the window is asked for and kept for the
// program's life; its entry points, or why there are none.
struct Modulo {
    inventario::Crea_Ventana crea = nullptr;
    inventario::Abre_Archivo abre = nullptr;
    inventario::Pon_Fuente pon_fuente = nullptr;
    QString fallo;
};

// The static runs the loading once and keeps its outcome, a failure too: a module put in place
// afterwards is found only after a restart. The local QLibrary may go out of scope because its
// destructor does not unload the library, so the pointers stay valid.
const Modulo& Carga_Modulo() {
    static const Modulo modulo = [] {
        Modulo cargado;
        QLibrary biblioteca(QDir(QCoreApplication::applicationDirPath())
                                .filePath(QString::fromLatin1(inventario::Nombre_Modulo)));
        if (!biblioteca.load()) {
            cargado.fallo = biblioteca.errorString();
            return cargado;
        }
        cargado.crea = reinterpret_cast<inventario::Crea_Ventana>(
            biblioteca.resolve(inventario::Nombre_Crea_Ventana));
        cargado.abre = reinterpret_cast<inventario::Abre_Archivo>(
            biblioteca.resolve(inventario::Nombre_Abre_Archivo));
        cargado.pon_fuente = reinterpret_cast<inventario::Pon_Fuente>(
            biblioteca.resolve(inventario::Nombre_Pon_Fuente));
        if (!cargado.crea || !cargado.abre || !cargado.pon_fuente) {
            cargado.fallo = biblioteca.errorString();
            // Callers test crea alone, so clearing it makes a module that lacks one of the three
            // functions count as not loaded.
            cargado.crea = nullptr;
        }
        return cargado;
    }();
    return modulo;
}

// The inventory window from its module; none, with the reason said to the user and logged,
// when the module cannot be loaded.
std::unique_ptr<QWidget> Crea_Ventana(bool termina_al_cerrar) {
    const Modulo& modulo = Carga_Modulo();
    if (!modulo.crea) {
        const QString mensaje =
            QStringLiteral(
                "No se puede abrir la ventana del inventario: falta «%1» junto al "
                "programa o no se puede cargar (%2).")
                .arg(QString::fromLatin1(inventario::Nombre_Modulo), modulo.fallo);
        Escribe_Error("Abre_Inventario" + mensaje.toStdString());
        QMessageBox::warning(nullptr, QStringLiteral("Inventario de emisiones"), mensaje);
        return nullptr;
    }
    inventario::Arranque arranque;
    arranque.directorio = Directorio_Programa();
    arranque.formato = Formato_Actual();
    arranque.regional = Parte_Regional_De_Qt;
    arranque.termina_al_cerrar = termina_al_cerrar;
    return std::unique_ptr<QWidget>(modulo.crea(arranque));
}

// The wizard's companion: the inventory window it opened, and the question on that window's
// edits when the wizard closes.
class Enlace_Inventario : public QObject {
  public:
    // The menu is the parent, so this object and the window it holds go when the menu does.
    explicit Enlace_Inventario(frmMenu& menu) : QObject(&menu), menu_(menu) {
        menu.installEventFilter(this);
        connect(&menu, &frmMenu::Inventario_Pedido, this,
                [this](const frmMenu::Fuente_Asistente& fuente) { Abre(fuente); });
    }

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == &menu_ && evento->type() == QEvent::Close && ventana_ &&
            ventana_->isVisible()) {
            ventana_->close();
            // close() only asks: a window still visible afterwards has refused. The event is then
            // ignored, because a close event starts out accepted, and returning true keeps it from
            // the wizard's own handler.
            if (ventana_->isVisible()) {
                evento->ignore();
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

  private:
    void Abre(const frmMenu::Fuente_Asistente& fuente) {
        if (!ventana_) ventana_ = Crea_Ventana(false);
        if (!ventana_) return;
        ventana_->show();
        ventana_->raise();
        ventana_->activateWindow();
        auto texto = [](const QString& valor) { return valor.toStdString(); };
        Carga_Modulo().pon_fuente(ventana_.get(), {{"ruta", texto(fuente.ruta)},
                                                   {"concentracion", texto(fuente.concentracion)},
                                                   {"gas", texto(fuente.gas)},
                                                   {"velocidad", texto(fuente.velocidad)},
                                                   {"diametro", texto(fuente.diametro)},
                                                   {"horas", texto(fuente.horas)}});
    }

    frmMenu& menu_;
    std::unique_ptr<QWidget> ventana_;
};

}  // namespace

Argumentos Lee_Argumentos(const QStringList& argumentos) {
    Argumentos leidos;
    bool opciones = true;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (opciones && argumento == u"--") {
            opciones = false;
        } else if (opciones && argumento == u"--inventario") {
            leidos.inventario = true;
        } else if (opciones && argumento.startsWith(u'-') && argumento.size() > 1) {
            continue;
        } else if (leidos.archivo.isEmpty()) {
            leidos.inventario = true;
            leidos.archivo = QFileInfo(argumento).absoluteFilePath();
        }
    }
    return leidos;
}

// The caller must keep the returned pointer while the window is in use, since dropping it destroys
// the window.
std::unique_ptr<QWidget> Muestra_Inventario(const Argumentos& argumentos) {
    std::unique_ptr<QWidget> ventana = Crea_Ventana(true);
    if (!ventana) return nullptr;
    ventana->show();
    if (!argumentos.archivo.isEmpty()) Carga_Modulo().abre(ventana.get(), argumentos.archivo);
    return ventana;
}

void Enlaza_Inventario(frmMenu& menu) {
    // No delete is needed: the menu, as parent, owns the object.
    new Enlace_Inventario(menu);
}

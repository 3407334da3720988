#include "app/inventario.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <string>
#include <utility>
#include <vector>

#include "lote/calculo.h"
#include "ui/inventario/frmInventario.h"
#include "ui/wizard/frmMenu.h"

namespace {

// The wizard's companion: the inventory window it opened, and the question on that window's
// edits when the wizard closes.
class Enlace_Inventario : public QObject {
  public:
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
            if (ventana_->isVisible()) {
                evento->ignore();
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

  private:
    void Abre(const frmMenu::Fuente_Asistente& fuente) {
        if (!ventana_) ventana_ = std::make_unique<inventario::frmInventario>();
        ventana_->show();
        ventana_->raise();
        ventana_->activateWindow();
        auto texto = [](const QString& valor) { return valor.toStdString(); };
        ventana_->Agrega_Fuente({{lote::Columna::Ruta, texto(fuente.ruta)},
                                 {lote::Columna::Concentracion, texto(fuente.concentracion)},
                                 {lote::Columna::Gas, texto(fuente.gas)},
                                 {lote::Columna::Velocidad, texto(fuente.velocidad)},
                                 {lote::Columna::Diametro, texto(fuente.diametro)},
                                 {lote::Columna::Horas, texto(fuente.horas)}});
    }

    frmMenu& menu_;
    std::unique_ptr<inventario::frmInventario> ventana_;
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

std::unique_ptr<QWidget> Muestra_Inventario(const Argumentos& argumentos) {
    auto ventana = std::make_unique<inventario::frmInventario>();
    ventana->Termina_Al_Cerrar(true);
    ventana->show();
    if (!argumentos.archivo.isEmpty()) ventana->Abre(argumentos.archivo);
    return ventana;
}

void Enlaza_Inventario(frmMenu& menu) {
    new Enlace_Inventario(menu);
}

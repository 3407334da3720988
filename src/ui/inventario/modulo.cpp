// The entry points of the inventory window's module (modulo.h).

#include "ui/inventario/modulo.h"

#include <QtGlobal>
#include <type_traits>

#include "archivos/programa.h"
#include "lote/columnas.h"
#include "ui/inventario/frmInventario.h"

namespace {

// The cast yields null for a null pointer or a widget of another class, so the callers test the
// result and do nothing in that case.
inventario::frmInventario* Ventana(QWidget* ventana) {
    return qobject_cast<inventario::frmInventario*>(ventana);
}

}  // namespace

extern "C" {

Q_DECL_EXPORT QWidget* emisiones_inventario_crea_ventana(const inventario::Arranque& arranque) {
    // The settings go in before the window is made, so that its constructor already runs with
    // them.
    Fija_Directorio_Programa(arranque.directorio);
    Fija_Formato(arranque.formato);
    Fija_Formato_Regional(arranque.regional);
    auto* ventana = new inventario::frmInventario();
    ventana->Termina_Al_Cerrar(arranque.termina_al_cerrar);
    return ventana;
}

Q_DECL_EXPORT void emisiones_inventario_abre_archivo(QWidget* ventana, const QString& ruta) {
    if (auto* inventario = Ventana(ventana)) inventario->Abre(ruta);
}

// Turns each name into its column by an exact match against the engine's table. A name the table
// lacks is dropped silently, a repeated one gives repeated entries, and the source's order is
// kept.
Q_DECL_EXPORT void emisiones_inventario_pon_fuente(QWidget* ventana,
                                                   const inventario::Fuente& fuente) {
    auto* inventario = Ventana(ventana);
    if (!inventario) return;
    std::vector<std::pair<lote::Columna, std::string>> valores;
    for (const auto& [nombre, texto] : fuente) {
        for (const lote::Columna_Leida& fila : lote::Tabla_Columnas) {
            if (fila.nombre == nombre) valores.emplace_back(fila.columna, texto);
        }
    }
    inventario->Agrega_Fuente(valores);
}
}

// The program calls these through the pointer types of modulo.h.
static_assert(
    std::is_same_v<decltype(&emisiones_inventario_crea_ventana), inventario::Crea_Ventana>);
// An extern "C" symbol carries no parameter types, so looking it up by name cannot reveal a
// changed signature; these checks stop the build instead.
static_assert(
    std::is_same_v<decltype(&emisiones_inventario_abre_archivo), inventario::Abre_Archivo>);
static_assert(std::is_same_v<decltype(&emisiones_inventario_pon_fuente), inventario::Pon_Fuente>);

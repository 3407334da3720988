/*
 * Serves the totals per pollutant to a table view and words the summary line. Fija replaces the
 * model's own copy of the totals, and the view then asks for counts, headings and cells, which are
 * formatted from that copy on each request. Texto_Resumen works apart from the model, on the
 * totals it is given.
 */
#include "ui/inventario/totales.h"

#include "calc/numeros.h"

namespace inventario {

namespace {

// The order matches the cases in data(); a heading added here without a case there shows empty
// cells.
constexpr const char* Encabezados[] = {"Contaminante", "Filas calculadas", "kg/año", "t/año"};

// Zero takes the plural: "0 filas".
QString Filas(std::size_t cuantas) {
    return cuantas == 1 ? QStringLiteral("1 fila") : QStringLiteral("%1 filas").arg(cuantas);
}

}  // namespace

void Modelo_Totales::Fija(const Totales& totales) {
    // The number of rows may change, so the copy is swapped inside a reset, which makes views
    // discard their old indexes.
    beginResetModel();
    totales_ = totales;
    endResetModel();
}

int Modelo_Totales::rowCount(const QModelIndex& padre) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return padre.isValid() ? 0 : static_cast<int>(totales_.gases.size());
}

int Modelo_Totales::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(std::size(Encabezados));
}

QVariant Modelo_Totales::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    const Total_Gas& total = totales_.gases[static_cast<std::size_t>(indice.row())];
    if (papel == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (indice.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    }
    if (papel != Qt::DisplayRole) return {};
    switch (indice.column()) {
        case 0:
            return QString::fromStdString(total.gas);
        case 1:
            return QString::number(total.filas);
        case 2:
            return QString::fromStdString(Texto_Numero(total.kg));
        case 3:
            return QString::fromStdString(Texto_Numero(total.t));
        default:
            return {};
    }
}

QVariant Modelo_Totales::headerData(int seccion, Qt::Orientation orientacion, int papel) const {
    if (orientacion != Qt::Horizontal || papel != Qt::DisplayRole || seccion < 0 ||
        seccion >= columnCount()) {
        return {};
    }
    return QString::fromUtf8(Encabezados[seccion]);
}

// With 1 computed and 2 failed it gives "1 fila calculada; 2 filas con error, sin sumar (véase la
// columna error)."
QString Texto_Resumen(const Totales& totales) {
    QString texto =
        Filas(totales.calculadas) +
        (totales.calculadas == 1 ? QStringLiteral(" calculada") : QStringLiteral(" calculadas"));
    if (totales.con_error == 0) return texto + QStringLiteral("; ninguna con error.");
    return texto + QStringLiteral("; ") + Filas(totales.con_error) +
           QStringLiteral(" con error, sin sumar (véase la columna error).");
}

}  // namespace inventario

#pragma once

#include <QAbstractTableModel>

#include "ui/inventario/documento.h"

namespace inventario {

// The totals pane's table: one row per pollutant, with the rows computed and the sums of kg/año
// and t/año, in the user's decimal mark.
class Modelo_Totales : public QAbstractTableModel {
    Q_OBJECT

  public:
    using QAbstractTableModel::QAbstractTableModel;

    void Fija(const Totales& totales);
    const Totales& Actuales() const { return totales_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int papel) const override;

  private:
    Totales totales_;
};

// The line under the totals: how many rows computed and how many failed.
QString Texto_Resumen(const Totales& totales);

}  // namespace inventario

#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QUndoStack>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/inventario/documento.h"

// The inventory window's table: a model over the document's rows (documento.h), one row per
// source and pollutant, its columns the document's input columns followed by the batch
// program's results.
//
// The model holds the rows as the file holds them and a summary of each (what the totals add
// up); the result cells are computed when shown, by the batch program's engine, and kept for the
// rows last shown. Every change goes through the undo stack: an edit, a paste, rows added,
// removed or reordered, a sort; each command keeps the whole rows it replaces, so that undo
// gives back exactly what was there. While an opening fills it or a save reads it, the model
// takes no edits (Bloquea). Numbers are shown and typed in the user's decimal mark and stored
// in the document's.
namespace inventario {

// Every row's summary under other settings, with the pollutants they index.
struct Recalculo {
    Ajustes ajustes;
    std::vector<Resumen> resumenes;
    std::vector<std::string> gases;
};

class Modelo_Inventario : public QAbstractTableModel {
    Q_OBJECT

  public:
    // A new document: the engine's columns, no rows, the user's decimal mark.
    explicit Modelo_Inventario(Ajustes ajustes, QObject* padre = nullptr);
    // A document opened from a file: its header and form; the rows come with Agrega_Filas.
    Modelo_Inventario(Columnas_Documento columnas, Forma forma, std::size_t fila_cabecera,
                      Ajustes ajustes, QObject* padre = nullptr);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // An edit of an input cell, through the undo stack.
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;
    // A sort by a column, through the undo stack: numbers by their value, texts in the user's
    // alphabetical order, empty cells last; rows that compare equal keep their order.
    void sort(int columna, Qt::SortOrder sentido) override;

    // Rows read by an opening, at the end, with their summaries; `gases` names the pollutants
    // the summaries index.
    void Agrega_Filas(std::vector<Fila>&& filas, std::vector<Resumen>&& resumenes,
                      const std::vector<std::string>& gases);

    // While blocked, the model takes no edits.
    void Bloquea(bool bloqueado);
    bool Bloqueado() const { return bloqueado_; }

    // Undoable edits. The texts are as the user types or pastes them.
    // A block of tab-separated lines at a cell (a copy from a spreadsheet), rows added below
    // the last when it reaches beyond; a single value fills the whole selection given. Cells
    // over result columns or beyond the last column are left out.
    void Pega(int fila, int columna, const QString& bloque, int filas_seleccion = 1,
              int columnas_seleccion = 1);
    // Empties the cells.
    void Vacia(const QModelIndexList& celdas);
    // Blank rows before `fila` (at the end when it is the row count).
    void Inserta_Filas(int fila, int cuantas);
    // A new row at the end with texts for some columns of the engine (a source from the wizard);
    // columns the document lacks are left out. Its row.
    int Agrega_Fila(const std::vector<std::pair<lote::Columna, std::string>>& valores);
    void Borra_Filas(QList<int> filas);
    // Moves the rows from `primera` to `ultima` one place up (-1) or down (+1).
    bool Mueve_Filas(int primera, int ultima, int sentido);

    // The selected cells as a spreadsheet copies them: tab-separated lines of what is shown.
    QString Copia(const QModelIndexList& celdas) const;

    // New settings values, every row computed again, in two halves so that the long one runs
    // off the window's thread. Recalcula computes every row's summary under other settings, on
    // any thread while the model is blocked (it only reads the rows); nothing when `cancelada`
    // is set on the way. Aplica then puts them in place, on the model's thread.
    std::optional<Recalculo> Recalcula(Ajustes ajustes, const std::atomic<bool>& cancelada,
                                       const std::function<void(double)>& avance) const;
    void Aplica(Recalculo recalculo);
    const Ajustes& Valores() const { return ajustes_; }

    QUndoStack* Pila() { return &pila_; }
    const Totales& Total() const { return totales_; }
    const Columnas_Documento& Columnas() const { return columnas_; }
    const Forma& Forma_Documento() const { return forma_; }
    const std::vector<Fila>& Filas() const { return filas_; }
    std::size_t Fila_Cabecera() const { return fila_cabecera_; }
    // The row of a spreadsheet that holds table row r, as the errors name it.
    std::size_t Numero_Fila(int fila) const;
    // The row's state: computed, with an error, or blank.
    Resumen::Estado Estado(int fila) const;

    // What the commands do, done and undone by them.
    void Pon_Filas(const std::vector<std::pair<int, Fila>>& filas);
    void Mete_Filas(int fila, const std::vector<Fila>& filas);
    void Saca_Filas(int fila, int cuantas);
    void Reordena(const std::vector<std::uint32_t>& orden);

  Q_SIGNALS:
    void Totales_Cambiados();

  private:
    const Resultado& Resultado_De(int fila) const;
    Resumen Resume(int fila);
    void Suma_Totales();
    void Olvida_Resultados();
    std::string Guardado(int columna, const QString& tecleado) const;

    Columnas_Documento columnas_;
    Forma forma_;
    std::size_t fila_cabecera_ = 1;
    Ajustes ajustes_;
    std::string decimal_local_;
    std::vector<Fila> filas_;
    std::vector<Resumen> resumenes_;
    std::vector<std::string> gases_;
    Totales totales_;
    QUndoStack pila_;
    bool bloqueado_ = false;

    // The rows last shown, computed; the calculator that computes them on this thread.
    mutable std::optional<Calculador> calculador_;
    mutable std::unordered_map<int, Resultado> resultados_;
};

}  // namespace inventario

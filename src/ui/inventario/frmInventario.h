#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QUndoGroup>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lote/calculo.h"
#include "ui/inventario/documento.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTableView;

namespace inventario {

class Modelo_Inventario;
struct Recalculo;
class Modelo_Totales;
class Tarea;

// The inventory window, "Inventario de emisiones": a whole plant's sources in a table, each row
// computed as the batch program computes it, and the totals per pollutant beneath.
//
// The window shows one document (a Modelo_Inventario) at a time; its undo stack, in the
// window's undo group, gives Deshacer and Rehacer, and its clean state the title bar's mark. An
// opening reads the file on a thread of its own (Tarea) into a new document, which the table
// shows as its rows arrive, read-only until the last; the document shown before stays aside
// until then, and comes back when the opening is cancelled (Esc or Cancelar) or fails. A save
// runs on a thread too, over the document, which takes no edits meanwhile. Every failure the
// user must act on is said in a message and in the status line, in Spanish, with the file's
// name, and goes to the error log. The settings values are read again whenever the window is
// activated, so rows follow a change saved from the wizard's dialog. Every action is in the
// menus with its shortcut (the table of actions in frmInventario.cpp).
class frmInventario : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmInventario)

  public:
    explicit frmInventario(QWidget* padre = nullptr);
    ~frmInventario() override;

    // Opens a file, once unsaved edits are saved or given up.
    void Abre(const QString& ruta);
    // A source in a new row at the end: the wizard's, by the engine's columns.
    void Agrega_Fuente(const std::vector<std::pair<lote::Columna, std::string>>& valores);
    // When the window is the program's only one, its closing ends the program.
    void Termina_Al_Cerrar(bool termina) { termina_al_cerrar_ = termina; }

    // The document shown, and whether an opening or a save is under way.
    Modelo_Inventario* Documento() const;
    bool Ocupada() const { return static_cast<bool>(tarea_); }

    // The actions of the menus.
    void Nuevo();
    void Abrir();
    void Guardar();
    void Guardar_Como();
    void Cerrar();
    void Copiar();
    void Pegar();
    void Vaciar();
    void Insertar_Fila();
    void Borrar_Fila();
    void Subir_Fila();
    void Bajar_Fila();
    void Ordenar_Ascendente();
    void Ordenar_Descendente();

  Q_SIGNALS:
    // An opening or a save has ended, well or not.
    void Tarea_Terminada();

  protected:
    void closeEvent(QCloseEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void Construye();
    QWidget* Construye_Tabla(QWidget* padre);
    QWidget* Construye_Totales(QWidget* padre);
    void Construye_Estado();
    void Construye_Menus();

    // Asks whether to save unsaved edits before doing `para`: Guardar, Descartar or Cancelar
    // (Descartar at once when there are none). Pregunta_Cambios runs `sigue` once they are
    // saved or given up.
    enum class Respuesta { Guardar, Descartar, Cancelar };
    Respuesta Pregunta(const QString& para);
    void Pregunta_Cambios(const QString& para, const std::function<void()>& sigue);
    void Guarda_Y_Sigue(const std::function<void()>& sigue);
    // The save dialog, then the save; `despues` runs once it is saved.
    void Pide_Ruta_Y_Guarda(const std::function<void()>& despues);
    void Guarda_En(const QString& ruta, const std::function<void()>& despues);
    void Empieza_Apertura(const QString& ruta);
    void Termina_Apertura(unsigned tarea, bool completa, const QString& fallo);
    void Termina_Guardado(unsigned tarea, const QString& ruta, bool cancelado,
                          const QString& fallo);
    void Termina_Recalculo(unsigned tarea, const std::shared_ptr<Recalculo>& recalculo);
    void Cancela_Tarea();
    void Pasa_De_Fila(int sentido);
    // Hands work to the window's thread, from any thread; the pieces run in the order given.
    void Envia(std::function<void()> trabajo);
    // A task's progress, from its thread: the bar of task `tarea` moved when its thousandth
    // changes.
    std::function<void(double)> Avance(unsigned tarea);
    unsigned Inicia_Tarea(const QString& estado);
    void Fin_De_Tarea();

    // Shows a document in the table, its totals and its state.
    void Muestra(Modelo_Inventario* modelo);
    void Ajusta_Columnas();
    void Actualiza_Totales();
    void Actualiza_Titulo();
    void Actualiza_Acciones();
    void Revisa_Ajustes();
    void Avisa_Fallo(const QString& titulo, const QString& mensaje, const char* procedimiento);
    void Ordena(Qt::SortOrder sentido);
    // The rows of the table's selection, or its current row.
    std::vector<int> Filas_Elegidas() const;
    void Marca(const char* que);

    QString Carpeta_Inicial() const;
    void Recuerda_Carpeta(const QString& archivo) const;

    QTableView* tabla_ = nullptr;
    QTableView* totales_ = nullptr;
    QLabel* resumen_ = nullptr;
    QLabel* aviso_ = nullptr;
    QLabel* estado_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QShortcut* escape_ = nullptr;
    QUndoGroup deshacer_;
    Modelo_Totales* modelo_totales_ = nullptr;

    std::unique_ptr<Modelo_Inventario> documento_;
    std::unique_ptr<Modelo_Inventario> nuevo_;  // the one an opening fills
    std::unique_ptr<Tarea> tarea_;
    unsigned numero_tarea_ = 0;
    bool abriendo_ = false;  // the task is an opening
    std::vector<QMetaObject::Connection> conexiones_;

    QString ruta_;            // the document's file; empty for a new one
    QString ruta_abriendo_;   // the file an opening reads
    bool guardable_ = false;  // a plain save may write over ruta_
    bool termina_al_cerrar_ = false;
    bool cerrando_ = false;
    int columna_ordenada_ = -1;
    Qt::SortOrder sentido_ordenado_ = Qt::AscendingOrder;
    std::function<void()> guardado_despues_;  // what waits for the save under way
    std::vector<std::vector<std::pair<lote::Columna, std::string>>> fuentes_pendientes_;
    bool marcadas_filas_ = false;
};

}  // namespace inventario

/*
 * Runs the inventory window: it builds the table, totals, status bar and menus, and takes a
 * document through opening, editing, recalculation, saving and closing. Long work runs in one task
 * at a time, held in `tarea_`; it never touches the widgets but posts functions through `Envia`,
 * which `event` runs on the window's thread. Each start and each end of a task changes
 * `numero_tarea_`, so news from a finished task is recognised and dropped. While a file is read
 * its rows gather in `nuevo_`, and only a complete reading replaces `documento_`. Whatever would
 * discard edits passes through `Pregunta`, and what follows a save waits in `guardado_despues_`
 * until the save succeeds.
 */
#include "ui/inventario/frmInventario.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "archivos/bitacora.h"
#include "archivos/programa.h"
#include "settings/ajustes.h"
#include "ui/comun/dibujos.h"
#include "ui/inventario/modelo.h"
#include "ui/inventario/tarea.h"
#include "ui/inventario/totales.h"

namespace inventario {

namespace {

constexpr const char* Titulo = "Inventario de emisiones";
// The last folder a file was opened from or saved to, beside the settings file.
constexpr std::string_view Nombre_Carpeta = "ultima_carpeta.txt";

// An action of the menus: its object name, its menu, its text, its shortcuts (a standard key of
// the platform and one more) and what it does. Undo and redo come from the window's undo group
// and have no function here.
struct Accion_Menu {
    const char* nombre = nullptr;
    const char* menu = nullptr;
    const char* texto = nullptr;
    // UnknownKey here and Key_unknown in the two below mean no shortcut of that kind, and `Atajos`
    // leaves them out.
    QKeySequence::StandardKey estandar = QKeySequence::UnknownKey;
    QKeyCombination atajo = Qt::Key_unknown;
    QKeyCombination otro = Qt::Key_unknown;
    void (frmInventario::*hace)() = nullptr;
    bool separado = false;  // a separator before it in its menu
};

// The menu's text is also its key: `Construye_Menus` puts rows with equal text in one menu, so
// every row must use these constants.
constexpr const char* Archivo = "&Archivo";
constexpr const char* Editar = "&Editar";

// The order of the rows is the order of the entries, and a menu appears in the bar where its first
// row stands. The object names are used again by `Construye_Menus` to pick out undo and redo and
// by `Actualiza_Acciones` to find each action, so a name changed here must be changed there too.
const Accion_Menu Acciones[] = {
    {"accNuevo", Archivo, "&Nuevo", QKeySequence::New, Qt::Key_unknown, Qt::Key_unknown,
     &frmInventario::Nuevo},
    {"accAbrir", Archivo, "&Abrir…", QKeySequence::Open, Qt::Key_unknown, Qt::Key_unknown,
     &frmInventario::Abrir},
    {"accGuardar", Archivo, "&Guardar", QKeySequence::Save, Qt::Key_unknown, Qt::Key_unknown,
     &frmInventario::Guardar},
    {"accGuardarComo", Archivo, "Guardar &como…", QKeySequence::UnknownKey,
     Qt::CTRL | Qt::SHIFT | Qt::Key_S, Qt::Key_unknown, &frmInventario::Guardar_Como},
    {"accCerrar", Archivo, "&Cerrar", QKeySequence::Close, Qt::Key_unknown, Qt::Key_unknown,
     &frmInventario::Cerrar, true},
    {"accDeshacer", Editar, "&Deshacer", QKeySequence::Undo},
    {"accRehacer", Editar, "&Rehacer", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_Y,
     Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
    {"accCopiar", Editar, "&Copiar", QKeySequence::Copy, Qt::Key_unknown, Qt::Key_unknown,
     &frmInventario::Copiar, true},
    {"accPegar", Editar, "&Pegar", QKeySequence::Paste, Qt::Key_unknown, Qt::Key_unknown,
     &frmInventario::Pegar},
    {"accVaciar", Editar, "&Vaciar las celdas", QKeySequence::Delete, Qt::Key_unknown,
     Qt::Key_unknown, &frmInventario::Vaciar},
    {"accInsertar", Editar, "&Insertar fila", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_Plus,
     Qt::CTRL | Qt::Key_Insert, &frmInventario::Insertar_Fila, true},
    {"accBorrar", Editar, "&Borrar fila", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_Minus,
     Qt::CTRL | Qt::Key_Delete, &frmInventario::Borrar_Fila},
    {"accSubir", Editar, "&Subir fila", QKeySequence::UnknownKey, Qt::ALT | Qt::Key_Up,
     Qt::Key_unknown, &frmInventario::Subir_Fila},
    {"accBajar", Editar, "Ba&jar fila", QKeySequence::UnknownKey, Qt::ALT | Qt::Key_Down,
     Qt::Key_unknown, &frmInventario::Bajar_Fila},
    {"accAscendente", Editar, "Ordenar de &menor a mayor", QKeySequence::UnknownKey,
     Qt::ALT | Qt::SHIFT | Qt::Key_Up, Qt::Key_unknown, &frmInventario::Ordenar_Ascendente, true},
    {"accDescendente", Editar, "Ordenar de ma&yor a menor", QKeySequence::UnknownKey,
     Qt::ALT | Qt::SHIFT | Qt::Key_Down, Qt::Key_unknown, &frmInventario::Ordenar_Descendente},
};

// The platform's own keys come first and the fixed ones after them. For "accRehacer", with no
// standard key, the list is Ctrl+Y, Ctrl+Shift+Z; Qt shows the first of the list in the menu and
// answers to all of them.
QList<QKeySequence> Atajos(const Accion_Menu& fila) {
    QList<QKeySequence> atajos;
    if (fila.estandar != QKeySequence::UnknownKey)
        atajos = QKeySequence::keyBindings(fila.estandar);
    for (QKeyCombination otro : {fila.atajo, fila.otro}) {
        if (otro.key() != Qt::Key_unknown) atajos.append(QKeySequence(otro));
    }
    return atajos;
}

QString Nombre_Archivo(const QString& ruta) {
    return QFileInfo(ruta).fileName();
}

// The test for an empty text comes first because there is no character 0 to change in one.
QString Con_Mayuscula(QString texto) {
    if (!texto.isEmpty()) texto[0] = texto[0].toUpper();
    return texto;
}

// Paths cross between Qt and the standard library as UTF-16 in both directions, so accents in a
// name do not depend on the system's narrow encoding.
QString Ruta_Texto(const std::filesystem::path& ruta) {
    return QString::fromStdU16String(ruta.u16string());
}

std::filesystem::path Ruta_Sistema(const QString& ruta) {
    return {ruta.toStdU16String()};
}

// Only what follows the last dot counts, in either case: "Datos.XLSX" is a workbook,
// "datos.xlsx.csv" is not.
bool Es_Libro(const QString& ruta) {
    const QString extension = QFileInfo(ruta).suffix().toLower();
    return extension == u"xlsx" || extension == u"ods" || extension == u"xls";
}

// Equal settings are what lets `Revisa_Ajustes` do nothing on an activation. Two that lack values
// are equal when their reasons are, so a changed reason still brings the notice up to date; two
// that have values must agree in both their texts and their path.
bool Mismos(const Ajustes& a, const Ajustes& b) {
    if (a.dat.has_value() != b.dat.has_value()) return false;
    if (!a.dat) return a.fallo == b.fallo;
    return a.dat->textos == b.dat->textos && a.dat->ruta == b.dat->ruta;
}

// A save stopped by the user, thrown from its progress.
struct Guardado_Cancelado {};

// Work for the window's thread, handed over by a task as an event: events posted to one object
// arrive in the order they were posted.
class Evento_Trabajo : public QEvent {
  public:
    explicit Evento_Trabajo(std::function<void()> funcion)
        : QEvent(Tipo()), trabajo(std::move(funcion)) {}
    // The event number is asked of Qt once, at the first call, and kept; `event` compares with
    // this same number, so a second registration would leave the posted work unrecognised.
    static QEvent::Type Tipo() {
        static const auto tipo = static_cast<QEvent::Type>(QEvent::registerEventType());
        return tipo;
    }
    std::function<void()> trabajo;
};

}  // namespace

// The widgets must exist before `Nuevo` shows a document in them. With no document yet, `Pregunta`
// finds nothing to save and answers at once, so `Nuevo` makes the first one without a dialog and
// `documento_` is set when the constructor ends.
frmInventario::frmInventario(QWidget* padre) : QMainWindow(padre) {
    Construye();
    Nuevo();
}

frmInventario::~frmInventario() {
    // The work stops and ends before anything it was handed goes away; then the documents go,
    // while the window is still whole: a document's undo stack says on its way out that it is
    // no longer clean, and nothing here may hear it.
    tarea_.reset();
    for (const auto& conexion : conexiones_)
        disconnect(conexion);
    nuevo_.reset();
    documento_.reset();
}

// The document in use, not the one being opened. The window keeps ownership, and the pointer ends
// its life when a new or opened document takes its place.
Modelo_Inventario* frmInventario::Documento() const {
    return documento_.get();
}

// The table is built before the totals because `Construye_Totales` copies its row height.
void frmInventario::Construye() {
    setObjectName(QStringLiteral("frmInventario"));
    // Closing this window does not by itself end the program; `closeEvent` does that explicitly
    // when `termina_al_cerrar_` is set.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
    setWindowIcon(comun::Dibujo(QStringLiteral(":/dibujos/icono.png")).Icono());
    resize(1000, 640);

    auto* central = new QWidget(this);
    auto* disposicion = new QVBoxLayout(central);
    aviso_ = new QLabel(central);
    aviso_->setObjectName(QStringLiteral("aviso"));
    aviso_->setWordWrap(true);
    // The notice may carry a reason that came from elsewhere; as plain text, a "<" in it is shown
    // and not read as markup.
    aviso_->setTextFormat(Qt::PlainText);
    aviso_->hide();
    disposicion->addWidget(aviso_);

    auto* division = new QSplitter(Qt::Vertical, central);
    QWidget* arriba = Construye_Tabla(division);
    QWidget* pie = Construye_Totales(division);
    division->addWidget(arriba);
    division->addWidget(pie);
    division->setStretchFactor(0, 4);
    division->setStretchFactor(1, 1);
    disposicion->addWidget(division);
    setCentralWidget(central);

    Construye_Estado();
    Construye_Menus();
}

// The rows' table, with its caption, on a widget of its own.
QWidget* frmInventario::Construye_Tabla(QWidget* padre) {
    auto* arriba = new QWidget(padre);
    auto* disposicion_tabla = new QVBoxLayout(arriba);
    disposicion_tabla->setContentsMargins(0, 0, 0, 0);
    auto* rotulo_tabla = new QLabel(QStringLiteral("&Filas del inventario"), arriba);
    rotulo_tabla->setObjectName(QStringLiteral("lblFilas"));
    disposicion_tabla->addWidget(rotulo_tabla);
    tabla_ = new QTableView(arriba);
    rotulo_tabla->setBuddy(tabla_);
    disposicion_tabla->addWidget(tabla_);
    tabla_->setObjectName(QStringLiteral("tabla"));
    tabla_->setAccessibleName(QStringLiteral("Filas del inventario"));
    tabla_->setAccessibleDescription(
        QStringLiteral("Una fila por fuente y contaminante. Las columnas de resultados las calcula "
                       "el programa; la columna error dice por qué no se calcula una fila."));
    tabla_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Typing on a cell starts an edit straight away. Enter does not: `eventFilter` takes it to
    // move between rows.
    tabla_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    tabla_->setWordWrap(false);
    // Rows of one height, whatever their texts: a million rows scroll as fast as ten.
    tabla_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla_->verticalHeader()->setDefaultSectionSize(tabla_->fontMetrics().height() + 6);
    tabla_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    tabla_->horizontalHeader()->setStretchLastSection(true);
    tabla_->horizontalHeader()->setSectionsClickable(true);
    // Two filters because the events arrive at two objects: keys at the table, painting at its
    // viewport. `eventFilter` tells them apart.
    tabla_->installEventFilter(this);
    tabla_->viewport()->installEventFilter(this);
    // Enter ends an edit and goes down a row, Shift+Enter up, as in a spreadsheet; the view's
    // own Enter only ends it. Tab keeps going right.
    connect(tabla_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint pista) {
                // Qt's delegate gives this hint when Enter ends the edit. Tab gives the hint for
                // the next cell, Esc the one to revert and a lost focus none, and in those cases
                // the current cell must not also move a row.
                if (pista != QAbstractItemDelegate::SubmitModelCache) return;
                Pasa_De_Fila(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier ? -1 : 1);
            });
    connect(tabla_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        // A click on another column sorts it upwards, and a repeated click turns the direction
        // round. With `columna_ordenada_` at -1 after an opening, clicks on column 3 give
        // ascending, descending, ascending.
        const Qt::SortOrder sentido =
            columna == columna_ordenada_ && sentido_ordenado_ == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        // `Ordena` takes its column from the current cell, so the cell is moved to the clicked
        // column first. The row is -1 when there is no current cell, hence the 0.
        tabla_->setCurrentIndex(
            documento_->index(std::max(0, tabla_->currentIndex().row()), columna));
        Ordena(sentido);
    });
    return arriba;
}

// The totals per pollutant, with their caption, and the line that sums up the document.
QWidget* frmInventario::Construye_Totales(QWidget* padre) {
    auto* pie = new QWidget(padre);
    auto* disposicion_pie = new QVBoxLayout(pie);
    disposicion_pie->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(QStringLiteral("&Totales por contaminante"), pie);
    rotulo->setObjectName(QStringLiteral("lblTotales"));
    disposicion_pie->addWidget(rotulo);
    totales_ = new QTableView(pie);
    totales_->setObjectName(QStringLiteral("totales"));
    totales_->setAccessibleName(QStringLiteral("Totales por contaminante"));
    totales_->setAccessibleDescription(
        QStringLiteral("Por contaminante, las filas calculadas y la suma de su masa en kg/año y "
                       "en t/año; las filas con error no se suman."));
    totales_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    totales_->verticalHeader()->hide();
    totales_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    totales_->verticalHeader()->setDefaultSectionSize(
        tabla_->verticalHeader()->defaultSectionSize());
    // Tab leaves this read-only table for the next control instead of walking through its cells.
    totales_->setTabKeyNavigation(false);
    // One totals model serves the window for its whole life; `Actualiza_Totales` changes its
    // contents when another document is shown.
    modelo_totales_ = new Modelo_Totales(this);
    totales_->setModel(modelo_totales_);
    // Room for the header and the four gases of the wizard's list, and a fifth.
    totales_->setMinimumHeight(totales_->horizontalHeader()->sizeHint().height() +
                               6 * totales_->verticalHeader()->defaultSectionSize());
    rotulo->setBuddy(totales_);
    disposicion_pie->addWidget(totales_);
    resumen_ = new QLabel(pie);
    resumen_->setObjectName(QStringLiteral("resumen"));
    resumen_->setTextFormat(Qt::PlainText);
    // The line can be reached with Tab and selected with the keyboard, so its figures can be
    // copied and read without a mouse.
    resumen_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    resumen_->setFocusPolicy(Qt::TabFocus);
    disposicion_pie->addWidget(resumen_);
    return pie;
}

// The status bar: the document's state, and the progress and cancel of a task under way.
void frmInventario::Construye_Estado() {
    estado_ = new QLabel(this);
    estado_->setObjectName(QStringLiteral("estado"));
    estado_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(estado_, 1);
    progreso_ = new QProgressBar(this);
    progreso_->setObjectName(QStringLiteral("progreso"));
    progreso_->setAccessibleName(QStringLiteral("Avance"));
    // Thousandths of the work, the unit in which `Avance` sends its values: a fraction of 0.25
    // puts the bar at 250.
    progreso_->setRange(0, 1000);
    progreso_->setMaximumWidth(240);
    progreso_->hide();
    statusBar()->addPermanentWidget(progreso_);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar (Esc)"), this);
    cancelar_->setObjectName(QStringLiteral("cancelar"));
    cancelar_->hide();
    connect(cancelar_, &QPushButton::clicked, this, &frmInventario::Cancela_Tarea);
    statusBar()->addPermanentWidget(cancelar_);
    // Enabled only from `Inicia_Tarea` to `Fin_De_Tarea`. A window shortcut takes its key before
    // the widgets do, so left on it would keep Esc from an editor that wants it to abandon a cell.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &frmInventario::Cancela_Tarea);
}

void frmInventario::Construye_Menus() {
    std::map<QString, QMenu*> menus;
    for (const Accion_Menu& fila : Acciones) {
        const QString nombre_menu = QString::fromUtf8(fila.menu);
        // The map gives a null pointer for a text not seen before, and the reference stores the
        // new menu in that same entry for the rows that follow.
        QMenu*& menu = menus[nombre_menu];
        if (!menu) menu = menuBar()->addMenu(nombre_menu);
        QAction* accion = nullptr;
        const QString texto = QString::fromUtf8(fila.texto);
        if (std::string_view(fila.nombre) == "accDeshacer") {
            // The undo group's own action follows whichever stack is active and turns itself off
            // when there is none. That is how a task takes undo and redo away without
            // `Actualiza_Acciones`.
            accion = deshacer_.createUndoAction(this, QStringLiteral("Deshacer"));
        } else if (std::string_view(fila.nombre) == "accRehacer") {
            accion = deshacer_.createRedoAction(this, QStringLiteral("Rehacer"));
        } else {
            accion = new QAction(texto, this);
            connect(accion, &QAction::triggered, this, fila.hace);
        }
        accion->setObjectName(QString::fromLatin1(fila.nombre));
        accion->setShortcuts(Atajos(fila));
        if (fila.separado) menu->addSeparator();
        menu->addAction(accion);
        // The action is added to the window as well as to its menu, which makes its shortcuts
        // belong to the window itself.
        addAction(accion);
    }
}

// --- Documents

void frmInventario::Muestra(Modelo_Inventario* modelo) {
    // These connections lead from the model shown before, its undo stack and its selection. Left
    // in place, showing the same document twice would double every update, and an earlier document
    // could still refresh the title.
    for (const auto& conexion : conexiones_)
        disconnect(conexion);
    conexiones_.clear();
    if (tabla_->model() != modelo) {
        // Setting a model makes the view create a new selection model without deleting the old
        // one, so the old one is remembered and deleted here. When the model is already the shown
        // one nothing is replaced, and the selection survives a recalculation or the end of an
        // opening.
        QItemSelectionModel* anterior = tabla_->selectionModel();
        tabla_->setModel(modelo);
        delete anterior;
    }
    conexiones_.push_back(connect(modelo, &Modelo_Inventario::Totales_Cambiados, this,
                                  &frmInventario::Actualiza_Totales));
    conexiones_.push_back(
        connect(modelo->Pila(), &QUndoStack::cleanChanged, this, &frmInventario::Actualiza_Titulo));
    // Connected only after the model is set, since the selection model asked for here is the one
    // that setting it created.
    conexiones_.push_back(connect(tabla_->selectionModel(), &QItemSelectionModel::currentChanged,
                                  this, &frmInventario::Actualiza_Acciones));
    // Adding a stack the group already holds changes nothing, so showing a document again is
    // harmless. A locked document gets no active stack: undoing would edit rows that a task is
    // filling or reading.
    deshacer_.addStack(modelo->Pila());
    deshacer_.setActiveStack(modelo->Bloqueado() ? nullptr : modelo->Pila());
    const bool sin_ajustes = !modelo->Valores().dat.has_value();
    aviso_->setText(sin_ajustes ? QStringLiteral("No se pueden calcular las filas: ") +
                                      QString::fromStdString(modelo->Valores().fallo)
                                : QString());
    aviso_->setVisible(sin_ajustes);
    // The four updates read the window's state as it is now, so a caller that changes `ruta_`
    // afterwards, as `Nuevo` does, has to draw the title again.
    Ajusta_Columnas();
    Actualiza_Totales();
    Actualiza_Titulo();
    Actualiza_Acciones();
}

void frmInventario::Ajusta_Columnas() {
    auto* modelo = tabla_->model();
    if (!modelo) return;
    const QFontMetrics metricas = tabla_->fontMetrics();
    // The first 50 rows stand for the rest: measuring every text of a million rows would hold up
    // the window.
    const int muestra = std::min(modelo->rowCount(), 50);
    for (int c = 0; c < modelo->columnCount(); ++c) {
        int ancho = metricas.horizontalAdvance(modelo->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < muestra; ++r) {
            ancho =
                std::max(ancho, metricas.horizontalAdvance(modelo->index(r, c).data().toString()));
        }
        // 24 pixels of margin, within 48 and 320: a widest text of 100 gives 124, one of 10 gives
        // 48 instead of 34, and one of 400 gives 320 instead of 424.
        int propio = std::clamp(ancho + 24, 48, 320);
        // The error and the warning of a row are sentences: room for one, whatever the rows
        // shown first say.
        if (const auto* documento = qobject_cast<const Modelo_Inventario*>(modelo)) {
            const auto columna = static_cast<std::size_t>(c);
            if (documento->Columnas().Es_Resultado(columna) &&
                !documento->Columnas().Lleva_Numero(columna)) {
                // This comes after the limit of 320 on purpose: a result column of text is at
                // least 360 wide whatever was measured.
                propio = std::max(propio, 360);
            }
        }
        tabla_->setColumnWidth(c, propio);
    }
}

// While a file is being opened its own totals are shown, growing batch by batch, and not those of
// the document it may replace. With neither, as in the first `Muestra` of the constructor, there
// is nothing to show.
void frmInventario::Actualiza_Totales() {
    if (!documento_ && !nuevo_) return;
    const Modelo_Inventario* modelo = nuevo_ ? nuevo_.get() : documento_.get();
    modelo_totales_->Fija(modelo->Total());
    totales_->resizeColumnsToContents();
    resumen_->setText(Texto_Resumen(modelo->Total()));
    resumen_->setAccessibleName(resumen_->text());
}

void frmInventario::Actualiza_Titulo() {
    QString nombre = ruta_.isEmpty() ? QStringLiteral("sin nombre") : Nombre_Archivo(ruta_);
    // `ruta_` still names the earlier document during an opening, because it must be right again
    // if the opening is cancelled; the title therefore takes the other name.
    if (nuevo_) nombre = QStringLiteral("abriendo %1…").arg(Nombre_Archivo(ruta_abriendo_));
    // Qt puts its mark of unsaved changes where "[*]" stands and hides the placeholder otherwise;
    // `setWindowModified` needs it in the title.
    setWindowTitle(QString::fromUtf8(Titulo) + QStringLiteral(" — ") + nombre +
                   QStringLiteral("[*]"));
    setWindowModified(!nuevo_ && documento_ && !documento_->Pila()->isClean());
}

void frmInventario::Actualiza_Acciones() {
    // The state is read from `tarea_` itself, so this has to be called again after a task is
    // created: `Inicia_Tarea` runs before that and cannot do it.
    const bool libre = !tarea_;
    for (const Accion_Menu& fila : Acciones) {
        auto* accion = findChild<QAction*>(QString::fromLatin1(fila.nombre));
        // Undo and redo have no function and are skipped, because the undo group enables and
        // disables them.
        if (!accion || !fila.hace) continue;
        const std::string_view nombre = fila.nombre;
        // Copying reads the table, and closing stops what runs; the rest waits for the task.
        accion->setEnabled(libre || nombre == "accCopiar" || nombre == "accCerrar");
    }
}

void frmInventario::Nuevo() {
    Pregunta_Cambios(QStringLiteral("empezar un inventario nuevo"), [this] {
        // This may run well after the question, once a save has ended, so whether a task is under
        // way is looked at here and not before asking.
        if (tarea_) return;
        auto nuevo =
            std::make_unique<Modelo_Inventario>(Ajustes::Lee(Ruta_Programa(Nombre_Ajustes)));
        // The table passes to the new model before the assignment below destroys the old one, so
        // the view is never left with a model that is gone.
        Muestra(nuevo.get());
        documento_ = std::move(nuevo);
        // With no path and not `guardable_`, the first save asks for a name. The title drawn
        // inside `Muestra` still had the old path, hence the second drawing.
        ruta_.clear();
        guardable_ = false;
        Actualiza_Titulo();
    });
}

// The values of "dat" changed while the window was away (in the wizard's dialog, or by another
// copy of the program): every row is computed again, off this thread, the document taking no
// edits meanwhile. Cancelled, the rows keep the values they were computed with.
void frmInventario::Revisa_Ajustes() {
    // Called on every activation of the window, so the common case must be cheap: a running task
    // or equal settings end it here or just below, with no task started.
    if (tarea_ || !documento_) return;
    Ajustes ajustes = Ajustes::Lee(Ruta_Programa(Nombre_Ajustes));
    if (Mismos(ajustes, documento_->Valores())) return;
    // The bare pointer holds for the whole task: while `tarea_` is set neither `Nuevo` nor an
    // opening replaces `documento_`, and the destructor ends the task before it lets the document
    // go.
    Modelo_Inventario* documento = documento_.get();
    documento->Bloquea(true);
    const unsigned numero =
        Inicia_Tarea(QStringLiteral("Calculando de nuevo con los valores de «dat»…"));
    tarea_ = std::make_unique<Tarea>([this, documento, ajustes = std::move(ajustes),
                                      numero](const std::atomic<bool>& cancelada) {
        std::optional<Recalculo> hecho = documento->Recalcula(ajustes, cancelada, Avance(numero));
        std::shared_ptr<Recalculo> recalculo;  // none: cancelled
        // Held by a shared pointer so that the posted function, which `std::function` requires to
        // be copyable, carries the result without copying the rows' values.
        if (hecho) recalculo = std::make_shared<Recalculo>(std::move(*hecho));
        Envia([this, numero, recalculo] { Termina_Recalculo(numero, recalculo); });
    });
    Actualiza_Acciones();
}

void frmInventario::Termina_Recalculo(unsigned tarea, const std::shared_ptr<Recalculo>& recalculo) {
    // A number that is no longer the current one belongs to a task already ended here; acting on
    // it would unlock a document that a later task may be using.
    if (tarea != numero_tarea_) return;
    Fin_De_Tarea();
    documento_->Bloquea(false);
    if (recalculo) {
        documento_->Aplica(std::move(*recalculo));
        // `Muestra` renews the notice about missing values and makes the undo stack active again.
        // The cancelled branch does not call it and so restores the stack itself.
        Muestra(documento_.get());
        estado_->setText(QStringLiteral("Filas calculadas con los valores nuevos de «dat»."));
    } else {
        deshacer_.setActiveStack(documento_->Pila());
        estado_->setText(QStringLiteral(
            "Cálculo cancelado: las filas siguen con los valores anteriores de «dat»."));
    }
    Actualiza_Acciones();
    Q_EMIT Tarea_Terminada();
}

// --- Opening

void frmInventario::Abrir() {
    const QString ruta = QFileDialog::getOpenFileName(
        this, QStringLiteral("Abrir un inventario"), Carpeta_Inicial(),
        QStringLiteral("Inventarios (*.csv *.txt *.xlsx *.ods);;Todos los archivos (*)"));
    if (!ruta.isEmpty()) Abre(ruta);
}

void frmInventario::Abre(const QString& ruta) {
    if (tarea_) return;
    // The opening goes on as a function because a save may come between, and that save ends only
    // after this method has returned.
    Pregunta_Cambios(QStringLiteral("abrir «%1»").arg(Nombre_Archivo(ruta)),
                     [this, ruta] { Empieza_Apertura(ruta); });
}

void frmInventario::Empieza_Apertura(const QString& ruta) {
    // Asked again after `Abre`: the question is a dialog with its own event loop, and a task may
    // have started meanwhile, for example a recalculation when the window became active.
    if (tarea_) return;
    // Kept apart from `ruta_`, which stays the earlier document's until `Termina_Apertura` sees a
    // complete reading.
    ruta_abriendo_ = ruta;
    abriendo_ = true;
    marcadas_filas_ = false;
    Marca("apertura");
    const unsigned numero =
        Inicia_Tarea(QStringLiteral("Abriendo «%1»…").arg(Nombre_Archivo(ruta)));
    const std::filesystem::path archivo = Ruta_Sistema(ruta);
    // Read once and copied into the task, so the rows' summaries and the model made from the
    // header use the same values even if the settings file changes during the reading.
    const Ajustes ajustes = Ajustes::Lee(Ruta_Programa(Nombre_Ajustes));
    // What the reading hands over goes to the window's thread in order, each piece checked
    // against the opening it belongs to.
    tarea_ = std::make_unique<Tarea>([this, archivo, ajustes,
                                      numero](const std::atomic<bool>& cancelada) {
        Receptores receptores;
        receptores.cabecera = [&](const Columnas_Documento& columnas, const Forma& forma,
                                  std::size_t fila_cabecera) {
            // The receivers may hold the task's locals by reference because they are called only
            // while `Lee_Documento` runs. The posted functions run later, perhaps after the task
            // has ended, and so take everything by value.
            Envia([this, numero, columnas, forma, fila_cabecera, ajustes] {
                if (numero != numero_tarea_) return;
                // The model is made here, on the window's thread, because a Qt object belongs to
                // the thread that creates it and the table must use it from this one.
                nuevo_ =
                    std::make_unique<Modelo_Inventario>(columnas, forma, fila_cabecera, ajustes);
                // Locked while batches arrive; it is unlocked only when the reading is complete.
                nuevo_->Bloquea(true);
                Muestra(nuevo_.get());
            });
        };
        receptores.filas = [&](std::vector<Fila>&& filas, std::vector<Resumen>&& resumenes,
                               std::vector<std::string>&& gases) {
            // Each batch is moved into the event and, since the function is `mutable`, moved again
            // into the model, so the rows are not copied on the way.
            Envia([this, numero, filas = std::move(filas), resumenes = std::move(resumenes),
                   gases = std::move(gases)]() mutable {
                if (numero != numero_tarea_ || !nuevo_) return;
                const bool primeras = nuevo_->rowCount() == 0;
                nuevo_->Agrega_Filas(std::move(filas), std::move(resumenes), gases);
                // The first fitting had only the headers to measure. It is repeated for the first
                // batch alone, so the widths do not jump under the user with every later one.
                if (primeras) Ajusta_Columnas();
            });
        };
        receptores.avance = Avance(numero);
        try {
            const bool completa = Lee_Documento(archivo, ajustes, cancelada, receptores);
            // Posted after every batch, and so delivered after them: when `Termina_Apertura` runs
            // the model already has all its rows.
            Envia([this, numero, completa] { Termina_Apertura(numero, completa, {}); });
        } catch (const std::exception& fallo) {
            const QString mensaje = QString::fromUtf8(fallo.what());
            Envia([this, numero, mensaje] { Termina_Apertura(numero, false, mensaje); });
        }
    });
    Actualiza_Titulo();
    Actualiza_Acciones();
}

void frmInventario::Termina_Apertura(unsigned tarea, bool completa, const QString& fallo) {
    if (tarea != numero_tarea_) return;
    // Copied before the state changes, since the messages further down need the name whichever way
    // the opening ended.
    const QString ruta = ruta_abriendo_;
    Fin_De_Tarea();
    if (completa && nuevo_) {
        nuevo_->Bloquea(false);
        // The table has shown this model since its header arrived, so the earlier document can be
        // destroyed by the assignment. It also empties `nuevo_`, after which the title and the
        // totals follow `documento_`.
        documento_ = std::move(nuevo_);
        ruta_ = ruta;
        // A workbook may hold more than the sheet read: a plain save never writes over it.
        guardable_ = !Es_Libro(ruta);
        // The new rows stand in the file's order, so the header forgets the last sort: its arrow
        // goes, and the first click on a column sorts upwards.
        columna_ordenada_ = -1;
        tabla_->horizontalHeader()->setSortIndicatorShown(false);
        Recuerda_Carpeta(ruta);
        Muestra(documento_.get());
        if (documento_->rowCount() > 0) tabla_->setCurrentIndex(documento_->index(0, 0));
        tabla_->setFocus();
        // What the batch program would say of the header on its standard error.
        QString estado =
            QStringLiteral("«%1»: %2 filas.").arg(Nombre_Archivo(ruta)).arg(documento_->rowCount());
        for (const std::string& aviso : documento_->Columnas().Motor().avisos)
            estado += u' ' + Con_Mayuscula(QString::fromStdString(aviso)) + u'.';
        estado_->setText(estado);
        Marca("totales");
    } else {
        // `nuevo_` has to be empty before `Muestra`, because the title and the totals prefer it to
        // `documento_`. The earlier document then comes back with its path, its edits and its undo
        // stack.
        nuevo_.reset();
        Muestra(documento_.get());
        if (fallo.isEmpty()) {
            estado_->setText(
                QStringLiteral("Apertura de «%1» cancelada.").arg(Nombre_Archivo(ruta)));
        } else {
            const QString nombre =
                QStringLiteral("«") + QDir::toNativeSeparators(ruta) + QStringLiteral("»");
            // A message that already names the file in «» is shown as it is, so the name is not
            // said twice; any other gets the name and "No se puede abrir" in front.
            const QString mensaje =
                fallo.contains(QStringLiteral("«") + ruta + QStringLiteral("»"))
                    ? Con_Mayuscula(fallo)
                    : QStringLiteral("No se puede abrir %1: %2").arg(nombre, fallo);
            Avisa_Fallo(QStringLiteral("No se pudo abrir el archivo"), mensaje, "Abre_Inventario");
        }
    }
    // Sources sent during the opening go, in their order, to whichever document is now shown. The
    // test of `tarea_` matters: with a task under way `Agrega_Fuente` would only put the source
    // back at the end of this list.
    while (!fuentes_pendientes_.empty() && !tarea_) {
        Agrega_Fuente(fuentes_pendientes_.front());
        fuentes_pendientes_.erase(fuentes_pendientes_.begin());
    }
    Q_EMIT Tarea_Terminada();
}

// --- Saving

void frmInventario::Guardar() {
    // Not `guardable_` means a new document or one read from a workbook; those ask for a name
    // before anything is written.
    if (guardable_ && !ruta_.isEmpty()) {
        Guarda_En(ruta_, {});
    } else {
        Guardar_Como();
    }
}

void frmInventario::Guardar_Como() {
    Pide_Ruta_Y_Guarda({});
}

void frmInventario::Pide_Ruta_Y_Guarda(const std::function<void()>& despues) {
    if (tarea_) return;
    const QString csv = QStringLiteral("CSV, para Excel y LibreOffice (*.csv)");
    const QString xlsx = QStringLiteral("Libro de Excel (*.xlsx)");
    // Only the last extension is dropped: "norte.v2.csv" proposes "norte.v2", and a document
    // opened from "norte.ods" proposes "norte.xlsx".
    QString base =
        ruta_.isEmpty() ? QStringLiteral("inventario") : QFileInfo(ruta_).completeBaseName();
    QString elegido = Es_Libro(ruta_) ? xlsx : csv;
    QString ruta = QFileDialog::getSaveFileName(
        this, QStringLiteral("Guardar el inventario"),
        QDir(Carpeta_Inicial())
            .filePath(base + (elegido == xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv"))),
        csv + QStringLiteral(";;") + xlsx, &elegido);
    // Leaving the dialog also drops `despues`, so the close, opening or new document that wanted
    // the save does not happen.
    if (ruta.isEmpty()) return;
    const QString extension = QFileInfo(ruta).suffix().toLower();
    // An unknown ending is taken as part of the name and the chosen filter's is added: "informe"
    // becomes "informe.csv" and "informe.v2" becomes "informe.v2.csv". The ending decides the
    // format, so it has to be settled before the save.
    if (extension != u"csv" && extension != u"xlsx" && extension != u"txt") {
        ruta += elegido == xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    }
    Guarda_En(ruta, despues);
}

void frmInventario::Guarda_En(const QString& ruta, const std::function<void()>& despues) {
    if (tarea_ || !documento_) return;
    Marca("guardado");
    documento_->Bloquea(true);
    const unsigned numero =
        Inicia_Tarea(QStringLiteral("Guardando «%1»…").arg(Nombre_Archivo(ruta)));
    // The rows stay in the document, which takes no edits until the save ends; the rest goes
    // to the save as copies.
    auto columnas = std::make_shared<Columnas_Documento>(documento_->Columnas());
    auto forma = std::make_shared<Forma>(documento_->Forma_Documento());
    auto ajustes = std::make_shared<Ajustes>(documento_->Valores());
    // `Escritura` holds bare pointers. The task's function therefore captures the three shared
    // pointers too, though it never names them: they keep the copies alive for as long as it can
    // run.
    Escritura escritura;
    escritura.columnas = columnas.get();
    escritura.forma = forma.get();
    escritura.ajustes = ajustes.get();
    escritura.filas = &documento_->Filas();
    escritura.fila_cabecera = documento_->Fila_Cabecera();
    // The workbook names where the rows came from, that is the document's present path and not the
    // one being written.
    escritura.entrada =
        (ruta_.isEmpty() ? QStringLiteral("Inventario de emisiones") : ruta_).toStdString();
    const std::filesystem::path archivo = Ruta_Sistema(ruta);
    tarea_ = std::make_unique<Tarea>([this, archivo, escritura, columnas, forma, ajustes, numero,
                                      ruta](const std::atomic<bool>& cancelada) {
        auto barra = Avance(numero);
        auto avance = [&](double fraccion) {
            // The progress callback returns nothing, so throwing is the only way to stop
            // `Escribe_Documento`; a cancellation takes effect at its next progress report. The
            // type is no `std::exception`, which keeps it from being taken for a failure.
            if (cancelada) throw Guardado_Cancelado{};
            barra(fraccion);
        };
        try {
            Escribe_Documento(archivo, escritura, avance);
            Envia([this, numero, ruta] { Termina_Guardado(numero, ruta, false, {}); });
        } catch (const Guardado_Cancelado&) {
            Envia([this, numero, ruta] { Termina_Guardado(numero, ruta, true, {}); });
        } catch (const std::exception& fallo) {
            const QString mensaje = QString::fromUtf8(fallo.what());
            Envia(
                [this, numero, ruta, mensaje] { Termina_Guardado(numero, ruta, false, mensaje); });
        }
    });
    // Set after the task has started, yet in time: the end of the save arrives as an event, which
    // cannot be handled until this method has returned to the event loop. An empty function clears
    // what an earlier save may have left.
    guardado_despues_ = despues;
    Actualiza_Acciones();
}

void frmInventario::Termina_Guardado(unsigned tarea, const QString& ruta, bool cancelado,
                                     const QString& fallo) {
    if (tarea != numero_tarea_) return;
    Fin_De_Tarea();
    documento_->Bloquea(false);
    deshacer_.setActiveStack(documento_->Pila());
    // Taken out before it is called, because it may itself start a task or a save that sets the
    // member again. After a cancellation or a failure it is simply dropped, so unsaved edits are
    // not closed or replaced.
    std::function<void()> despues = std::exchange(guardado_despues_, {});
    if (cancelado) {
        estado_->setText(QStringLiteral("Guardado de «%1» cancelado.").arg(Nombre_Archivo(ruta)));
    } else if (!fallo.isEmpty()) {
        Avisa_Fallo(QStringLiteral("No se pudo guardar el inventario"), Con_Mayuscula(fallo),
                    "Guarda_Inventario");
    } else {
        // The present state becomes the saved one; undoing past it marks the document as changed
        // again. The title is drawn once more below because this signal comes before `ruta_` has
        // changed.
        documento_->Pila()->setClean();
        ruta_ = ruta;
        // A workbook too can now be saved without asking, since what is at that path is what this
        // window wrote.
        guardable_ = true;
        Recuerda_Carpeta(ruta);
        estado_->setText(QStringLiteral("Guardado en «%1».").arg(QDir::toNativeSeparators(ruta)));
        Actualiza_Titulo();
        if (despues) despues();
    }
    Actualiza_Acciones();
    Q_EMIT Tarea_Terminada();
}

void frmInventario::Cancela_Tarea() {
    // Only a request. The task ends in its own time and its last event brings the matching
    // `Termina_` method, which restores the window.
    if (tarea_) tarea_->Cancela();
}

// A task's start as the window shows it: the bar at nothing, Cancelar and Esc, what it does in
// the status bar, undo and redo away. The task's number, which its news carry back.
unsigned frmInventario::Inicia_Tarea(const QString& estado) {
    // Called before the task is created, because the task's function needs the number returned
    // here. A locked document must not be undone either, so no stack is active until the task
    // ends.
    deshacer_.setActiveStack(nullptr);
    progreso_->setValue(0);
    progreso_->show();
    cancelar_->show();
    escape_->setEnabled(true);
    estado_->setText(estado);
    return ++numero_tarea_;
}

void frmInventario::Fin_De_Tarea() {
    // Each `Termina_` method calls this first, so that `tarea_` is empty by the time it runs what
    // was waiting or enables the actions.
    tarea_.reset();
    abriendo_ = false;
    // Whatever that task still had on its way here is left unread.
    ++numero_tarea_;
    progreso_->hide();
    cancelar_->hide();
    escape_->setEnabled(false);
    Actualiza_Acciones();
}

void frmInventario::Avisa_Fallo(const QString& titulo, const QString& mensaje,
                                const char* procedimiento) {
    estado_->setText(mensaje);
    Escribe_Error(std::string(procedimiento) + mensaje.toStdString());
    QMessageBox caja(QMessageBox::Warning, titulo, mensaje, QMessageBox::Ok, this);
    caja.setObjectName(QStringLiteral("fallo"));
    // The box runs its own event loop until it is answered, so it comes last, with the status bar
    // and the log already written.
    caja.exec();
}

// --- Unsaved edits

frmInventario::Respuesta frmInventario::Pregunta(const QString& para) {
    // With nothing unsaved the answer is the one that goes ahead without saving, and no dialog
    // appears.
    if (!documento_ || documento_->Pila()->isClean()) return Respuesta::Descartar;
    const QString nombre = ruta_.isEmpty() ? QStringLiteral("el inventario sin nombre")
                                           : QStringLiteral("«%1»").arg(Nombre_Archivo(ruta_));
    QMessageBox pregunta(
        QMessageBox::Question, QString::fromUtf8(Titulo),
        QStringLiteral("¿Guardar los cambios de %1 antes de %2?").arg(nombre, para),
        QMessageBox::NoButton, this);
    pregunta.setObjectName(QStringLiteral("pregunta"));
    pregunta.setInformativeText(QStringLiteral("Si no los guarda, se perderán."));
    QPushButton* guardar = pregunta.addButton(QStringLiteral("&Guardar"), QMessageBox::AcceptRole);
    QPushButton* descartar =
        pregunta.addButton(QStringLiteral("&Descartar"), QMessageBox::DestructiveRole);
    QPushButton* cancelar =
        pregunta.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    pregunta.setDefaultButton(guardar);
    // Esc and the box's close button count as Cancelar, so dismissing the question never discards
    // edits.
    pregunta.setEscapeButton(cancelar);
    pregunta.exec();
    if (pregunta.clickedButton() == guardar) return Respuesta::Guardar;
    if (pregunta.clickedButton() == descartar) return Respuesta::Descartar;
    return Respuesta::Cancelar;
}

// `sigue` runs from `Termina_Guardado`, and only if the save succeeds.
void frmInventario::Guarda_Y_Sigue(const std::function<void()>& sigue) {
    if (guardable_ && !ruta_.isEmpty()) {
        Guarda_En(ruta_, sigue);
    } else {
        Pide_Ruta_Y_Guarda(sigue);
    }
}

// `sigue` is called at once, after a save or not at all. A caller must put everything that depends
// on the answer inside it, because this returns while a save is still running.
void frmInventario::Pregunta_Cambios(const QString& para, const std::function<void()>& sigue) {
    switch (Pregunta(para)) {
        case Respuesta::Descartar:
            sigue();
            break;
        case Respuesta::Guardar:
            Guarda_Y_Sigue(sigue);
            break;
        case Respuesta::Cancelar:
            break;
    }
}

void frmInventario::Cerrar() {
    close();
}

void frmInventario::closeEvent(QCloseEvent* evento) {
    if (tarea_ && abriendo_) {
        // An opening is only reading: it stops, and the document shown before is what closes.
        tarea_->Cancela();
        // Ended here directly instead of waiting for the task's event. `Fin_De_Tarea` changes the
        // number, so the end that the task may still post is ignored; `tarea_` is then empty and
        // the close goes on to the question about the earlier document.
        Termina_Apertura(numero_tarea_, false, {});
    }
    if (tarea_) {
        // A save ends first; the window closes once it is done.
        evento->ignore();
        // This replaces whatever was to follow the save: the user's last wish is to close. The new
        // `close` comes through here again and asks about unsaved edits as usual.
        guardado_despues_ = [this] { close(); };
        return;
    }
    if (!cerrando_) {
        // The question is asked here and the close goes ahead or not at once; a save closes
        // the window once it is done.
        switch (Pregunta(QStringLiteral("cerrar"))) {
            case Respuesta::Descartar:
                break;
            case Respuesta::Guardar:
                evento->ignore();
                Guarda_Y_Sigue([this] {
                    // Tells the second pass through this method that the question has been
                    // answered, so it is not asked twice.
                    cerrando_ = true;
                    close();
                });
                return;
            case Respuesta::Cancelar:
                evento->ignore();
                return;
        }
    }
    // Cleared for the next time: a closed window can be shown again, and its next close must ask.
    cerrando_ = false;
    evento->accept();
    if (termina_al_cerrar_) QCoreApplication::exit(0);
}

// --- Editing

std::vector<int> frmInventario::Filas_Elegidas() const {
    // A set leaves each row once and in ascending order, which the callers rely on to take the
    // first and last: cells in rows 5, 2 and 5 give {2, 5}. With nothing selected the current
    // cell's row counts as chosen.
    std::set<int> filas;
    for (const QModelIndex& celda : tabla_->selectionModel()->selectedIndexes())
        filas.insert(celda.row());
    if (filas.empty() && tabla_->currentIndex().isValid())
        filas.insert(tabla_->currentIndex().row());
    return {filas.begin(), filas.end()};
}

void frmInventario::Copiar() {
    QTableView* vista = totales_->hasFocus() ? totales_ : tabla_;
    QModelIndexList celdas = vista->selectionModel()->selectedIndexes();
    if (celdas.isEmpty() && vista->currentIndex().isValid()) celdas.append(vista->currentIndex());
    if (celdas.isEmpty()) return;
    QString texto;
    if (vista == tabla_) {
        texto = documento_->Copia(celdas);
    } else {
        // The totals as shown.
        std::sort(celdas.begin(), celdas.end());
        int fila = celdas.front().row();
        for (const QModelIndex& celda : celdas) {
            if (celda.row() != fila)
                texto += u'\n';
            else if (!texto.isEmpty() && !texto.endsWith(u'\n'))
                texto += u'\t';
            fila = celda.row();
            texto += celda.data().toString();
        }
        texto += u'\n';
    }
    QApplication::clipboard()->setText(texto);
}

void frmInventario::Pegar() {
    if (tarea_) return;
    const QString texto = QApplication::clipboard()->text();
    if (texto.isEmpty()) return;
    QModelIndex desde = tabla_->currentIndex();
    int filas = 1;
    int columnas = 1;
    const QModelIndexList elegidas = tabla_->selectionModel()->selectedIndexes();
    // The target is the rectangle around the selection, gaps included: cells at row 2, column 1
    // and row 4, column 3 give a start at (2, 1), 3 rows and 3 columns. With no selection it is
    // the current cell alone.
    if (!elegidas.isEmpty()) {
        int arriba = elegidas.front().row(), abajo = arriba;
        int izquierda = elegidas.front().column(), derecha = izquierda;
        for (const QModelIndex& celda : elegidas) {
            arriba = std::min(arriba, celda.row());
            abajo = std::max(abajo, celda.row());
            izquierda = std::min(izquierda, celda.column());
            derecha = std::max(derecha, celda.column());
        }
        desde = documento_->index(arriba, izquierda);
        filas = abajo - arriba + 1;
        columnas = derecha - izquierda + 1;
    }
    // With no cell to start from, the paste begins one past the last row, in the first column.
    const int fila = desde.isValid() ? desde.row() : documento_->rowCount();
    const int columna = desde.isValid() ? desde.column() : 0;
    documento_->Pega(fila, columna, texto, filas, columnas);
}

void frmInventario::Vaciar() {
    if (tarea_) return;
    documento_->Vacia(tabla_->selectionModel()->selectedIndexes());
}

void frmInventario::Insertar_Fila() {
    if (tarea_) return;
    const QModelIndex actual = tabla_->currentIndex();
    // The new row takes the current one's place, or goes to the end when there is none. The row is
    // worked out before inserting, as the count and the current cell change with it.
    const int fila = actual.isValid() ? actual.row() : documento_->rowCount();
    documento_->Inserta_Filas(fila, 1);
    tabla_->setCurrentIndex(documento_->index(fila, std::max(0, actual.column())));
}

void frmInventario::Borrar_Fila() {
    if (tarea_) return;
    const std::vector<int> filas = Filas_Elegidas();
    if (filas.empty()) return;
    // Read before the rows go, because deleting them moves or clears the current cell.
    const int columna = std::max(0, tabla_->currentIndex().column());
    documento_->Borra_Filas(QList<int>(filas.begin(), filas.end()));
    if (documento_->rowCount() > 0) {
        // The current cell lands on the row that took the place of the first deleted one, or on
        // the last row: deleting rows 8 and 9 of ten leaves 8 rows, and min(8, 7) gives row 7.
        tabla_->setCurrentIndex(
            documento_->index(std::min(filas.front(), documento_->rowCount() - 1), columna));
    }
}

void frmInventario::Subir_Fila() {
    if (tarea_) return;
    const std::vector<int> filas = Filas_Elegidas();
    // Only an unbroken block moves. Rows 3, 4, 5 pass, since 5 - 3 + 1 is 3; rows 3 and 5 give 3
    // against 2 chosen and nothing happens.
    if (filas.empty() || filas.back() - filas.front() + 1 != static_cast<int>(filas.size())) return;
    const QModelIndex actual = tabla_->currentIndex();
    if (documento_->Mueve_Filas(filas.front(), filas.back(), -1)) {
        // The current cell follows its row, counted from its place before the move. NoUpdate
        // leaves the selection alone; the view's own `setCurrentIndex` would reduce it to one
        // cell, and repeating the shortcut would no longer move the block.
        tabla_->selectionModel()->setCurrentIndex(actual.sibling(actual.row() - 1, actual.column()),
                                                  QItemSelectionModel::NoUpdate);
    }
}

void frmInventario::Bajar_Fila() {
    if (tarea_) return;
    const std::vector<int> filas = Filas_Elegidas();
    // The same unbroken block as in `Subir_Fila`, moved the other way; when `Mueve_Filas` refuses,
    // the current cell stays where it is.
    if (filas.empty() || filas.back() - filas.front() + 1 != static_cast<int>(filas.size())) return;
    const QModelIndex actual = tabla_->currentIndex();
    if (documento_->Mueve_Filas(filas.front(), filas.back(), 1)) {
        tabla_->selectionModel()->setCurrentIndex(actual.sibling(actual.row() + 1, actual.column()),
                                                  QItemSelectionModel::NoUpdate);
    }
}

void frmInventario::Ordena(Qt::SortOrder sentido) {
    if (tarea_) return;
    const int columna = std::max(0, tabla_->currentIndex().column());
    documento_->sort(columna, sentido);
    // Remembered for the header's clicks, so that a sort from the menu is also turned round by the
    // next click on that column.
    columna_ordenada_ = columna;
    sentido_ordenado_ = sentido;
    tabla_->horizontalHeader()->setSortIndicator(columna, sentido);
    tabla_->horizontalHeader()->setSortIndicatorShown(true);
}

void frmInventario::Ordenar_Ascendente() {
    Ordena(Qt::AscendingOrder);
}

void frmInventario::Ordenar_Descendente() {
    Ordena(Qt::DescendingOrder);
}

void frmInventario::Agrega_Fuente(
    const std::vector<std::pair<lote::Columna, std::string>>& valores) {
    if (tarea_) {
        // The rows are locked or being replaced during a task, so the source is kept;
        // `Termina_Apertura` adds it when an opening ends.
        fuentes_pendientes_.push_back(valores);
        return;
    }
    const int fila = documento_->Agrega_Fila(valores);
    // A negative row means that the document took no row, so there is no cell to go to.
    if (fila < 0) return;
    const QModelIndex celda = documento_->index(fila, 0);
    tabla_->setCurrentIndex(celda);
    tabla_->scrollTo(celda);
    estado_->setText(QStringLiteral("La fuente del asistente está en la fila %1.")
                         .arg(documento_->Numero_Fila(fila)));
}

// --- Files dropped, the window's activation, keys of the table

void frmInventario::dragEnterEvent(QDragEnterEvent* evento) {
    const QList<QUrl> urls = evento->mimeData()->urls();
    // Only the first of the files dragged is considered, and it must be a local one. Left
    // unaccepted, the drag shows that the window will not take it.
    if (!urls.isEmpty() && urls.front().isLocalFile() && !tarea_) evento->acceptProposedAction();
}

void frmInventario::dropEvent(QDropEvent* evento) {
    const QList<QUrl> urls = evento->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    evento->acceptProposedAction();
    const QString ruta = urls.front().toLocalFile();
    // After the drop has been answered: the question on unsaved edits is a dialog of its own.
    Envia([this, ruta] { Abre(ruta); });
}

std::function<void(double)> frmInventario::Avance(unsigned tarea) {
    // Runs on the task's thread, and `mostrado` lives in the function itself, so nothing is
    // shared. Only a change of a whole thousandth is posted: 0.1234 and 0.1238 both give 123 and
    // send one event, so frequent reports do not flood the window's queue. Starting at -1 lets 0
    // through.
    return [this, tarea, mostrado = -1](double fraccion) mutable {
        const int valor = static_cast<int>(fraccion * 1000);
        if (valor == mostrado) return;
        mostrado = valor;
        Envia([this, tarea, valor] {
            if (tarea == numero_tarea_) progreso_->setValue(valor);
        });
    };
}

void frmInventario::Envia(std::function<void()> trabajo) {
    // Posting is allowed from any thread, and Qt then owns the event and deletes it after
    // delivery. Events still waiting when the window is destroyed are discarded, so their `this`
    // is never used after it.
    QCoreApplication::postEvent(this, new Evento_Trabajo(std::move(trabajo)));
}

bool frmInventario::event(QEvent* evento) {
    if (evento->type() == Evento_Trabajo::Tipo()) {
        static_cast<Evento_Trabajo*>(evento)->trabajo();
        return true;
    }
    // Activation is the moment to look for changed settings, since another window or program had
    // the focus until now. The event still goes on to the base class.
    if (evento->type() == QEvent::WindowActivate) Revisa_Ajustes();
    return QMainWindow::event(evento);
}

// The current cell moves a row down (1) or up (-1) in its column, and stays at either end.
void frmInventario::Pasa_De_Fila(int sentido) {
    const QModelIndex actual = tabla_->currentIndex();
    if (!actual.isValid() || !tabla_->model()) return;
    const int fila = actual.row() + sentido;
    // At either end nothing is done, so Enter on the last row neither adds a row nor wraps to the
    // first.
    if (fila < 0 || fila >= tabla_->model()->rowCount()) return;
    tabla_->setCurrentIndex(tabla_->model()->index(fila, actual.column()));
}

bool frmInventario::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == tabla_ && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // The view's own copy takes one cell; the window's takes the whole selection.
        if (tecla->matches(QKeySequence::Copy)) {
            Copiar();
            return true;
        }
        if (tecla->matches(QKeySequence::Paste)) {
            Pegar();
            return true;
        }
        // The keypad's Enter always carries the keypad modifier; without removing it, that key
        // would never match the plain or Shift cases below.
        const auto modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            (modificadores == Qt::NoModifier || modificadores == Qt::ShiftModifier) &&
            tabla_->hasFocus()) {
            Pasa_De_Fila(modificadores == Qt::ShiftModifier ? -1 : 1);
            return true;
        }
    }
    // Only the first painting with rows counts, until `Empieza_Apertura` clears the flag; an empty
    // table's painting is passed over.
    if (objeto == tabla_->viewport() && evento->type() == QEvent::Paint && !marcadas_filas_ &&
        tabla_->model() && tabla_->model()->rowCount() > 0) {
        const bool resultado = QMainWindow::eventFilter(objeto, evento);
        marcadas_filas_ = true;
        Marca("filas");
        return resultado;
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// Moments of an opening for the benchmark (bench/inventario.cpp), which sets EMISIONES_MARCAS:
// a line on standard error with the steady clock's reading when an opening starts, when its
// first rows have been painted and when its totals are shown.
void frmInventario::Marca(const char* que) {
    // The environment is read once, at the first call, so normal runs pay only for a test of a
    // flag.
    static const bool activas = std::getenv("EMISIONES_MARCAS") != nullptr;
    if (!activas) return;
    const auto ahora = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "marca %s %lld\n", que,
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::nanoseconds>(ahora).count()));
    std::fflush(stderr);
}

// --- The last folder

QString frmInventario::Carpeta_Inicial() const {
    QFile archivo(Ruta_Texto(Ruta_Programa(Nombre_Carpeta)));
    if (archivo.open(QIODevice::ReadOnly)) {
        QString carpeta = QString::fromUtf8(archivo.readAll()).trimmed();
        // A folder since deleted or on a drive not present fails the test, and the dialog then
        // starts in the user's home. The trim removes the newline that `Recuerda_Carpeta` writes.
        if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir()) return carpeta;
    }
    return QDir::homePath();
}

void frmInventario::Recuerda_Carpeta(const QString& archivo) const {
    const QString carpeta = QFileInfo(archivo).absolutePath();
    QSaveFile destino(Ruta_Texto(Ruta_Programa(Nombre_Carpeta)));
    // Only a convenience: a folder that cannot be remembered is no failure of the user's work.
    if (!destino.open(QIODevice::WriteOnly)) return;
    destino.write(carpeta.toUtf8() + "\n");
    // `QSaveFile` writes elsewhere and replaces the file only here, so an interrupted write leaves
    // the earlier folder in place.
    destino.commit();
}

}  // namespace inventario

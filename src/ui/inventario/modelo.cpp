/*
 * Each user edit is turned into a command that holds what is needed to do and undo it, and pushed
 * on the undo stack. The push runs the command's redo at once, which comes back into the model
 * through Pon_Filas, Mete_Filas, Saca_Filas or Reordena. Those four change the rows and their
 * summaries together, drop the computed results that no longer hold, tell the views and add up the
 * totals again. Rows and summaries are parallel vectors, so position r in one must always describe
 * position r in the other. Reading goes the other way: data() takes input cells straight from the
 * rows and asks a small cache, filled on demand, for the result cells.
 */
#include "ui/inventario/modelo.h"

#include <QApplication>
#include <QCollator>
#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QStyle>
#include <QUndoCommand>
#include <algorithm>
#include <charconv>
#include <numeric>
#include <set>

#include "calc/numeros.h"
#include "lote/celdas.h"
#include "lote/entrada.h"

namespace inventario {

namespace {

// The rows' contents replaced: by an edit, a paste, cells emptied.
class Orden_Filas : public QUndoCommand {
  public:
    // Each pair is a row's place and its whole content. Both lists must name the same rows, since
    // undo writes back just those in `antes`.
    Orden_Filas(Modelo_Inventario* modelo, const QString& texto,
                std::vector<std::pair<int, Fila>> antes, std::vector<std::pair<int, Fila>> despues,
                QUndoCommand* padre = nullptr)
        : QUndoCommand(texto, padre),
          modelo_(modelo),
          antes_(std::move(antes)),
          despues_(std::move(despues)) {}

    // QUndoStack::push calls redo, so this is also how the change is made the first time; the code
    // that pushes must not apply it beforehand.
    void redo() override { modelo_->Pon_Filas(despues_); }
    void undo() override { modelo_->Pon_Filas(antes_); }

  private:
    Modelo_Inventario* modelo_;
    std::vector<std::pair<int, Fila>> antes_;
    std::vector<std::pair<int, Fila>> despues_;
};

// Rows put in before a row.
class Orden_Inserta : public QUndoCommand {
  public:
    // The command keeps its own copy of the rows, so they can be put in again after an undo has
    // taken them out. Later edits to them need no care here: the stack undoes those first, and the
    // rows are back to this content when undo runs.
    Orden_Inserta(Modelo_Inventario* modelo, const QString& texto, int fila,
                  std::vector<Fila> filas, QUndoCommand* padre = nullptr)
        : QUndoCommand(texto, padre), modelo_(modelo), fila_(fila), filas_(std::move(filas)) {}

    void redo() override { modelo_->Mete_Filas(fila_, filas_); }
    void undo() override { modelo_->Saca_Filas(fila_, static_cast<int>(filas_.size())); }

  private:
    Modelo_Inventario* modelo_;
    int fila_;
    std::vector<Fila> filas_;
};

// Runs of rows taken out, each with its first row as it was before any was taken.
class Orden_Borra : public QUndoCommand {
  public:
    Orden_Borra(Modelo_Inventario* modelo, const QString& texto,
                std::vector<std::pair<int, std::vector<Fila>>> tramos)
        : QUndoCommand(texto), modelo_(modelo), tramos_(std::move(tramos)) {}

    void redo() override {
        // From the last run, so that the rows of the earlier ones keep their places.
        for (std::size_t k = tramos_.size(); k-- > 0;)
            modelo_->Saca_Filas(tramos_[k].first, static_cast<int>(tramos_[k].second.size()));
    }
    // In ascending order, the reverse of redo, because each run's place counts the rows of the
    // runs before it. With runs of two rows at 2 and one row at 7, putting back 2 and 3 first
    // makes 7 the right place again.
    void undo() override {
        for (const auto& [fila, filas] : tramos_)
            modelo_->Mete_Filas(fila, filas);
    }

  private:
    Modelo_Inventario* modelo_;
    std::vector<std::pair<int, std::vector<Fila>>> tramos_;
};

// A new order of the rows: row i becomes what row orden[i] was.
class Orden_Reordena : public QUndoCommand {
  public:
    // `inversa_` is sized from `orden_`, which works because `orden_` is declared first and so is
    // already filled. `orden` must hold each row number exactly once. For {2, 0, 1} the inverse is
    // {1, 2, 0}: old row 2 went to place 0, so undo takes place 2 from row 0.
    Orden_Reordena(Modelo_Inventario* modelo, const QString& texto,
                   std::vector<std::uint32_t> orden)
        : QUndoCommand(texto), modelo_(modelo), orden_(std::move(orden)), inversa_(orden_.size()) {
        for (std::size_t i = 0; i < orden_.size(); ++i)
            inversa_[orden_[i]] = static_cast<std::uint32_t>(i);
    }

    void redo() override { modelo_->Reordena(orden_); }
    void undo() override { modelo_->Reordena(inversa_); }

  private:
    Modelo_Inventario* modelo_;
    std::vector<std::uint32_t> orden_;
    std::vector<std::uint32_t> inversa_;
};

QString Texto(const std::string& texto) {
    return QString::fromStdString(texto);
}

QIcon Icono(QStyle::StandardPixmap cual) {
    return QApplication::style()->standardIcon(cual);
}

// The background of a marked cell: the palette's base turned towards the mark's colour (red for
// an error, amber for a warning), so the text's own colour stays legible on light and dark
// themes alike.
QColor Fondo_Marcado(const QColor& marca) {
    // Read at each call, so the colour follows a change of theme. On a white base, the green part
    // of the error red (0x30, about 0.19) gives 0.65 + 0.19 * 0.35, about 0.72: a pale tint, not
    // the full colour.
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    constexpr double Peso = 0.35;
    return QColor::fromRgbF(static_cast<float>(base.redF() * (1 - Peso) + marca.redF() * Peso),
                            static_cast<float>(base.greenF() * (1 - Peso) + marca.greenF() * Peso),
                            static_cast<float>(base.blueF() * (1 - Peso) + marca.blueF() * Peso));
}

// A cell of a block copied to the clipboard, quoted as spreadsheets quote it when it holds a
// tab, a line end or a quote.
QString Celda_Copiada(const QString& texto) {
    if (!texto.contains(u'\t') && !texto.contains(u'\n') && !texto.contains(u'\r') &&
        !texto.contains(u'"')) {
        return texto;
    }
    QString copia = texto;
    // The inner quotes are doubled before the outer ones are added, or the outer ones would be
    // doubled too: a"b becomes "a""b".
    copia.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + copia + u'"';
}

// The lines of a tab-separated block, each at its place: a blank line is a row of no cells.
std::vector<std::vector<std::string>> Lineas_Pegadas(const QString& bloque) {
    const std::string texto = bloque.toStdString();
    std::vector<std::vector<std::string>> lineas;
    lote::Lector_Csv lector('\t', lote::Codificacion::Utf8, texto);
    while (const lote::Registro* registro = lector.Siguiente()) {
        // Rows are numbered from 1 and the reader may skip some, so the list grows to the number
        // of the row read. Records for rows 1 and 3 give three lines, the second with no cells,
        // and what follows a blank line is pasted at its right distance.
        if (registro->fila > lineas.size()) lineas.resize(registro->fila);
        lineas[registro->fila - 1].assign(registro->campos.begin(), registro->campos.end());
    }
    return lineas;
}

// How a cell compares in a sort: a number, a text, or empty (always last).
struct Clave_Orden {
    // The order of the names matters: sort compares the classes with < to put numbers before
    // texts. A key starts as Vacia, so a row whose key is never filled counts as empty.
    enum Clase { Numero, Texto, Vacia } clase = Vacia;
    double numero = 0;
    QString texto;
};

// The number in a text, or nothing unless the whole trimmed text is one. With a decimal comma
// "1,5" gives 1.5, while "1,5 kg" leaves characters unread and "1,234,5" becomes "1.234.5", so
// both give nothing. A number out of a double's range gives nothing too.
std::optional<double> Numero_Con_Punto(std::string texto, char decimal) {
    texto = std::string(lote::Recorta(texto));
    if (texto.empty()) return std::nullopt;
    std::replace(texto.begin(), texto.end(), decimal, '.');
    // std::from_chars takes a leading minus but not a leading plus, so the plus is stepped over.
    std::size_t inicio = texto.front() == '+' ? 1 : 0;
    double numero = 0;
    const char* fin = texto.data() + texto.size();
    // std::from_chars reads a point whatever the locale, which is why the decimal mark was
    // replaced above.
    auto [resto, error] = std::from_chars(texto.data() + inicio, fin, numero);
    if (error != std::errc() || resto != fin) return std::nullopt;
    return numero;
}

}  // namespace

Modelo_Inventario::Modelo_Inventario(Ajustes ajustes, QObject* padre)
    : Modelo_Inventario(Columnas_Documento(Columnas_Documento::Cabecera_Nueva()),
                        Forma_Nueva(Formato_Actual().decimal), 1, std::move(ajustes), padre) {}

Modelo_Inventario::Modelo_Inventario(Columnas_Documento columnas, Forma forma,
                                     std::size_t fila_cabecera, Ajustes ajustes, QObject* padre)
    : QAbstractTableModel(padre),
      columnas_(std::move(columnas)),
      forma_(std::move(forma)),
      fila_cabecera_(fila_cabecera),
      ajustes_(std::move(ajustes)),
      // The locale's mark beside the digits 0 to 9, which the results are written in; the point
      // where the locale writes digits of its own.
      decimal_local_(Formato_Actual().cifras_latinas ? Formato_Actual().decimal
                                                     : std::string(".")) {
    // Built in the body, once the columns, form and settings it is given are in place. Aplica
    // builds it again when the settings change.
    calculador_.emplace(columnas_, forma_, ajustes_);
}

int Modelo_Inventario::rowCount(const QModelIndex& padre) const {
    // In a table no cell has children, so any valid parent has zero rows; the same goes for the
    // columns below.
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int Modelo_Inventario::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(columnas_.Total());
}

std::size_t Modelo_Inventario::Numero_Fila(int fila) const {
    // With the header in row 1, table row 0 is row 2 of the sheet.
    return fila_cabecera_ + 1 + static_cast<std::size_t>(fila);
}

Resumen::Estado Modelo_Inventario::Estado(int fila) const {
    // Takes the state from the stored summary, with no computing. The row must exist: there is no
    // check here.
    return resumenes_[static_cast<std::size_t>(fila)].estado;
}

// Computes the row on the first request and keeps it. The reference lasts only until the row is
// changed or the cache is emptied, which the next call for another row may do, so callers use it
// at once or copy from it.
const Resultado& Modelo_Inventario::Resultado_De(int fila) const {
    auto hallado = resultados_.find(fila);
    if (hallado != resultados_.end()) return hallado->second;
    // The rows on screen, and a few screens more: the rest is computed again when shown.
    if (resultados_.size() >= 4096) resultados_.clear();
    // A list to be thrown away: only the texts of the result are wanted here, and the document's
    // own list, which the summaries index, must stay as it is in a const read.
    std::vector<std::string> gases;
    Resultado resultado =
        calculador_->Calcula(filas_[static_cast<std::size_t>(fila)], Numero_Fila(fila), gases);
    return resultados_.emplace(fila, std::move(resultado)).first->second;
}

QVariant Modelo_Inventario::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= columnCount()) {
        return {};
    }
    const auto columna = static_cast<std::size_t>(indice.column());
    const bool numero = columnas_.Lleva_Numero(columna);
    // Answered before anything else so that asking for the alignment of a result cell does not
    // compute the row.
    if (papel == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter | (numero ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (!columnas_.Es_Resultado(columna)) {
        if (papel != Qt::DisplayRole && papel != Qt::EditRole) return {};
        const Fila& fila = filas_[static_cast<std::size_t>(indice.row())];
        // The stored text uses the document's decimal mark and the user's is put in for number
        // columns. Editing starts from the same text as is shown, and Guardado takes it back to
        // the stored form.
        return Texto(Texto_Visible(fila.Campo(columnas_.Campo(columna)), numero, forma_.decimal,
                                   decimal_local_));
    }
    const Resultado& resultado = Resultado_De(indice.row());
    // The result columns come after the input ones. With 10 input columns, table column 12 is
    // textos[2].
    const std::string& texto = resultado.textos[columna - columnas_.Entradas()];
    // The error of a row that did not compute, or the warning of one that did but looks odd.
    const bool es_error = columna == columnas_.De(lote::Resultado::Error) && resultado.error;
    const bool es_aviso = columna == columnas_.De(lote::Resultado::Aviso) && !texto.empty();
    const bool marcada = es_error || es_aviso;
    switch (papel) {
        case Qt::DisplayRole:
            return numero ? Texto(Resultado_Visible(texto, decimal_local_)) : Texto(texto);
        case Qt::ToolTipRole:
            if (marcada) return Texto(texto);
            return {};
        case Qt::DecorationRole:
            if (es_error) return Icono(QStyle::SP_MessageBoxWarning);
            if (es_aviso) return Icono(QStyle::SP_MessageBoxInformation);
            return {};
        case Qt::BackgroundRole:
            if (es_error) return Fondo_Marcado(QColor(0xE0, 0x30, 0x30));
            if (es_aviso) return Fondo_Marcado(QColor(0xE0, 0xA0, 0x00));
            return {};
        case Qt::AccessibleDescriptionRole:
            if (es_error) return QStringLiteral("Error de la fila");
            if (es_aviso) return QStringLiteral("Aviso de la fila");
            return {};
        default:
            return {};
    }
}

QVariant Modelo_Inventario::headerData(int seccion, Qt::Orientation orientacion, int papel) const {
    if (orientacion == Qt::Vertical) {
        if (seccion < 0 || seccion >= rowCount()) return {};
        switch (papel) {
            case Qt::DisplayRole:
                return QString::number(Numero_Fila(seccion));
            case Qt::DecorationRole:
                // The state comes from the summaries, so scrolling the row headers computes
                // nothing. It also means that whatever changes a summary must announce the
                // vertical header too, as Pon_Filas and Aplica do.
                if (Estado(seccion) == Resumen::Estado::Error) {
                    return Icono(QStyle::SP_MessageBoxWarning);
                }
                return {};
            case Qt::ToolTipRole:
                return QStringLiteral("Fila %1 de la hoja (la cabecera es la fila %2)")
                    .arg(Numero_Fila(seccion))
                    .arg(fila_cabecera_);
            default:
                return {};
        }
    }
    if (seccion < 0 || seccion >= columnCount()) return {};
    const auto columna = static_cast<std::size_t>(seccion);
    const QString nombre = Texto(columnas_.Nombre(columna));
    const QString unidad = Texto(columnas_.Unidad(columna));
    switch (papel) {
        case Qt::DisplayRole:
            return nombre;
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole: {
            QString consejo = unidad.isEmpty()
                                  ? nombre
                                  : nombre + QStringLiteral(" (") + unidad + QStringLiteral(")");
            if (columnas_.Es_Resultado(columna))
                consejo += QStringLiteral(": lo calcula el programa");
            return consejo;
        }
        default:
            return {};
    }
}

// setData asks here whether a cell can be edited, so the block and the result columns are handled
// in this one place for cell edits.
Qt::ItemFlags Modelo_Inventario::flags(const QModelIndex& indice) const {
    if (!indice.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags banderas = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!bloqueado_ && !columnas_.Es_Resultado(static_cast<std::size_t>(indice.column()))) {
        banderas |= Qt::ItemIsEditable;
    }
    return banderas;
}

// The way from typed to stored text, shared by cell edits, pastes and the rows of Agrega_Fila.
// Whether the text is treated as a number depends on the column alone.
std::string Modelo_Inventario::Guardado(int columna, const QString& tecleado) const {
    return Texto_Guardado(tecleado.toStdString(),
                          columnas_.Lleva_Numero(static_cast<std::size_t>(columna)),
                          forma_.decimal);
}

bool Modelo_Inventario::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    if (papel != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable)) return false;
    const int fila = indice.row();
    const std::size_t campo = columnas_.Campo(static_cast<std::size_t>(indice.column()));
    Fila nueva = filas_[static_cast<std::size_t>(fila)];
    const std::string texto = Guardado(indice.column(), valor.toString());
    // Compared in stored form, after conversion. Closing an editor with the text unchanged counts
    // as accepted but leaves no step on the undo stack.
    if (nueva.Campo(campo) == texto) return true;
    nueva.Fija(campo, texto);
    // The row in `filas_` is still the old one while the command is built; the push is what
    // replaces it.
    pila_.push(new Orden_Filas(this, QStringLiteral("Editar la celda"),
                               {{fila, filas_[static_cast<std::size_t>(fila)]}},
                               {{fila, std::move(nueva)}}));
    return true;
}

// Works out the full before and after content of each row touched, then pushes it as one undo
// step, even when rows have to be added. A line shorter than the table leaves the row's other
// cells as they were.
void Modelo_Inventario::Pega(int fila, int columna, const QString& bloque, int filas_seleccion,
                             int columnas_seleccion) {
    if (bloqueado_ || fila < 0 || columna < 0) return;
    std::vector<std::vector<std::string>> lineas = Lineas_Pegadas(bloque);
    if (lineas.empty()) return;
    // One value over a selection fills it, as a spreadsheet does.
    if (lineas.size() == 1 && lineas[0].size() == 1 &&
        (filas_seleccion > 1 || columnas_seleccion > 1)) {
        // The value is repeated into a block the size of the selection, and from there on it is
        // pasted like any other block.
        const std::vector<std::string> fila_llena(static_cast<std::size_t>(columnas_seleccion),
                                                  lineas[0][0]);
        lineas.assign(static_cast<std::size_t>(filas_seleccion), fila_llena);
    }
    // A blank row has a field for each column of the document's header, the width that Campo's
    // positions refer to, not just the columns pasted into.
    const Fila blanca(std::vector<std::string>(columnas_.Cabecera().size()));
    const int existentes = rowCount();
    // The row after the last one pasted. With 10 rows, three lines pasted at row 8 reach 11: rows
    // 8 and 9 are changed, and one blank row is added at 10 to take the third line.
    const int hasta = fila + static_cast<int>(lineas.size());
    std::vector<std::pair<int, Fila>> antes;
    std::vector<std::pair<int, Fila>> despues;
    for (int r = fila; r < hasta; ++r) {
        // A row still to be added starts as a blank one, which is also what is kept as its content
        // before the paste.
        const Fila& actual = r < existentes ? filas_[static_cast<std::size_t>(r)] : blanca;
        Fila nueva = actual;
        const auto& celdas = lineas[static_cast<std::size_t>(r - fila)];
        for (std::size_t k = 0; k < celdas.size(); ++k) {
            const std::size_t c = static_cast<std::size_t>(columna) + k;
            // Only input columns have a field to write to, and the results follow them, so the
            // rest of the line is dropped.
            if (c >= columnas_.Entradas()) break;
            nueva.Fija(columnas_.Campo(c), Guardado(static_cast<int>(c), Texto(celdas[k])));
        }
        antes.emplace_back(r, actual);
        despues.emplace_back(r, std::move(nueva));
    }
    // A parent command runs its children in the order they were made and undoes them in reverse.
    // The insertion must therefore be made first: redo adds the rows before writing to them, and
    // undo restores the contents before taking the rows out. The parent owns the children, so the
    // bare `new` below is enough.
    auto* orden = new QUndoCommand(QStringLiteral("Pegar"));
    if (hasta > existentes) {
        new Orden_Inserta(this, QString(), existentes,
                          std::vector<Fila>(static_cast<std::size_t>(hasta - existentes), blanca),
                          orden);
    }
    new Orden_Filas(this, QString(), std::move(antes), std::move(despues), orden);
    pila_.push(orden);
}

void Modelo_Inventario::Vacia(const QModelIndexList& celdas) {
    if (bloqueado_) return;
    std::vector<std::pair<int, Fila>> antes;
    std::vector<std::pair<int, Fila>> despues;
    // A set gives each row once, in ascending order, however many of its cells are selected.
    std::set<int> filas;
    for (const QModelIndex& celda : celdas) {
        if (celda.isValid() && !columnas_.Es_Resultado(static_cast<std::size_t>(celda.column())))
            filas.insert(celda.row());
    }
    for (int fila : filas) {
        Fila nueva = filas_[static_cast<std::size_t>(fila)];
        for (const QModelIndex& celda : celdas) {
            const auto c = static_cast<std::size_t>(celda.column());
            // An invalid index has row -1, so it matches no row here and its column is never used.
            if (celda.row() == fila && !columnas_.Es_Resultado(c) &&
                !nueva.Campo(columnas_.Campo(c)).empty()) {
                nueva.Fija(columnas_.Campo(c), {});
            }
        }
        // Rows whose selected cells were already empty are left out, and if none remains nothing
        // is pushed.
        if (nueva == filas_[static_cast<std::size_t>(fila)]) continue;
        antes.emplace_back(fila, filas_[static_cast<std::size_t>(fila)]);
        despues.emplace_back(fila, std::move(nueva));
    }
    if (despues.empty()) return;
    pila_.push(new Orden_Filas(this, QStringLiteral("Vaciar las celdas"), std::move(antes),
                               std::move(despues)));
}

void Modelo_Inventario::Inserta_Filas(int fila, int cuantas) {
    // `fila` may equal the row count, which adds the rows at the end.
    if (bloqueado_ || cuantas <= 0 || fila < 0 || fila > rowCount()) return;
    const Fila blanca(std::vector<std::string>(columnas_.Cabecera().size()));
    pila_.push(new Orden_Inserta(
        this, cuantas == 1 ? QStringLiteral("Insertar una fila") : QStringLiteral("Insertar filas"),
        fila, std::vector<Fila>(static_cast<std::size_t>(cuantas), blanca)));
}

int Modelo_Inventario::Agrega_Fila(
    const std::vector<std::pair<lote::Columna, std::string>>& valores) {
    // -1 tells the caller that no row was added because the model is blocked.
    if (bloqueado_) return -1;
    Fila nueva(std::vector<std::string>(columnas_.Cabecera().size()));
    for (const auto& [tipo, texto] : valores) {
        if (const auto columna = columnas_.De(tipo)) {
            nueva.Fija(columnas_.Campo(*columna),
                       Guardado(static_cast<int>(*columna), Texto(texto)));
        }
    }
    // Taken before the push: the row count then is the place the new row will have.
    const int fila = rowCount();
    pila_.push(new Orden_Inserta(this, QStringLiteral("Añadir la fuente del asistente"), fila,
                                 {std::move(nueva)}));
    return fila;
}

// Groups the rows into runs of neighbours, so that each run is removed in one go. Given {5, 3, 2,
// 3}, sorting and dropping repeats leaves {2, 3, 5}, which makes a run of two rows at 2 and a run
// of one at 5.
void Modelo_Inventario::Borra_Filas(QList<int> filas) {
    if (bloqueado_) return;
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    std::vector<std::pair<int, std::vector<Fila>>> tramos;
    for (int fila : filas) {
        if (fila < 0 || fila >= rowCount()) continue;
        // A run's first row plus its length is the row that would continue it; any other row
        // starts a new run. This relies on the list being sorted and free of repeats.
        if (tramos.empty() ||
            tramos.back().first + static_cast<int>(tramos.back().second.size()) != fila) {
            tramos.emplace_back(fila, std::vector<Fila>());
        }
        tramos.back().second.push_back(filas_[static_cast<std::size_t>(fila)]);
    }
    if (tramos.empty()) return;
    pila_.push(new Orden_Borra(
        this, filas.size() == 1 ? QStringLiteral("Borrar la fila") : QStringLiteral("Borrar filas"),
        std::move(tramos)));
}

bool Modelo_Inventario::Mueve_Filas(int primera, int ultima, int sentido) {
    if (bloqueado_ || primera < 0 || ultima >= rowCount() || primera > ultima) return false;
    // At the edge there is no neighbour to change places with, and the rotation would reach
    // outside the list.
    if ((sentido < 0 && primera == 0) || (sentido > 0 && ultima == rowCount() - 1)) return false;
    std::vector<std::uint32_t> orden(filas_.size());
    std::iota(orden.begin(), orden.end(), 0U);
    // The block and its neighbour change places.
    if (sentido < 0) {
        // Of five rows, moving 2 and 3 up rotates {1, 2, 3} into {2, 3, 1}, which gives the order
        // {0, 2, 3, 1, 4}. Moving them down gives {0, 1, 4, 2, 3}.
        std::rotate(orden.begin() + primera - 1, orden.begin() + primera,
                    orden.begin() + ultima + 1);
    } else {
        std::rotate(orden.begin() + primera, orden.begin() + ultima + 1,
                    orden.begin() + ultima + 2);
    }
    pila_.push(new Orden_Reordena(
        this, sentido < 0 ? QStringLiteral("Subir filas") : QStringLiteral("Bajar filas"),
        std::move(orden)));
    return true;
}

// Makes one key for each row first, then sorts row numbers by those keys, so no comparison has to
// parse or compute anything. The rows themselves move only when the command runs.
void Modelo_Inventario::sort(int columna, Qt::SortOrder sentido) {
    if (bloqueado_ || columna < 0 || columna >= columnCount() || filas_.empty()) return;
    const auto c = static_cast<std::size_t>(columna);
    const bool numero = columnas_.Lleva_Numero(c);
    std::vector<Clave_Orden> claves(filas_.size());
    for (std::size_t r = 0; r < filas_.size(); ++r) {
        std::string texto;
        char decimal = '.';
        if (columnas_.Es_Resultado(c)) {
            // Copied out of the cache, which may be emptied while the loop goes through a long
            // table. Result texts are read with a decimal point; input texts with the document's
            // mark, set in the other branch.
            texto = Resultado_De(static_cast<int>(r)).textos[c - columnas_.Entradas()];
        } else {
            texto = std::string(filas_[r].Campo(columnas_.Campo(c)));
            decimal = forma_.decimal;
        }
        Clave_Orden& clave = claves[r];
        if (lote::Recorta(texto).empty()) continue;
        if (numero) {
            // In a number column, a text that is not a number falls through and is sorted as text,
            // apart from the numbers.
            if (const auto valor = Numero_Con_Punto(texto, decimal)) {
                clave.clase = Clave_Orden::Numero;
                clave.numero = *valor;
                continue;
            }
        }
        clave.clase = Clave_Orden::Texto;
        clave.texto = Texto(texto);
    }
    QCollator alfabeto;
    // Digits inside a text compare by value, so "F2" comes before "F10".
    alfabeto.setNumericMode(true);
    const bool ascendente = sentido == Qt::AscendingOrder;
    std::vector<std::uint32_t> orden(filas_.size());
    std::iota(orden.begin(), orden.end(), 0U);
    // A descending sort swaps the comparison instead of reversing the result, since reversing
    // would also turn round the rows that compare equal.
    std::stable_sort(orden.begin(), orden.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Clave_Orden& x = claves[a];
        const Clave_Orden& y = claves[b];
        if (x.clase != y.clase) {
            // Numbers before texts, and empty cells last whatever the direction.
            if (x.clase == Clave_Orden::Vacia || y.clase == Clave_Orden::Vacia) {
                // The classes differ, so exactly one of the two is empty: x goes first when y is
                // the empty one.
                return y.clase == Clave_Orden::Vacia;
            }
            return ascendente ? x.clase < y.clase : x.clase > y.clase;
        }
        if (x.clase == Clave_Orden::Numero) {
            return ascendente ? x.numero < y.numero : y.numero < x.numero;
        }
        if (x.clase == Clave_Orden::Texto) {
            const int comparacion = alfabeto.compare(x.texto, y.texto);
            return ascendente ? comparacion < 0 : comparacion > 0;
        }
        return false;
    });
    // The row numbers are all different, so they are in ascending order only if no row moved. A
    // sort that changes nothing leaves no undo step.
    if (std::is_sorted(orden.begin(), orden.end())) return;
    pila_.push(
        new Orden_Reordena(this, QStringLiteral("Ordenar por «%1»").arg(Texto(columnas_.Nombre(c))),
                           std::move(orden)));
}

// Copies the smallest rectangle that holds the selected cells, with those not selected left empty.
// Cells at (2, 1) and (4, 3) give three lines of three columns.
QString Modelo_Inventario::Copia(const QModelIndexList& celdas) const {
    if (celdas.isEmpty()) return {};
    int arriba = celdas.front().row();
    int abajo = arriba;
    int izquierda = celdas.front().column();
    int derecha = izquierda;
    for (const QModelIndex& celda : celdas) {
        arriba = std::min(arriba, celda.row());
        abajo = std::max(abajo, celda.row());
        izquierda = std::min(izquierda, celda.column());
        derecha = std::max(derecha, celda.column());
    }
    const int ancho = derecha - izquierda + 1;
    std::vector<QStringList> lineas(static_cast<std::size_t>(abajo - arriba + 1),
                                    QStringList(ancho, QString()));
    for (const QModelIndex& celda : celdas) {
        lineas[static_cast<std::size_t>(celda.row() - arriba)][celda.column() - izquierda] =
            Celda_Copiada(data(celda, Qt::DisplayRole).toString());
    }
    QString texto;
    for (const QStringList& linea : lineas)
        texto += linea.join(u'\t') + u'\n';
    return texto;
}

// Goes around the undo stack, so rows that come from an opening cannot be undone. `filas` and
// `resumenes` must have the same length, one summary for each row.
void Modelo_Inventario::Agrega_Filas(std::vector<Fila>&& filas, std::vector<Resumen>&& resumenes,
                                     const std::vector<std::string>& gases) {
    if (filas.empty()) return;
    // The batch's pollutants as this document's.
    std::vector<std::uint32_t> propio(gases.size());
    // `propio` turns a place in the batch's list into one in `gases_`. If the batch names {A, B}
    // and the document has {B, A}, it is {1, 0}, and a summary with 0 is changed to 1.
    for (std::size_t g = 0; g < gases.size(); ++g)
        propio[g] = Indice_Gas(gases_, gases[g]);
    for (Resumen& resumen : resumenes) {
        // A blank row's summary is not translated: it names no pollutant, and `propio` may even be
        // empty.
        if (resumen.estado != Resumen::Estado::Vacia) resumen.gas = propio[resumen.gas];
    }
    const int primera = rowCount();
    beginInsertRows({}, primera, primera + static_cast<int>(filas.size()) - 1);
    // The first batch takes over the vectors whole; later ones are added at the end, moving the
    // rows instead of copying their texts.
    if (filas_.empty()) {
        filas_ = std::move(filas);
        resumenes_ = std::move(resumenes);
    } else {
        filas_.insert(filas_.end(), std::make_move_iterator(filas.begin()),
                      std::make_move_iterator(filas.end()));
        resumenes_.insert(resumenes_.end(), resumenes.begin(), resumenes.end());
    }
    endInsertRows();
    Suma_Totales();
}

void Modelo_Inventario::Bloquea(bool bloqueado) {
    if (bloqueado_ == bloqueado) return;
    bloqueado_ = bloqueado;
    if (rowCount() > 0) {
        // The texts do not change, but whether cells can be edited does, and Qt has no signal for
        // flags, so the views are told to look at the cells again.
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::DisplayRole});
    }
}

// Works on its own calculator and its own copy of the pollutant list, and writes to no member. The
// window can go on showing the present state meanwhile, and a cancelled run leaves nothing to put
// back.
std::optional<Recalculo> Modelo_Inventario::Recalcula(
    Ajustes ajustes, const std::atomic<bool>& cancelada,
    const std::function<void(double)>& avance) const {
    Recalculo recalculo{std::move(ajustes), {}, gases_};
    Calculador calculador(columnas_, forma_, recalculo.ajustes);
    recalculo.resumenes.reserve(filas_.size());
    constexpr std::size_t Tramo = 4096;  // rows between two looks at the cancel and the bar
    for (std::size_t r = 0; r < filas_.size(); ++r) {
        // With 10,000 rows the progress given is 0, 0.4096 and 0.8192; it never reaches 1 here. A
        // cancel is noticed at the next multiple of 4096.
        if (r % Tramo == 0) {
            if (cancelada) return std::nullopt;
            if (avance) avance(static_cast<double>(r) / static_cast<double>(filas_.size()));
        }
        recalculo.resumenes.push_back(
            calculador.Resume(filas_[r], Numero_Fila(static_cast<int>(r)), recalculo.gases));
    }
    return recalculo;
}

// The summaries index the pollutants that come with them, so both must be replaced together. There
// must be as many summaries as rows, which holds if the rows have not changed since Recalcula read
// them.
void Modelo_Inventario::Aplica(Recalculo recalculo) {
    ajustes_ = std::move(recalculo.ajustes);
    calculador_.emplace(columnas_, forma_, ajustes_);
    resumenes_ = std::move(recalculo.resumenes);
    gases_ = std::move(recalculo.gases);
    // The cached results were computed under the old settings; they must go before the views are
    // told to ask again.
    Olvida_Resultados();
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    Suma_Totales();
}

// The row must already be in `filas_`. The calculator is given `gases_` itself, so that the
// summary's index refers to the document's list.
Resumen Modelo_Inventario::Resume(int fila) {
    return calculador_->Resume(filas_[static_cast<std::size_t>(fila)], Numero_Fila(fila), gases_);
}

// Adds up every row from scratch, so it is called once at the end of each change, when rows and
// summaries agree again.
void Modelo_Inventario::Suma_Totales() {
    totales_ = Suma(resumenes_, gases_);
    Q_EMIT Totales_Cambiados();
}

// The cache is keyed by row position. After rows are added, removed or reordered, a key may stand
// for another row, so everything goes.
void Modelo_Inventario::Olvida_Resultados() {
    resultados_.clear();
}

void Modelo_Inventario::Pon_Filas(const std::vector<std::pair<int, Fila>>& filas) {
    if (filas.empty()) return;
    int primera = filas.front().first;
    int ultima = primera;
    // The content is stored before Resume, which reads it from `filas_`. No row changes place
    // here, so only the cached results of these rows are dropped.
    for (const auto& [fila, contenido] : filas) {
        filas_[static_cast<std::size_t>(fila)] = contenido;
        resumenes_[static_cast<std::size_t>(fila)] = Resume(fila);
        resultados_.erase(fila);
        primera = std::min(primera, fila);
        ultima = std::max(ultima, fila);
    }
    // One range from the first to the last row changed: for rows 3 and 40 the views refresh 3 to
    // 40, including those between that did not change.
    Q_EMIT dataChanged(index(primera, 0), index(ultima, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, primera, ultima);
    Suma_Totales();
}

void Modelo_Inventario::Mete_Filas(int fila, const std::vector<Fila>& filas) {
    if (filas.empty()) return;
    beginInsertRows({}, fila, fila + static_cast<int>(filas.size()) - 1);
    filas_.insert(filas_.begin() + fila, filas.begin(), filas.end());
    // Blank summaries hold the places so that both vectors have the same length; each is then
    // computed from the row now at its place.
    resumenes_.insert(resumenes_.begin() + fila, filas.size(), Resumen{});
    for (int r = fila; r < fila + static_cast<int>(filas.size()); ++r)
        resumenes_[static_cast<std::size_t>(r)] = Resume(r);
    // Before endInsertRows, because the views may ask for cells as soon as they hear of the new
    // rows and would get results kept under the old positions.
    Olvida_Resultados();
    endInsertRows();
    Suma_Totales();
}

// The rows from `fila` to `fila + cuantas - 1` must all exist. As in Mete_Filas, the cache is
// emptied before the views are told that the change is over.
void Modelo_Inventario::Saca_Filas(int fila, int cuantas) {
    if (cuantas <= 0) return;
    beginRemoveRows({}, fila, fila + cuantas - 1);
    filas_.erase(filas_.begin() + fila, filas_.begin() + fila + cuantas);
    resumenes_.erase(resumenes_.begin() + fila, resumenes_.begin() + fila + cuantas);
    Olvida_Resultados();
    endRemoveRows();
    Suma_Totales();
}

// `orden` must name each row exactly once: a row named twice would already have been moved away
// the second time. The summaries travel with their rows, so none is computed again.
void Modelo_Inventario::Reordena(const std::vector<std::uint32_t>& orden) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Fila> filas(filas_.size());
    std::vector<Resumen> resumenes(resumenes_.size());
    std::vector<int> nueva_de(orden.size());
    for (std::size_t i = 0; i < orden.size(); ++i) {
        filas[i] = std::move(filas_[orden[i]]);
        resumenes[i] = resumenes_[orden[i]];
        // The inverse of `orden`, from old place to new. With {2, 0, 1}, nueva_de[2] is 0: a
        // selected cell in old row 2 has to follow it to row 0.
        nueva_de[orden[i]] = static_cast<int>(i);
    }
    filas_ = std::move(filas);
    resumenes_ = std::move(resumenes);
    Olvida_Resultados();
    QModelIndexList viejos = persistentIndexList();
    QModelIndexList nuevos;
    for (const QModelIndex& viejo : viejos)
        nuevos.append(index(nueva_de[static_cast<std::size_t>(viejo.row())], viejo.column()));
    // Persistent indexes, such as those of the selection, keep pointing at the same rows and not
    // at the same places. Qt needs this done between layoutAboutToBeChanged and layoutChanged.
    changePersistentIndexList(viejos, nuevos);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Suma_Totales();
}

}  // namespace inventario

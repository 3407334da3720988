/*
 * User edits pass through one count of free characters before they reach QLineEdit. A key press
 * that does not fit is refused whole, while the limited paste routes end in a single insertion
 * that cuts the text. With a limit of 0 the stock handling does the work, and setText() is never
 * intercepted.
 */
#include "ui/comun/caja_texto.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

namespace comun {

Caja_Texto::Caja_Texto(QWidget* padre) : QLineEdit(padre) {}

void Caja_Texto::Fija_Limite(int caracteres) {
    limite_ = caracteres;
    // A drop would bypass the limit; these boxes take numbers typed or pasted only.
    setAcceptDrops(limite_ == 0);
}

// Selected characters count as free because an insertion replaces them: limit 10, 8 characters, 3
// of them selected leaves 10 - (8 - 3) = 5. A longer text set by the program makes the result
// negative.
int Caja_Texto::Espacio() const {
    return limite_ - static_cast<int>(text().size() - selectedText().size());
}

void Caja_Texto::Inserta(const QString& texto) {
    if (isReadOnly()) return;
    const int espacio = Espacio();
    // left() returns the whole string for a negative count, so an overlong box must stop here;
    // inserting an empty text would still delete the selection.
    if (espacio <= 0 || texto.isEmpty()) return;
    insert(texto.left(espacio));
}

void Caja_Texto::Pega() {
    if (limite_ == 0) {
        paste();
        return;
    }
    Inserta(QGuiApplication::clipboard()->text());
}

void Caja_Texto::keyPressEvent(QKeyEvent* evento) {
    if (limite_ > 0) {
        if (evento->matches(QKeySequence::Paste)) {
            Pega();
            evento->accept();
            return;
        }
        // A character typed with Ctrl or Meta is a shortcut (select all, copy), never text.
        const QString texto = evento->text();
        const bool atajo = evento->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        const bool escribe = !atajo && !texto.isEmpty() && texto.at(0).isPrint();
        if (escribe && texto.size() > Espacio()) {
            evento->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(evento);
}

void Caja_Texto::contextMenuEvent(QContextMenuEvent* evento) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (limite_ > 0) {
        for (QAction* accion : menu->actions()) {
            // Named since Qt 6.5; before, known by the caption QLineEdit gives it.
            const bool pegar = accion->objectName() == QLatin1String("edit-paste") ||
                               accion->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste");
            if (!pegar) continue;
            // Drops the action's own link to this box, or one click would paste twice, once uncut.
            accion->disconnect(this);
            connect(accion, &QAction::triggered, this, &Caja_Texto::Pega);
        }
    }
    menu->exec(evento->globalPos());
}

void Caja_Texto::mouseReleaseEvent(QMouseEvent* evento) {
    QClipboard* portapapeles = QGuiApplication::clipboard();
    if (limite_ > 0 && evento->button() == Qt::MiddleButton && portapapeles->supportsSelection()) {
        // The base handler is skipped afterwards, as it would paste the selection uncut.
        Inserta(portapapeles->text(QClipboard::Selection));
        evento->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(evento);
}

}  // namespace comun

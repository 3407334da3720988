#include "ui/comun/accesible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace comun {

namespace {

const char* const Propiedad_Contenedor = "comun_contenedor_accesible";
const char* const Propiedad_Oculto = "comun_oculto_al_lector";

// A window or frame whose children, as readers see them, leave out the marked ones: the child
// widgets that Qt lists for any widget (no windows, no focus frames), less those.
class Contenedor : public QAccessibleWidget {
  public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return static_cast<int>(Hijos().size()); }

    QAccessibleInterface* child(int indice) const override {
        const QList<QWidget*> hijos = Hijos();
        if (indice < 0 || indice >= hijos.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(hijos.at(indice));
    }

    int indexOfChild(const QAccessibleInterface* hijo) const override {
        if (!hijo) return -1;
        return static_cast<int>(Hijos().indexOf(qobject_cast<QWidget*>(hijo->object())));
    }

  private:
    QList<QWidget*> Hijos() const {
        QList<QWidget*> hijos;
        for (QObject* objeto : widget()->children()) {
            auto* hijo = qobject_cast<QWidget*>(objeto);
            if (!hijo || hijo->isWindow() || hijo->property(Propiedad_Oculto).toBool()) continue;
            if (hijo->inherits("QFocusFrame")) continue;
            hijos.append(hijo);
        }
        return hijos;
    }
};

QAccessibleInterface* Fabrica(const QString&, QObject* objeto) {
    auto* widget = qobject_cast<QWidget*>(objeto);
    if (!widget || !widget->property(Propiedad_Contenedor).toBool()) return nullptr;
    const bool marco = !widget->isWindow() && qobject_cast<QFrame*>(widget);
    return new Contenedor(widget, marco ? QAccessible::Grouping : QAccessible::Client);
}

// Keeps the list of a combo box without size while the box is hidden: readers take an entry
// for on screen when it lies within its list, and a hidden box's list keeps the size it was
// last given. The list's own size comes back when the box is shown; opening the list lays it
// out anew in any case.
class Vigia_Lista : public QObject {
  public:
    explicit Vigia_Lista(QComboBox* combo) : QObject(combo), combo_(combo) {
        combo->installEventFilter(this);
        if (!combo->isVisible()) Encoge();
    }

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == combo_) {
            if (evento->type() == QEvent::Show) Restituye();
            if (evento->type() == QEvent::Hide) Encoge();
        }
        return false;
    }

  private:
    void Encoge() {
        QAbstractItemView* lista = combo_->view();
        if (!lista || lista->isVisible() || lista->size().isEmpty()) return;
        tamano_ = lista->size();
        lista->resize(0, 0);
    }
    void Restituye() {
        QAbstractItemView* lista = combo_->view();
        if (!lista || lista->isVisible() || !lista->size().isEmpty() || !tamano_.isValid()) return;
        lista->resize(tamano_);
    }

    QPointer<QComboBox> combo_;
    QSize tamano_;
};

}  // namespace

void Contenedor_Accesible(QWidget* contenedor) {
    static const bool instalada = [] {
        QAccessible::installFactory(&Fabrica);
        return true;
    }();
    Q_UNUSED(instalada);
    contenedor->setProperty(Propiedad_Contenedor, true);
}

void Oculta_Al_Lector(QWidget* control) {
    control->setProperty(Propiedad_Oculto, true);
}

void Lista_Solo_A_La_Vista(QComboBox* combo) {
    new Vigia_Lista(combo);
}

}  // namespace comun

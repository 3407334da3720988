#pragma once

// What the window tests share: a row of a data table written as one call, finding a control by
// its name, clicking a control as the user does, opening the initial-values dialog over a
// settings file, closing it by each of its ways and waiting until it is discarded.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <string>
#include <utility>

#include "programa_temporal.h"
#include "ui/comun/caja_texto.h"
#include "ui/comun/controles.h"
#include "ui/valores/frmValoresConversion.h"
#include "ui/wizard/frmMenu.h"

namespace prueba {

// One row of a data table: its name, then its columns in order. Written as one call, a row
// stays on one line under clang-format.
template <class... Columnas>
void Fila(const char* nombre, const Columnas&... columnas) {
    (QTest::newRow(nombre) << ... << columnas);
}

// The control of the window with that object name. A control that is missing ends the test
// program: every test needs the controls it names.
template <class T = QWidget>
T* Control(const QObject* ventana, const QString& nombre) {
    auto* control = ventana->findChild<T*>(nombre);
    if (!control) qFatal("no control %s", qPrintable(nombre));
    return control;
}

// Clicks the middle of a control, which must be there and visible, as the user does; for an
// image, its action.
inline void Clic(const QObject* ventana, const QString& nombre) {
    auto* control = ventana->findChild<QWidget*>(nombre);
    QVERIFY2(control && control->isVisible(), qPrintable(nombre));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// The tag of one of the windows' text boxes.
inline QString Etiqueta(const QLineEdit* caja) {
    auto* propia = qobject_cast<const comun::Caja_Texto*>(caja);
    if (!propia) qFatal("%s has no tag", qPrintable(caja->objectName()));
    return propia->Etiqueta();
}

// Opens the dialog from a window and waits until it is active: from the wizard by a click on
// "Opciones avanzadas", from any other window as that click does.
inline frmValoresConversion* Abre_Dialogo(QWidget* origen) {
    if (qobject_cast<frmMenu*>(origen)) {
        Clic(origen, QStringLiteral("imgOpcAvan"));
    } else {
        frmValoresConversion::Abre(origen);
    }
    frmValoresConversion* dialogo = frmValoresConversion::Abierto();
    if (!dialogo) qFatal("the dialog did not open");
    if (!QTest::qWaitForWindowActive(dialogo)) qWarning("the dialog did not become active");
    return dialogo;
}

// Closes the dialog one of its ways: "imgRegresar" clicks the return image, "barra" the title
// bar's close button, and any other text names the field where Esc is pressed.
inline void Cierra(frmValoresConversion* dialogo, const QString& como) {
    if (como == QLatin1String("imgRegresar")) {
        Clic(dialogo, como);
    } else if (como == QLatin1String("barra")) {
        dialogo->windowHandle()->close();
    } else {
        auto* campo = Control<QLineEdit>(dialogo, como);
        campo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(campo, Qt::Key_Escape);
    }
}

// Waits until the closed dialog is gone.
inline void Espera_Descarte(const QPointer<frmValoresConversion>& dialogo) {
    QTRY_VERIFY_WITH_TIMEOUT(dialogo.isNull(), 2000);
}

// A fresh program directory holding a settings file, the shipped one unless another is given
// (none with std::nullopt), and the dialog opened over it from a window.
class Dialogo_Sobre_Dat : public Programa_Temporal {
  public:
    explicit Dialogo_Sobre_Dat(QWidget* origen,
                               const std::optional<std::string>& dat = Dat_De_Fabrica()) {
        if (dat) Escribe("dat", *dat);
        dialogo = Abre_Dialogo(origen);
    }

    QPointer<frmValoresConversion> dialogo;
};

}  // namespace prueba

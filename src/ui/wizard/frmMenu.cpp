#include "ui/wizard/frmMenu.h"

frmMenu::frmMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Conversión de Unidades de Concentracion a masa."));
}

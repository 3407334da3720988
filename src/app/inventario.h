#pragma once

// The inventory window from start-up: the program's own arguments, the window as the program's
// only one, and the wizard's Alt+I. Nothing of the inventory is loaded or made while the wizard
// runs alone: the window's module (ui/inventario/modulo.h) is loaded, and the window made, the
// first time Alt+I asks for it.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class frmMenu;

// What the program is started for: the wizard, or the inventory window ("--inventario", or a
// file to open, which a file dropped on the program or its shortcut gives) with that file.
struct Argumentos {
    bool inventario = false;
    QString archivo;
};

// The arguments as QCoreApplication gives them, Qt's own already taken out: the first is the
// program. "--" ends the options; any other unknown option is left aside.
Argumentos Lee_Argumentos(const QStringList& argumentos);

// The inventory window as the program's only window, with the file given opened; closing it
// ends the program. Nothing when its module cannot be loaded (the user has been told why).
std::unique_ptr<QWidget> Muestra_Inventario(const Argumentos& argumentos);

// Alt+I in the wizard shows the inventory window, made on its first use, with the wizard's
// source in a new row. The wizard's closing, which ends the program, first closes the inventory
// window, whose unsaved edits are asked about; the wizard stays when that window stays open.
void Enlaza_Inventario(frmMenu& menu);

#pragma once

class QComboBox;
class QWidget;

// What the windows tell screen readers beyond what each control says of itself: which controls
// are left out, which containers are groups named after their titles, and when the entries of
// a list are on screen.
namespace comun {

// Makes a window or a frame a container whose list of controls leaves out those marked by
// Oculta_Al_Lector; a frame is announced as a group of controls, by its accessible name. Call
// it on the container before anything else is done to it, so that no reader has been told of
// it yet.
void Contenedor_Accesible(QWidget* contenedor);

// Leaves a control out of what screen readers are told: its container, which must be one made
// by Contenedor_Accesible, does not list it. For what is covered, empty or never seen, and for
// pictures and lines that only decorate.
void Oculta_Al_Lector(QWidget* control);

// The entries of the combo box's list are on screen for readers only while the box is: a box
// in a hidden step does not offer them. Call it once, when the box is made.
void Lista_Solo_A_La_Vista(QComboBox* combo);

}  // namespace comun

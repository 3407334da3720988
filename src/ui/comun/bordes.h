#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// The window manager's frame around a top-level window, known before the window is first
// mapped, so a window can take its outer size at once instead of being resized once it shows.
// On X11 these use the EWMH request for the frame's extents; elsewhere they know nothing and a
// window falls back to the frame margins Qt learns after mapping.
namespace comun {

// Creates the native window if need be and asks the window manager how wide its frame will be.
// The answer comes while the program goes on.
void Pide_Bordes(QWidget& ventana);

// The frame's extents (left, top, right, bottom) once the window manager has answered; nothing
// before that, or where no one can tell.
std::optional<QMargins> Bordes(QWidget& ventana);

// Hands the display at once what the program has asked of it so far (a window to map, for one),
// so the window manager works on it while the program goes on building the window.
void Envia_Pedidos();

}  // namespace comun

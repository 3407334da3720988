#include "ui/comun/bordes.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(EMISIONES_X11) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#endif

namespace comun {

#if defined(EMISIONES_X11) && QT_CONFIG(xcb)

namespace {

// The X connection when the program runs on X11; nothing on any other platform (Wayland, the
// offscreen platform of the tests, Windows).
xcb_connection_t* Conexion_X() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// An X reply, which the caller owns and frees with free().
template <class T>
using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Respuesta<T> Toma(T* respuesta) {
    return Respuesta<T>(respuesta, &std::free);
}

xcb_atom_t Atomo(xcb_connection_t* conexion, const char* nombre) {
    const auto respuesta = Toma(xcb_intern_atom_reply(
        conexion, xcb_intern_atom(conexion, 0, static_cast<uint16_t>(std::strlen(nombre)), nombre),
        nullptr));
    return respuesta ? respuesta->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// _NET_FRAME_EXTENTS holds four cardinals of 32 bits: left, right, top, bottom.
constexpr uint32_t Lados = 4;
constexpr uint8_t Bits_Cardinal = 32;

xcb_window_t Raiz(xcb_connection_t* conexion) {
    return xcb_setup_roots_iterator(xcb_get_setup(conexion)).data->root;
}

}  // namespace

void Pide_Bordes(QWidget& ventana) {
    xcb_connection_t* conexion = Conexion_X();
    if (!conexion) return;
    const auto id = static_cast<xcb_window_t>(ventana.winId());
    // The message the window manager answers by setting _NET_FRAME_EXTENTS on the window.
    xcb_client_message_event_t mensaje{};
    mensaje.response_type = XCB_CLIENT_MESSAGE;
    mensaje.format = 32;
    mensaje.window = id;
    mensaje.type = Atomo(conexion, "_NET_REQUEST_FRAME_EXTENTS");
    if (mensaje.type == XCB_ATOM_NONE) return;
    xcb_send_event(conexion, 0, Raiz(conexion),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&mensaje));
    xcb_flush(conexion);
}

std::optional<QMargins> Bordes(QWidget& ventana) {
    xcb_connection_t* conexion = Conexion_X();
    if (!conexion || !ventana.internalWinId()) return std::nullopt;
    const xcb_atom_t extensiones = Atomo(conexion, "_NET_FRAME_EXTENTS");
    if (extensiones == XCB_ATOM_NONE) return std::nullopt;
    const auto respuesta = Toma(xcb_get_property_reply(
        conexion,
        xcb_get_property(conexion, 0, static_cast<xcb_window_t>(ventana.internalWinId()),
                         extensiones, XCB_ATOM_CARDINAL, 0, Lados),
        nullptr));
    if (!respuesta || respuesta->format != Bits_Cardinal || respuesta->value_len != Lados) {
        return std::nullopt;
    }
    // Left, right, top, bottom.
    const auto* valor = static_cast<const uint32_t*>(xcb_get_property_value(respuesta.get()));
    return QMargins(static_cast<int>(valor[0]), static_cast<int>(valor[2]),
                    static_cast<int>(valor[1]), static_cast<int>(valor[3]));
}

void Envia_Pedidos() {
    if (xcb_connection_t* conexion = Conexion_X()) xcb_flush(conexion);
}

#else

void Pide_Bordes(QWidget&) {}
std::optional<QMargins> Bordes(QWidget&) {
    return std::nullopt;
}
void Envia_Pedidos() {}

#endif

}  // namespace comun

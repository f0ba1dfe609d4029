#include "ui/empty_caption.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace ui {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void emptyProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                   xcb_atom_t type) {
    if (property != XCB_ATOM_NONE && type != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8, 0,
                            nullptr);
}

} // namespace

void emptyNativeCaption(std::uintptr_t nativeWindow) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(nativeWindow);
    // Window managers read the UTF-8 name first, which is where Qt writes the
    // application's name; the older name goes empty too, for those that read
    // only that one.
    emptyProperty(connection, id, atomNamed(connection, "_NET_WM_NAME"),
                  atomNamed(connection, "UTF8_STRING"));
    emptyProperty(connection, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    xcb_flush(connection);
}

} // namespace ui

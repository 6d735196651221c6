// Tells whether some window holds the keyboard, for the end-to-end tests: a menu maps before it
// grabs the keyboard, and keys sent in between reach the window below it. Tries to grab the
// keyboard itself and lets it go at once: exit 0 when another client holds it, 1 when nobody does,
// 2 when there is no display.
#include <xcb/xcb.h>

#include <cstdlib>

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection))
        return 2;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_grab_keyboard_reply_t *reply =
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, screen->root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    int held = 2;
    if (reply) {
        held = reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED ? 0 : 1;
        if (reply->status == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        std::free(reply);
    }
    xcb_flush(connection);
    xcb_disconnect(connection);
    return held;
}

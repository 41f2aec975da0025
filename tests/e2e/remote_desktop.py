#!/usr/bin/env python3
"""Input for a headless mutter through its remote desktop interface.

    remote_desktop.py BUS-ADDRESS STEP...

One remote desktop session on mutter's session bus (mutter ends it when its
caller goes, so the steps run within one call of this script):
    key:KEYSYM:1   a key down (an X key symbol, 0xffe3 is Control_L), :0 up
    move:X,Y       the pointer to that point of the screen (moved as far as it
                   goes to the top left, which stops it at 0,0, then by X,Y;
                   without a screen cast mutter takes relative motion only)
    press          the left button down          release   up
    wait:MS        a pause
"""
import sys
import time

from gi.repository import Gio, GLib

BTN_LEFT = 0x110


def main():
    bus = Gio.DBusConnection.new_for_address_sync(
        sys.argv[1],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)

    def call(path, interface, method, args=None):
        return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method,
                             args, None, Gio.DBusCallFlags.NONE, 10000, None)

    session = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                   "CreateSession").unpack()[0]
    iface = "org.gnome.Mutter.RemoteDesktop.Session"
    call(session, iface, "Start")
    # The session's keyboard and pointer become devices of the seat at their
    # first event: a Shift and a small move make them so, and clients bind
    # them before the steps (a key pressed before a client has bound the
    # keyboard reaches it only as its release).
    for down in (True, False):
        call(session, iface, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (0xffe1, down)))
    call(session, iface, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (1.0, 1.0)))
    time.sleep(0.5)
    for step in sys.argv[2:]:
        kind, _, value = step.partition(":")
        if kind == "key":
            sym, down = value.split(":")
            call(session, iface, "NotifyKeyboardKeysym",
                 GLib.Variant("(ub)", (int(sym, 0), down == "1")))
        elif kind == "move":
            x, y = (float(v) for v in value.split(","))
            call(session, iface, "NotifyPointerMotionRelative",
                 GLib.Variant("(dd)", (-10000.0, -10000.0)))
            call(session, iface, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (x, y)))
        elif kind in ("press", "release"):
            call(session, iface, "NotifyPointerButton",
                 GLib.Variant("(ib)", (BTN_LEFT, kind == "press")))
        elif kind == "wait":
            time.sleep(int(value) / 1000)
        else:
            sys.exit("unknown step " + step)
    # Each call returns once mutter has handled it.
    call(session, iface, "Stop")


if __name__ == "__main__":
    main()

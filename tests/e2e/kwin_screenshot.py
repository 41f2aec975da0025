#!/usr/bin/env python3
"""A block of a headless KWin's screen through its screenshot interface.

    kwin_screenshot.py BUS-ADDRESS X Y WIDTH HEIGHT OUT

KWin (started with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1, as no desktop file
names this script) writes the pixels into a pipe; they go to OUT as they came,
and one line says how: "WIDTH HEIGHT STRIDE FORMAT" (FORMAT a QImage format),
or "none" where KWin has no screenshot interface.
"""
import os
import sys
import threading

from gi.repository import Gio, GLib


def main():
    bus = Gio.DBusConnection.new_for_address_sync(
        sys.argv[1],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    x, y, width, height = (int(v) for v in sys.argv[2:6])
    read_end, write_end = os.pipe()
    chunks = []

    def drain():
        while True:
            chunk = os.read(read_end, 65536)
            if not chunk:
                return
            chunks.append(chunk)

    reader = threading.Thread(target=drain)
    reader.start()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    try:
        reply, _ = bus.call_with_unix_fd_list_sync(
            'org.kde.KWin', '/org/kde/KWin/ScreenShot2', 'org.kde.KWin.ScreenShot2',
            'CaptureArea', GLib.Variant('(iiuua{sv}h)', (x, y, width, height, {}, 0)),
            None, Gio.DBusCallFlags.NONE, 10000, fds, None)
    except GLib.Error as error:
        # Without OpenGL compositing KWin's screenshot effect does not run,
        # and the interface is not there.
        if 'UnknownObject' in str(error) or 'UnknownMethod' in str(error):
            print('none', flush=True)
            os._exit(0)
        raise
    fds = None  # KWin's copy of the pipe is its own: ours closes here
    reader.join(10)
    if reader.is_alive():
        sys.exit(1)
    with open(sys.argv[6], 'wb') as out:
        out.write(b''.join(chunks))
    info = reply.unpack()[0]
    print(info['width'], info['height'], info['stride'], info['format'])


if __name__ == '__main__':
    main()

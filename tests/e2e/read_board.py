# Reads the Duplora window over AT-SPI as a screen reader does: the board table's
# size, its cells' names and the cell with the focus, the push buttons, the
# links and the texts of dialogs. One line each:
#   table ROWS COLUMNS / cell ROW COLUMN NAME / focus ROW COLUMN / button NAME /
#   link NAME / dialog NAME / text TEXT
# Usage:
#   read_board.py --start   starts the accessibility bus and switches it on, as
#                           a screen reader does when it starts
#   read_board.py PID       reads the windows of process PID
#   read_board.py --listen  prints, one line each and as they come, the events a
#                           screen reader hears: name ROLE NAME (a name changed),
#                           focus ROLE NAME, window ROLE NAME (a window shown)
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402


def start():
    Atspi.get_desktop(0).get_child_count()
    # What Orca does as it starts: the accessibility bus's status says a screen
    # reader is there, and toolkits switch their bridges on.
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


def find_app(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node, out, depth=0):
    if node is None or depth > 12:
        return
    role = node.get_role()
    if role == Atspi.Role.TABLE:
        rows, columns = node.get_n_rows(), node.get_n_columns()
        out.append("table %d %d" % (rows, columns))
        for r in range(rows):
            for c in range(columns):
                cell = node.get_accessible_at(r, c)
                out.append("cell %d %d %s" % (r, c, cell.get_name() if cell else "?"))
                if cell and cell.get_state_set().contains(Atspi.StateType.FOCUSED):
                    out.append("focus %d %d" % (r, c))
        return
    if role == Atspi.Role.PUSH_BUTTON:
        out.append("button " + node.get_name())
    elif role == Atspi.Role.LINK:
        out.append("link " + node.get_name())
    elif role in (Atspi.Role.DIALOG, Atspi.Role.ALERT):
        out.append("dialog " + node.get_name())
    elif role == Atspi.Role.LABEL and node.get_name():
        out.append("text " + node.get_name().replace("\n", " "))
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), out, depth + 1)


def read(pid):
    deadline = time.time() + 15
    while True:
        app = find_app(pid)
        out = []
        if app is not None:
            walk(app, out)
        if any(line.startswith("table") for line in out) or time.time() > deadline:
            break
        time.sleep(0.5)
    if not out:
        # What the bus offers instead, for the failure message.
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None:
                out.append("app %d %s" % (app.get_process_id(), app.get_name()))
        out.append("no window of process %d" % pid)
    print("\n".join(out))


def listen():
    def heard(event):
        kind = {"object:property-change:accessible-name": "name",
                "object:state-changed:focused": "focus",
                "window:activate": "window",
                "window:create": "window"}.get(event.type)
        if kind is None or (kind == "focus" and not event.detail1):
            return
        try:
            source = event.source
            line = "%s %s %s" % (kind, source.get_role_name().replace(" ", "-"),
                                 (source.get_name() or "").replace("\n", " "))
        except GLib.Error:
            return
        print(line, flush=True)

    listener = Atspi.EventListener.new(heard)
    for event in ("object:property-change:accessible-name", "object:state-changed:focused",
                  "window:activate", "window:create"):
        listener.register(event)
    print("listening", flush=True)
    Atspi.event_main()


def main():
    if sys.argv[1] == "--start":
        start()
    elif sys.argv[1] == "--listen":
        listen()
    else:
        read(int(sys.argv[1]))
    return 0


sys.exit(main())

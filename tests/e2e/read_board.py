# Reads the Duplora window over AT-SPI as a screen reader does: the board table's
# size and its cells' names, the push buttons and the links. One line each:
#   table ROWS COLUMNS / cell ROW COLUMN NAME / button NAME / link NAME
# Usage: read_board.py PID (the program's process id); read_board.py --start
# only starts the accessibility bus, which programs look for as they start.
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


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
        return
    if role == Atspi.Role.PUSH_BUTTON:
        out.append("button " + node.get_name())
    elif role == Atspi.Role.LINK:
        out.append("link " + node.get_name())
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), out, depth + 1)


def main():
    if sys.argv[1] == "--start":
        Atspi.get_desktop(0).get_child_count()
        return 0
    pid = int(sys.argv[1])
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
    return 0


sys.exit(main())

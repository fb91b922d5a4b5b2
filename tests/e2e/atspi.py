#!/usr/bin/python3
# Drives and reads Octavane through the accessibility bus (AT-SPI), as a screen reader
# or a test tool does, on X11 or Wayland alike.
#   atspi.py press WINDOW NAME          press the named button of the window titled WINDOW
#   atspi.py toggle TABLE ROW...        toggle the tick of these rows (from 0) of the named list
#   atspi.py focus WINDOW ROLE NAME     give the keyboard focus to that control
#   atspi.py where WINDOW ROW           the window's size, and the tick box of that result row
#                                       in the window's coordinates: "W H X Y"
#   atspi.py controls WINDOW            what can be pressed or toggled in the windows titled
#                                       WINDOW, shown or hidden: "role|name" lines
#   atspi.py dump                       every window's tree: role, name, description, states
#   atspi.py wait-window TITLE          wait until a window with that name exists
import sys
import time

import pyatspi


def app(tries=100):
    for _ in range(tries):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "Octavane":
                return a
        time.sleep(0.1)
    sys.exit("atspi: no application named Octavane on the accessibility bus")


def windows(name=None):
    a = app()
    found = [a.getChildAtIndex(i) for i in range(a.childCount)]
    return [w for w in found if w is not None and (name is None or w.name == name)
            and w.getState().contains(pyatspi.STATE_SHOWING)]


def walk(node, depth=0):
    yield depth, node
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:  # the object went away meanwhile (a closed message box)
        return
    for child in children:
        if child is not None:
            yield from walk(child, depth + 1)


def find(window, role, name, tries=50):
    for _ in range(tries):
        for w in windows(window):
            for _, node in walk(w):
                if node.getRoleName() == role and node.name == name:
                    return node
        time.sleep(0.1)
    sys.exit(f"atspi: no {role} '{name}' in a window '{window}'")


def do(node, action):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            actions.doAction(i)
            return
    sys.exit(f"atspi: '{node.name}' has no action '{action}'")


def states(node):
    return sorted(pyatspi.stateToString(s) for s in node.getState().getStates())


def actions(node):
    try:
        a = node.queryAction()
    except NotImplementedError:
        return []
    return [a.getName(i) for i in range(a.nActions)]


def main():
    command = sys.argv[1]
    if command == "press":
        do(find(sys.argv[2], "push button", sys.argv[3]), "Press")
    elif command == "toggle":
        table = find(None, "table", sys.argv[2])
        for row in sys.argv[3:]:
            do(table.queryTable().getAccessibleAt(int(row), 0), "Toggle")
    elif command == "focus":
        find(sys.argv[2], sys.argv[3], sys.argv[4]).queryComponent().grabFocus()
    elif command == "where":
        window = windows(sys.argv[2])[0].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        table = find(sys.argv[2], "table", "Results")
        cell = table.queryTable().getAccessibleAt(int(sys.argv[3]), 0).queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        print(window.width, window.height, cell.x + cell.height // 2, cell.y + cell.height // 2)
    elif command == "wait-window":
        for _ in range(100):
            if windows(sys.argv[2]):
                return
            time.sleep(0.1)
        sys.exit(f"atspi: no window '{sys.argv[2]}'")
    elif command == "controls":
        a = app()
        for w in [a.getChildAtIndex(i) for i in range(a.childCount)]:
            if w is not None and w.name == sys.argv[2]:
                for depth, node in walk(w):
                    if depth and actions(node):
                        print(f"{node.getRoleName()}|{node.name}")
    elif command == "dump":
        for w in windows():
            for depth, node in walk(w):
                try:
                    line = ("  " * depth + f"{node.getRoleName()}|{node.name}|{node.description}|"
                            f"{','.join(states(node))}|{','.join(actions(node))}")
                except Exception:  # gone meanwhile
                    continue
                print(line)
    else:
        sys.exit(f"atspi: unknown command {command}")


if __name__ == "__main__":
    main()

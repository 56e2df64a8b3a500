# Prints the accessible tree of the running program named in argv[1] as
# AT-SPI shows it to a screen reader: one "role [name] value" line per object.
import sys
import time

import pyatspi


def find(name, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node):
    line = "%s [%s]" % (node.getRoleName(), node.name)
    try:
        line += " %g" % node.queryValue().currentValue
    except NotImplementedError:
        pass
    print(line)
    for child in node:
        if child is not None:
            walk(child)


app = find(sys.argv[1])
if app is None:
    sys.exit("no application named %s on the accessibility bus" % sys.argv[1])
walk(app)

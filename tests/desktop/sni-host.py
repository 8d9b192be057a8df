#!/usr/bin/python3
"""A StatusNotifierWatcher with a host for the test's session bus, and a DBusMenu client.

  sni-host.py watch FILE          owns org.kde.StatusNotifierWatcher; writes each registered
                                  item's bus name to FILE, one a line
  sni-host.py layout SERVICE      prints the item's menu as indented "id|label|toggle-state|enabled"
  sni-host.py click SERVICE LABEL sends "clicked" for the first item labelled LABEL
  sni-host.py property SERVICE NAME  prints one property of the item
  sni-host.py activate SERVICE X Y   calls the item's Activate, as a host does on a left click
"""
import sys

import dbus
import dbus.service

WATCHER = "org.kde.StatusNotifierWatcher"
MENU = "com.canonical.dbusmenu"


INTROSPECTION = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg type="s" direction="out"/></method>
 </interface>
</node>"""


def watch(path):
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()

    class Watcher(dbus.service.Object):
        def __init__(self):
            super().__init__(bus, "/StatusNotifierWatcher")
            self.items = []

        @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
        def RegisterStatusNotifierItem(self, service, sender=None):
            # An item may name its object path instead of its bus name.
            name = sender if service.startswith("/") else service
            self.items.append(name)
            with open(path, "a") as out:
                out.write(name + "\n")
            self.StatusNotifierItemRegistered(name)

        @dbus.service.method(WATCHER, in_signature="s")
        def RegisterStatusNotifierHost(self, service):
            pass

        @dbus.service.signal(WATCHER, signature="s")
        def StatusNotifierItemRegistered(self, service):
            pass

        # Qt reads the host flag through an interface built from this description.
        @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
        def Introspect(self):
            return INTROSPECTION

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
        def Get(self, interface, prop):
            return self.GetAll(interface)[prop]

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
        def GetAll(self, interface):
            return {
                "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0),
            }

    watcher = Watcher()
    name = dbus.service.BusName(WATCHER, bus)  # after the object, so callers find it at once
    with open(path, "a"):
        pass
    GLib.MainLoop().run()
    del watcher, name


def menu_of(service):
    bus = dbus.SessionBus()
    item = bus.get_object(service, "/StatusNotifierItem")
    path = item.Get("org.kde.StatusNotifierItem", "Menu", dbus_interface=dbus.PROPERTIES_IFACE)
    return dbus.Interface(bus.get_object(service, path), MENU)


def rows(node, depth=0):
    ident, props, children = node
    label = str(props.get("label", ""))
    if props.get("type") == "separator":
        label = "--"
    state = int(props.get("toggle-state", -1)) if "toggle-type" in props else -1
    enabled = bool(props.get("enabled", True))
    if depth > 0:
        yield depth, int(ident), label, state, enabled
    for child in children:
        yield from rows(child, depth + 1)


def layout(service):
    menu = menu_of(service)
    _, root = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
    for depth, ident, label, state, enabled in rows(root):
        print("%s%d|%s|%d|%d" % ("  " * (depth - 1), ident, label, state, int(enabled)))


def item_of(service):
    return dbus.SessionBus().get_object(service, "/StatusNotifierItem")


def prop(service, name):
    print(item_of(service).Get("org.kde.StatusNotifierItem", name, dbus_interface=dbus.PROPERTIES_IFACE))


def activate(service, x, y):
    item_of(service).Activate(dbus.Int32(x), dbus.Int32(y), dbus_interface="org.kde.StatusNotifierItem")


def click(service, wanted):
    menu = menu_of(service)
    _, root = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
    for _, ident, label, _, _ in rows(root):
        if label == wanted:
            menu.Event(dbus.Int32(ident), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))
            return
    sys.exit("no menu item labelled %r" % wanted)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "watch":
        watch(sys.argv[2])
    elif command == "layout":
        layout(sys.argv[2])
    elif command == "click":
        click(sys.argv[2], sys.argv[3])
    elif command == "property":
        prop(sys.argv[2], sys.argv[3])
    elif command == "activate":
        activate(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        sys.exit(__doc__)

#!/usr/bin/python3
"""A small stand-in for the KDE Connect daemon on the session bus of DBUS_SESSION_BUS_ADDRESS.

    fake-kdeconnect.py DEVICES_JSON SHARE_LOG [DELAY_MS]

DEVICES_JSON lists {"id", "name", "reachable", "paired", "exported"} objects; devices() answers
with the ids that match its (onlyReachable, onlyPaired) filter, and each exported device has its
"name" property and a share module whose shareUrl(url) appends "id url" to SHARE_LOG. Prints
"ready" once the name is owned. With DELAY_MS, devices() answers that many milliseconds late
(the fake itself goes on serving meanwhile); a third argument also logs each devices() call as
"devices" in SHARE_LOG.
"""
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

DAEMON = "org.kde.kdeconnect.daemon"
DEVICE = "org.kde.kdeconnect.device"
SHARE = "org.kde.kdeconnect.device.share"
PROPERTIES = "org.freedesktop.DBus.Properties"


class Daemon(dbus.service.Object):
    def __init__(self, bus, devices, delay, log):
        super().__init__(bus, "/modules/kdeconnect")
        self.known = devices
        self.delay = delay
        self.log = log

    @dbus.service.method(DAEMON, in_signature="bb", out_signature="as", async_callbacks=("reply", "error"))
    def devices(self, only_reachable, only_paired, reply, error):
        if self.delay is not None:
            with open(self.log, "a", encoding="utf-8") as log:
                log.write("devices\n")
        ids = [d["id"] for d in self.known
               if (d.get("reachable") or not only_reachable) and (d.get("paired") or not only_paired)]
        if not self.delay:
            reply(ids)
            return
        GLib.timeout_add(self.delay, lambda: reply(ids) and False)


class Device(dbus.service.Object):
    def __init__(self, bus, device):
        super().__init__(bus, "/modules/kdeconnect/devices/" + device["id"])
        self.device = device

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == DEVICE and name == "name":
            return dbus.String(self.device["name"])
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")


class Share(dbus.service.Object):
    def __init__(self, bus, device, log):
        super().__init__(bus, "/modules/kdeconnect/devices/" + device["id"] + "/share")
        self.device = device
        self.log = log

    @dbus.service.method(SHARE, in_signature="s", out_signature="")
    def shareUrl(self, url):
        with open(self.log, "a", encoding="utf-8") as log:
            log.write(self.device["id"] + " " + url + "\n")


def main():
    devices = json.loads(sys.argv[1])
    log = sys.argv[2]
    delay = int(sys.argv[3]) if len(sys.argv) > 3 else None
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    keep = [Daemon(bus, devices, delay, log)]
    for device in devices:
        if device.get("exported", True):
            keep += [Device(bus, device), Share(bus, device, log)]
    name = dbus.service.BusName("org.kde.kdeconnect", bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del keep, name


if __name__ == "__main__":
    main()

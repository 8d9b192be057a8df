#!/usr/bin/python3
# Takes org.freedesktop.secrets on the session bus and never answers a call: a keyring that hangs.
import dbus
import dbus.lowlevel
import dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()


def swallow(bus_, message):
    # Every method call to us is kept unanswered.
    return dbus.lowlevel.HANDLER_RESULT_HANDLED if message.get_type() == 1 else dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED


bus.add_message_filter(swallow)
bus.request_name('org.freedesktop.secrets')
print('owned', flush=True)
GLib.MainLoop().run()

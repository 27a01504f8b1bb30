#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Stand-ins for what the lock and do-not-disturb holds follow, on the session bus, driven by lines
# on standard input: "lock 1|0" announces GNOME's screen saver active or not, "dnd 1|0" sets the
# notification server's Inhibited property and announces its change, "action KEY" invokes the action
# KEY of the last notification shown. The notifications shown and closed are written, one line each,
# to the file that STAND_IN_NOTICES names, if set.
import os

import dbus
import dbus.service

from stand_in_bus import serve

SAVER = "org.gnome.ScreenSaver"
NOTIFICATIONS = "org.freedesktop.Notifications"
PROPERTIES = "org.freedesktop.DBus.Properties"


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/gnome/ScreenSaver")

    @dbus.service.signal(SAVER, signature="b")
    def ActiveChanged(self, active):
        pass


class Notifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.inhibited = False
        self.last_id = 0
        self.notices = os.environ.get("STAND_IN_NOTICES")

    def note(self, text):
        if self.notices:
            with open(self.notices, "a") as f:
                f.write(text + "\n")

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.last_id = replaces or self.last_id + 1
        self.note("notify %d %s|%s|%s" % (self.last_id, app, body, ",".join(actions)))
        return dbus.UInt32(self.last_id)

    @dbus.service.method(NOTIFICATIONS, in_signature="u")
    def CloseNotification(self, id):
        self.note("close %d" % id)

    @dbus.service.signal(NOTIFICATIONS, signature="us")
    def ActionInvoked(self, id, key):
        pass

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == NOTIFICATIONS and name == "Inhibited":
            return dbus.Boolean(self.inhibited)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass


def on_command(words, bus, objects):
    saver, notifications = objects
    if words[:1] == ["lock"]:
        saver.ActiveChanged(dbus.Boolean(words[1] == "1"))
    elif words[:1] == ["dnd"]:
        notifications.inhibited = words[1] == "1"
        notifications.PropertiesChanged(NOTIFICATIONS, {"Inhibited": dbus.Boolean(notifications.inhibited)},
                                        dbus.Array([], signature="s"))
    elif words[:1] == ["action"]:
        notifications.ActionInvoked(dbus.UInt32(notifications.last_id), words[1])


if __name__ == "__main__":
    serve([SAVER, NOTIFICATIONS], lambda bus: (ScreenSaver(bus), Notifications(bus)), on_command)

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A stand-in for GNOME's idle monitor and session manager on the session bus, driven by lines on
# standard input: "idle" fires the idle watches, "active" the user-active watches (which then go,
# as GNOME's do), "idletime MS" sets what GetIdletime answers, "inhibit 1|0" sets IsInhibited for
# idle (0 announces InhibitorRemoved), "drop-monitor" leaves the bus name as a shell that ends.
import dbus
import dbus.service

from stand_in_bus import log, serve

MONITOR = "org.gnome.Mutter.IdleMonitor"
SESSION = "org.gnome.SessionManager"


class IdleMonitor(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/gnome/Mutter/IdleMonitor/Core")
        self.next_id = 1
        self.idle_watches = {}
        self.active_watches = set()
        self.idletime = 0

    @dbus.service.method(MONITOR, in_signature="", out_signature="t")
    def GetIdletime(self):
        return dbus.UInt64(self.idletime)

    @dbus.service.method(MONITOR, in_signature="t", out_signature="u")
    def AddIdleWatch(self, interval):
        self.next_id += 1
        self.idle_watches[self.next_id] = int(interval)
        log("AddIdleWatch %d" % interval)
        return dbus.UInt32(self.next_id)

    @dbus.service.method(MONITOR, in_signature="", out_signature="u")
    def AddUserActiveWatch(self):
        self.next_id += 1
        self.active_watches.add(self.next_id)
        log("AddUserActiveWatch")
        return dbus.UInt32(self.next_id)

    @dbus.service.method(MONITOR, in_signature="u", out_signature="")
    def RemoveWatch(self, watch):
        self.idle_watches.pop(int(watch), None)
        self.active_watches.discard(int(watch))

    @dbus.service.signal(MONITOR, signature="u")
    def WatchFired(self, watch):
        pass


class SessionManager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/gnome/SessionManager")
        self.inhibited = False

    @dbus.service.method(SESSION, in_signature="u", out_signature="b")
    def IsInhibited(self, flags):
        return dbus.Boolean(bool(flags & 8) and self.inhibited)

    @dbus.service.signal(SESSION, signature="o")
    def InhibitorRemoved(self, path):
        pass


def on_command(words, bus, objects):
    monitor, session = objects
    if words == ["idle"]:
        monitor.idletime = max(monitor.idle_watches.values(), default=0)
        for watch in list(monitor.idle_watches):
            monitor.WatchFired(dbus.UInt32(watch))
    elif words == ["active"]:
        monitor.idletime = 0
        for watch in list(monitor.active_watches):
            monitor.WatchFired(dbus.UInt32(watch))
        monitor.active_watches.clear()
    elif words[:1] == ["idletime"]:
        monitor.idletime = int(words[1])
    elif words[:1] == ["inhibit"]:
        session.inhibited = words[1] == "1"
        if not session.inhibited:
            session.InhibitorRemoved(dbus.ObjectPath("/org/gnome/SessionManager/Inhibitor1"))
    elif words == ["drop-monitor"]:
        bus.release_name(MONITOR)


if __name__ == "__main__":
    serve([MONITOR, SESSION], lambda bus: (IdleMonitor(bus), SessionManager(bus)), on_command)

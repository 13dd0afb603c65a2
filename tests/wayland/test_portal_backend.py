#!/usr/bin/env python3
"""A ScreenCast backend for the real xdg-desktop-portal service, for the headless tests.

The wlroots backend needs a GPU for its buffers; this one takes the compositor's picture with
grim when a session starts and publishes it as a live PipeWire Video/Source node, which Start
hands to the portal. Everything between the program and this backend is the real thing.

The answer to Start is read from DIR/answer ("0" allows, "1" refuses, as a user closing the
dialog would), so a test can refuse a session; the process that provides the newest stream is
named in DIR/publisher.pid, so a test can end the stream. Usage: test_portal_backend.py DIR
"""
import json
import os
import signal
import subprocess
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.impl.portal.desktop.vantarotest"
OBJECT_PATH = "/org/freedesktop/portal/desktop"
SCREENCAST = "org.freedesktop.impl.portal.ScreenCast"
SESSION = "org.freedesktop.impl.portal.Session"
NODE_NAME = "vantaro-test-screen"

folder = sys.argv[1]
publishers = {}


def answer():
    try:
        with open(os.path.join(folder, "answer"), encoding="ascii") as f:
            return int(f.read().strip() or "0")
    except (OSError, ValueError):
        return 0


def node_id():
    """The PipeWire id of the published node, once the graph knows it."""
    for _ in range(100):
        out = subprocess.run(["pw-dump"], capture_output=True, text=True, timeout=10).stdout
        try:
            objects = json.loads(out or "[]")
        except ValueError:
            objects = []
        for obj in objects:
            props = (obj.get("info") or {}).get("props") or {}
            if obj.get("type") == "PipeWire:Interface:Node" and props.get("node.name") == NODE_NAME:
                return obj["id"]
        time.sleep(0.1)
    return None


def publish(session_handle):
    """The compositor's picture now, as a live video source node; its (id, width, height)."""
    shot = os.path.join(folder, "screen.png")
    subprocess.run(["grim", shot], check=True, timeout=10)
    with open(shot, "rb") as f:
        header = f.read(24)
    width, height = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
    # A live source with the picture laid over it: pipewiresink 0.3.65 fails on a source that is
    # not live and on imagefreeze's buffers.
    publisher = subprocess.Popen(
        ["gst-launch-1.0", "-q", "--no-fault", "videotestsrc", "is-live=true", "pattern=black",
         "!", "video/x-raw,format=BGRx,width=%d,height=%d,framerate=25/1" % (width, height),
         "!", "gdkpixbufoverlay", "location=" + shot, "!", "pipewiresink", "mode=provide",
         "stream-properties=props,media.class=Video/Source,node.name=" + NODE_NAME],
        stdin=subprocess.DEVNULL, start_new_session=True)
    publishers[str(session_handle)] = publisher
    # A test ends the stream's provider by this number, as a crashed compositor would end it.
    with open(os.path.join(folder, "publisher.pid"), "w", encoding="ascii") as f:
        f.write("%d\n" % publisher.pid)
    return node_id(), width, height


def unpublish(session_handle):
    publisher = publishers.pop(str(session_handle), None)
    if publisher:
        publisher.terminate()
        try:
            publisher.wait(5)
        except subprocess.TimeoutExpired:
            publisher.kill()


class Session(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.path = path

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        unpublish(self.path)
        self.remove_from_connection()

    @dbus.service.signal(SESSION, signature="")
    def Closed(self):
        pass


class ScreenCast(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, OBJECT_PATH)
        self.bus = bus
        self.sessions = {}

    @dbus.service.method(SCREENCAST, in_signature="oosa{sv}", out_signature="ua{sv}")
    def CreateSession(self, handle, session_handle, app_id, options):
        self.sessions[str(session_handle)] = Session(self.bus, session_handle)
        return dbus.UInt32(0), dbus.Dictionary({"session_id": "vantarotest"}, signature="sv")

    @dbus.service.method(SCREENCAST, in_signature="oosa{sv}", out_signature="ua{sv}")
    def SelectSources(self, handle, session_handle, app_id, options):
        self.persist = int(options.get("persist_mode", 0))
        # A real backend skips its dialog when the portal hands back what it kept for a restore
        # token; the test notes which happened, for the session's Start.
        self.restored = "restore_data" in options
        return dbus.UInt32(0), dbus.Dictionary({}, signature="sv")

    @dbus.service.method(SCREENCAST, in_signature="oossa{sv}", out_signature="ua{sv}")
    def Start(self, handle, session_handle, app_id, parent_window, options):
        with open(os.path.join(folder, "last-start"), "w", encoding="ascii") as f:
            f.write("restored\n" if getattr(self, "restored", False) else "asked\n")
        refused = answer()
        if refused:
            return dbus.UInt32(refused), dbus.Dictionary({}, signature="sv")
        node, width, height = publish(session_handle)
        if node is None:
            return dbus.UInt32(2), dbus.Dictionary({}, signature="sv")
        stream = dbus.Struct((dbus.UInt32(node), dbus.Dictionary({
            "position": dbus.Struct((dbus.Int32(0), dbus.Int32(0))),
            "size": dbus.Struct((dbus.Int32(width), dbus.Int32(height))),
            "source_type": dbus.UInt32(1)}, signature="sv")), signature="ua{sv}")
        results = {"streams": dbus.Array([stream], signature="(ua{sv})")}
        if getattr(self, "persist", 0):
            results["persist_mode"] = dbus.UInt32(self.persist)
            results["restore_data"] = dbus.Struct(
                ("vantarotest", dbus.UInt32(1), dbus.String("monitor", variant_level=1)))
        return dbus.UInt32(0), dbus.Dictionary(results, signature="sv")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface != SCREENCAST:
            return dbus.Dictionary({}, signature="sv")
        return dbus.Dictionary({"AvailableSourceTypes": dbus.UInt32(1),
                                "AvailableCursorModes": dbus.UInt32(1 | 2),
                                "version": dbus.UInt32(4)}, signature="sv")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(BUS_NAME, bus)
    ScreenCast(bus)
    loop = GLib.MainLoop()

    def stop(*_):
        for handle in list(publishers):
            unpublish(handle)
        loop.quit()
        return GLib.SOURCE_REMOVE

    # Through the main loop: a Python handler would wait for the loop to hand control back.
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, stop)
    loop.run()
    del name


if __name__ == "__main__":
    main()

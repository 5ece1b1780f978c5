#!/usr/bin/env python3
"""The meter's cable for the demo station.

Opens a pseudo-terminal, prints the path of its device end (which korvale opens as its meter
port through COMPORTS.TXT) and holds the line open, dropping what korvale sends, until it is
stopped. The demo runs the meter simulator, so no replies are needed.
"""
import os
import pty
import select

master, device = pty.openpty()
print(os.ttyname(device), flush=True)
# The device end stays open here too, so the line does not hang up while korvale has it closed.
while True:
    select.select([master], [], [])
    os.read(master, 4096)

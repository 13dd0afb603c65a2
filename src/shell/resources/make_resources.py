#!/usr/bin/env python3
"""Writes the shell's two small resources: the completion chime and the program icon."""
import math
import struct
import wave
from pathlib import Path

here = Path(__file__).resolve().parent

# A short two-note chime: 0.35 s, 22050 Hz, mono, 16 bit, with a soft fade out.
rate = 22050
samples = []
for i in range(int(rate * 0.35)):
    t = i / rate
    tone = 880.0 if t < 0.12 else 1320.0
    envelope = min(1.0, t * 200) * math.exp(-6 * t)
    samples.append(int(12000 * envelope * math.sin(2 * math.pi * tone * t)))
with wave.open(str(here / "completion.wav"), "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(rate)
    out.writeframes(b"".join(struct.pack("<h", s) for s in samples))

# The icon: one 32 x 32 image, 32 bits per pixel: a blue rounded square with a white play mark.
size = 32
pixels = []
for y in range(size):
    row = []
    for x in range(size):
        cx, cy = x + 0.5, y + 0.5
        corner = max(abs(cx - 16) - 11, 0) ** 2 + max(abs(cy - 16) - 11, 0) ** 2
        inside = corner <= 25
        play = 11 <= cx <= 23 and abs(cy - 16) <= (23 - cx) * 0.6
        if not inside:
            row.append((0, 0, 0, 0))
        elif play:
            row.append((255, 255, 255, 255))
        else:
            row.append((255, 136, 0, 255))  # BGRA
    pixels.append(row)
dib = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
for row in reversed(pixels):  # bottom-up
    dib += b"".join(bytes(p) for p in row)
dib += bytes(size * 4)  # AND mask: 32 rows of 4 bytes, all shown
header = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(dib), 6 + 16)
(here / "vantaro.ico").write_bytes(header + entry + dib)

#!/usr/bin/env python3
"""Writes the sample sound effects and the sample music track of data/.

Every sample is made here from sine tones, sweeps and noise: 16-bit mono PCM
at 22050 Hz for the effects (a few KB each), 8-bit mono PCM at 11025 Hz for
the short music track, and a silent MP3 track for the front end. The noise
comes from a fixed linear congruential generator, so that running the script
again writes the same bytes.

Usage: scripts/make_sample_sounds.py [data folder]   (default: data/ beside scripts/)
"""

import math
import os
import struct
import sys

EFFECT_RATE = 22050
MUSIC_RATE = 11025


class Noise:
    """A fixed sequence of values in -1..1."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def envelope(i, count, attack=0.005, rate=EFFECT_RATE):
    """A short linear attack, then a linear release to silence at the end."""
    attack_samples = max(1, int(attack * rate))
    rise = min(1.0, i / attack_samples)
    return rise * (1.0 - i / count)


def tone(frequencies, seconds, rate=EFFECT_RATE, amplitude=0.6):
    """Notes one after another, each an equal share of the time."""
    count = int(seconds * rate)
    share = count // len(frequencies)
    samples = []
    for n, frequency in enumerate(frequencies):
        for i in range(share):
            phase = 2.0 * math.pi * frequency * i / rate
            samples.append(amplitude * envelope(i, share, rate=rate) * math.sin(phase))
    return samples


def sweep(start, end, seconds, amplitude=0.6):
    count = int(seconds * EFFECT_RATE)
    samples = []
    phase = 0.0
    for i in range(count):
        frequency = start + (end - start) * i / count
        phase += 2.0 * math.pi * frequency / EFFECT_RATE
        samples.append(amplitude * envelope(i, count) * math.sin(phase))
    return samples


def noise_burst(seconds, seed, amplitude=0.5):
    noise = Noise(seed)
    count = int(seconds * EFFECT_RATE)
    return [amplitude * envelope(i, count) * noise.next() for i in range(count)]


def pcm16(samples):
    return b"".join(struct.pack("<h", max(-32768, min(32767, int(round(s * 32767))))) for s in samples)


def pcm8(samples):
    return bytes(max(0, min(255, int(round(128 + s * 127)))) for s in samples)


def wave_file(data, rate, bits):
    block_align = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block_align, block_align, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


EFFECTS = {
    "click.wav": lambda: noise_burst(0.03, seed=7, amplitude=0.7),
    "money_out.wav": lambda: tone([1318.5, 1760.0], 0.12, amplitude=0.5),
    "money_in.wav": lambda: tone([1760.0, 1318.5], 0.12, amplitude=0.5),
    "building_completed.wav": lambda: tone([392.0, 523.3, 659.3], 0.2),
    "action_success.wav": lambda: tone([523.3, 659.3, 784.0], 0.15),
    "action_failure.wav": lambda: tone([392.0, 311.1], 0.15),
    "omen_failure.wav": lambda: sweep(660.0, 220.0, 0.15),
    "take_command.wav": lambda: sweep(330.0, 880.0, 0.1),
    "disband_unit.wav": lambda: noise_burst(0.1, seed=31, amplitude=0.4),
    "connecting.wav": lambda: sweep(440.0, 660.0, 0.25, amplitude=0.4),
    # The battle and siege panels: a low murmur that loops, arrows, blows
    # and splashes.
    "battle_background.wav": lambda: noise_burst(1.0, seed=43, amplitude=0.08),
    "battle_archery.wav": lambda: sweep(1200.0, 400.0, 0.12, amplitude=0.3),
    "battle_sword.wav": lambda: noise_burst(0.06, seed=53, amplitude=0.5),
    "battle_splash.wav": lambda: noise_burst(0.2, seed=71, amplitude=0.3),
}


def music_track():
    """A slow arpeggio of a few seconds."""
    notes = [220.0, 277.2, 329.6, 440.0, 329.6, 277.2]
    return tone(notes * 2, 2.0, rate=MUSIC_RATE, amplitude=0.5)


def silent_mp3(seconds):
    """MPEG-1 Layer III frames at 32 kHz, 32 kbit/s, mono, whose side
    information and main data are all zero: every granule decodes to
    silence. Each frame holds 1152 samples in 144 bytes."""
    header = bytes([0xFF, 0xFB, 0x18, 0xC0])
    frame = header + bytes(144 - len(header))
    count = max(1, int(seconds * 32000 / 1152))
    return frame * count


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    print(f"{path}: {len(data)} bytes")


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    data_dir = os.path.normpath(data_dir)
    for name, make in EFFECTS.items():
        write(os.path.join(data_dir, "sound", name), wave_file(pcm16(make()), EFFECT_RATE, 16))
    write(os.path.join(data_dir, "music", "theme.wav"), wave_file(pcm8(music_track()), MUSIC_RATE, 8))
    write(os.path.join(data_dir, "music", "legionsoftarn.mp3"), silent_mp3(2.0))


if __name__ == "__main__":
    main()

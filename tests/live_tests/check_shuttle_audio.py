#!/usr/bin/env python3
"""Checks the generated shuttle-run recording against the timetable it was built from.

Decodes the file with sox through a narrow band-pass around the tone, takes a 1 ms envelope and
finds the tones: every one of the timetable within 20 ms, none in the 8 s gap, none during the
countdown; the duration within its bounds; both asset names the same bytes.
Usage: check_shuttle_audio.py TIMETABLE RECORDING FALLBACK
"""
import array
import subprocess
import sys

RATE = 44100
WINDOW = RATE // 1000  # samples of one envelope step (1 ms)
TOLERANCE = 0.020
MIN_TONE_MS = 100  # a tone stays in its band this long; speech does not


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def beeps_of(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                out += [float(v) for v in line.split()[1:]]
    return out


def envelope(samples, start_s, end_s):
    first = max(0, int(start_s * 1000))
    last = min(len(samples) * 1000 // RATE - 1, int(end_s * 1000))
    out = []
    for i in range(first, last):
        at = i * RATE // 1000
        out.append(sum(abs(v) for v in samples[at:at + WINDOW]) / WINDOW)
    return first, out


def tone_runs(samples, start_s, end_s, threshold):
    """Onsets (seconds) of the runs of at least MIN_TONE_MS steps above threshold."""
    first, env = envelope(samples, start_s, end_s)
    runs, run_start = [], None
    for i, v in enumerate(env + [0.0]):
        if v > threshold and run_start is None:
            run_start = i
        elif v <= threshold and run_start is not None:
            if i - run_start >= MIN_TONE_MS:
                runs.append((first + run_start) / 1000.0)
            run_start = None
    return runs


def gapless_skip(path):
    """Samples a gapless player drops at the start, from the encoder's info tag.

    sox's mp3 decoder (libmad) plays the tag's frame as 1152 samples of silence and keeps the
    encoder's delay and its own 529 samples; a player that reads the tag drops all three.
    """
    with open(path, "rb") as f:
        head = f.read(8192)
    at = max(head.find(b"Info"), head.find(b"Xing"))
    if at < 0 or head[at + 0x78:at + 0x7C] != b"LAME":
        fail("the encoder's info tag is missing")
    d = head[at + 0x8D:at + 0x90]
    encoder_delay = (d[0] << 4) | (d[1] >> 4)
    return 1152 + encoder_delay + 529


def main():
    timetable, recording, fallback = sys.argv[1:4]
    with open(recording, "rb") as a, open(fallback, "rb") as b:
        if a.read() != b.read():
            fail("the recording and its fallback differ")
    beeps = beeps_of(timetable)
    decoded = subprocess.run(["sox", "-V1", recording, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r",
                              str(RATE), "-", "sinc", "950-1050"], check=True, capture_output=True).stdout
    samples = array.array("h")
    samples.frombytes(decoded)
    samples = samples[gapless_skip(recording):]
    duration = len(samples) / RATE
    if not (beeps[-1] + 1.0 < duration < beeps[-1] + 60.0):
        fail("duration %.2f s" % duration)
    _, level_env = envelope(samples, beeps[0] + 0.03, beeps[0] + 0.12)
    threshold = 0.3 * (sum(level_env) / len(level_env))
    worst = 0.0
    for t in beeps:
        runs = tone_runs(samples, t - 0.5, t + 0.5, threshold)
        if len(runs) != 1:
            fail("%d tones near %.2f s" % (len(runs), t))
        worst = max(worst, abs(runs[0] - t))
        if abs(runs[0] - t) > TOLERANCE:
            fail("the tone of %.2f s starts at %.3f s" % (t, runs[0]))
    if tone_runs(samples, 0.0, 8.45, threshold):
        fail("a tone during the countdown")
    if tone_runs(samples, 1188.44 + 0.3, 1196.44 - 0.1, threshold):
        fail("a tone in the gap")
    everywhere = tone_runs(samples, 0.0, duration, threshold)
    if len(everywhere) != len(beeps):
        fail("%d tones in the whole recording, %d expected" % (len(everywhere), len(beeps)))
    print("ok: %d tones, worst onset %.1f ms, %.2f s long" % (len(beeps), worst * 1000, duration))


if __name__ == "__main__":
    main()

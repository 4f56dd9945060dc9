# Pitch-kept speed through bass.dll under Wine, recorded from the sound
# server's monitor: see bench/output/stretch.
import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from monitor import RATE, gaps, loud, play_recorded, tone_span  # noqa: E402


def gap_starts(samples, start, end):
    """Seconds from `start` at which silent runs longer than 3 ms begin."""
    found, run = [], 0
    for i in range(start, end):
        if loud(samples, i):
            if run > RATE * 0.003:
                found.append((i - run - start) / RATE)
            run = 0
        else:
            run += 1
    return found


def play(command):
    """Runs bench_output while recording; returns (samples, span, windows)."""
    rec, events, offset = play_recorded(command, "bench_output")
    play_at = next(int(w[1]) + offset for w in events if w[0] == "play")
    windows = [(int(w[2]) - int(w[1]), float(w[3]), int(w[4])) for w in events if w[0] == "window"]
    span = tone_span(rec.samples, rec.index(play_at))
    return rec.samples, span, windows


def power(samples, start, length, hertz):
    w = 2 * math.pi * hertz / RATE
    c, s = math.cos(w), math.sin(w)
    re = im = 0.0
    cr, ci = 1.0, 0.0
    for i in range(start, min(start + length, len(samples))):
        x = samples[i]
        re += x * cr
        im += x * ci
        cr, ci = cr * c - ci * s, cr * s + ci * c
    return re * re + im * im


def peak(samples, start):
    """Strongest frequency 200..1000 Hz: 4 Hz steps over 0.1 s, then 0.5 Hz over 0.5 s."""
    def best(lo, hi, step, length):
        f, top = lo, -1
        h = lo
        while h <= hi:
            p = power(samples, start, length, h)
            if p > top:
                f, top = h, p
            h += step
        return f
    coarse = best(200, 1000, 4, RATE // 10)
    return best(coarse - 4, coarse + 4, 0.5, RATE // 2)


def main():
    seconds, work, wine, exe = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    win = lambda name: "Z:" + os.path.join(work, name).replace("/", "\\")

    if os.environ.get("ZELVO_BENCH_SPEECH_ONLY"):
        return speech(seconds, wine, exe, win)
    print("A 440 Hz tone, recorded from the sound server's monitor (peak of a direct transform)")
    print(f"{'speed':>8} {'path':>14} {'heard Hz':>10} {'position rate':>14}")
    for tempo, factor, path in [(1.0, 1.0, "normal"), (0.6, 1.0, "time stretch"), (1.5, 1.0, "time stretch"),
                                (2.0, 1.0, "time stretch"), (0.6, 0.6, "sample rate"), (1.5, 1.5, "sample rate")]:
        speed = factor if path == "sample rate" else tempo
        t = 1.0 if path == "sample rate" else tempo
        samples, span, windows = play([wine, exe, win("tone.wav"), "6", "0", str(t), str(factor), "3"])
        hz = peak(samples, (span[0] + span[1]) // 2) if span else float("nan")
        rates = " ".join(f"{p / (us / 1e6):.3f}" for us, p, _ in windows)
        print(f"{speed:>7.2f}x {path:>14} {hz:>10.1f} {rates:>14}")

    speech(seconds, wine, exe, win)


def speech(seconds, wine, exe, win):
    print()
    print(f"Speech (espeak-ng, 22.05 kHz) over a quiet 440 Hz tone, {seconds} s of playing per speed;")
    print("a gap is a silent run > 3 ms in the monitor's recording (the tone keeps speech pauses loud)")
    print(f"{'speed':>8} {'gaps':>6} {'gap ms':>8} {'longest':>8} {'CPU ms per s played':>20} {'position rate':>14}")
    for tempo in (1.0, 1.5, 0.75):
        samples, span, windows = play([wine, exe, win("speech.wav"), str(seconds), "0", str(tempo), "1", "5"])
        found = gaps(samples, span[0], span[1]) if span else []
        played = sum(p for _, p, _ in windows)
        cpu = sum(c for _, _, c in windows) / 1000
        per = cpu / played if played > 0 else float("nan")
        rate = sum(p for _, p, _ in windows) / (sum(us for us, _, _ in windows) / 1e6) if windows else float("nan")
        print(f"{tempo:>7.2f}x {len(found):>6} {sum(found):>8.1f} {max(found, default=0):>8.1f} {per:>20.2f} {rate:>14.3f}")
        if found and os.environ.get("ZELVO_BENCH_GAPS"):
            print("         gaps begin at (s):", " ".join(f"{t:.2f}" for t in gap_starts(samples, span[0], span[1])))


main()

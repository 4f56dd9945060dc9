# A play started the moment bass.dll starts, beside one started two seconds
# later, recorded from the sound server's monitor (see bench/output/run).
# For each: play call -> first sound, the position read 2 s and 3 s after
# the play call (what a probe of the wall clock sees), and the position as
# the monitor has played 3.00 s from the first sound (what was heard). The
# position moves in the output's rounds (40 ms), so of the readings within
# 100 ms of that moment the one nearest what the monitor had played then is
# taken: a stale reading is the polling's, a position ahead of or behind
# what is heard is in all of them.
import os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from monitor import RATE, first_loud, play_recorded  # noqa: E402


def run(command, delay_ms):
    rec, events, offset = play_recorded(command + ["startup", str(delay_ms)], "bench_output", settle=0.3)
    play = next(int(w[1]) + offset for w in events if w[0] == "play")
    readings = [(int(w[1]) + offset, float(w[2])) for w in events if w[0] == "position"]
    def position_at(t):
        return min(readings, key=lambda r: abs(r[0] - t))[1] if readings else float("nan")
    first = first_loud(rec.samples, rec.index(play - 2000), len(rec.samples))
    if first is None:
        return None
    heard_from = rec.time(first)
    def heard_position(seconds):
        """The position nearest what had been heard, around `seconds` heard."""
        t = heard_from + seconds * 1e6
        near = [(abs(p - (r - heard_from) / 1e6), p - (r - heard_from) / 1e6) for r, p in readings if abs(r - t) <= 1e5]
        return seconds + min(near)[1] if near else float("nan")
    return {"first sound": (heard_from - play) / 1000,
            "at 2 s": position_at(play + 2e6), "at 3 s": position_at(play + 3e6),
            "heard 3 s": heard_position(3.0), "advance": heard_position(3.0) - heard_position(0.0)}


def main():
    command = sys.argv[1:]
    rows = [("at once", run(command, 0)), ("2 s later", run(command, 2000))]
    print("A play the moment the library starts, against one 2 s later (monitor recording)")
    print(f"{'':42} {'at once':>10} {'2 s later':>10}")
    def row(name, key, unit):
        cells = [f"{r[key]:10.3f}" if r else f"{'nothing':>10}" for _, r in rows]
        print(f"{name:42} {' '.join(cells)}   {unit}")
    row("play call -> first sound", "first sound", "ms")
    row("position 2 s after the play call", "at 2 s", "s")
    row("position 3 s after the play call", "at 3 s", "s")
    row("position as 3.00 s have been heard", "heard 3 s", "s")
    row("its advance in those 3 s of the monitor", "advance", "s")


main()

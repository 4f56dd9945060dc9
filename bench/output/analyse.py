# Records the sound server's monitor while a player runs and reads the
# recording: see bench/output/run.
import os, statistics, subprocess, sys, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from monitor import RATE, Recorder, first_loud, gaps, now_us, tone_span  # noqa: E402


def ours(seconds, command):
    rec = Recorder()
    time.sleep(0.5)
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    events, offsets = [], []
    for line in proc.stdout:
        arrived = now_us()
        words = line.split()
        if not words:
            continue
        if words[0] == "now":
            offsets.append(arrived - int(words[1]))
        elif words[0] == "error":
            print("bench_output:", line.strip())
        events.append(words)
    proc.wait()
    time.sleep(0.3)
    rec.stop()
    offset = min(offsets) if offsets else 0  # the two clocks differ by this (pipe delay included)
    def t(word):
        return int(word) + offset
    play = next(t(w[1]) for w in events if w[0] == "play")
    windows = [(int(w[2]) - int(w[1]), float(w[3])) for w in events if w[0] == "window"]
    resumes = [t(w[1]) for w in events if w[0] == "resume"]
    reopens = [t(w[1]) for w in events if w[0] == "reopen"]
    cycle = next(([int(w[1]) / 1000, int(w[2]) / 1000] for w in events if w[0] == "cycle"), None)
    calls = {kind: [(int(w[2]) - int(w[1])) / 1000 for w in events if w[0] == kind and len(w) > 2]
             for kind in ("resume", "reopen")}
    s = rec.samples
    steady_end = rec.index(resumes[0]) - int(RATE * 0.45) if resumes else len(s)
    span = tone_span(s[:steady_end], rec.index(play))
    found = gaps(s, span[0], min(span[1], steady_end)) if span else []
    rates = [p / (us / 1e6) for us, p in windows]
    steady_step = max_step(s, span[0] + RATE, min(span[0] + 2 * RATE, steady_end)) if span else 0
    return {"clock offset ms": offset / 1000, "gaps": found, "rates": rates,
            "resume": onsets(rec, resumes, steady_step), "reopen": onsets(rec, reopens, steady_step),
            "calls": calls, "cycle": cycle, "start": (rec.time(span[0]) - play) / 1000 if span else None}


def max_step(s, start, end):
    return max((abs(s[i + 1] - s[i]) for i in range(start, min(end, len(s) - 1))), default=0)


def onsets(rec, moments, steady_step):
    """For each play call: call -> first sound (ms), the silence within the
    300 ms after that first sound (ms), and the largest step between samples
    in its first 10 ms against the steady tone's largest (a click shows as a
    step far above what the tone's own first sample makes)."""
    s = rec.samples
    found = {"latency": [], "gap": [], "step": []}
    for r in moments:
        i = first_loud(s, rec.index(r - 2000), rec.index(r + 400000))
        if i is None:
            continue
        found["latency"].append((rec.time(i) - r) / 1000)
        found["gap"].append(sum(gaps(s, i, i + int(RATE * 0.3))))
        found["step"].append(max_step(s, i - 1, i + RATE // 100) / steady_step if steady_step else float('nan'))
    return found


def native_gaps(work, latency_ms):
    """paplay of the tone asking the server for latency_ms of buffer."""
    rec = Recorder()
    time.sleep(0.5)
    started = now_us()
    subprocess.run(["paplay", f"--latency-msec={latency_ms}", f"{work}/native.wav"], check=True)
    time.sleep(0.3)
    rec.stop()
    span = tone_span(rec.samples, rec.index(started))
    return gaps(rec.samples, span[0], span[1]) if span else []


def native(seconds, work):
    rec = Recorder()
    time.sleep(0.5)
    started = now_us()
    subprocess.run(["paplay", f"{work}/native.wav"], check=True)
    time.sleep(0.2)
    starts = []
    for _ in range(20):
        t0 = now_us()
        subprocess.run(["paplay", f"{work}/short.wav"], check=True)
        starts.append(t0)
        time.sleep(0.3)
    time.sleep(0.3)
    rec.stop()
    s = rec.samples
    span = tone_span(s[:rec.index(starts[0]) - int(RATE * 0.1)], rec.index(started))
    found = gaps(s, span[0], span[1]) if span else []
    lat = []
    for t0 in starts:
        i = first_loud(s, rec.index(t0 - 2000), rec.index(t0 + 400000))
        if i is not None:
            lat.append((rec.time(i) - t0) / 1000)
    return {"gaps": found, "resume": lat}


def main():
    seconds, work, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    a = ours(seconds, command)
    with_native = os.environ.get("ZELVO_BENCH_NATIVE", "1") != "0"
    b = native(seconds, work) if with_native else {"gaps": [], "resume": []}
    # Wine's PulseAudio driver asks the server for three 10 ms periods: the
    # same native player asking for 30 ms shows what that alone costs here.
    c = native_gaps(work, 30) if with_native else []
    med = lambda v: statistics.median(v) if v else float('nan')
    print(f"{seconds} s of a 440 Hz tone, recorded from the sound server's monitor")
    print(f"{'':34} {'bass.dll under Wine':>22} {'paplay (native)':>18}")
    print(f"{'gaps > 3 ms':34} {len(a['gaps']):>22} {len(b['gaps']):>18}   (paplay asking for 30 ms: {len(c)})")
    print(f"{'total gap time (ms)':34} {sum(a['gaps']):>22.1f} {sum(b['gaps']):>18.1f}   (paplay asking for 30 ms: {sum(c):.1f})")
    print(f"{'longest gap (ms)':34} {max(a['gaps'], default=0):>22.1f} {max(b['gaps'], default=0):>18.1f}")
    rates = " ".join(f"{r:.4f}" for r in a['rates'])
    print(f"{'position rate per 10 s window':34} {rates:>22} {'-':>18}")
    resume = a['resume']['latency']
    print(f"{'resume -> first sound (median ms)':34} {med(resume):>22.1f} {med(b['resume']):>18.1f}")
    print(f"{'  min / max (ms)':34} {min(resume, default=0):>10.1f} / {max(resume, default=0):<9.1f} "
          f"{min(b['resume'], default=0):>8.1f} / {max(b['resume'], default=0):<7.1f}")
    print("resumes, the device kept open (pause 0.4 s) against reopened (released while paused):")
    print(f"{'':34} {'kept open':>12} {'reopened':>12}   (median; min / max)")
    kept, again = a['resume'], a['reopen']
    rows = [("play call -> first sound (ms)", kept['latency'], again['latency']),
            ("time in the play call (ms)", a['calls']['resume'], a['calls']['reopen']),
            ("silence in the next 300 ms (ms)", kept['gap'], again['gap']),
            ("onset step / the tone's largest", kept['step'], again['step'])]
    for name, x, y in rows:
        spread = lambda v: f"{min(v, default=0):.1f} / {max(v, default=0):.1f}"
        print(f"{name:34} {med(x):>12.2f} {med(y):>12.2f}   ({spread(x)}; {spread(y)}; n = {len(x)}, {len(y)})")
    if a['cycle']:
        kept_ms, again_ms = a['cycle']
        print(f"{'CPU per pause + play (ms)':34} {kept_ms:>12.2f} {again_ms:>12.2f}   (whole process, back to back)")
    print(f"{'play -> first sound (ms)':34} {a['start'] if a['start'] is not None else float('nan'):>22.1f} {'-':>18}")
    print(f"(clocks: Wine's QPC minus Linux CLOCK_MONOTONIC_RAW within {a['clock offset ms']:.2f} ms)")


main()

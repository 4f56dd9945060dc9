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
    s = rec.samples
    steady_end = rec.index(resumes[0]) - int(RATE * 0.45) if resumes else len(s)
    span = tone_span(s[:steady_end], rec.index(play))
    found = gaps(s, span[0], min(span[1], steady_end)) if span else []
    lat = []
    for r in resumes:
        i = first_loud(s, rec.index(r - 2000), rec.index(r + 400000))
        if i is not None:
            lat.append((rec.time(i) - r) / 1000)
    rates = [p / (us / 1e6) for us, p in windows]
    return {"clock offset ms": offset / 1000, "gaps": found, "rates": rates, "resume": lat,
            "start": (rec.time(span[0]) - play) / 1000 if span else None}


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
    print(f"{'resume -> first sound (median ms)':34} {med(a['resume']):>22.1f} {med(b['resume']):>18.1f}")
    print(f"{'  min / max (ms)':34} {min(a['resume'], default=0):>10.1f} / {max(a['resume'], default=0):<9.1f} "
          f"{min(b['resume'], default=0):>8.1f} / {max(b['resume'], default=0):<7.1f}")
    print(f"{'play -> first sound (ms)':34} {a['start'] if a['start'] is not None else float('nan'):>22.1f} {'-':>18}")
    print(f"(clocks: Wine's QPC minus Linux CLOCK_MONOTONIC_RAW within {a['clock offset ms']:.2f} ms)")


main()

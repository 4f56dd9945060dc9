# Records the sound server's monitor while a player runs and reads the
# recording: see bench/output/run.
import os, statistics, subprocess, sys, threading, time
from array import array

RATE = 44100
LOUD = 300            # a -6 dB tone peaks near 16000; silence is 0
GAP = int(RATE * 0.003)


def now_us():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1e6


class Recorder:
    """parec of the default sink's monitor, mono. Each chunk's arrival time
    bounds when its samples were played; the earliest arrival in each second
    of recording (interpolated between seconds, as the sound server's clock
    and this one drift apart slowly) places the samples in time."""

    def __init__(self):
        self.samples = array('h')
        self.arrivals = []  # (samples received so far, arrival time)
        self.proc = subprocess.Popen(
            ["parec", "-d", "@DEFAULT_MONITOR@", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=2"], stdout=subprocess.PIPE, bufsize=0)
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        pending = b""
        while True:
            data = self.proc.stdout.read(512)
            if not data:
                return
            arrived = now_us()
            pending += data
            whole = len(pending) // 2 * 2
            self.samples.frombytes(pending[:whole])
            pending = pending[whole:]
            self.arrivals.append((len(self.samples), arrived))

    def stop(self):
        self.proc.terminate()
        self.thread.join()
        best = {}
        for n, arrived in self.arrivals:
            if n < RATE:
                continue  # the first second may come as a burst of what the monitor held
            second = n // RATE
            start = arrived - n * 1e6 / RATE
            best[second] = min(best.get(second, start), start)
        self.seconds = sorted(best)
        self.starts = [best[k] for k in self.seconds]

    def base(self, index):
        second = index / RATE
        import bisect
        j = bisect.bisect_left(self.seconds, second)
        if j <= 0:
            return self.starts[0]
        if j >= len(self.seconds):
            return self.starts[-1]
        s0, s1 = self.seconds[j - 1], self.seconds[j]
        return self.starts[j - 1] + (self.starts[j] - self.starts[j - 1]) * (second - s0) / (s1 - s0)

    def index(self, t_us):
        guess = max(0, int((t_us - self.starts[0]) * RATE / 1e6))
        return max(0, int((t_us - self.base(guess)) * RATE / 1e6))

    def time(self, index):
        return self.base(index) + index * 1e6 / RATE


def loud(samples, i):
    return abs(samples[i]) > LOUD


def first_loud(samples, start, limit):
    for i in range(start, min(limit, len(samples))):
        if loud(samples, i):
            return i
    return None


def gaps(samples, start, end):
    """Silent runs longer than 3 ms between start and end (sample indices)."""
    found, run = [], 0
    for i in range(start, end):
        if loud(samples, i):
            if run > GAP:
                found.append(run * 1000 / RATE)
            run = 0
        else:
            run += 1
    return found


def tone_span(samples, start):
    first = first_loud(samples, start, len(samples))
    if first is None:
        return None
    last = first
    for i in range(len(samples) - 1, first, -1):
        if loud(samples, i):
            last = i
            break
    return first, last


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
        a, b = rec.index(r - 300000), rec.index(r)
        if os.environ.get("ZELVO_BENCH_DEBUG"):
            print("paused loud fraction", sum(1 for k in range(a, b) if loud(s, k)) / max(1, b - a))
        i = first_loud(s, rec.index(r - 2000), rec.index(r + 400000))
        if i is not None:
            lat.append((rec.time(i) - r) / 1000)
    rates = [p / (us / 1e6) for us, p in windows]
    return {"clock offset ms": offset / 1000, "gaps": found, "rates": rates, "resume": lat,
            "start": (rec.time(span[0]) - play) / 1000 if span else None}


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
    b = native(seconds, work) if os.environ.get("ZELVO_BENCH_NATIVE", "1") != "0" else {"gaps": [], "resume": []}
    med = lambda v: statistics.median(v) if v else float('nan')
    print(f"{seconds} s of a 440 Hz tone, recorded from the sound server's monitor")
    print(f"{'':34} {'bass.dll under Wine':>22} {'paplay (native)':>18}")
    print(f"{'gaps > 3 ms':34} {len(a['gaps']):>22} {len(b['gaps']):>18}")
    print(f"{'total gap time (ms)':34} {sum(a['gaps']):>22.1f} {sum(b['gaps']):>18.1f}")
    print(f"{'longest gap (ms)':34} {max(a['gaps'], default=0):>22.1f} {max(b['gaps'], default=0):>18.1f}")
    rates = " ".join(f"{r:.4f}" for r in a['rates'])
    print(f"{'position rate per 10 s window':34} {rates:>22} {'-':>18}")
    print(f"{'resume -> first sound (median ms)':34} {med(a['resume']):>22.1f} {med(b['resume']):>18.1f}")
    print(f"{'  min / max (ms)':34} {min(a['resume'], default=0):>10.1f} / {max(a['resume'], default=0):<9.1f} "
          f"{min(b['resume'], default=0):>8.1f} / {max(b['resume'], default=0):<7.1f}")
    print(f"{'play -> first sound (ms)':34} {a['start'] if a['start'] is not None else float('nan'):>22.1f} {'-':>18}")
    print(f"(clocks: Wine's QPC minus Linux CLOCK_MONOTONIC_RAW within {a['clock offset ms']:.2f} ms)")


main()

# Recording the sound server's monitor and reading it: shared by
# bench/output and bench/keys.
import bisect, subprocess, threading, time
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


def play_recorded(command, name, settle=0.5):
    """Runs a bench program while the monitor is recorded.

    The program prints lines of words: "now <us>" gives its clock (the
    smallest difference to ours is the offset between the two), "error ..."
    is shown. Returns (recorder, every line's words, clock offset in us).
    """
    rec = Recorder()
    time.sleep(settle)
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    events, offsets = [], []
    for line in proc.stdout:
        words = line.split()
        if not words:
            continue
        if words[0] == "now":
            offsets.append(now_us() - int(words[1]))
        elif words[0] == "error":
            print(f"{name}:", line.strip())
        events.append(words)
    proc.wait()
    time.sleep(0.3)
    rec.stop()
    return rec, events, min(offsets) if offsets else 0

# Makes the clean-up's fixture and reads the recordings of the sound server's
# monitor while bench_cleanup plays it: see bench/cleanup/run.
#   analyse.py make WORK SECONDS         the fixture (WORK/noisy.wav, WORK/noise.wav, WORK/mask.json)
#   analyse.py run WORK WINE EXE         plays and prints the figures
import array, json, math, os, statistics, subprocess, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "output"))
from monitor import RATE, first_loud, play_recorded  # noqa: E402

FRAME = RATE // 50  # 20 ms
SILENT = 2          # a gap: samples within +-2 of zero (the noise never is, nor what the clean-up leaves of it)
GAP = int(RATE * 0.003)


def load(path, channels=1):
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", str(RATE), "-c", str(channels), "-b", "16", "-e", "signed", "-"],
                         capture_output=True, check=True).stdout
    samples = array.array('h')
    samples.frombytes(raw)
    return samples


def frame_levels(samples, start=0, count=None):
    """Mean squares of 20 ms frames from `start`."""
    out = []
    end = len(samples) if count is None else min(len(samples), start + count * FRAME)
    for i in range(start, end - FRAME + 1, FRAME):
        out.append(sum(x * x for x in samples[i:i + FRAME]) / FRAME)
    return out


def db(mean_square):
    return 10 * math.log10(max(mean_square, 1e-9) / 32768 ** 2)


def rms(path):
    out = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True).stderr
    return float([l for l in out.splitlines() if l.startswith("RMS     amplitude")][0].split()[-1])


def make(work, seconds):
    """Mandarin speech (espeak-ng) with 1.2 s pauses, pink noise as loud as the
    speech (0 dB SNR), the mix at -35 dBFS RMS, 44.1 kHz stereo; the frames of
    speech and of pauses (100 ms clear of any speech) in mask.json."""
    sentences = ["大家好，今天我们开会讨论明年的预算。", "第一项是人员费用，第二项是设备采购。",
                 "请各位发表意见，我们下午三点之前做出决定。", "会议记录整理好以后，请发到大家的邮箱里。"]
    parts = []
    for n, text in enumerate(sentences):
        subprocess.run(["espeak-ng", "-v", "cmn", "-w", f"{work}/s{n}.wav", text], check=True)
        subprocess.run(["sox", f"{work}/s{n}.wav", "-r", str(RATE), "-c", "2", "-b", "16", f"{work}/p{n}.wav",
                        "pad", "0", "1.2"], check=True)
        parts.append(f"{work}/p{n}.wav")
    subprocess.run(["sox", *parts, f"{work}/round.wav"], check=True)
    rounds = max(1, math.ceil(seconds / float(subprocess.run(["soxi", "-D", f"{work}/round.wav"], capture_output=True,
                                                                 text=True, check=True).stdout)))
    subprocess.run(["sox", *([f"{work}/round.wav"] * rounds), f"{work}/speech.wav", "trim", "0", str(seconds)], check=True)
    speech = load(f"{work}/speech.wav")
    levels = frame_levels(speech)
    loudest = max(levels)
    active = [m > loudest * 1e-4 for m in levels]  # within 40 dB of the loudest frame
    pause = [not any(active[max(0, i - 5):i + 6]) for i in range(len(active))]
    speech_level = statistics.mean(m for m, a in zip(levels, active) if a)
    length = float(subprocess.run(["soxi", "-D", f"{work}/speech.wav"], capture_output=True, text=True).stdout)
    subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", f"{work}/pink.wav", "synth", str(length),
                    "pinknoise"], check=True)
    noise_gain = math.sqrt(speech_level) / 32768 / rms(f"{work}/pink.wav")
    subprocess.run(["sox", "-m", "-v", "0.5", f"{work}/speech.wav", "-v", str(0.5 * noise_gain), f"{work}/pink.wav",
                    f"{work}/mix.wav"], check=True)
    subprocess.run(["sox", f"{work}/mix.wav", f"{work}/noisy.wav", "vol", str(10 ** (-35 / 20) / rms(f"{work}/mix.wav"))],
                   check=True)
    # Steady noise alone, for how soon a switch is heard.
    subprocess.run(["sox", f"{work}/pink.wav", f"{work}/noise.wav", "trim", "0", "12", "vol",
                    str(10 ** (-35 / 20) / rms(f"{work}/pink.wav"))], check=True)
    json.dump({"speech": active, "pause": pause}, open(f"{work}/mask.json", "w"))


def play(command):
    """Runs bench_cleanup while recording; returns (recorder, events, clock offset)."""
    rec, events, offset = play_recorded(command, "bench_cleanup")
    return rec, events, offset


def gap_runs(samples, start, end):
    """(first sample, ms) of each silent run longer than 3 ms."""
    found, run = [], 0
    for i in range(start, min(end, len(samples))):
        if abs(samples[i]) <= SILENT:
            run += 1
            continue
        if run > GAP:
            found.append((i - run, run * 1000 / RATE))
        run = 0
    return found


def gaps(samples, start, end):
    return [ms for _, ms in gap_runs(samples, start, end)]


def measure(work, wine, exe, mode, seconds, interval=100, tempo=1.0, source="noisy.wav"):
    win = "Z:" + os.path.join(work, source).replace("/", "\\")
    rec, events, offset = play([wine, exe, win, mode, str(seconds), str(interval), str(tempo)])
    s = rec.samples
    play_at = next(int(w[1]) + offset for w in events if w[0] == "play")
    start = first_loud(s, rec.index(play_at - 2000), len(s))
    windows = [(int(w[2]) - int(w[1]), float(w[3]), int(w[4])) for w in events if w[0] == "window"]
    switches = [(int(w[1]) + offset, int(w[2]), float(w[3])) for w in events if w[0] == "switch"]
    calls = [int(w[4]) / 1000 for w in events if w[0] == "switch" and len(w) > 4]
    played = sum(p for _, p, _ in windows)
    cpu = sum(c for _, _, c in windows) / 1000
    end = start + int(played * RATE / tempo) if start is not None else 0
    return {"rec": rec, "start": start, "end": end, "played": played, "cpu": cpu / played if played else float("nan"),
            "switches": switches, "calls": calls, "gaps": gaps(s, start, end) if start is not None else []}


def without_gaps(samples, start, end):
    """The recording with its gaps cut out: a late output thread has the
    device play silence and then goes on where it was, so what is left lines
    up with the file again."""
    out, run = array.array('h'), []
    for i in range(start, min(end, len(samples))):
        if abs(samples[i]) <= SILENT:
            run.append(samples[i])
            continue
        if len(run) <= GAP:
            out.extend(run)
        run = []
        out.append(samples[i])
    return out


def levels_by_mask(result, mask):
    """Pause and speech levels (dBFS RMS) of a run from the start of the file."""
    s = without_gaps(result["rec"].samples, result["start"], result["end"])
    levels = frame_levels(s, 0, len(mask["pause"]))
    n = min(len(levels), int(result["played"] * 50))
    pauses = [m for m, p in zip(levels[:n], mask["pause"][:n]) if p]
    speech = [m for m, a in zip(levels[:n], mask["speech"][:n]) if a]
    return db(statistics.mean(pauses)) if pauses else float("nan"), db(statistics.mean(speech)) if speech else float("nan")


def heard_after(result):
    """For each switch: ms from the call until the recording's level over
    50 ms differs by 10 dB from its level over the 250 ms before (the
    clean-up takes steady noise down by about 20 dB; its residue flickers
    by less than 10 over that span)."""
    rec, s = result["rec"], result["rec"].samples
    span, step = RATE // 20, RATE // 200
    level = lambda i, n: db(sum(x * x for x in s[i:i + n]) / n)
    found = []
    for at, _, _ in result["switches"]:
        i = rec.index(at)
        before = level(i - RATE // 4, RATE // 4)
        for k in range(i, min(len(s) - span, i + RATE // 2), step):
            if abs(level(k, span) - before) > 10:
                found.append((rec.time(k) - at) / 1000)
                break
    return found


def run(work, wine, exe):
    mask = json.load(open(f"{work}/mask.json"))
    seconds = int(len(mask["pause"]) / 50) - 2
    seconds -= seconds % 5
    off = measure(work, wine, exe, "off", seconds)
    on = measure(work, wine, exe, "on", seconds)
    on_fast = measure(work, wine, exe, "on", 10, tempo=1.5)
    off_fast = measure(work, wine, exe, "off", 10, tempo=1.5)
    switching = measure(work, wine, exe, "switch", 5, 100)
    heard = measure(work, wine, exe, "switch", 8, 1000, source="noise.wav")
    pause_off, speech_off = levels_by_mask(off, mask)
    pause_on, speech_on = levels_by_mask(on, mask)
    print(f"Mandarin speech (espeak-ng) with pink noise at 0 dB SNR, played at -35 dBFS RMS, {seconds} s,")
    print("recorded from the sound server's monitor")
    print(f"{'':40} {'clean-up off':>14} {'clean-up on':>14}")
    print(f"{'noise floor in the pauses (dBFS RMS)':40} {pause_off:>14.1f} {pause_on:>14.1f}   ({pause_on - pause_off:+.1f} dB)")
    print(f"{'speech (dBFS RMS)':40} {speech_off:>14.1f} {speech_on:>14.1f}")
    print(f"{'gaps > 3 ms':40} {len(off['gaps']):>14} {len(on['gaps']):>14}")
    print(f"{'longest gap (ms)':40} {max(off['gaps'], default=0):>14.1f} {max(on['gaps'], default=0):>14.1f}")
    print(f"{'CPU per second played (ms), 1.0x':40} {off['cpu']:>14.2f} {on['cpu']:>14.2f}")
    print(f"{'CPU per second played (ms), 1.5x stretch':40} {off_fast['cpu']:>14.2f} {on_fast['cpu']:>14.2f}")
    print(f"{'gaps > 3 ms, 1.5x stretch':40} {len(off_fast['gaps']):>14} {len(on_fast['gaps']):>14}")
    positions = [p for _, _, p in switching["switches"]]
    back = sum(1 for a, b in zip(positions, positions[1:]) if b < a)
    g = switching["gaps"]
    rec = switching["rec"]
    calls = [at for at, _, _ in switching["switches"]]
    after_switch = 0
    for first, _ in gap_runs(rec.samples, switching["start"], switching["end"]):
        t = rec.time(first)
        if any(0 <= t - at < 60000 for at in calls):
            after_switch += 1
    steady = off["gaps"] + on["gaps"]
    print()
    print(f"Switched on and off ten times a second for 5 s while playing ({len(positions)} switches):")
    print(f"  gaps > 3 ms: {len(g)} ({len(g) / switching['played']:.1f} a second played), longest {max(g, default=0):.1f} ms,"
          f" {after_switch} of them within 60 ms of a switch")
    print(f"  steady playback above, off and on: {len(steady) / (off['played'] + on['played']):.1f} a second,"
          f" longest {max(steady, default=0):.1f} ms (bench/output counts gaps over 3 ms the same way)")
    print(f"  the position went back {back} times")
    taking = switching["calls"]
    if taking:
        print(f"  time in the call (ms; switching on sets the filters up once on the calling thread):"
              f" median {statistics.median(taking):.2f}, longest {max(taking):.2f}")
    h = heard_after(heard)
    if h:
        print(f"  a switch heard after (ms, steady noise, at the monitor: the sound server's own latency in it):"
              f" median {statistics.median(h):.0f}, longest {max(h):.0f} (n = {len(h)} of {len(heard['switches'])})")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]))
    else:
        run(sys.argv[2], sys.argv[3], sys.argv[4])

# Runs bench_network while recording the sound server's monitor; passes its
# output through and adds button 22 pressed -> first audible sample.
import os, statistics, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "output"))
from monitor import Recorder, first_loud  # noqa: E402

rec = Recorder()
time.sleep(0.5)
proc = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, text=True)
pressed = []
for line in proc.stdout:
    words = line.split()
    if words[:1] == ["pressed"]:
        pressed.append(int(words[1]))
    else:
        print(line, end="", flush=True)
code = proc.wait()
time.sleep(0.3)
rec.stop()
# Wine's performance counter and CLOCK_MONOTONIC_RAW are the same clock.
latencies, not_silent = [], 0
for t in pressed:
    if first_loud(rec.samples, rec.index(t - 100000), rec.index(t)) is not None:
        not_silent += 1  # still sounding from before: nothing to time
        continue
    i = first_loud(rec.samples, rec.index(t), rec.index(t + 5000000))
    if i is not None:
        latencies.append((rec.time(i) - t) / 1000)
if latencies:
    print(f"{'button 22 -> first audible sample':34} median {statistics.median(latencies):7.2f} ms   "
          f"min {min(latencies):7.2f}   max {max(latencies):7.2f}   ({len(latencies)} presses, monitor recording"
          f"{f'; {not_silent} not silent before' if not_silent else ''})")
else:
    print("button 22 -> first audible sample: nothing heard")
sys.exit(code)

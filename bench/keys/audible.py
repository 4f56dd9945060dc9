# Runs bench_keys while recording the sound server's monitor; passes its
# output through and adds typed F4 (resume) -> first audible sample.
import os, statistics, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "output"))
from monitor import Recorder, first_loud, now_us  # noqa: E402

rec = Recorder()
time.sleep(0.5)
proc = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, text=True)
typed = []
for line in proc.stdout:
    words = line.split()
    if words[:1] == ["typed-resume"]:
        typed.append(int(words[1]))
    else:
        print(line, end="", flush=True)
code = proc.wait()
time.sleep(0.3)
rec.stop()
# Wine's performance counter and CLOCK_MONOTONIC_RAW are the same clock.
latencies, not_silent = [], 0
for t in typed:
    if first_loud(rec.samples, rec.index(t - 50000), rec.index(t)) is not None:
        not_silent += 1  # still sounding from before the pause: no resume to time
        continue
    i = first_loud(rec.samples, rec.index(t), rec.index(t + 2000000))
    if i is not None:
        latencies.append((rec.time(i) - t) / 1000)
if latencies:
    print(f"{'F4 typed -> first audible sample':34} median {statistics.median(latencies):7.2f} ms   "
          f"min {min(latencies):7.2f}   max {max(latencies):7.2f}   ({len(latencies)} resumes, monitor recording"
          f"{f'; {not_silent} not silent before' if not_silent else ''})")
else:
    print("F4 typed -> first audible sample: nothing heard")
sys.exit(code)

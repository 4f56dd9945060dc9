// Plays a recording through bass.dll with the voice clean-up off, on, or
// switched on and off at a fixed interval, and prints, one per line, what
// bench/cleanup/run needs to read the recording of the sound server's
// monitor (times are QueryPerformanceCounter in microseconds, the clock the
// Linux side reads too):
//   now T                 when this line was written (clock check)
//   play T                BASS_ChannelPlay called
//   window S E P C        wall span S..E, position advance P (seconds),
//                         C microseconds of this process's CPU time meanwhile
//   switch T S P D        the clean-up set to S (0 or 1) at T, the call taking
//                         D microseconds; the position (seconds) read right after
//   end T
// usage: bench_cleanup FILE off|on|switch SECONDS [interval ms] [tempo] [from seconds]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "monitor_lines.h"
#include "zelvo_audio_api.h"

namespace {

using namespace zelvo::bench;

double positionSeconds(HSTREAM stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
}

// Plays for `seconds`, printing a window line every five seconds.
void playWindows(HSTREAM stream, int seconds) {
  for (int done = 0; done < seconds; done += 5) {
    const long long t0 = nowMicroseconds(), c0 = cpuMicroseconds();
    const double p0 = positionSeconds(stream);
    Sleep(5000);
    std::printf("window %lld %lld %.6f %lld\n", t0, nowMicroseconds(), positionSeconds(stream) - p0,
                cpuMicroseconds() - c0);
    std::fflush(stdout);
  }
}

void switchEvery(HSTREAM stream, int seconds, int intervalMs) {
  const long long t0 = nowMicroseconds(), c0 = cpuMicroseconds();
  const double p0 = positionSeconds(stream);
  for (int i = 0; i < seconds * 1000 / intervalMs; ++i) {
    const int on = (i + 1) % 2;
    const long long at = nowMicroseconds();
    if (!BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_CLEANUP, static_cast<float>(on)))
      std::printf("error the clean-up was refused (%d)\n", BASS_ErrorGetCode());
    const long long took = nowMicroseconds() - at;
    std::printf("switch %lld %d %.6f %lld\n", at, on, positionSeconds(stream), took);
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(intervalMs));
  }
  std::printf("window %lld %lld %.6f %lld\n", t0, nowMicroseconds(), positionSeconds(stream) - p0, cpuMicroseconds() - c0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_cleanup FILE off|on|switch SECONDS [interval ms] [tempo] [from seconds]\n");
    return 2;
  }
  const char* mode = argv[2];
  const int seconds = std::atoi(argv[3]);
  const int intervalMs = argc > 4 ? std::atoi(argv[4]) : 100;
  const float tempo = argc > 5 ? static_cast<float>(std::atof(argv[5])) : 1.0f;
  const double from = argc > 6 ? std::atof(argv[6]) : 0.0;
  sayClock();
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    std::printf("error no output device (%d)\n", BASS_ErrorGetCode());
    return 1;
  }
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, argv[1], 0, 0, 0);
  if (!stream) {
    std::printf("error %s does not open (%d)\n", argv[1], BASS_ErrorGetCode());
    return 1;
  }
  if (tempo != 1.0f) BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, tempo);
  if (std::strcmp(mode, "on") == 0 && !BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_CLEANUP, 1))
    std::printf("error the clean-up was refused (%d)\n", BASS_ErrorGetCode());
  if (from > 0) BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, from), BASS_POS_BYTE);
  say("play", nowMicroseconds());
  BASS_ChannelPlay(stream, FALSE);
  if (std::strcmp(mode, "switch") == 0) {
    Sleep(1000);
    switchEvery(stream, seconds, intervalMs);
  } else {
    Sleep(200);
    playWindows(stream, seconds);
  }
  BASS_ChannelStop(stream);
  Sleep(200);
  say("end", nowMicroseconds());
  BASS_StreamFree(stream);
  BASS_Free();
  return 0;
}

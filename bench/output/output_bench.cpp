// Plays a tone file through bass.dll and prints, one per line, the moments
// bench/output/run needs to read the recording of the sound server's
// monitor: every time is QueryPerformanceCounter in microseconds, which
// Wine takes from the same monotonic clock the Linux side reads.
//   now T                   when this line was written (clock check)
//   play T                  BASS_ChannelPlay called
//   window S E P            10 s of playing: wall seconds E-S, position advance P
//   resume T                BASS_ChannelPlay after a pause
//   end T
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "zelvo_audio_api.h"

namespace {

long long nowMicroseconds() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency.QuadPart * 1000000 + counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

void say(const char* what, long long time) {
  std::printf("%s %lld\n", what, time);
  std::fflush(stdout);
}

double positionSeconds(HSTREAM stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_output TONE.wav [seconds] [resumes]\n");
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const int resumes = argc > 3 ? std::atoi(argv[3]) : 20;
  for (int i = 0; i < 3; ++i) {
    say("now", nowMicroseconds());
    Sleep(50);
  }
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    std::printf("error no output device (%d)\n", BASS_ErrorGetCode());
    return 1;
  }
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, argv[1], 0, 0, 0);
  if (!stream) {
    std::printf("error %s does not open (%d)\n", argv[1], BASS_ErrorGetCode());
    return 1;
  }
  say("play", nowMicroseconds());
  BASS_ChannelPlay(stream, TRUE);
  Sleep(500);
  for (int window = 0; window < seconds / 10; ++window) {
    const long long t0 = nowMicroseconds();
    const double p0 = positionSeconds(stream);
    Sleep(10000);
    const long long t1 = nowMicroseconds();
    const double p1 = positionSeconds(stream);
    std::printf("window %lld %lld %.6f\n", t0, t1, p1 - p0);
    std::fflush(stdout);
  }
  for (int i = 0; i < resumes; ++i) {
    BASS_ChannelPause(stream);
    Sleep(400);
    say("resume", nowMicroseconds());
    BASS_ChannelPlay(stream, FALSE);
    Sleep(400);
  }
  BASS_ChannelStop(stream);
  Sleep(200);
  say("end", nowMicroseconds());
  BASS_StreamFree(stream);
  BASS_Free();
  return 0;
}

// Plays a tone file through bass.dll and prints, one per line, the moments
// bench/output/run needs to read the recording of the sound server's
// monitor: every time is QueryPerformanceCounter in microseconds, which
// Wine takes from the same monotonic clock the Linux side reads.
//   now T                   when this line was written (clock check)
//   play T                  BASS_ChannelPlay called
//   window S E P C          10 s of playing: wall seconds E-S, position advance P,
//                           C microseconds of this process's CPU time meanwhile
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

long long cpuMicroseconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto value = [](const FILETIME& t) { return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (value(kernel) + value(user)) / 10;
}

double positionSeconds(HSTREAM stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_output TONE.wav [seconds] [resumes] [tempo] [frequency factor] [window seconds]\n");
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const int resumes = argc > 3 ? std::atoi(argv[3]) : 20;
  // A tempo other than 1 plays through the time stretch, keeping the pitch;
  // a frequency factor other than 1 changes rate and pitch together.
  const float tempo = argc > 4 ? static_cast<float>(std::atof(argv[4])) : 1.0f;
  const float factor = argc > 5 ? static_cast<float>(std::atof(argv[5])) : 1.0f;
  const int windowSeconds = argc > 6 ? std::atoi(argv[6]) : 10;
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
  if (tempo != 1.0f && !BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, tempo))
    std::printf("error tempo %.2f refused (%d)\n", tempo, BASS_ErrorGetCode());
  float frequency = 0;
  BASS_ChannelGetAttribute(stream, BASS_ATTRIB_FREQ, &frequency);
  if (factor != 1.0f) BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, frequency * factor);
  say("play", nowMicroseconds());
  BASS_ChannelPlay(stream, TRUE);
  Sleep(500);
  for (int window = 0; window < seconds / windowSeconds; ++window) {
    const long long t0 = nowMicroseconds();
    const double p0 = positionSeconds(stream);
    const long long c0 = cpuMicroseconds();
    Sleep(static_cast<DWORD>(windowSeconds) * 1000);
    const long long t1 = nowMicroseconds();
    const double p1 = positionSeconds(stream);
    const long long c1 = cpuMicroseconds();
    std::printf("window %lld %lld %.6f %lld\n", t0, t1, p1 - p0, c1 - c0);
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

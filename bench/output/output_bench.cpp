// Plays a tone file through bass.dll and prints, one per line, the moments
// bench/output/run needs to read the recording of the sound server's
// monitor: every time is QueryPerformanceCounter in microseconds, which
// Wine takes from the same monotonic clock the Linux side reads.
//   now T                   when this line was written (clock check)
//   play T                  BASS_ChannelPlay called
//   window S E P C          10 s of playing: wall seconds E-S, position advance P,
//                           C microseconds of this process's CPU time meanwhile
//   resume T R              BASS_ChannelPlay after a pause called at T, returned at R
//   reopen T R              the same after the idle device was released
//   cycle K R               CPU microseconds of this process per pause and play, the
//                           device kept open (K) or released and opened again (R)
//   end T
// With "startup D" after the file, it instead starts the library, plays the
// tone D milliseconds later and prints for twelve seconds
//   init T                  BASS_Init called
//   play T                  BASS_ChannelPlay called
//   position T P            the position P (seconds) read at T
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "monitor_lines.h"
#include "zelvo_audio_api.h"

namespace {

using namespace zelvo::bench;

double positionSeconds(HSTREAM stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
}

// Has the output release its idle device now (polling every `pollMs`, for
// up to 3 s); true once it is released. The library's own hold applies again
// afterwards.
bool releaseIdleDevice(DWORD pollMs) {
  ZelvoAudio_SetIdleHold(0);
  BOOL held = TRUE;
  for (DWORD waited = 0; waited < 3000 && ZelvoAudio_DeviceHeld(&held) && held; waited += pollMs) Sleep(pollMs);
  ZelvoAudio_SetIdleHold(ZELVO_IDLE_HOLD_DEFAULT);
  return !held;
}

// A play `delayMs` after the library starts, its position read every 10 ms.
int startup(const char* file, int delayMs) {
  sayClock();
  say("init", nowMicroseconds());
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    std::printf("error no output device (%d)\n", BASS_ErrorGetCode());
    return 1;
  }
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, file, 0, 0, 0);
  if (!stream) {
    std::printf("error %s does not open (%d)\n", file, BASS_ErrorGetCode());
    return 1;
  }
  Sleep(static_cast<DWORD>(delayMs));
  say("play", nowMicroseconds());
  BASS_ChannelPlay(stream, FALSE);
  const long long start = nowMicroseconds();
  while (nowMicroseconds() - start < 12000000) {
    std::printf("position %lld %.6f\n", nowMicroseconds(), positionSeconds(stream));
    Sleep(10);
  }
  std::fflush(stdout);
  BASS_Free();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: bench_output TONE.wav [seconds] [resumes] [tempo] [frequency factor] [window seconds] "
                 "[resumes after a release]\n");
    return 2;
  }
  if (argc > 3 && std::string(argv[2]) == "startup") return startup(argv[1], std::atoi(argv[3]));
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const int resumes = argc > 3 ? std::atoi(argv[3]) : 20;
  // A tempo other than 1 plays through the time stretch, keeping the pitch;
  // a frequency factor other than 1 changes rate and pitch together.
  const float tempo = argc > 4 ? static_cast<float>(std::atof(argv[4])) : 1.0f;
  const float factor = argc > 5 ? static_cast<float>(std::atof(argv[5])) : 1.0f;
  const int windowSeconds = argc > 6 ? std::atoi(argv[6]) : 10;
  const int reopens = argc > 7 ? std::atoi(argv[7]) : resumes;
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
    const long long called = nowMicroseconds();
    BASS_ChannelPlay(stream, FALSE);
    std::printf("resume %lld %lld\n", called, nowMicroseconds());
    std::fflush(stdout);
    Sleep(400);
  }
  // The same pauses, but long enough for the output to release the idle
  // device (made immediate here), so that the play opens it again.
  for (int i = 0; i < reopens; ++i) {
    BASS_ChannelPause(stream);
    if (!releaseIdleDevice(10)) std::printf("error the idle device was not released\n");
    Sleep(400);
    const long long called = nowMicroseconds();
    BASS_ChannelPlay(stream, FALSE);
    std::printf("reopen %lld %lld\n", called, nowMicroseconds());
    std::fflush(stdout);
    Sleep(400);
  }
  // What releasing and opening the device costs in CPU, against a pause and
  // play that keep it: back-to-back cycles, so that nothing else is in them.
  if (reopens > 0) {
    constexpr int kCycles = 20;
    long long cost[2] = {0, 0};
    for (int release = 0; release < 2; ++release) {
      const long long c0 = cpuMicroseconds();
      for (int i = 0; i < kCycles; ++i) {
        BASS_ChannelPause(stream);
        if (release) releaseIdleDevice(1);
        BASS_ChannelPlay(stream, FALSE);
      }
      cost[release] = (cpuMicroseconds() - c0) / kCycles;
    }
    std::printf("cycle %lld %lld\n", cost[0], cost[1]);
    std::fflush(stdout);
  }
  BASS_ChannelStop(stream);
  Sleep(200);
  say("end", nowMicroseconds());
  BASS_StreamFree(stream);
  BASS_Free();
  return 0;
}

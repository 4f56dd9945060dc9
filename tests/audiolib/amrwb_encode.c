/* Writes AMR-WB (.awb, the storage format of RFC 4867: "#!AMR-WB\n" and
 * one frame after another) from raw 16 kHz mono 16-bit samples on stdin.
 * Neither this machine's sox nor its ffmpeg encodes AMR-WB; Debian's
 * vo-amrwbenc does. Used by make_fixtures only.
 *   amrwb_encode MODE < in.raw > out.awb      (MODE 0..8, 8 = 23.85 kbit/s) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vo-amrwbenc/enc_if.h>

int main(int argc, char** argv) {
  const int mode = argc > 1 ? atoi(argv[1]) : 8;
  void* encoder = E_IF_init();
  if (!encoder) return 1;
  fwrite("#!AMR-WB\n", 1, 9, stdout);
  short speech[320]; /* one 20 ms frame */
  unsigned char frame[64];
  size_t got;
  while ((got = fread(speech, sizeof(short), 320, stdin)) > 0) {
    if (got < 320) memset(speech + got, 0, (320 - got) * sizeof(short));
    const int bytes = E_IF_encode(encoder, mode, speech, frame, 0);
    if (bytes > 0) fwrite(frame, 1, (size_t)bytes, stdout);
  }
  E_IF_exit(encoder);
  return 0;
}

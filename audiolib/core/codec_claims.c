/* The claims, one table. bass.dll keeps what it has always played (PCM and
 * ADPCM in WAV and AIFF, MPEG audio, Vorbis) and takes the codecs of
 * recordings that none of the plug-ins the program loads is named for: Opus
 * (Ogg, WebM, Matroska: Vorbis's successor in Vorbis's containers) and AMR
 * narrow and wide band (phone recordings: .amr, .awb, 3GP). A plug-in of
 * their own would never be loaded, as the program loads the nine it names.
 * Each plug-in keeps its family in whatever container it comes: the AAC of
 * an MP4, MKV or FLV video is bass_aac's, the WMA of a WMV basswma's, the
 * AC-3 of an MKV or AVI bass_ac3's. */
#include "codec_claims.h"

#include <string.h>

static const struct {
  const char* codec;
  const char* claimant;
} kClaims[] = {
    {"mp1", ""},           {"mp2", ""},          {"mp3", ""},
    {"vorbis", ""},        {"opus", ""},         {"amr_nb", ""},
    {"amr_wb", ""},        {"wmav1", "basswma"}, {"wmav2", "basswma"},
    {"wmapro", "basswma"}, {"wmalossless", "basswma"}, {"wmavoice", "basswma"},
    {"aac", "bass_aac"},   {"aac_latm", "bass_aac"},   {"ac3", "bass_ac3"},
    {"eac3", "bass_ac3"},  {"alac", "bass_alac"},      {"flac", "bassflac"},
    {"ape", "bass_ape"},   {"wavpack", "basswv"},      {"tta", "bass_tta"},
    {"musepack7", "bass_mpc"}, {"musepack8", "bass_mpc"},
};

const char* zelvo_codec_claimant(const char* codec) {
  if (!codec || !*codec) return NULL;
  /* Every PCM and ADPCM variant FFmpeg is built with. */
  if (strncmp(codec, "pcm_", 4) == 0 || strncmp(codec, "adpcm_", 6) == 0) return "";
  for (size_t i = 0; i < sizeof kClaims / sizeof kClaims[0]; ++i)
    if (strcmp(kClaims[i].codec, codec) == 0) return kClaims[i].claimant;
  return NULL;
}

/* The claims, one table. bass.dll keeps what it has always played (PCM and
 * ADPCM in WAV and AIFF, MPEG audio, Vorbis) and takes the codecs of
 * recordings that none of the plug-ins the program loads is named for: Opus
 * (Ogg, WebM, Matroska: Vorbis's successor in Vorbis's containers) and AMR
 * narrow and wide band (phone recordings: .amr, .awb, 3GP), as none of the
 * nine plug-ins the program has always loaded is named for them.
 * Each plug-in keeps its family in whatever container it comes: the AAC of
 * an MP4, MKV or FLV video is bass_aac's, the WMA of a WMV basswma's, the
 * AC-3 of an MKV or AVI bass_ac3's.
 *
 * Then the files, one table: a row is an extension the open dialog offers.
 * A new kind of file whose sound is a codec claimed above is one row there; a
 * new codec is one row in the claims (a new plug-in is also a target of the
 * build, which makes each DLL). */
#include "zelvo_codec_claims.h"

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

/* Recordings, then the videos whose sound is played (their AAC, WMA, AC-3,
 * MP3 or Opus). */
static const struct zelvo_file_type kFileTypes[] = {
    {"mp3", ZELVO_RECORDING},  {"wav", ZELVO_RECORDING},  {"wma", ZELVO_RECORDING},  {"m4a", ZELVO_RECORDING},
    {"amr", ZELVO_RECORDING},  {"awb", ZELVO_RECORDING},  {"opus", ZELVO_RECORDING}, {"ogg", ZELVO_RECORDING},
    {"aac", ZELVO_RECORDING},  {"flac", ZELVO_RECORDING}, {"ape", ZELVO_RECORDING},  {"wv", ZELVO_RECORDING},
    {"tta", ZELVO_RECORDING},  {"mpc", ZELVO_RECORDING},  {"ac3", ZELVO_RECORDING},  {"mp2", ZELVO_RECORDING},
    {"aif", ZELVO_RECORDING},  {"aiff", ZELVO_RECORDING}, {"mka", ZELVO_RECORDING},
    {"mp4", ZELVO_VIDEO},      {"m4v", ZELVO_VIDEO},      {"mov", ZELVO_VIDEO},      {"3gp", ZELVO_VIDEO},
    {"mkv", ZELVO_VIDEO},      {"webm", ZELVO_VIDEO},     {"avi", ZELVO_VIDEO},      {"wmv", ZELVO_VIDEO},
    {"flv", ZELVO_VIDEO},
};

#define COUNT(table) (sizeof(table) / sizeof(table)[0])

const char* zelvo_codec_claimant(const char* codec) {
  if (!codec || !*codec) return NULL;
  /* Every PCM and ADPCM variant FFmpeg is built with. */
  if (strncmp(codec, "pcm_", 4) == 0 || strncmp(codec, "adpcm_", 6) == 0) return "";
  for (size_t i = 0; i < COUNT(kClaims); ++i)
    if (strcmp(kClaims[i].codec, codec) == 0) return kClaims[i].claimant;
  return NULL;
}

/* Whether an earlier row of the claims names the claimant of row `row`. */
static int namedBefore(size_t row) {
  for (size_t i = 0; i < row; ++i)
    if (strcmp(kClaims[i].claimant, kClaims[row].claimant) == 0) return 1;
  return 0;
}

const char* zelvo_claiming_plugin(size_t index) {
  for (size_t row = 0; row < COUNT(kClaims); ++row) {
    if (!*kClaims[row].claimant || namedBefore(row)) continue;
    if (index-- == 0) return kClaims[row].claimant;
  }
  return NULL;
}

const struct zelvo_file_type* zelvo_file_types(size_t* count) {
  *count = COUNT(kFileTypes);
  return kFileTypes;
}

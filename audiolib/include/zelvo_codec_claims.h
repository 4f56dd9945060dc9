/* What the library opens, as tables: which part of it claims a codec, by
 * FFmpeg's codec name ("flac", "amr_nb", ...): bass.dll itself or one of its
 * plug-ins; and which kinds of file it is meant for, by extension. A stream
 * opens only while the part that claims its codec is there, so with a
 * plug-in missing its formats fail to open and everything else still plays.
 * Containers are not claimed: every demuxer is in bass.dll, and a video or
 * a recording in any container opens when the codec of its sound is
 * claimed. Plain C data, compiled into bass.dll, each plug-in and the
 * program alike, so that the program's plug-in list and open dialog follow
 * the library without asking it at run time. */
#ifndef ZELVO_CODEC_CLAIMS_H
#define ZELVO_CODEC_CLAIMS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* "" when bass.dll decodes the codec itself, the plug-in's name (as
 * "bassflac") when a plug-in claims it, NULL when nothing does. */
const char* zelvo_codec_claimant(const char* codec);

/* The plug-ins the claims name, each once, in the order they are first
 * named: the order they are loaded in. NULL past the last. */
const char* zelvo_claiming_plugin(size_t index);

/* The kinds of file the open dialog lists apart. */
enum zelvo_file_kind { ZELVO_RECORDING = 1, ZELVO_VIDEO = 2 };

struct zelvo_file_type {
  const char* extension; /* lower case, without the dot */
  enum zelvo_file_kind kind;
};

/* The files the library is meant for, in the order the open dialog lists
 * their extensions; *count is set to how many there are. */
const struct zelvo_file_type* zelvo_file_types(size_t* count);

#ifdef __cplusplus
}
#endif

#endif /* ZELVO_CODEC_CLAIMS_H */

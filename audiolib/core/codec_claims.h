/* Which part of the library claims a codec, by FFmpeg's codec name ("flac",
 * "amr_nb", ...): bass.dll itself or one of its nine plug-ins. A stream
 * opens only while the part that claims its codec is there, so with a
 * plug-in missing its formats fail to open and everything else still plays.
 * Containers are not claimed: every demuxer is in bass.dll, and a video or
 * a recording in any container opens when the codec of its sound is
 * claimed. Plain C, shared by the core and the plug-ins. */
#ifndef ZELVO_CODEC_CLAIMS_H
#define ZELVO_CODEC_CLAIMS_H

#ifdef __cplusplus
extern "C" {
#endif

/* "" when bass.dll decodes the codec itself, the plug-in's name (as
 * "bassflac") when a plug-in claims it, NULL when nothing does. */
const char* zelvo_codec_claimant(const char* codec);

#ifdef __cplusplus
}
#endif

#endif /* ZELVO_CODEC_CLAIMS_H */

/* A decoder plug-in: it enables the codecs the claims table gives it under
 * its name (ZELVO_PLUGIN_NAME, given by the build). The decoders themselves
 * live in the core; a format opens only while the plug-in that claims its
 * codec is loaded. */
#include <string.h>

#include "zelvo_codec_claims.h"
#include "zelvo_audio_plugin.h"

static int ZELVO_PLUGIN_CALL claimsCodec(const char* codecName) {
  const char* claimant = zelvo_codec_claimant(codecName);
  return claimant && strcmp(claimant, ZELVO_PLUGIN_NAME) == 0;
}

static const ZelvoAudioPluginTable table = {
    sizeof(ZelvoAudioPluginTable), ZELVO_AUDIO_PLUGIN_VERSION, ZELVO_PLUGIN_NAME, claimsCodec};

__declspec(dllexport) const ZelvoAudioPluginTable* ZELVO_PLUGIN_CALL zelvo_audio_plugin_table(void) { return &table; }

/*
 * Builds an AudioSource from a local path, a network address or a history row's text and kind, and
 * gives a source back as text, converting paths to and from UTF-8 with the platform files helpers.
 */
#include "audio/audio_source.h"

#include "platform/files.h"

namespace zelvo::audio {

AudioSource AudioSource::localFile(std::filesystem::path file) {
  AudioSource source;
  source.file = std::move(file);
  return source;
}

AudioSource AudioSource::networkAddress(std::string address) {
  AudioSource source;
  source.kind = SourceKind::NetworkAddress;
  source.address = std::move(address);
  return source;
}

AudioSource AudioSource::fromText(const std::string& text, int kind) {
  return kind == 1 ? networkAddress(text) : localFile(files::fromUtf8(text));
}

std::string AudioSource::text() const { return kind == SourceKind::LocalFile ? files::toUtf8(file) : address; }

std::string AudioSource::fileName() const {
  const std::string whole = text();
  const auto separator = whole.find_last_of("\\/");
  // For "C:\music\a.mp3" the last separator is the backslash before "a.mp3", so "a.mp3" is
  // returned.
  return separator == std::string::npos ? whole : whole.substr(separator + 1);
}

}  // namespace zelvo::audio

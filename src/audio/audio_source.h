// What the player opens: a local file, named by its path as the system
// gives it (UTF-16 on Windows, so every name opens), or a network address.
// The play history and the resume positions name a recording by text
// (UTF-8) and kind; a source comes from them and goes back to them.
#pragma once

#include <filesystem>
#include <string>

namespace zelvo::audio {

enum class SourceKind { LocalFile = 0, NetworkAddress = 1 };

struct AudioSource {
  SourceKind kind = SourceKind::LocalFile;
  std::filesystem::path file;  // a local file
  std::string address;         // a network address, UTF-8

  static AudioSource localFile(std::filesystem::path file);
  static AudioSource networkAddress(std::string address);
  // A history row or a remembered position: kind 1 is an address, any
  // other kind a local path.
  static AudioSource fromText(const std::string& text, int kind);

  // As the history names it: the path as UTF-8, or the address.
  std::string text() const;
  // The text after the last folder separator (the whole text without one).
  std::string fileName() const;
  bool empty() const { return kind == SourceKind::LocalFile ? file.empty() : address.empty(); }
};

}  // namespace zelvo::audio

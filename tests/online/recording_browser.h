// Registers the recorder program (url_recorder.cpp) as the handler of http
// and https addresses in this Wine prefix for as long as the object lives,
// so that a test sees what the program would have handed to the browser and
// no real browser ever starts. The previous registration comes back after.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace zelvo::test {

class RecordingBrowser {
 public:
  // `ownArguments` go into the registered command before the address.
  explicit RecordingBrowser(const std::wstring& ownArguments = L"");
  ~RecordingBrowser();
  RecordingBrowser(const RecordingBrowser&) = delete;
  RecordingBrowser& operator=(const RecordingBrowser&) = delete;

  bool registered() const { return registered_; }
  std::filesystem::path program() const;
  // One entry per start: the arguments the recorder received.
  std::vector<std::vector<std::string>> starts() const;

 private:
  struct Saved {
    std::wstring key;
    bool existed = false;
    std::wstring value;
  };
  TempDir dir_;
  std::vector<Saved> saved_;
  bool registered_ = false;
};

}  // namespace zelvo::test

// A folder of one test's own, removed again afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace zelvo::test {

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    // Two random numbers in the name keep folders from different tests apart. The non-error_code
    // create_directories throws if it fails.
    path_ = std::filesystem::temp_directory_path() /
            ("zelvo-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // Owner rights are restored on the folder itself first, so a folder a test made read-only can
    // still be removed. The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace zelvo::test

// FFmpeg's av_get_random_seed asks bcrypt.dll for random bytes. Imported,
// bcrypt.dll would load with the library, and under Wine its crypto
// backend with it: GnuTLS and the libraries it needs, about 3.5 MB resident
// in a program that may never ask for a random seed. These definitions are
// linked ahead of FFmpeg, so its calls land here: bcrypt.dll is loaded at
// the first of them, and each call is handed on unchanged.
#include <windows.h>
#include <bcrypt.h>

namespace {

constexpr NTSTATUS kNotFound = static_cast<NTSTATUS>(0xC0000225);  // STATUS_NOT_FOUND

// Kept loaded until the process ends: this library's statics go while it
// is being detached, under the loader lock, where freeing another library
// is not safe.
class Bcrypt {
 public:
  Bcrypt() : module_(LoadLibraryW(L"bcrypt.dll")) {}
  Bcrypt(const Bcrypt&) = delete;
  Bcrypt& operator=(const Bcrypt&) = delete;

  template <typename Function>
  Function find(const char* name) const {
    return module_ ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
  }

 private:
  HMODULE module_;
};

const Bcrypt& bcrypt() {
  static const Bcrypt library;
  return library;
}

}  // namespace

extern "C" {

NTSTATUS WINAPI BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR id, LPCWSTR implementation,
                                            ULONG flags) {
  static const auto call = bcrypt().find<decltype(&BCryptOpenAlgorithmProvider)>("BCryptOpenAlgorithmProvider");
  return call ? call(algorithm, id, implementation, flags) : kNotFound;
}

NTSTATUS WINAPI BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG size, ULONG flags) {
  static const auto call = bcrypt().find<decltype(&BCryptGenRandom)>("BCryptGenRandom");
  return call ? call(algorithm, buffer, size, flags) : kNotFound;
}

NTSTATUS WINAPI BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG flags) {
  static const auto call = bcrypt().find<decltype(&BCryptCloseAlgorithmProvider)>("BCryptCloseAlgorithmProvider");
  return call ? call(algorithm, flags) : kNotFound;
}

}  // extern "C"

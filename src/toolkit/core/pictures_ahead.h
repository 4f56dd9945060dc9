// Pictures decoded ahead of their use: a set decodes its pictures on a
// thread of its own while the program goes on with other work (start-up
// builds the editor while the player's pictures are decoded), or is made
// of one picture some other thread already decoded (the skin, which had to
// be decoded to be checked). The ImageObject that later loads the same
// bytes takes the decoded picture instead of decoding them again.
//
// While sets are alive, ImageObject::loadFromBytes asks them first: a
// picture already decoded is taken as it is, one being decoded is waited
// for, and one the thread has not reached yet is decoded by the caller as
// before (the thread then skips it). Each decoded picture is handed out
// once. Pictures are matched by their bytes. Made and destroyed on one
// thread; the destructor waits for the set's thread and frees what nobody
// took.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "toolkit/core/image_object.h"

namespace zelvo::toolkit {

class PicturesAhead {
 public:
  // Decodes `pictures` in their order. The bytes given to either
  // constructor must stay put while the set lives.
  explicit PicturesAhead(const std::vector<std::string_view>& pictures);
  // The picture of `bytes`, decoded already.
  PicturesAhead(std::string_view bytes, DecodedPicture decoded);
  ~PicturesAhead();
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;

  // The picture of these bytes from a set alive now (an empty image when
  // they are no picture); nothing when no set holds them or the caller must
  // decode them itself.
  static std::optional<DecodedPicture> take(std::string_view bytes);

 private:
  enum class State { kQueued, kDecoding, kDecoded, kTaken };
  struct Entry {
    std::string_view bytes;
    State state = State::kQueued;
    DecodedPicture picture;
  };

  void enlist();
  void decodeAll();
  std::optional<DecodedPicture> takeEntry(std::string_view bytes);

  std::mutex mutex_;
  std::condition_variable decoded_;
  std::vector<Entry> entries_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zelvo::toolkit

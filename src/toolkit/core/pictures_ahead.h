// Decodes a set of pictures on a thread of its own while the program goes on
// with other work (start-up builds the editor while the player's pictures
// are decoded), and hands each one to the ImageObject that later loads the
// same bytes. A picture is known by the address and size of its bytes, so
// only bytes that stay where they are (the pictures built into the program)
// belong in the set.
//
// While a set is alive, ImageObject::loadFromBytes asks it first: a picture
// already decoded is taken as it is, one being decoded is waited for, and one
// the thread has not reached yet is decoded by the caller as before (the
// thread then skips it). Each decoded picture is handed out once. Only one set
// is in use at a time; a second one made while the first lives decodes
// nothing. Made and destroyed on one thread; the destructor waits for the
// thread and frees what nobody took.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "toolkit/core/image_object.h"

namespace zelvo::toolkit {

// A picture and the block its stream reads from.
struct DecodedPicture {
  ScopedGlobal memory;
  ImagePtr image;
};

class PicturesAhead {
 public:
  explicit PicturesAhead(const std::vector<std::string_view>& pictures);
  ~PicturesAhead();
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;

  // The picture of exactly these bytes, decoded ahead (an empty image when
  // they are no picture); nothing when no set in use holds them or the
  // caller must decode them itself.
  static std::optional<DecodedPicture> take(std::string_view bytes);

 private:
  enum class State { kQueued, kDecoding, kDecoded, kTaken };
  struct Entry {
    std::string_view bytes;
    State state = State::kQueued;
    DecodedPicture picture;
  };

  void decodeAll();
  std::optional<DecodedPicture> takeEntry(std::string_view bytes);

  std::mutex mutex_;
  std::condition_variable decoded_;
  std::vector<Entry> entries_;
  bool stopping_ = false;
  bool inUse_ = false;
  std::thread thread_;
};

}  // namespace zelvo::toolkit

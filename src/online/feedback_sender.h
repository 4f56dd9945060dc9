// The feedback page's sending: the three fields are checked, then posted as
// a form to the guest book on a worker, and the answer comes back to the UI
// thread as one of the page's messages. One post at a time: the submit
// button is disabled while it is on its way. The request has the network's
// 18 s time-out, follows a few redirects and reads a capped answer; stop()
// (and the destructor, when the window closes) ends it at once without a
// message.
//
// Threads: everything on the UI thread; the host's callbacks run there too.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/worker.h"

namespace zelvo::online {

// The same for every message: the guest book asks for an address.
inline constexpr std::string_view kFeedbackMail = "guest@zelvo.invalid";

struct FeedbackFields {
  std::string nickname, qq, message;  // UTF-8, as typed
};

struct FeedbackHost {
  // One of the page's messages (feedback_rules.h).
  std::function<void(const std::string& text)> showMessage;
  std::function<void(bool enabled)> enableSubmit;
};

class FeedbackSender {
 public:
  // `guestBook`: where the form goes; empty: the guest book of this build.
  explicit FeedbackSender(FeedbackHost host, std::string guestBook = {},
                          platform::UiPoster post = platform::postToUiThread);
  ~FeedbackSender();
  FeedbackSender(const FeedbackSender&) = delete;
  FeedbackSender& operator=(const FeedbackSender&) = delete;

  // Checks the fields (a refusal shows its message and sends nothing) and
  // starts the post; false when nothing was sent, also while a post is
  // still on its way.
  bool submitFeedback(const FeedbackFields& fields);
  bool sending() const { return sending_; }
  void stop();

 private:
  void finish(bool accepted);

  FeedbackHost host_;
  std::string guestBook_;
  bool sending_ = false;
  // Last: its thread ends before the rest goes.
  platform::Worker worker_;
};

}  // namespace zelvo::online

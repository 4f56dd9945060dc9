/*
 * Checks the fields, posts the form on the worker and reports the outcome on the UI thread.
 * sending_ blocks a second post and goes together with a disabled submit button. Only finish and
 * stop clear it and enable the button again, and only finish shows a message.
 */
#include "online/feedback_sender.h"

#include "online/feedback_rules.h"
#include "online/update_check.h"
#include "online/web_addresses.h"
#include "platform/http_client.h"

namespace zelvo::online {
namespace {

// Only the status counts; a long answer is read this far and no further.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

}  // namespace

FeedbackSender::FeedbackSender(FeedbackHost host, std::string guestBook, platform::UiPoster post)
    : host_(std::move(host)),
      guestBook_(guestBook.empty() ? std::string(webAddresses().guestBook) : std::move(guestBook)),
      worker_(std::move(post)) {}

// The window that owns the sender is going: nothing to enable any more.
FeedbackSender::~FeedbackSender() { worker_.stop(); }

bool FeedbackSender::submitFeedback(const FeedbackFields& fields) {
  // A submit during a post is ignored without a message.
  if (sending_) return false;
  if (const auto problem = feedbackProblem(fields.nickname, fields.qq, fields.message)) {
    if (host_.showMessage) host_.showMessage(*problem);
    return false;
  }
  http::Request request;
  request.method = "POST";
  request.url = guestBook_;
  request.body = feedbackBody(fields.nickname, fields.message, fields.qq, kFeedbackMail);
  request.bodyCap = kMaxAnswerBytes;
  request.timeout = kOnlineRequestTimeout;
  sending_ = true;
  if (host_.enableSubmit) host_.enableSubmit(false);
  // The request is captured by value, so the job keeps its own copy after submitFeedback returns.
  worker_.start([this, request](platform::WorkerJob& job) {
    const http::Response response = http::send(request, job.stopToken());
    // A transport failure and a non-2xx status both report as failed.
    const bool accepted = response.failure == http::Failure::none && feedbackAccepted(response.status);
    // finish runs on the UI thread, where sending_ and the host live.
    job.post([this, accepted] { finish(accepted); });
  });
  return true;
}

void FeedbackSender::finish(bool accepted) {
  sending_ = false;
  if (host_.enableSubmit) host_.enableSubmit(true);
  if (host_.showMessage) host_.showMessage(accepted ? kSentText : kSendFailedText);
}

void FeedbackSender::stop() {
  worker_.stop();
  // Re-enables the button only if a post was pending, so a stop when idle changes nothing.
  if (sending_) {
    sending_ = false;
    if (host_.enableSubmit) host_.enableSubmit(true);
  }
}

}  // namespace zelvo::online

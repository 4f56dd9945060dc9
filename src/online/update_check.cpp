#include "online/update_check.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "online/link_launcher.h"
#include "online/update_rules.h"
#include "online/web_addresses.h"
#include "pictures.h"
#include "platform/http_client.h"

namespace zelvo::online {
namespace {

// The status picture is a small GIF: anything much larger is not it.
constexpr std::size_t kMaxPresenceBytes = 16 * 1024;

std::string fetch(platform::WorkerJob& job, const std::string& url, std::size_t cap) {
  return http::getBody(url, job.stopToken(), cap, kOnlineRequestTimeout);
}

// The UI thread says when the offer box has closed; the worker waits for
// that or for a stop.
struct OfferAnswer {
  std::mutex mutex;
  std::condition_variable_any closed;
  bool done = false;

  void set() {
    std::lock_guard lock(mutex);
    done = true;
    closed.notify_all();
  }
  void wait(std::stop_token stop) {
    std::unique_lock lock(mutex);
    closed.wait(lock, stop, [this] { return done; });
  }
};

}  // namespace

UpdateCheckAddresses UpdateCheckAddresses::ofThisBuild() {
  const WebAddresses& web = webAddresses();
  return {std::string(web.versionFile), std::string(web.counterPage), std::string(web.statusPictureService),
          std::string(web.presenceService)};
}

UpdateCheck::UpdateCheck(UpdateCheckHost host, UpdateCheckAddresses addresses, platform::UiPoster post)
    : host_(std::move(host)), addresses_(std::move(addresses)), worker_(std::move(post)) {}

UpdateCheck::~UpdateCheck() { stop(); }

void UpdateCheck::start() {
  worker_.start([this](platform::WorkerJob& job) { runUpdateCheck(job); });
}

void UpdateCheck::stop() { worker_.stop(); }

// On the worker. A version file that cannot be fetched or read, or that
// names an older version, changes nothing and offers nothing; the presence
// requests come all the same.
void UpdateCheck::runUpdateCheck(platform::WorkerJob& job) {
  // One byte over the cap tells a file too large to read.
  const std::string file = fetch(job, addresses_.versionFile, kMaxVersionFileBytes + 1);
  const std::optional<VersionInfo> info = file.empty() ? std::nullopt : parseVersionFile(file);
  // An older version than ours is no news: the update page stays empty
  // rather than offer a download of it.
  if (info && isCurrentOrNewer(info->version)) {
    const UpdateDetails details{info->version, info->description, info->downloadLink};
    job.post([this, details] {
      if (host_.showDetails) host_.showDetails(details);
    });
    if (isNewerVersion(info->version) && !offerUpdate(job, *info)) return;
  }
  for (int service = 1; service <= 2 && !job.stopRequested(); ++service) {
    if (isAccountOnline(job, kSupportAccounts[service - 1])) continue;
    job.post([this, service] {
      if (host_.showOffline) host_.showOffline(service);
    });
  }
  if (job.stopRequested()) return;
  fetch(job, addresses_.counterPage, kMaxPresenceBytes);
  job.post([this] {
    if (host_.finished) host_.finished();
  });
}

// Shows the offer on the UI thread and waits until it is answered; false
// when the check is to end instead.
bool UpdateCheck::offerUpdate(platform::WorkerJob& job, const VersionInfo& info) {
  auto answer = std::make_shared<OfferAnswer>();
  const bool posted = job.post([this, answer, text = offerText(info), link = info.offerLink] {
    const bool wanted = host_.askOffer && host_.askOffer(text, kOfferTitle);
    // The link was checked when the file was read: only http and https
    // addresses are left in it.
    if (wanted && !link.empty()) host_.openLink ? host_.openLink(link) : void(openWithShell(link));
    answer->set();
  });
  if (posted) answer->wait(job.stopToken());
  return !job.stopRequested();
}

// On line when the status picture is the on-line one, or else when the
// presence text says so; a request that fails counts as off line.
bool UpdateCheck::isAccountOnline(platform::WorkerJob& job, std::string_view account) const {
  const std::string picture = fetch(job, addresses_.statusPictureService + statusPicturePath(account), kMaxPresenceBytes);
  if (accountOnline(picture, pictures::kOnlineStatus, {})) return true;
  if (job.stopRequested()) return false;
  const std::string presence = fetch(job, addresses_.presenceService + presencePath(account), kMaxPresenceBytes);
  return accountOnline({}, pictures::kOnlineStatus, presence);
}

}  // namespace zelvo::online

// The start-up check, once per run: the version file (an offer when it names
// a newer version, and the details for the settings window's update page),
// then whether the two customer-service accounts are on line, then the
// visit counter. The requests run on a worker; everything they find goes to
// the UI thread through the host, in that order. The offer's answer is
// awaited before the presence requests, so the buttons change only after
// the offer box has closed.
//
// Every request has the network's 18 s time-out and a size cap; stop() (and
// the destructor) ends any wait at once, also the wait for the offer's
// answer, and drops results not yet run.
//
// Threads: start, stop and the destructor on the UI thread; the host's
// callbacks run there too.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "online/update_details.h"
#include "platform/worker.h"

namespace zelvo::online {

struct VersionInfo;

inline constexpr std::chrono::milliseconds kOnlineRequestTimeout{18000};
// The customer-service accounts of buttons 18 and 19.
inline constexpr std::string_view kSupportAccounts[2] = {"800012345", "800012346"};

struct UpdateCheckAddresses {
  std::string versionFile;
  std::string counterPage;
  std::string statusPictureService;  // + "pa?p=1:<account>:17"
  std::string presenceService;       // + "getonline?Type=1&<account>:"

  // The addresses of this build (web_addresses.h).
  static UpdateCheckAddresses ofThisBuild();
};

struct UpdateCheckHost {
  // The version file was read: the settings window's update page shows this.
  std::function<void(const UpdateDetails&)> showDetails;
  // The offer box ("发现新版本"); true when the user answers 是.
  std::function<bool(const std::string& text, const std::string& title)> askOffer;
  // Opens the offer's address (empty: openWithShell, which refuses anything
  // but http and https).
  std::function<void(const std::string& address)> openLink;
  // Customer-service button 1 or 2: its account is off line.
  std::function<void(int service)> showOffline;
  // The check is over (after the counter request); for tests.
  std::function<void()> finished;
};

class UpdateCheck {
 public:
  explicit UpdateCheck(UpdateCheckHost host, UpdateCheckAddresses addresses = UpdateCheckAddresses::ofThisBuild(),
                       platform::UiPoster post = platform::postToUiThread);
  ~UpdateCheck();
  UpdateCheck(const UpdateCheck&) = delete;
  UpdateCheck& operator=(const UpdateCheck&) = delete;

  // Starts runUpdateCheck on the worker.
  void start();
  void stop();

 private:
  void runUpdateCheck(platform::WorkerJob& job);
  bool offerUpdate(platform::WorkerJob& job, const VersionInfo& info);
  bool isAccountOnline(platform::WorkerJob& job, std::string_view account) const;

  UpdateCheckHost host_;
  UpdateCheckAddresses addresses_;
  // Last: its thread ends before the rest goes.
  platform::Worker worker_;
};

}  // namespace zelvo::online

// At start-up: the copies that runs which did not end cleanly left behind,
// offered back one by one, the most recent first, until the user takes one.
// A copy that cannot be taken (damaged, empty, from a newer version) or that
// the user declines is kept aside under a name of its own, with a word
// about where; one that another program holds open is left in place for a
// retry now or at the next start. Nothing is ever deleted. UI thread only.
#pragma once

#include <functional>
#include <string>

#include "core/recovery_copy.h"
#include "core/recovery_folder.h"

namespace zelvo {

struct RecoveryOfferHost {
  // The skinned message box: (text, title, button set, icon) -> result.
  std::function<int(const std::string&, const std::string&, int, int)> ask;
  std::function<void(const std::string&)> notice;
  // Puts a copy the user took back into the editor and the player.
  std::function<void(const RecoveryCopy&)> restore;
};

// True when a copy was restored; it then lives on as this run's copy.
bool offerLeftCopies(const RecoveryFolder& folder, const RecoveryOfferHost& host);

// The question, with the time the copy was written.
std::string recoveryQuestion(const std::string& timeText);

}  // namespace zelvo

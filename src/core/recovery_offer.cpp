#include "core/recovery_offer.h"

#include <windows.h>

#include <optional>

#include "platform/files.h"

namespace zelvo {
namespace {

// Message-box sets, results and icons used here.
constexpr int kButtonsOk = 0, kButtonsYesNo = 4, kButtonsRetryCancel = 5;
constexpr int kResultRetry = 3, kResultYes = 5, kResultNo = 6;
constexpr int kIconError = 16, kIconQuestion = 32, kIconWarning = 48;
constexpr char kTitle[] = "恢复";
constexpr char kUnusableTitle[] = "无法恢复";
constexpr char kUnreadableTitle[] = "无法读取";

std::int64_t unixSeconds(const FILETIME& time) {
  ULARGE_INTEGER value{};
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<std::int64_t>(value.QuadPart / 10000000ULL) - 11644473600LL;
}

bool fileExists(const std::filesystem::path& file) {
  return GetFileAttributesW(files::longPathForm(file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Moves the copy aside; its new path, or nothing when it had to stay.
std::optional<std::filesystem::path> keepAside(const LeftCopy& left, const std::string& timeText) {
  const std::filesystem::path target = keptAsidePath(left.copy.parent_path(), timeText);
  if (!MoveFileExW(files::longPathForm(left.copy).c_str(), files::longPathForm(target).c_str(), MOVEFILE_WRITE_THROUGH))
    return std::nullopt;
  return target;
}

std::string whereText(const std::optional<std::filesystem::path>& keptAt, const LeftCopy& left) {
  return keptAt ? "它已保留为：\r\n" + files::toUtf8(*keptAt) : "它仍保留在：\r\n" + files::toUtf8(left.copy);
}

// A copy that cannot be read because another program holds it: the user
// closes that program and retries, or leaves the copy for the next start.
std::optional<std::string> readOrAsk(const LeftCopy& left, const std::string& timeText, const RecoveryOfferHost& host) {
  for (;;) {
    if (std::optional<std::string> bytes = files::readAll(left.copy)) return bytes;
    if (!fileExists(left.copy)) return std::nullopt;  // gone meanwhile: nothing to offer
    const std::string text = "无法读取未保存的文稿（写于 " + timeText + "），可能该文件已被其他程序打开：\r\n" +
                             files::toUtf8(left.copy) + "\r\n关闭该程序后点“重试”；点“取消”则保留它，下次启动时再提示。";
    if (host.ask(text, kUnreadableTitle, kButtonsRetryCancel, kIconWarning) != kResultRetry) return std::nullopt;
  }
}

void reportUnusable(const LeftCopy& left, RecoveryCopyState state, const std::string& timeText,
                    const RecoveryOfferHost& host) {
  const std::optional<std::filesystem::path> keptAt = keepAside(left, timeText);
  std::string text;
  switch (state) {
    case RecoveryCopyState::Empty:
      text = "找到一份未保存文稿的恢复副本（写于 " + timeText + "），但它是空的，没有可恢复的内容。\r\n";
      break;
    case RecoveryCopyState::FutureVersion:
      text = "找到一份由较新版本的本程序写下的未保存文稿（写于 " + timeText + "），本版本无法恢复它。\r\n";
      break;
    default:
      text = "找到一份未保存的文稿（写于 " + timeText + "），但它已损坏，无法恢复。\r\n";
      break;
  }
  host.ask(text + whereText(keptAt, left), kUnusableTitle, kButtonsOk, kIconError);
}

// True when the copy was restored.
bool offerOne(const RecoveryFolder& folder, const LeftCopy& left, const RecoveryOfferHost& host) {
  const std::string fileTime = localTimeText(unixSeconds(left.lastWrite));
  const std::optional<std::string> bytes = readOrAsk(left, fileTime, host);
  if (!bytes) return false;
  const RecoveryCopyRead read = readRecoveryCopy(*bytes);
  if (read.state != RecoveryCopyState::Ready) {
    reportUnusable(left, read.state, fileTime, host);
    return false;
  }
  const std::string timeText = localTimeText(read.copy.writtenAt);
  switch (host.ask(recoveryQuestion(timeText), kTitle, kButtonsYesNo, kIconQuestion)) {
    case kResultYes:
      host.restore(read.copy);
      // The copy becomes this run's own until the text is saved: should
      // this run end badly too, it is still there to offer.
      if (!MoveFileExW(files::longPathForm(left.copy).c_str(), files::longPathForm(folder.copyPath()).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        keepAside(left, timeText);
      return true;
    case kResultNo: {
      const std::optional<std::filesystem::path> keptAt = keepAside(left, timeText);
      if (host.notice)
        host.notice(keptAt ? "未恢复的文稿已保留为：" + files::toUtf8(keptAt->filename())
                           : "未恢复的文稿仍保留在：" + files::toUtf8(left.copy));
      return false;
    }
    default:  // closed without an answer: asked again at the next start
      return false;
  }
}

}  // namespace

std::string recoveryQuestion(const std::string& timeText) {
  return "恢复未保存的文稿？\r\n（自动保存于 " + timeText + "）";
}

bool offerLeftCopies(const RecoveryFolder& folder, const RecoveryOfferHost& host) {
  for (const LeftCopy& left : folder.claimLeftCopies())
    if (offerOne(folder, left, host)) return true;
  return false;
}

}  // namespace zelvo

#include "editor/rich_edit.h"

#include <commctrl.h>
#include <imm.h>
#include <richedit.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "editor/clipboard.h"
#include "editor/rtf_fidelity.h"
#include "editor/rtf_tokens.h"
#include "platform/text_codec.h"

namespace zelvo::editor {
namespace {

// Loaded once for the whole run; the control's class lives as long as the
// library does.
struct RichEditLibrary {
  const wchar_t* className = nullptr;
  RichEditLibrary() {
    if (LoadLibraryW(L"msftedit.dll")) {
      className = MSFTEDIT_CLASS;
    } else if (LoadLibraryW(L"riched20.dll")) {
      className = RICHEDIT_CLASSW;
    }
  }
};

CHARFORMAT2W toControl(const CharFormat& format) {
  const RawCharFormat raw = toRaw(format);
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_OFFSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
              CFM_STRIKEOUT | CFM_PROTECTED;
  std::memcpy(cf.szFaceName, raw.faceName.data(), raw.faceName.size() * sizeof(wchar_t));
  cf.szFaceName[raw.faceName.size()] = 0;
  cf.yHeight = raw.height;
  cf.yOffset = raw.offset;
  cf.dwEffects = raw.effects;
  cf.crTextColor = raw.textColour;
  return cf;
}

struct StreamBuffer {
  std::string bytes;
};

DWORD CALLBACK collect(DWORD_PTR cookie, LPBYTE data, LONG size, LONG* done) {
  auto* buffer = reinterpret_cast<StreamBuffer*>(cookie);
  buffer->bytes.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  *done = size;
  return 0;
}

struct StreamSource {
  std::string_view bytes;
  std::size_t readAt = 0;
};

DWORD CALLBACK supply(DWORD_PTR cookie, LPBYTE data, LONG size, LONG* done) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  const std::size_t left = source->bytes.size() - source->readAt;
  const std::size_t count = std::min(left, static_cast<std::size_t>(size));
  std::memcpy(data, source->bytes.data() + source->readAt, count);
  source->readAt += count;
  *done = static_cast<LONG>(count);
  return 0;
}

// Past this many positions (or bytes of a new content) a content change
// puts a fresh control in place; below it the control's own costs are
// a few milliseconds.
constexpr long kLongText = 32 * 1024;

// ES_NOHIDESEL keeps the selection visible while the format panel's lists
// have the focus; WS_CLIPSIBLINGS keeps the pop-up panels on top.
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPSIBLINGS | ES_MULTILINE | ES_AUTOVSCROLL |
                         ES_WANTRETURN | ES_NOHIDESEL | ES_SAVESEL;
constexpr DWORD kExStyle = WS_EX_CLIENTEDGE;

// How much of a long text (bytes as streamed in) shows before the rest:
// more than a maximised window's screenful.
constexpr std::size_t kOpeningBytes = 32 * 1024;

// The bytes the control reads: RTF as it is; plain text as UTF-16 with
// every line end one CR (the control takes plain text in pieces of 4096
// bytes, and a CR LF cut between two of them made two paragraph ends, an
// empty line that was not in the file).
std::string streamBytes(const std::string& utf8OrRtf, ContentFormat format) {
  if (format == ContentFormat::Rtf) return utf8OrRtf;
  std::wstring wide = text::widen(utf8OrRtf);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] == L'\n' && i > 0 && wide[i - 1] == L'\r') continue;
    wide[kept++] = wide[i] == L'\n' ? L'\r' : wide[i];
  }
  wide.resize(kept);
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

// The first paragraphs of such bytes, past kOpeningBytes; none when the
// text has no paragraph end there.
std::optional<std::string> openingOf(const std::string& bytes, ContentFormat format) {
  if (format == ContentFormat::Rtf) return rtfOpening(bytes, kOpeningBytes);
  const std::wstring_view wide(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  const std::size_t end = wide.find(L'\r', kOpeningBytes / sizeof(wchar_t));
  if (end == std::wstring_view::npos) return std::nullopt;
  return bytes.substr(0, (end + 1) * sizeof(wchar_t));
}

void streamIn(HWND edit, std::string_view bytes, WPARAM kind) {
  StreamSource source{bytes};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, supply};
  SendMessageW(edit, EM_STREAMIN, kind, reinterpret_cast<LPARAM>(&stream));
}

double zoomOf(HWND control) {
  int numerator = 0, denominator = 0;
  if (control)
    SendMessageW(control, EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator), reinterpret_cast<LPARAM>(&denominator));
  return numerator > 0 && denominator > 0 ? static_cast<double>(numerator) / denominator : 1.0;
}

// The control takes zooms between 1/64 and 64, as a fraction.
void setZoom(HWND control, double zoom) {
  constexpr int kDenominator = 960;
  const int numerator = static_cast<int>(std::lround(std::clamp(zoom, 1.0 / 63, 63.0) * kDenominator));
  if (numerator == kDenominator)
    SendMessageW(control, EM_SETZOOM, 0, 0);
  else
    SendMessageW(control, EM_SETZOOM, static_cast<WPARAM>(numerator), kDenominator);
}

std::string fromWideBytes(const std::string& bytes) {
  std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
  return text::narrow(wide);
}

// While many changes are made at once: no change notification for each
// (the owner is told once afterwards) and no painting until the last.
class QuietControl {
 public:
  explicit QuietControl(HWND handle)
      : handle_(handle), events_(SendMessageW(handle_, EM_SETEVENTMASK, 0, 0)),
        visible_((GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0) {
    if (visible_) SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
  }
  ~QuietControl() {
    if (visible_) {
      SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(handle_, nullptr, TRUE);
    }
    SendMessageW(handle_, EM_SETEVENTMASK, 0, static_cast<LPARAM>(events_));
  }
  QuietControl(const QuietControl&) = delete;
  QuietControl& operator=(const QuietControl&) = delete;

 private:
  HWND handle_;
  LRESULT events_;
  bool visible_;
};

// True when the selection's characters are not all of one format: an undo
// then needs their RTF to put the formats back.
bool mixedFormat(HWND edit) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_ALL2;
  SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  constexpr DWORD kLook = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
                          CFM_OFFSET | CFM_BACKCOLOR;
  return (format.dwMask & kLook) != kLook;
}

}  // namespace

const wchar_t* RichEdit::windowClass() {
  static const RichEditLibrary library;
  return library.className;
}

bool RichEdit::create(HWND parent, int id, int x, int y, int width, int height) {
  const wchar_t* className = windowClass();
  if (!className) return false;
  handle_ = CreateWindowExW(kExStyle, className, L"", kStyle, x, y, width, height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!handle_) return false;
  // The default limit is 32767 characters; a long transcript must never be
  // cut short when it is loaded or typed.
  SendMessageW(handle_, EM_EXLIMITTEXT, 0, std::numeric_limits<LONG>::max());
  SendMessageW(handle_, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_MOUSEEVENTS);
  SetWindowSubclass(handle_, controlProc, kSubclass, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

CharFormat RichEdit::selectionFormat() const {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_ALL2;
  SendMessageW(handle_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  RawCharFormat raw;
  cf.szFaceName[LF_FACESIZE - 1] = 0;
  raw.faceName = reinterpret_cast<const char16_t*>(cf.szFaceName);
  raw.height = cf.yHeight;
  raw.offset = cf.yOffset;
  raw.effects = cf.dwEffects;
  raw.textColour = cf.crTextColor;
  return fromRaw(raw);
}

void RichEdit::setSelectionFormat(const CharFormat& format) {
  CHARFORMAT2W cf = toControl(format);
  SendMessageW(handle_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  if (formatChanged_) formatChanged_();
}

void RichEdit::setDefaultFormat(const CharFormat& format) {
  CHARFORMAT2W cf = toControl(format);
  SendMessageW(handle_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}

long RichEdit::selectedCount() const {
  CHARRANGE range{};
  SendMessageW(handle_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return range.cpMax - range.cpMin;
}

void RichEdit::select(long start, long end) {
  CHARRANGE range{start, end};
  SendMessageW(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

RichEdit::Range RichEdit::selection() const {
  CHARRANGE range{};
  SendMessageW(handle_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return {range.cpMin, range.cpMax};
}

void RichEdit::replaceSelection(const std::string& utf8, bool undoable) {
  const std::wstring wide = text::widen(utf8);
  SendMessageW(handle_, EM_REPLACESEL, undoable ? TRUE : FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void RichEdit::replaceSelection(std::u16string_view units, bool undoable) {
  const std::wstring wide(units.begin(), units.end());
  SendMessageW(handle_, EM_REPLACESEL, undoable ? TRUE : FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void RichEdit::replaceSelectionRtf(const std::string& rtf) { streamIn(handle_, rtf, SF_RTF | SFF_SELECTION); }

void RichEdit::scrollCaretIntoView() { SendMessageW(handle_, EM_SCROLLCARET, 0, 0); }

long RichEdit::limit() const { return static_cast<long>(SendMessageW(handle_, EM_GETLIMITTEXT, 0, 0)); }

std::string RichEdit::content() const {
  StreamBuffer buffer;
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&buffer), 0, collect};
  if (contentFormat_ == ContentFormat::Rtf) {
    SendMessageW(handle_, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    // RTF is 7-bit text with its own escapes; the writer's look-alikes go.
    return withTrueCharacters(buffer.bytes, units(0, -1));
  }
  SendMessageW(handle_, EM_STREAMOUT, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
  return fromWideBytes(buffer.bytes);
}

double RichEdit::zoom() const { return zoomOf(handle_); }

void RichEdit::scaleZoom(float ratio) {
  if (handle_ && ratio > 0 && ratio != 1.0f) setZoom(handle_, zoomOf(handle_) * ratio);
}

HWND RichEdit::renew(bool longText) {
  const HWND old = handle_;
  const HWND parent = GetParent(old);
  RECT place{};
  GetWindowRect(old, &place);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  // The style it was made with (the control takes the scroll bars' bits
  // away from its window while they are hidden), as visible and as
  // read-only as the old one is now.
  const auto now = static_cast<DWORD>(GetWindowLongW(old, GWL_STYLE));
  DWORD style = (kStyle & ~static_cast<DWORD>(WS_VISIBLE)) | (now & (WS_VISIBLE | ES_READONLY));
  if (longText) style |= ES_DISABLENOSCROLL;
  const HWND fresh = CreateWindowExW(kExStyle, windowClass(), L"", style,
                                     place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(old))),
                                     GetModuleHandleW(nullptr), nullptr);
  if (!fresh) return nullptr;  // the old control stays, slow but whole
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  SendMessageW(old, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  SendMessageW(fresh, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  SendMessageW(fresh, EM_EXLIMITTEXT, 0, SendMessageW(old, EM_GETLIMITTEXT, 0, 0));
  SendMessageW(fresh, EM_SETOPTIONS, ECOOP_SET, SendMessageW(old, EM_GETOPTIONS, 0, 0));
  SendMessageW(fresh, EM_SETEVENTMASK, 0, SendMessageW(old, EM_GETEVENTMASK, 0, 0));
  if (const double zoom = zoomOf(old); zoom != 1.0) setZoom(fresh, zoom);
  // Right behind the old one, so that what lay over it lies over it still.
  SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const bool focused = GetFocus() == old;
  handle_ = fresh;
  SetWindowSubclass(fresh, controlProc, kSubclass, reinterpret_cast<DWORD_PTR>(this));
  if (renewed_) renewed_(fresh);
  if (focused) SetFocus(fresh);
  return old;
}

void RichEdit::setContent(const std::string& utf8OrRtf) {
  const std::string bytes = streamBytes(utf8OrRtf, contentFormat_);
  const WPARAM kind = contentFormat_ == ContentFormat::Rtf ? SF_RTF : (SF_TEXT | SF_UNICODE);
  const bool longText = utf8OrRtf.size() > static_cast<std::size_t>(kLongText);
  if (!handle_ || !(longText || length() > kLongText)) {
    streamIn(handle_, bytes, kind);
    return;
  }
  HWND old = renew(longText);
  // A long text shows its first screenful at once, from a control of its
  // own; then the whole text goes into a next one behind it, which is
  // uncovered once it holds it all.
  const std::optional<std::string> opening = longText && old ? openingOf(bytes, contentFormat_) : std::nullopt;
  if (opening) {
    streamIn(handle_, *opening, kind);
    // Hidden first, taken away after: a control with a long text takes a
    // while to go.
    ShowWindow(old, SW_HIDE);
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    DestroyWindow(old);
    old = renew(true);
  }
  streamIn(handle_, bytes, kind);
  if (old) DestroyWindow(old);
}

bool RichEdit::contentEmpty() const {
  if (contentFormat_ == ContentFormat::Rtf) return false;
  GETTEXTLENGTHEX length{GTL_DEFAULT, 1200};
  return SendMessageW(handle_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0) <= 0;
}

long RichEdit::length() const {
  GETTEXTLENGTHEX length{GTL_DEFAULT | GTL_NUMCHARS, 1200};
  return static_cast<long>(SendMessageW(handle_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
}

long RichEdit::nextParagraphStart(long position) const {
  // A window of text at a time: paragraphs are short, the document long.
  constexpr long kWindow = 4096;
  const long end = length();
  std::wstring text(kWindow + 1, L'\0');
  for (long at = std::max(0L, position); at < end; at += kWindow) {
    TEXTRANGEW range{{at, std::min(end, at + kWindow)}, text.data()};
    const auto copied = static_cast<long>(SendMessageW(handle_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    if (copied <= 0) break;
    const auto mark = std::wstring_view(text.data(), static_cast<std::size_t>(copied)).find(L'\r');
    if (mark != std::wstring_view::npos) return at + static_cast<long>(mark) + 1;
  }
  return end;
}

std::string RichEdit::rangeRtf(long start, long end) {
  CHARRANGE selection{};
  SendMessageW(handle_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  POINT scroll{};
  SendMessageW(handle_, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
  const auto events = static_cast<LPARAM>(SendMessageW(handle_, EM_SETEVENTMASK, 0, 0));
  // Without its redraw the control neither paints nor scrolls the range
  // into view on the screen; a control hidden by its owner stays so.
  const bool visible = (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0;
  if (visible) SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
  CHARRANGE range{start, end};
  SendMessageW(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  StreamBuffer buffer;
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&buffer), 0, collect};
  SendMessageW(handle_, EM_STREAMOUT, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
  const std::u16string text = units(start, end);
  SendMessageW(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  SendMessageW(handle_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
  if (visible) SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
  SendMessageW(handle_, EM_SETEVENTMASK, 0, events);
  return withTrueCharacters(buffer.bytes, text);
}

std::u16string RichEdit::units(long start, long end) const {
  const long length = this->length();
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0L, end);
  if (start == end) return {};
  std::u16string text(static_cast<std::size_t>(end - start) + 1, u'\0');
  TEXTRANGEW range{{start, end}, reinterpret_cast<wchar_t*>(text.data())};
  const auto copied = static_cast<long>(SendMessageW(handle_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
  text.resize(static_cast<std::size_t>(std::clamp(copied, 0L, end - start)));
  return text;
}

bool RichEdit::modifiedFlag() const { return SendMessageW(handle_, EM_GETMODIFY, 0, 0) != 0; }
void RichEdit::clearModifiedFlag() { SendMessageW(handle_, EM_SETMODIFY, FALSE, 0); }

bool RichEdit::composing() const {
  HIMC context = ImmGetContext(handle_);
  if (!context) return false;
  const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
  ImmReleaseContext(handle_, context);
  return bytes > 0;
}

bool RichEdit::settled() const {
  return handle_ && selectedCount() == 0 && !composing() && GetCapture() != handle_ && GetKeyState(VK_LBUTTON) >= 0 &&
         GetKeyState(VK_RBUTTON) >= 0;
}

std::string RichEdit::text() const { return textWith(true); }
std::string RichEdit::positionText() const { return textWith(false); }

std::string RichEdit::textWith(bool crlf) const {
  GETTEXTLENGTHEX length{static_cast<DWORD>((crlf ? GTL_USECRLF : GTL_DEFAULT) | GTL_NUMCHARS), 1200};
  const LRESULT count = SendMessageW(handle_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  if (count <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(count) + 1, L'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
  get.flags = crlf ? GT_USECRLF : GT_DEFAULT;
  get.codepage = 1200;
  const LRESULT copied = SendMessageW(handle_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                      reinterpret_cast<LPARAM>(wide.data()));
  wide.resize(static_cast<std::size_t>(std::max<LRESULT>(0, copied)));
  return text::narrow(wide);
}

long RichEdit::positionFromPoint(int x, int y) const {
  POINTL point{x, y};
  return static_cast<long>(SendMessageW(handle_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
}

int RichEdit::lineCount() const { return static_cast<int>(SendMessageW(handle_, EM_GETLINECOUNT, 0, 0)); }

std::string RichEdit::lineText(int line) const {
  const long start = lineStart(line);
  if (start < 0) return {};
  const auto length = static_cast<std::size_t>(SendMessageW(handle_, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
  if (length == 0) return {};
  // EM_GETLINE takes the buffer's size in its first word and copies no
  // terminator; the line end, when it copies one, is cut off below.
  std::wstring wide(std::max<std::size_t>(length + 2, 2), L'\0');
  const auto capacity = static_cast<WORD>(std::min<std::size_t>(wide.size(), 0xFFFF));
  std::memcpy(wide.data(), &capacity, sizeof capacity);
  const LRESULT copied =
      SendMessageW(handle_, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(wide.data()));
  wide.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(length))));
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n')) wide.pop_back();
  return text::narrow(wide);
}

long RichEdit::lineStart(int line) const {
  if (line < 0) return -1;
  return static_cast<long>(SendMessageW(handle_, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

int RichEdit::lineOfPosition(long position) const {
  // Past the end some versions of the control answer one line beyond the last.
  const auto line = static_cast<int>(SendMessageW(handle_, EM_EXLINEFROMCHAR, 0, std::max(0L, position)));
  return std::max(0, std::min(line, lineCount() - 1));
}

int RichEdit::firstVisibleLine() const {
  return static_cast<int>(SendMessageW(handle_, EM_GETFIRSTVISIBLELINE, 0, 0));
}

void RichEdit::scrollLines(int lines) {
  if (lines != 0) SendMessageW(handle_, EM_LINESCROLL, 0, lines);
}

void RichEdit::undo() { SendMessageW(handle_, EM_UNDO, 0, 0); }
void RichEdit::redo() { SendMessageW(handle_, EM_REDO, 0, 0); }
bool RichEdit::canUndo() const {
  return SendMessageW(handle_, EM_CANUNDO, 0, 0) != 0 || replacementUndo_.canUndo();
}
bool RichEdit::canRedo() const {
  return SendMessageW(handle_, EM_CANREDO, 0, 0) != 0 || replacementUndo_.canRedo();
}
void RichEdit::forgetUndo() {
  SendMessageW(handle_, EM_EMPTYUNDOBUFFER, 0, 0);
  // The control's own steps only, while a replacement's step is applied.
  if (!applyingOwnStep_) replacementUndo_.forget();
}
void RichEdit::cut() { SendMessageW(handle_, WM_CUT, 0, 0); }
void RichEdit::copy() { SendMessageW(handle_, WM_COPY, 0, 0); }
void RichEdit::paste() { SendMessageW(handle_, WM_PASTE, 0, 0); }

void RichEdit::insertAtCaret(std::u16string_view units) {
  // When the clipboard cannot be had (another program holds it), pasting
  // would insert whatever it held before: the text goes in directly.
  if (setClipboardText(handle_, text::utf16ToUtf8(units))) {
    paste();
  } else {
    replaceSelection(units, true);
  }
}

void RichEdit::changedByUser() {
  if (!applyingOwnStep_) replacementUndo_.forgetRedo();
  changed();
}

void RichEdit::replaceRanges(const std::vector<Range>& ranges, std::u16string_view units, long caret) {
  if (ranges.empty()) return;
  std::vector<ReplacementUndo::Change> changes(ranges.size());
  {
    const QuietControl quiet(handle_);
    const std::u16string text = this->units(0, -1);
    // From the last to the first: the positions before each stay as they were.
    for (std::size_t i = ranges.size(); i-- > 0;) {
      const auto [start, end] = ranges[i];
      ReplacementUndo::Change& change = changes[i];
      select(start, end);
      if (mixedFormat(handle_)) {
        select(start, start);
        change.otherRtf = rangeRtf(start, end);
        select(start, end);
      }
      change.other = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
      replaceSelection(units, false);
      change.current = units;
    }
    long shift = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      changes[i].start = ranges[i].start + shift;
      shift += static_cast<long>(units.size()) - (ranges[i].end - ranges[i].start);
    }
    SendMessageW(handle_, EM_EMPTYUNDOBUFFER, 0, 0);
    replacementUndo_.recorded(std::move(changes));
    select(caret, caret);
  }
  changed();
}

bool RichEdit::takeOwnUndoStep(bool undo) {
  // The control's own steps come first.
  if (DefSubclassProc(handle_, undo ? EM_CANUNDO : EM_CANREDO, 0, 0) != 0) return false;
  if (undo ? !replacementUndo_.canUndo() : !replacementUndo_.canRedo()) return false;
  bool applied = false;
  {
    const QuietControl quiet(handle_);
    applyingOwnStep_ = true;
    applied = undo ? replacementUndo_.undo(*this) : replacementUndo_.redo(*this);
    applyingOwnStep_ = false;
  }
  if (applied) changed();
  return applied;
}

LRESULT CALLBACK RichEdit::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
  auto* edit = reinterpret_cast<RichEdit*>(self);
  switch (message) {
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, controlProc, kSubclass);
      break;
    case EM_UNDO:
    case WM_UNDO:
      if (hwnd == edit->handle_ && edit->takeOwnUndoStep(true)) return TRUE;
      break;
    case EM_REDO:
      if (hwnd == edit->handle_ && edit->takeOwnUndoStep(false)) return TRUE;
      break;
    case WM_KEYDOWN:
      if ((wParam == 'Z' || wParam == 'Y') && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
          GetKeyState(VK_SHIFT) >= 0 && hwnd == edit->handle_ && edit->takeOwnUndoStep(wParam == 'Z'))
        return 0;
      break;
    // A new content: the step belongs to what was there before.
    case EM_STREAMIN:
      if (!(wParam & SFF_SELECTION) && !edit->applyingOwnStep_) edit->replacementUndo_.forget();
      break;
    case WM_SETTEXT:
      edit->replacementUndo_.forget();
      break;
    case EM_SETTEXTEX:
      if (wParam && !(reinterpret_cast<const SETTEXTEX*>(wParam)->flags & ST_SELECTION))
        edit->replacementUndo_.forget();
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace zelvo::editor

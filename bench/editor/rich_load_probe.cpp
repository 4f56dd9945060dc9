// The bare rich-edit control reading a long transcript in one of several
// ways, to find what makes a long load slow. One way and one size a run:
//   rich_load_probe.exe WAY KILOBYTES
// Prints how long the stream-in, the first paint and a keystroke at the end
// take. A WAY is a kind of load (text, rtf, rtf936, rtf936pieces, chunks,
// utf8, settext, settextex, nowrap, noredraw, hidden, riched20) and options
// after it: +font (the transcript's font), +narrow (the editor's width),
// +bar (the scroll bar there from the start), +again (over the same text),
// +resize (the control made narrower afterwards).
//
// What it showed under Wine 8 (3x the size should cost 3x the time):
//   text+font+narrow       1 MB 1.6 s, 3 MB 12.3 s: once the text is in, the
//     scroll bar appears, every paragraph is wrapped again narrower, and each
//     wrapped paragraph that was as wide as the widest has the control
//     measure all paragraphs anew;
//   text+font+narrow+bar   1 MB 0.37 s, 3 MB 1.0 s (no second wrap);
//   nowrap+font+narrow     1 MB 0.5 s, 3 MB 1.8 s (no paragraph wraps);
//   text+font+narrow+bar+again  1 MB 130 s: the control takes the old text
//     away a run at a time, finding each from the document's start, and
//     measures all paragraphs for each paragraph it removes;
//   text+font+narrow+bar+resize  40 pixels narrower: 256 kB 0.1 s, 1 MB
//     0.8 s, 3 MB 6.8 s (the same measuring of all paragraphs for each one
//     wrapped narrower).
#include <windows.h>
#include <richedit.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::wstring transcript(std::size_t bytes, bool ascii, int lineFactor) {
  std::wstring text;
  std::size_t utf8 = 0;
  for (int line = 0; utf8 < bytes; ++line) {
    std::wstring l = L"【" + std::to_wstring(10 + line % 50) + L":" + std::to_wstring(10 + line % 49) + L"】";
    for (int i = 0; i < lineFactor; ++i)
      l += ascii ? L"Interviewee: we got up at six every morning, looked at the fields, came back. "
                 : L"受访者：我们那时候每天早上六点就要起来，先去地里看一看，然后回来做饭。";
    l += L"\r";
    text += l;
    utf8 += ascii ? l.size() : l.size() * 3;
  }
  return text;
}

struct Source {
  const char* bytes;
  std::size_t size, at = 0;
};

DWORD CALLBACK supply(DWORD_PTR cookie, LPBYTE data, LONG size, LONG* done) {
  auto* s = reinterpret_cast<Source*>(cookie);
  const std::size_t n = std::min<std::size_t>(s->size - s->at, static_cast<std::size_t>(size));
  std::memcpy(data, s->bytes + s->at, n);
  s->at += n;
  *done = static_cast<LONG>(n);
  return 0;
}

void streamIn(HWND edit, const void* data, std::size_t size, WPARAM kind) {
  Source s{static_cast<const char*>(data), size};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&s), 0, supply};
  SendMessageW(edit, EM_STREAMIN, kind, reinterpret_cast<LPARAM>(&stream));
}

std::string utf8Of(std::wstring_view w) {
  std::string out(w.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// A minimal RTF of the text: one \par per line, characters as \uN.
std::string rtfOf(std::wstring_view text) {
  std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\fs21 ";
  for (wchar_t c : text) {
    if (c == L'\r') rtf += "\\par\r\n";
    else if (c < 128) rtf += static_cast<char>(c);
    else rtf += "\\u" + std::to_string(static_cast<short>(c)) + "?";
  }
  return rtf + "}";
}

// The RTF the control's own writer makes of such a text: the characters as
// code page 936 bytes, each written "\'hh".
std::string header936() {
  return "{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0\\deflang2052\\deflangfe2052{\\fonttbl{\\f0\\fcharset134 "
         "\\'cb\\'ce\\'cc\\'e5;}}\r\n{\\colortbl;}\r\n\\pard\\sl-240\\slmult1 \\lang2052\\fs30\\f0 ";
}

std::string body936(std::wstring_view text) {
  std::string rtf;
  char bytes[8];
  for (wchar_t c : text) {
    if (c == L'\r') {
      rtf += "\\par\r\n";
    } else if (c < 128) {
      rtf += static_cast<char>(c);
    } else {
      const int n = WideCharToMultiByte(936, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
      for (int i = 0; i < n; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned char>(bytes[i]));
        rtf += hex;
      }
    }
  }
  return rtf;
}

LONG length(HWND edit) {
  GETTEXTLENGTHEX how{GTL_DEFAULT | GTL_NUMCHARS, 1200};
  return static_cast<LONG>(SendMessageW(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
}

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::puts("rich_load_probe WAY KILOBYTES\n WAYs: text, hidden, noredraw, nowrap, ascii, long, utf8, settext,"
              " settextex, chunks, chunks-hidden, rtf, rtf-hidden, rtf-nowrap, riched20");
    return 2;
  }
  const std::string way = argv[1];
  const std::size_t kb = std::strtoul(argv[2], nullptr, 10);
  const bool ascii = way.starts_with("ascii");
  const wchar_t* cls = MSFTEDIT_CLASS;
  if (way.starts_with("riched20")) {
    LoadLibraryW(L"riched20.dll");
    cls = RICHEDIT_CLASSW;
  } else {
    LoadLibraryW(L"msftedit.dll");
  }
  HWND top = CreateWindowExW(0, L"STATIC", L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700, nullptr, nullptr,
                             nullptr, nullptr);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL |
                ES_SAVESEL;
  // "+bar": the scroll bar there from the start (disabled while unneeded).
  if (way.find("+bar") != std::string::npos) style |= ES_DISABLENOSCROLL;
  // "+narrow": the size of the editor window's control.
  const bool narrow = way.find("+narrow") != std::string::npos;
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, cls, L"", style, 0, 0, narrow ? 644 : 880, narrow ? 293 : 660, top,
                              nullptr, nullptr, nullptr);
  SendMessageW(edit, EM_EXLIMITTEXT, 0, 0x7fffffff);
  SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
  ShowWindow(top, SW_SHOWNOACTIVATE);
  UpdateWindow(top);
  pump();

  // "+font": the transcript's own default font, 宋体 15 points.
  if (way.find("+font") != std::string::npos) {
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    // "+fullformat": every part the editor sets, the colour automatic.
    if (way.find("+fullformat") != std::string::npos) {
      cf.dwMask |= CFM_OFFSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED;
      cf.dwEffects = CFE_AUTOCOLOR;
    }
    wcscpy(cf.szFaceName, L"宋体");
    cf.yHeight = 15 * 20;
    SendMessageW(edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  }
  const int factor = way.starts_with("long") ? 3 : 1;
  const std::wstring text = transcript(kb * 1024, ascii, factor);
  const bool hidden = way.find("hidden") != std::string::npos;
  if (way.starts_with("nowrap") || way == "rtf-nowrap") SendMessageW(edit, EM_SETTARGETDEVICE, 0, 1);
  if (hidden) ShowWindow(edit, SW_HIDE);
  if (way.starts_with("noredraw")) SendMessageW(edit, WM_SETREDRAW, FALSE, 0);

  std::string rtf;
  if (way.starts_with("rtf936")) rtf = header936() + body936(text) + "}";
  else if (way.starts_with("rtf")) rtf = rtfOf(text);
  std::string utf8;
  if (way.starts_with("utf8")) utf8 = "\xEF\xBB\xBF" + utf8Of(text);

  // "+again": the same plain text is there already (replaced by the load).
  if (way.find("+again") != std::string::npos) {
    streamIn(edit, text.data(), text.size() * 2, SF_TEXT | SF_UNICODE);
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    pump();
  }
  auto start = Clock::now();
  if (way.starts_with("rtf936pieces")) {
    // Whole paragraphs of about 64 kB of RTF a piece, each a document of
    // its own with the same header, read in at the end.
    SendMessageW(edit, EM_SETUNDOLIMIT, 0, 0);
    const std::string head = header936();
    std::size_t from = head.size();
    const std::size_t bodyEnd = rtf.size() - 1;
    while (from < bodyEnd) {
      std::size_t to = std::min(bodyEnd, from + 64 * 1024);
      if (to < bodyEnd) to = rtf.find("\\par\r\n", to) + 6;
      if (to > bodyEnd) to = bodyEnd;
      std::string piece = head + rtf.substr(from, to - from) + "}";
      CHARRANGE end{-1, -1};
      SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
      streamIn(edit, piece.data(), piece.size(), SF_RTF | SFF_SELECTION);
      from = to;
    }
  } else if (way.starts_with("rtf")) {
    streamIn(edit, rtf.data(), rtf.size(), SF_RTF);
  } else if (way.starts_with("utf8")) {
    streamIn(edit, utf8.data(), utf8.size(), SF_TEXT);
  } else if (way.starts_with("settextex")) {
    SETTEXTEX how{ST_DEFAULT, 1200};
    SendMessageW(edit, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(text.c_str()));
  } else if (way.starts_with("settext")) {
    SetWindowTextW(edit, text.c_str());
  } else if (way.starts_with("chunks")) {
    // 64 kB pieces, each appended at the end through the selection.
    SendMessageW(edit, EM_SETUNDOLIMIT, 0, 0);
    constexpr std::size_t kPiece = 32 * 1024;
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      const std::size_t n = std::min(kPiece, text.size() - at);
      CHARRANGE end{-1, -1};
      SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
      streamIn(edit, text.data() + at, n * 2, SF_TEXT | SF_UNICODE | SFF_SELECTION);
    }
  } else {
    streamIn(edit, text.data(), text.size() * 2, SF_TEXT | SF_UNICODE);
  }
  const double in = msSince(start);
  const long chars = length(edit);
  start = Clock::now();
  if (way.starts_with("noredraw")) SendMessageW(edit, WM_SETREDRAW, TRUE, 0);
  if (hidden) ShowWindow(edit, SW_SHOW);
  RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  pump();
  const double shown = msSince(start);

  start = Clock::now();
  CHARRANGE end{-1, -1};
  SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
  SendMessageW(edit, WM_CHAR, L'字', 1);
  pump();
  const double key = msSince(start);
  // "+resize": then 40 pixels narrower, as a smaller main window makes it.
  double resized = 0;
  if (way.find("+resize") != std::string::npos) {
    RECT r{};
    GetClientRect(edit, &r);
    start = Clock::now();
    SetWindowPos(edit, nullptr, 0, 0, r.right - 40, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    pump();
    resized = msSince(start);
  }
  std::printf("%-14s %6zu kB  %8ld chars  stream-in %9.1f ms  shown %8.1f ms  key %6.1f ms  narrower %8.1f ms\n",
              way.c_str(), kb, chars, in, shown, key, resized);
  DestroyWindow(top);
  return 0;
}

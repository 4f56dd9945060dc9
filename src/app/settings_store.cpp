/*
 * Reads data.xml into a pugixml document held for the whole run, checks its shape and writes it
 * back in its own layout. loadSettings turns the file's bytes into UTF-8, GBK unless they declare
 * UTF-8, then parses them and checks the shape. On any failure it rebuilds the default tree and
 * saves it. applySettings, value and setValue all work on that one document_. The save methods
 * change document_ first and then write the whole file again through serialize, which converts
 * back to GBK.
 */
#include "app/settings_store.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/files.h"
#include "platform/text_codec.h"

namespace zelvo {
namespace {

// For Tab and Shift, applySettings counts only an exact match with kOn as enabled; kOff, an empty
// element or any other text reads as disabled.
constexpr const char* kOn = "真";
constexpr const char* kOff = "假";
// The declaration written names gb2312, and serialize converts to GBK to match; on reading,
// startsWithUtf8Marker finds no UTF-8 here, so the file goes back through gbkToUtf8.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\"?>";

// An entry whose text is empty ("") still makes its element, which serialize then writes short, as
// <Color3/>.
struct DefaultEntry {
  const char* path;
  const char* text;  // nullptr: an element that has children
};

// The default tree, in the order the file lists it.
constexpr DefaultEntry kDefaults[] = {
    {"Tab", kOn},          {"Shift", kOn},        {"UI_Color", "4016474"}, {"UI_Touming", "100"},
    {"Color", nullptr},    {"Color/Color1", "255"}, {"Color/Color2", "0"},   {"Color/Color3", ""},
    {"Color/Color4", ""},  {"Color/Color5", ""},  {"Color/Color6", ""},    {"Font", nullptr},
    {"Font/Font1", "黑体"}, {"Font/Font2", "宋体"}, {"Font/Font3", ""},      {"Font/Font4", ""},
    {"Font/Font5", ""},
};

// The root element's name; hasExpectedShape rejects any file whose root has another name.
constexpr const char* kRootName = "ZVL_LY";
// The shape check only tests membership: six element children whose names all appear here pass,
// even when one name is repeated and another is missing.
constexpr const char* kRootChildren[] = {"Tab", "Shift", "UI_Color", "UI_Touming", "Color", "Font"};

std::string colourPath(int n) { return "Color/Color" + std::to_string(n); }
std::string fontPath(int n) { return "Font/Font" + std::to_string(n); }

// Only element nodes count, so text, comments and blank lines between elements never change the
// result.
int elementChildCount(const pugi::xml_node& node) {
  int count = 0;
  for (const auto& child : node.children())
    if (child.type() == pugi::node_element) ++count;
  return count;
}

// True only for exactly `expected` element children, each named prefix plus a number from 1 to
// `expected`: Color1..Color6 passes, Color7 in place of Color6 fails. A missing parent has no
// children, so a count of 0 fails.
bool childrenAreNumbered(const pugi::xml_node& parent, std::string_view prefix, int expected) {
  if (elementChildCount(parent) != expected) return false;
  for (const auto& child : parent.children()) {
    if (child.type() != pugi::node_element) continue;
    bool known = false;
    for (int n = 1; n <= expected && !known; ++n)
      known = child.name() == std::string(prefix) + std::to_string(n);
    if (!known) return false;
  }
  return true;
}

// A leading UTF-8 byte-order mark wins outright; otherwise only a quoted "utf-8" in the
// lower-cased declaration counts.
bool startsWithUtf8Marker(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return true;
  // A declaration that names UTF-8 is taken at its word; everything else is
  // read in the program's code page.
  const auto end = bytes.find("?>");
  // No declaration at the start, or none closed by "?>", means the bytes are taken as GBK.
  if (!bytes.starts_with("<?xml") || end == std::string_view::npos) return false;
  std::string declaration(bytes.substr(0, end));
  for (char& c : declaration) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return declaration.find("\"utf-8\"") != std::string::npos || declaration.find("'utf-8'") != std::string::npos;
}

// Quotes are escaped only inside attribute values, which are written in double quotes; in element
// text a '"' is copied as it is.
void appendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default: out += c;
    }
  }
}

// Joins the node's direct text and CDATA children and skips nested elements: <a>x<b/>y</a> gives
// "xy".
std::string textOf(const pugi::xml_node& node) {
  std::string text;
  for (const auto& child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return text;
}

// A text of blanks only gives an empty view, not a substring.
std::string_view trimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A name that GBK cannot hold would be written as '?', which no XML reader
// takes, and the whole file would be lost at the next start. The program's
// own names are ASCII; an element or attribute of another name is left out.
bool nameSurvivesGbk(std::string_view name) { return text::gbkToUtf8(text::utf8ToGbk(name)) == name; }

// One element per line (CR LF), one TAB per level, empty elements short.
void writeElement(std::string& out, const pugi::xml_node& node, int depth) {
  // Each element, the root too, starts on a new line, so the declaration and every element are
  // followed by CR LF.
  out += "\r\n";
  out.append(depth, '\t');
  out += '<';
  out += node.name();
  for (const auto& attribute : node.attributes()) {
    // An attribute whose name would not survive GBK is dropped, not written.
    if (!nameSurvivesGbk(attribute.name())) continue;
    out += ' ';
    out += attribute.name();
    out += "=\"";
    appendEscaped(out, attribute.value(), true);
    out += '"';
  }
  // The program's elements lie two deep; what a damaged file nests far below
  // them is left out rather than written by a recursion as deep as it.
  constexpr int kDeepest = 32;
  // At depth 32 no child is kept, so an element that deep is written with its text only.
  std::vector<pugi::xml_node> children;
  for (const auto& child : node.children())
    if (depth < kDeepest && child.type() == pugi::node_element && nameSurvivesGbk(child.name()))
      children.push_back(child);
  const bool hasChildren = !children.empty();
  // Beside child elements, the line ends and indentation written around
  // them read back as part of the text: only the text itself is written
  // again, or every save would add a line.
  const std::string text = hasChildren ? std::string(trimmedBlanks(textOf(node))) : textOf(node);
  // No text and no children: written as <Name/>.
  if (text.empty() && !hasChildren) {
    out += "/>";
    return;
  }
  out += '>';
  // The text goes before the children; replaceText puts it there in the document too.
  appendEscaped(out, text, false);
  if (hasChildren) {
    for (const auto& child : children) writeElement(out, child, depth + 1);
    out += "\r\n";
    out.append(depth, '\t');
  }
  out += "</";
  out += node.name();
  out += '>';
}

// Follows each '/'-separated segment to the first child of that name. A missing step gives a null
// node, and pugixml's child() of a null node stays null; an empty path gives the root itself.
pugi::xml_node nodeAt(const pugi::xml_node& root, std::string_view path) {
  pugi::xml_node node = root;
  while (node && !path.empty()) {
    const auto slash = path.find('/');
    node = node.child(std::string(path.substr(0, slash)).c_str());
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node;
}

// Removes every direct text and CDATA child, then adds a single text node before any child
// elements. With empty text nothing is added, and writeElement then writes the element short.
void replaceText(pugi::xml_node node, std::string_view text) {
  for (pugi::xml_node child = node.first_child(); child;) {
    const pugi::xml_node next = child.next_sibling();
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) node.remove_child(child);
    child = next;
  }
  if (!text.empty()) node.prepend_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

}  // namespace

// Skips leading spaces and tabs and one '+', which from_chars would refuse, then parses a decimal
// or exponent number. "12.9abc" gives 12, "-3.7" gives -3, "1e12" gives INT_MAX, and "abc", "inf"
// or "nan" give 0.
int textToInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
  if (ec != std::errc{} || !std::isfinite(number)) return 0;
  number = std::trunc(number);
  // Values beyond int are clamped, not wrapped.
  if (number > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (number < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(number);
}

void SettingsStore::setDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

// A file that cannot be read, or does not parse or pass the shape check, is replaced on disk by
// the defaults.
void SettingsStore::loadSettings() {
  const std::optional<std::string> bytes = files::readAll(filePath());
  if (!bytes || !readSettings(*bytes)) writeDefaultSettings();
}

// The document is reset before parsing, so a false result leaves nothing of the previous settings;
// loadSettings then rebuilds document_ from the defaults.
bool SettingsStore::readSettings(std::string_view fileBytes) {
  const std::string utf8 = startsWithUtf8Marker(fileBytes) ? std::string(fileBytes) : text::gbkToUtf8(fileBytes);
  document_.reset();
  const pugi::xml_parse_result parsed = document_.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  return parsed && hasExpectedShape();
}

bool SettingsStore::hasExpectedShape() const {
  const pugi::xml_node root = document_.document_element();
  if (std::string_view(root.name()) != kRootName) return false;
  if (elementChildCount(root) != 6) return false;
  for (const auto& child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    bool known = false;
    for (const char* name : kRootChildren) known = known || std::string_view(child.name()) == name;
    if (!known) return false;
  }
  return childrenAreNumbered(root.child("Color"), "Color", 6) && childrenAreNumbered(root.child("Font"), "Font", 5);
}

// Each entry's parent is found with nodeAt on the part before its last '/', so kDefaults must list
// a parent before its children. For "Font/Font2", slash is 4, the parent is root/Font and the new
// child is "Font2".
void SettingsStore::buildDefaultDocument() {
  document_.reset();
  pugi::xml_node root = document_.append_child(kRootName);
  for (const DefaultEntry& entry : kDefaults) {
    std::string_view path = entry.path;
    const auto slash = path.rfind('/');
    pugi::xml_node parent = slash == std::string_view::npos ? root : nodeAt(root, path.substr(0, slash));
    // With no slash, npos + 1 wraps to 0, so the whole path becomes the name of a child of the
    // root.
    pugi::xml_node node = parent.append_child(std::string(path.substr(slash + 1)).c_str());
    if (entry.text && *entry.text) node.append_child(pugi::node_pcdata).set_value(entry.text);
  }
}

void SettingsStore::writeDefaultSettings() {
  buildDefaultDocument();
  (void)save();  // a folder that cannot be written is not an error at start-up
}

// Elements that are missing read as empty: hotkeys off, colour and opacity 0, shortcut strings
// empty.
void SettingsStore::applySettings(AppSettings& into) const {
  into.tabHotkeyEnabled = value("Tab") == kOn;
  into.shiftHotkeyEnabled = value("Shift") == kOn;
  into.uiColor = textToInt(value("UI_Color"));
  into.uiOpacityPercent = textToInt(value("UI_Touming"));
  for (int n = 1; n <= 6; ++n) into.shortcutColours[n - 1] = value(colourPath(n));
  for (int n = 1; n <= 5; ++n) into.shortcutFonts[n - 1] = value(fontPath(n));
}

std::string SettingsStore::value(std::string_view path) const {
  const pugi::xml_node node = nodeAt(document_.document_element(), path);
  return node ? textOf(node) : std::string{};
}

// Walks the path and takes the first child of each name, adding any missing element and the root
// itself, so a value is never dropped.
void SettingsStore::setValue(std::string_view path, std::string_view text) {
  pugi::xml_node root = document_.document_element();
  if (!root) root = document_.append_child(kRootName);
  // A file may pass the shape check with a name repeated and another one
  // missing; the missing element is added so the value is not lost.
  pugi::xml_node node = root;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string name(path.substr(0, slash));
    pugi::xml_node next = node.child(name.c_str());
    node = next ? next : node.append_child(name.c_str());
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  replaceText(node, text);
}

// serialize first, then replace the file; false when the write fails, while document_ keeps the
// new values.
bool SettingsStore::save() const { return files::replaceAll(filePath(), serialize()); }

// All thirteen values go into document_ before a single save, so a failed save still leaves them
// set in memory.
bool SettingsStore::saveEditorSettings(const editor::EditorSettings& from) {
  setValue("Tab", from.tabHotkeyEnabled ? kOn : kOff);
  setValue("Shift", from.shiftHotkeyEnabled ? kOn : kOff);
  for (int n = 1; n <= 6; ++n) setValue(colourPath(n), from.shortcutColours[n - 1]);
  for (int n = 1; n <= 5; ++n) setValue(fontPath(n), from.shortcutFonts[n - 1]);
  return save();
}

// Written in decimal with to_string; textToInt reads them back unchanged.
bool SettingsStore::saveAppearanceSettings(const AppSettings& from) {
  setValue("UI_Color", std::to_string(from.uiColor));
  setValue("UI_Touming", std::to_string(from.uiOpacityPercent));
  return save();
}

// Without a root only the declaration is written. Names that GBK cannot hold were already dropped
// by writeElement before the conversion.
std::string SettingsStore::serialize() const {
  std::string utf8 = kDeclaration;
  if (const pugi::xml_node root = document_.document_element()) writeElement(utf8, root, 0);
  return text::utf8ToGbk(utf8);
}

// Uses a fresh store with no directory; nothing is read or written, and no other store's document
// changes.
std::string SettingsStore::defaultFileBytes() {
  SettingsStore store;
  store.buildDefaultDocument();
  return store.serialize();
}

}  // namespace zelvo

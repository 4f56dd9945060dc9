/*
 * Checks the parsing and formatting of chord texts and the KeyBindings table. Defaults come from
 * kHotkeyTable plus extra slots and an unbound hold-to-play slot. bind refuses a chord held by
 * another slot, a modifier alone, an empty chord, a fixed slot or an unknown index, and leaves the
 * old chord. changes() lists by name and canonical text only the slots that differ from their
 * defaults, and applyChanges reads them back. Damaged, unknown, fixed or conflicting lines fall
 * back to defaults, and no chord ever ends up bound to two slots.
 */
#include "editor/key_bindings.h"

#include <gtest/gtest.h>

using namespace zelvo::editor;

namespace {

// Slot indexes used below; changes() names them play_pause, seek_back and save_document_as, and
// slot 20 is a fixed one.
constexpr std::size_t kPlayPause = 0, kSeekBack = 1, kSaveAs = 24, kShiftSeek = 20;

}  // namespace

TEST(KeyBindings, ChordTextsGoBothWays) {
  const struct {
    const char* text;
    std::optional<KeyChord> chord;
    const char* canonical;
  } cases[] = {
      {"F4", KeyChord{0x73, 0}, "F4"},
      {"ctrl + shift + s", KeyChord{'S', kModCtrl | kModShift}, "Ctrl+Shift+S"},
      {"Shift+Ctrl+S", KeyChord{'S', kModCtrl | kModShift}, "Ctrl+Shift+S"},
      {"Alt+Left", KeyChord{0x25, kModAlt}, "Alt+Left"},
      {"F13", KeyChord{0x7C, 0}, "F13"},  // the foot pedals' keys
      {"f24", KeyChord{0x87, 0}, "F24"},
      {"0xB3", KeyChord{0xB3, 0}, "0xB3"},  // media play/pause, as some pedals send
      {"NumPad7", KeyChord{0x67, 0}, "NumPad7"},
      {"Shift", KeyChord{0, kModShift}, "Shift"},
      {"", std::nullopt, ""},
      {"Ctrl", std::nullopt, ""},
      {"Ctrl+Ctrl+A", std::nullopt, ""},
      {"A+Ctrl", std::nullopt, ""},
      {"F25", std::nullopt, ""},
      {"0x10", std::nullopt, ""},  // Shift as a key
      {"0x00", std::nullopt, ""},
      {"0xFF", std::nullopt, ""},
      {"Hyper+Q", std::nullopt, ""},
      {"按键", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<KeyChord> parsed = parseChord(c.text);
    ASSERT_EQ(parsed.has_value(), c.chord.has_value());
    // A refused text has no canonical form to compare.
    if (!parsed) continue;
    EXPECT_EQ(*parsed, *c.chord);
    EXPECT_EQ(formatChord(*parsed), c.canonical);
  }
  // A very long text of nothing but separators must come back as nullopt too.
  EXPECT_EQ(parseChord(std::string(10000, '+')), std::nullopt);
}

TEST(KeyBindings, DefaultsAreTheTableAndEveryBindingHasANameAndLabel) {
  const KeyBindings bindings;
  const std::vector<BindingInfo> list = bindings.list();
  ASSERT_EQ(list.size(), kBindingTotal);
  for (std::size_t i = 0; i < kHotkeyTotal; ++i)
    EXPECT_EQ(list[i].chord, (KeyChord{kHotkeyTable[i].virtualKey, kHotkeyTable[i].modifiers})) << i;
  EXPECT_FALSE(list[kHoldToPlaySlot].chord.bound());
  for (const BindingInfo& b : list) {
    EXPECT_FALSE(b.name.empty());
    EXPECT_FALSE(b.label.empty());
    // The pointer difference is the entry's index, so each name must lead back to its own slot.
    EXPECT_EQ(KeyBindings::slotNamed(b.name), &b - list.data());
  }
  EXPECT_TRUE(list[kShiftSeek].fixed);
  EXPECT_TRUE(bindings.changes().empty());
  // The program's own keys beyond the table start on keys nothing else uses.
  for (std::size_t i = kFirstExtraSlot; i < kBindingTotal; ++i) {
    EXPECT_TRUE(list[i].chord.bound()) << list[i].name;
    // slotOf returning the slot itself means no other slot shares its chord.
    EXPECT_EQ(bindings.slotOf(list[i].chord), i) << list[i].name;
  }
}

TEST(KeyBindings, ConflictsAreRefusedWithAMessageAndResetBringsTheDefaultsBack) {
  KeyBindings bindings;
  BindResult result = bindings.bind(kPlayPause, {0x74, 0});  // F5: seek back's
  EXPECT_FALSE(result.ok);
  // The message names the chord and the slot that holds it, and the refused slot keeps F4.
  EXPECT_EQ(result.message, "F5 已用于「后退5秒」，请先更改那一项");
  EXPECT_EQ(bindings.chord(kPlayPause), (KeyChord{0x73, 0}));

  EXPECT_TRUE(bindings.bind(kPlayPause, {0x7C, 0}).ok);          // a pedal's F13
  // Binding a slot to the chord it already has counts as no conflict.
  EXPECT_TRUE(bindings.bind(kPlayPause, {0x7C, 0}).ok);          // its own key again
  EXPECT_TRUE(bindings.bind(kHoldToPlaySlot, {0x7D, 0}).ok);     // F14 held plays
  EXPECT_FALSE(bindings.bind(kSeekBack, {0x7C, 0}).ok);
  EXPECT_FALSE(bindings.bind(kShiftSeek, {'K', kModCtrl}).ok);  // fixed
  EXPECT_FALSE(bindings.bind(kSeekBack, {0x10, 0}).ok);         // a modifier is no key
  EXPECT_FALSE(bindings.bind(kSeekBack, {}).ok);
  EXPECT_FALSE(bindings.bind(99, {'K', 0}).ok);
  // Unbinding save-as frees Ctrl+Shift+S, which seek back can then take.
  bindings.unbind(kSaveAs);
  EXPECT_TRUE(bindings.bind(kSeekBack, {'S', kModCtrl | kModShift}).ok);  // freed by the unbind

  using Lines = std::vector<std::pair<std::string, std::string>>;
  // The lines follow slot order, hold_to_play last, and an unbound slot's chord text is empty.
  EXPECT_EQ(bindings.changes(), (Lines{{"play_pause", "F13"},
                                      {"seek_back", "Ctrl+Shift+S"},
                                      {"save_document_as", ""},
                                      {"hold_to_play", "F14"}}));
  KeyBindings reread;
  // Reading the changes into fresh bindings gives the same chord in every slot.
  reread.applyChanges(bindings.changes());
  EXPECT_EQ(reread.list().size(), kBindingTotal);
  for (std::size_t i = 0; i < kBindingTotal; ++i) EXPECT_EQ(reread.chord(i), bindings.chord(i)) << i;

  bindings.resetToDefaults();
  EXPECT_TRUE(bindings.changes().empty());
}

TEST(KeyBindings, DamagedOrConflictingLinesFallBackToDefaults) {
  KeyBindings bindings;
  bindings.applyChanges({
      {"play_pause", "F6"},       // seek forward keeps F6: play/pause stays on F4
      {"seek_back", "garbage"},   // unreadable: default
      {"no_such_key", "F9"},      // unknown: skipped
      {"shift_seek", "F10"},      // fixed: skipped
      {"bold", "Ctrl+Q"},
      {"italic", "Ctrl+Q"},       // taken by the line before: italic keeps Ctrl+I
      {"underline", std::string(5000, 'x')},
      {"hold_to_play", "F13"},
  });
  // Lines are applied in order: play_pause's F6 and italic's Ctrl+Q are already held, the
  // unreadable and overlong texts fail to parse, so those slots keep their defaults.
  EXPECT_EQ(bindings.chord(0), (KeyChord{0x73, 0}));
  EXPECT_EQ(bindings.chord(1), (KeyChord{0x74, 0}));
  EXPECT_EQ(bindings.chord(2), (KeyChord{0x75, 0}));
  // Slots 28, 29 and 30 are bold, italic and underline.
  EXPECT_EQ(bindings.chord(28), (KeyChord{'Q', kModCtrl}));
  EXPECT_EQ(bindings.chord(29), (KeyChord{'I', kModCtrl}));
  EXPECT_EQ(bindings.chord(30), (KeyChord{'U', kModCtrl}));
  EXPECT_EQ(bindings.chord(kHoldToPlaySlot), (KeyChord{0x7C, 0}));
  // No chord is bound twice.
  for (std::size_t i = 0; i < kBindingTotal; ++i)
    if (bindings.chord(i).bound()) {
      EXPECT_EQ(bindings.slotOf(bindings.chord(i)), i);
    }
}

TEST(KeyBindings, TwoLinesThatSwapKeysBothHold) {
  KeyBindings bindings;
  // Each line alone would collide with the other slot's default. Both hold, so conflicts are
  // judged against the final set rather than line by line.
  bindings.applyChanges({{"seek_back", "F6"}, {"seek_forward", "F5"}});
  EXPECT_EQ(bindings.chord(1), (KeyChord{0x75, 0}));
  EXPECT_EQ(bindings.chord(2), (KeyChord{0x74, 0}));
  // A key wanted by two moved slots: the first keeps it, the second gets
  // its default when that is free, else stays unbound; never bound twice.
  KeyBindings crowded;
  // seek_back takes F6 first. play_pause is refused F6 and cannot fall back to F4, which
  // seek_forward now holds, so it ends unbound.
  crowded.applyChanges({{"seek_back", "F6"}, {"seek_forward", "F4"}, {"play_pause", "F6"}});
  EXPECT_EQ(crowded.chord(1), (KeyChord{0x75, 0}));
  EXPECT_EQ(crowded.chord(2), (KeyChord{0x73, 0}));
  EXPECT_FALSE(crowded.chord(0).bound());
}

// The keys page apart from its windows: a pressed key becomes a chord, the
// rows name every binding with its key, and each action leaves the message
// the user reads.
#include <gtest/gtest.h>

#include "settings/keys_page_model.h"

using namespace zelvo;
using namespace zelvo::settings;
using editor::kModAlt;
using editor::kModCtrl;
using editor::kModShift;
using editor::KeyChord;

namespace {

constexpr std::size_t kPlayPause = 0, kShiftSeek = 20, kSaveAs = 24, kHold = editor::kHoldToPlaySlot;

}  // namespace

TEST(KeysPageModel, APressedKeyWithTheModifiersHeldBecomesAChord) {
  const struct {
    unsigned key, modifiers;
    KeyPress::Outcome outcome;
    KeyChord chord;
  } cases[] = {
      {0x7C, 0, KeyPress::kCaptured, {0x7C, 0}},                             // F13, a pedal's key
      {0x87, kModCtrl | kModAlt, KeyPress::kCaptured, {0x87, kModCtrl | kModAlt}},  // Ctrl+Alt+F24
      {0xB3, 0, KeyPress::kCaptured, {0xB3, 0}},                             // media play/pause
      {'S', kModCtrl | kModShift, KeyPress::kCaptured, {'S', kModCtrl | kModShift}},
      {0x09, 0, KeyPress::kCaptured, {0x09, 0}},                             // Tab is a key like any other
      {0x1B, kModShift, KeyPress::kCaptured, {0x1B, kModShift}},             // Shift+Esc is a chord
      {'K', kModAlt | 0x8, KeyPress::kCaptured, {'K', kModAlt}},             // the Windows key's bit is dropped
      {0x1B, 0, KeyPress::kCancelled, {}},                                   // Esc alone gives up
      {0x10, kModShift, KeyPress::kWaiting, {}},                             // modifiers wait for a key
      {0x11, kModCtrl, KeyPress::kWaiting, {}},
      {0x12, kModAlt, KeyPress::kWaiting, {}},
      {0xA3, kModCtrl, KeyPress::kWaiting, {}},                              // right Ctrl
      {0x5B, 0, KeyPress::kWaiting, {}},                                     // Windows key
      {0xE5, 0, KeyPress::kWaiting, {}},                                     // the input method's stand-in
      {0xFF, 0, KeyPress::kWaiting, {}},
      {0x00, 0, KeyPress::kWaiting, {}},
      {0x1234, 0, KeyPress::kWaiting, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const KeyPress press = readKeyPress(c.key, c.modifiers);
    EXPECT_EQ(press.outcome, c.outcome);
    EXPECT_EQ(press.chord, c.chord);
  }
}

TEST(KeysPageModel, RowsNameEveryBindingWithItsKey) {
  editor::KeyBindings bindings;
  ASSERT_TRUE(bindings.bind(kHold, {0x7D, 0}).ok);
  bindings.unbind(kSaveAs);
  const KeysPageModel model(bindings);
  const std::vector<std::string> rows = model.rows();
  ASSERT_EQ(rows.size(), editor::kBindingTotal);
  EXPECT_EQ(rows[kPlayPause], "播放/暂停\tF4");
  EXPECT_EQ(rows[kSaveAs], "另存为\t（未设定）");
  EXPECT_EQ(rows[kShiftSeek], "左右Shift快退/快进\tShift（固定）");
  EXPECT_EQ(rows[kHold], "按住播放\tF14");
  for (const std::string& row : rows) EXPECT_NE(row.find('\t'), std::string::npos);
  EXPECT_EQ(model.rowText(99), "");
}

TEST(KeysPageModel, AConflictIsRefusedNamingItsHolderAndChangesNothing) {
  KeysPageModel model;
  const KeysPageModel::Outcome refused = model.assign(kPlayPause, {0x74, 0});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "F5 已用于「后退5秒」，请先更改那一项");
  EXPECT_TRUE(model.bindings().changes().empty());

  const KeysPageModel::Outcome taken = model.assign(kPlayPause, {0x7C, 0});
  EXPECT_TRUE(taken.ok);
  EXPECT_EQ(taken.message, "「播放/暂停」改为 F13，点“保存”后生效");
  EXPECT_EQ(model.rowText(kPlayPause), "播放/暂停\tF13");
  // F4 is free now: another binding may take it.
  EXPECT_TRUE(model.assign(kHold, {0x73, 0}).ok);
}

TEST(KeysPageModel, UnbindAndResetSayWhatTheyDidAndTheFixedKeyStays) {
  KeysPageModel model;
  EXPECT_EQ(model.refusalToCapture(kPlayPause), "");
  EXPECT_EQ(model.refusalToCapture(kShiftSeek), "「左右Shift快退/快进」的按键不能更改");
  EXPECT_EQ(model.refusalToCapture(editor::kBindingTotal), "请先在列表中选一项");

  const KeysPageModel::Outcome unbound = model.unbind(kSaveAs);
  EXPECT_TRUE(unbound.ok);
  EXPECT_EQ(unbound.message, "「另存为」已解除绑定，点“保存”后生效");
  EXPECT_FALSE(model.unbind(kSaveAs).ok) << "nothing left to unbind";
  EXPECT_FALSE(model.unbind(kShiftSeek).ok);
  EXPECT_EQ(model.chordText(kShiftSeek), "Shift（固定）");
  EXPECT_FALSE(model.unbind(editor::kBindingTotal).ok);

  ASSERT_TRUE(model.assign(kPlayPause, {'P', kModCtrl | kModAlt}).ok);
  const KeysPageModel::Outcome reset = model.resetToDefaults();
  EXPECT_TRUE(reset.ok);
  EXPECT_EQ(reset.message, "已恢复默认按键，点“保存”后生效");
  EXPECT_TRUE(model.bindings().changes().empty());
}

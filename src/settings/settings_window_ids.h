// The help and settings window's fixed names and numbers: its title and
// size, the class of its page panels and the ids of the page controls.
// Tests and automation find the controls by these ids. No <windows.h>.
#pragma once

namespace zelvo::settings {

inline constexpr wchar_t kSettingsTitle[] = L"帮助及设置";
inline constexpr int kSettingsWidth = 558, kSettingsHeight = 370;
inline constexpr wchar_t kPageClass[] = L"Zelvo_SettingsPage";
inline constexpr wchar_t kKeyFieldClass[] = L"Zelvo_KeyField";
inline constexpr int kPageCount = 4;
// With option rows, a fifth page " 选项 " follows the four; with key
// bindings, the page " 快捷键 " comes next (the fifth or the sixth tab);
// with snippets, the page " 常用语 " comes last.
inline constexpr int kOptionsTab = 5, kMaxPageCount = 7;

// Control ids of the page panels' child windows.
enum SettingsControlId : int {
  // The update page.
  kIdLatestVersion = 1101,  // 标签_最新版本
  kIdUpdateText = 1102,     // 编辑框_更新内容
  kIdDownload = 1103,       // 超级按钮_立即下载
  // The help and settings page.
  kIdF4Box = 1201,          // 选择框1 "F4键": always ticked
  kIdTabBox = 1202,         // 选择框_启用tab键
  kIdF5F6Box = 1203,        // 选择框3 "F5键\F6键": always ticked
  kIdShiftBox = 1204,       // 选择框_启用shift键
  kIdFirstFontList = 1211,  // 组合框_字体1 .. 5: 1211 .. 1215
  kIdFirstColourList = 1221,  // 组合框_颜色1 .. 6: 1221 .. 1226
  kIdApply = 1231,          // 超级按钮_快捷键设定生效
  kIdApplied = 1232,        // 标签_生效成功
  kIdMoreHelp = 1233,       // 超级按钮3
  // The feedback page.
  kIdMessage = 1301,        // 编辑框_留言内容
  kIdNickname = 1302,       // 编辑框_昵称
  kIdQq = 1303,             // 编辑框_QQ
  kIdSubmit = 1304,         // 超级按钮_提交留言
  kIdReplies = 1305,        // 超级按钮_查看回复
  // The about page.
  kIdSiteLink = 1401,
  kIdShopLink = 1402,
  // The options page.
  kIdFirstOption = 1501,  // one per row: a check box or a drop-down list
  kIdSaveOptions = 1590,
  kIdOptionsSaved = 1591,
  // The keys page.
  kIdKeyList = 1601,      // one row per binding: "label\tchord"
  kIdKeyField = 1602,     // shows the chord; takes the new key while capturing
  kIdKeyCapture = 1603,   // 设定按键
  kIdKeyUnbind = 1604,    // 解除绑定
  kIdKeyDefaults = 1605,  // 恢复默认
  kIdKeySave = 1606,      // 保存
  kIdKeyStatus = 1607,    // what the last action did, or why it was refused
  kIdKeysSaved = 1608,    // "生效成功！" after a save
  kIdKeyLast = 1608,
  // The snippets page: one text box and one marker box per snippet.
  kIdFirstSnippetText = 1701,    // 1701 .. 1709
  kIdFirstSnippetMarker = 1711,  // 1711 .. 1719: "前加时间标记"
  kIdSaveSnippets = 1720,
  kIdSnippetsSaved = 1721,
};

inline constexpr int kFontListCount = 5, kColourListCount = 6;

}  // namespace zelvo::settings

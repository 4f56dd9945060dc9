// The real document dialogs, owned by a window.
#pragma once

#include <windows.h>

#include <optional>

#include "editor/documents.h"

namespace zelvo::editor {

std::optional<DocumentChoice> chooseSaveDocumentPath(HWND owner);
std::optional<DocumentChoice> chooseOpenDocumentPath(HWND owner);

}  // namespace zelvo::editor

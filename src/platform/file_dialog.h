// The system's open and save dialogs, from comdlg32 loaded at the first
// dialog shown rather than with the program. Under Wine, comdlg32 brings
// the print spooler, and the spooler the CUPS, Kerberos and TLS libraries:
// imported, they cost every start their loading and their pages (with the
// audio library's lazy bcrypt.dll, 4.4 MB of idle Zelvo.exe's resident
// memory under Wine 8), in a process that may play a whole session
// without a dialog.
// UI thread only, as the dialogs are.
#pragma once

#include <windows.h>
#include <commdlg.h>

namespace zelvo::platform {

// GetOpenFileNameW and GetSaveFileNameW; FALSE, as on a cancel, when
// comdlg32 cannot be loaded.
BOOL getOpenFileName(OPENFILENAMEW* dialog);
BOOL getSaveFileName(OPENFILENAMEW* dialog);

}  // namespace zelvo::platform

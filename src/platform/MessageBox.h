#pragma once
// Message boxes. AfxMessageBox hands the text to the installed presenter: the windowing layer
// installs one that shows a real message box, tests install one that records and answers.
// Without one, the text goes to standard error and the answer is IDOK.

#include "platform/Types.h"

#include <cstddef>
#include <functional>
#include <string>

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int AfxMessageBox(const std::string& text, UINT type = MB_OK);
// How many message boxes the program has shown, so that a caller can tell whether what it
// called has reported its failure already.
std::size_t messageBoxCount();

// Runs action. A file error (CFileException) or a lack of memory (std::bad_alloc) that escapes
// it abandons it and is shown in a message box, in the current language: the file error names
// its file and cause, the lack of memory says "메모리가 부족합니다.". False when the action was
// abandoned. Every way in from the window system (commands, mouse, dialog controls, timers,
// opening a file) runs the program's handlers through it, so that no such failure ends the
// program. The report itself is made from memory held back for it; where even that cannot make
// the box, the text goes to standard error.
bool runReportingFailures(const std::function<void()>& action);

using MessageBoxPresenter = std::function<int(const std::string& text, UINT type)>;
// Installs presenter (an empty one restores the default) and returns the one it replaces.
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);

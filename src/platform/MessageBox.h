#pragma once
// Message boxes. AfxMessageBox hands the text to the installed presenter: the windowing layer
// installs one that shows a real message box, tests install one that records and answers.
// Without one, the text goes to standard error and the answer is IDOK.

#include "platform/Types.h"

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

using MessageBoxPresenter = std::function<int(const std::string& text, UINT type)>;
// Installs presenter (an empty one restores the default) and returns the one it replaces.
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);

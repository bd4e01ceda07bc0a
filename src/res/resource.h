#pragma once
// The program's own resource and command identifiers, shared by the resource tables and every
// message map. The framework's identifiers (ID_FILE_NEW, ID_APP_ABOUT, ...) are in platform/Ids.h.

#include "platform/Types.h"

// Menu 128, accelerator table 128, toolbar 128 and its bitmap, icon 128 and the document string.
constexpr UINT IDR_MAINFRAME = 128;

// Commands
constexpr UINT ID_ADD_SPRITE = 32772;
constexpr UINT ID_OPEN_SPR = 32776;
constexpr UINT ID_SAVE_SPR = 32777;
constexpr UINT ID_SAVE_SPR_AS = 32778;
constexpr UINT ID_SET_CENTER = 32779;
constexpr UINT ID_PLAY_SEQUENCE = 32780;
constexpr UINT ID_RESIZE = 32783;
constexpr UINT ID_FLIP = 32784;
constexpr UINT ID_MOVE_LEFT = 32788;
constexpr UINT ID_MOVE_RIGHT = 32789;
constexpr UINT ID_MOVE_DOWN = 32790;
constexpr UINT ID_MOVE_UP = 32791;
constexpr UINT ID_MIRROR = 32794;
constexpr UINT ID_GRID = 32798;

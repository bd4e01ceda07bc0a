#pragma once
// The shapes of the program's resources (menus, accelerator tables, toolbars, strings, bitmaps).
// The tables themselves are the program's own (src/res); the framework finds them by id through
// the find functions, which those tables define.

#include "platform/Types.h"

#include <span>
#include <string>

// Menu item flags
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

struct MenuItem {
    UINT flags;
    UINT id;                           // 0 for popups and separators
    const char* text;                  // "&" marks the mnemonic, "\t" comes before the key name
    std::span<const MenuItem> popup{}; // the items of an MF_POPUP
};

struct MenuResource {
    UINT id;
    std::span<const MenuItem> popups; // the menu bar, left to right
};

// Accelerator flags; key is a virtual-key code ('A'..'Z' for letters, VK_F1.. for function keys).
constexpr UINT FVIRTKEY = 0x01;
constexpr UINT FSHIFT = 0x04;
constexpr UINT FCONTROL = 0x08;
constexpr UINT FALT = 0x10;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F6 = 0x75;

struct Accelerator {
    UINT flags;
    UINT key;
    UINT id;
};

struct AcceleratorResource {
    UINT id;
    std::span<const Accelerator> keys;
};

struct ToolbarResource {
    UINT id;
    CSize buttonSize;          // the size of each image in the bitmap of the same id
    std::span<const UINT> ids; // left to right; ID_SEPARATOR between groups
};

// A command's string is "status prompt\ntooltip"; either part may be empty.
struct StringResource {
    UINT id;
    const char* text;
};

// Defined by the program's resource tables; each gives null when it has no resource of that id.
const MenuResource* findMenuResource(UINT id);
const AcceleratorResource* findAcceleratorResource(UINT id);
const ToolbarResource* findToolbarResource(UINT id);
const char* findStringResource(UINT id);
// The paths, among the program's built-in files, of the bitmap or the icon of id.
const char* findBitmapResource(UINT id);
const char* findIconResource(UINT id);

// The string of id, empty when there is none.
std::string AfxLoadString(UINT id);

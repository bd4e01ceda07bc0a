#pragma once
// The shapes of the program's resources (menus, accelerator tables, toolbars, strings, bitmaps).
// The tables themselves are the program's own (src/res); the framework finds them by id through
// the find functions, which those tables define.

#include "platform/Types.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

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
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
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
// The string of id with "%1", "%2", ... replaced by the values in that order.
std::string AfxFormatString(UINT id, std::initializer_list<std::string_view> values);

// Dialog templates. Positions and sizes are in dialog units; with the "System" 10 point font
// one unit is 2 pixels across and 2 down.
enum class ControlKind {
    Label,         // static text
    Frame,         // a white filled rectangle with a border
    Icon,          // the icon of the control's text, an icon id such as "128"
    Edit,
    PushButton,
    DefaultPushButton,
    OwnerDrawButton,
    CheckBox,      // a box the user ticks or clears, with its text on the right
    UpDown,        // attaches to the control before it, at that control's right edge
    Trackbar,
    ListBox,
    ComboBox,      // a drop-down list
};

// Control styles that change what a control does.
constexpr DWORD ES_NUMBER = 0x2000;          // edit: digits only
constexpr DWORD LBS_MULTICOLUMN = 0x0200;    // list box: items in columns, scrolling sideways
// Ours, with LBS_MULTICOLUMN: the items fill rows instead, left to right, as many to a row as
// whole columns fit the list's width, so that a grid reads row by row.
constexpr DWORD LBS_FILLROWS = 0x8000;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010; // list box: items drawn by the owner, fixed height
constexpr DWORD LBS_MULTIPLESEL = 0x0008;    // list box: a click toggles an item's selection
constexpr DWORD CBS_SORT = 0x0100;           // combo box: items sorted
constexpr DWORD TBS_BOTH = 0x0008;           // trackbar: ticks on both sides
constexpr DWORD TBS_AUTOTICKS = 0x0001;      // trackbar: a tick at every position
constexpr DWORD WS_HSCROLL = 0x00100000;     // list box: a horizontal scroll bar

struct DialogControl {
    UINT id;      // 0xFFFF for a control without an id
    ControlKind kind;
    const char* text;
    CRect rect;   // left, top, right, bottom in dialog units
    DWORD style = 0;
    std::span<const char* const> items{}; // the items of a combo box
};

// Dialog styles
constexpr DWORD DS_CENTER = 0x0800;     // centred on the screen
constexpr DWORD WS_SYSMENU = 0x00080000; // a close box on the caption
// Extended dialog style: a tool window, shown beside the main window without taking the focus.
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

struct DialogResource {
    UINT id;
    const char* caption;
    CSize size;         // dialog units
    CPoint position;    // screen position in dialog units, unless DS_CENTER
    DWORD style;
    std::span<const DialogControl> controls;
    DWORD exStyle = 0;
};

const DialogResource* findDialogResource(UINT id);

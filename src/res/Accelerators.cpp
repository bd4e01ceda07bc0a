// Accelerator table 128, the main window's keys.

#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/resource.h"

namespace {

// Maps key presses of the main window to command IDs, at compile time. Each entry pairs modifier
// flags and a key with one command, and most of these IDs also stand in the menu tables, so a key
// and a menu item lead to the same command. An entry is told apart by key and modifiers together:
// O alone gives ID_ONION_SKIN, O with Control gives ID_OPEN_SPR. Redo has two entries, Ctrl+Y and
// Ctrl+Shift+Z.
constexpr Accelerator MAIN_KEYS[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}, {FVIRTKEY | FCONTROL, 'O', ID_OPEN_SPR},
    {FVIRTKEY | FCONTROL, 'S', ID_SAVE_SPR}, {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},         {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO}, {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
    {FVIRTKEY | FCONTROL | FSHIFT, 'Z', ID_EDIT_REDO}, {FVIRTKEY, 'O', ID_ONION_SKIN},
    {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY}, {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY, VK_INSERT, ID_INSERT_SPRITE},  {FVIRTKEY | FCONTROL, 'D', ID_DUPLICATE_SPRITE},
    {FVIRTKEY, VK_DELETE, ID_DELETE_SPRITE},  {FVIRTKEY | FALT, VK_LEFT, ID_MOVE_SPRITE_EARLIER},
    {FVIRTKEY | FALT, VK_RIGHT, ID_MOVE_SPRITE_LATER}, {FVIRTKEY, VK_ESCAPE, ID_CANCEL_DRAG},
    // The Tools menu.
    {FVIRTKEY, 'B', ID_TOOL_BRUSH}, {FVIRTKEY, 'L', ID_TOOL_LINE},
    {FVIRTKEY, 'U', ID_TOOL_BOX}, {FVIRTKEY | FSHIFT, 'U', ID_TOOL_FILLED_BOX},
    {FVIRTKEY, 'E', ID_TOOL_ELLIPSE}, {FVIRTKEY | FSHIFT, 'E', ID_TOOL_FILLED_ELLIPSE},
    {FVIRTKEY, 'G', ID_TOOL_FILL},
    {FVIRTKEY, 'R', ID_TOOL_REPLACE},
    // The block of paste mode turns; the brackets' codes are their characters, as Qt's are.
    {FVIRTKEY, '[', ID_ROTATE_BLOCK_COUNTERCLOCKWISE},
    {FVIRTKEY, ']', ID_ROTATE_BLOCK_CLOCKWISE},
    {FVIRTKEY, 'M', ID_TOOL_MOVE}, {FVIRTKEY, VK_RETURN, ID_PLACE_SELECTION},
    // The View menu.
    {FVIRTKEY | FCONTROL, '0', ID_ZOOM_TO_FIT},
};

constexpr AcceleratorResource MAIN_ACCELERATORS = {IDR_MAINFRAME, MAIN_KEYS};

} // namespace

// The result points at a constant with static storage, so it stays valid for the whole run and the
// caller must not free it. An ID other than IDR_MAINFRAME gives null.
const AcceleratorResource* findAcceleratorResource(UINT id) {
    return id == MAIN_ACCELERATORS.id ? &MAIN_ACCELERATORS : nullptr;
}

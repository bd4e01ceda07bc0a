// Toolbar 128. Its images are bitmap 128: one 16 x 15 image per button, in button order.

#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/resource.h"

namespace {

// One group of buttons per line.
// clang-format off
constexpr UINT MAIN_BUTTONS[] = {
    ID_FILE_NEW, ID_OPEN_SPR, ID_SAVE_SPR,
    ID_SEPARATOR,
    ID_RESIZE, ID_PLAY_SEQUENCE, ID_ADD_SPRITE,
    ID_SEPARATOR,
    ID_FLIP, ID_MIRROR, ID_MOVE_LEFT, ID_MOVE_RIGHT, ID_MOVE_DOWN, ID_MOVE_UP,
    ID_SEPARATOR,
    ID_TOOL_BRUSH, ID_TOOL_LINE, ID_TOOL_BOX, ID_TOOL_FILLED_BOX, ID_TOOL_ELLIPSE,
    ID_TOOL_FILLED_ELLIPSE, ID_TOOL_FILL, ID_TOOL_REPLACE, ID_TOOL_MOVE,
    ID_SEPARATOR,
    ID_APP_ABOUT,
};
// clang-format on

constexpr ToolbarResource MAIN_TOOLBAR = {IDR_MAINFRAME, CSize(16, 15), MAIN_BUTTONS};

} // namespace

const ToolbarResource* findToolbarResource(UINT id) {
    return id == MAIN_TOOLBAR.id ? &MAIN_TOOLBAR : nullptr;
}

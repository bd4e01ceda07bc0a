// Menu 128, the main window's menu bar, in each language.

#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/EnglishTexts.h"
#include "res/KoreanTexts.h"
#include "res/resource.h"

namespace {

// Describes the main window's menu bar as constant tables, built once per language from that
// language's texts. Popup entries refer to the tables of their submenus, up to the bar and the
// resource that wraps it. findMenuResource then chooses between the two finished resources, so
// changing the language needs no table to be rebuilt.
constexpr MenuItem SEPARATOR = {MF_SEPARATOR, 0, ""};

// The texts are a template argument, so each language gets its own set of tables while command IDs
// and item order stay the same in both. A table must be declared before the one that refers to it:
// the submenus before VIEW_MENU, and the menus before MENU_BAR.
template <const ResourceTexts& t> struct MainMenu {
    static constexpr MenuItem FILE_MENU[] = {
        {MF_STRING, ID_FILE_NEW, t.fileNew.text},
        {MF_STRING, ID_OPEN_SPR, t.fileOpen.text},
        {MF_STRING, ID_SAVE_SPR, t.fileSave.text},
        {MF_STRING, ID_SAVE_SPR_AS, t.fileSaveAs.text},
        SEPARATOR,
        {MF_STRING, ID_IMPORT_IMAGES, t.fileImport.text},
        {MF_STRING, ID_EXPORT_IMAGES, t.fileExport.text},
        SEPARATOR,
        // The recent files take this item's place; it shows while there are none.
        {MF_STRING, ID_FILE_MRU_FILE1, t.recentFile.text},
        SEPARATOR,
        {MF_STRING, ID_APP_EXIT, t.fileExit.text},
    };

    // Redo is one item here although two key combinations send ID_EDIT_REDO.
    static constexpr MenuItem EDIT_MENU[] = {
        {MF_STRING, ID_EDIT_UNDO, t.editUndo.text},
        {MF_STRING, ID_EDIT_REDO, t.editRedo.text},
        SEPARATOR,
        {MF_STRING, ID_EDIT_COPY, t.editCopy.text},
        {MF_STRING, ID_EDIT_PASTE, t.editPaste.text},
    };

    // The rotate items send ID_ROTATE_CLOCKWISE and ID_ROTATE_COUNTERCLOCKWISE, which are not the
    // ID_ROTATE_BLOCK_ commands of the bracket keys.
    static constexpr MenuItem SPRITE_MENU[] = {
        {MF_STRING, ID_ADD_SPRITE, t.spriteAdd.text},
        {MF_STRING, ID_SET_CENTER, t.spriteSetCenter.text},
        {MF_STRING, ID_RESIZE, t.spriteResize.text},
        SEPARATOR,
        {MF_STRING, ID_CENTER_TO_MIDDLE, t.spriteCenterToMiddle.text},
        {MF_STRING, ID_CENTER_TO_FEET, t.spriteCenterToFeet.text},
        {MF_STRING, ID_COPY_CENTER, t.spriteCopyCenter.text},
        {MF_STRING, ID_PASTE_CENTER, t.spritePasteCenter.text},
        {MF_STRING, ID_COPY_CENTER_TO_ALL, t.spriteCopyCenterToAll.text},
        SEPARATOR,
        {MF_STRING, ID_INSERT_SPRITE, t.spriteInsert.text},
        {MF_STRING, ID_DUPLICATE_SPRITE, t.spriteDuplicate.text},
        {MF_STRING, ID_DELETE_SPRITE, t.spriteDelete.text},
        SEPARATOR,
        {MF_STRING, ID_MOVE_SPRITE_EARLIER, t.spriteMoveEarlier.text},
        {MF_STRING, ID_MOVE_SPRITE_LATER, t.spriteMoveLater.text},
        SEPARATOR,
        {MF_STRING, ID_ROTATE_CLOCKWISE, t.spriteRotateClockwise.text},
        {MF_STRING, ID_ROTATE_COUNTERCLOCKWISE, t.spriteRotateCounterclockwise.text},
    };

    static constexpr MenuItem SYMMETRY_MENU[] = {
        {MF_STRING, ID_MIRROR_LEFT_RIGHT, t.viewMirrorLeftRight.text},
        {MF_STRING, ID_MIRROR_TOP_BOTTOM, t.viewMirrorTopBottom.text},
    };

    // Each language is named in its own words, in either menu.
    static constexpr MenuItem LANGUAGE_MENU[] = {
        {MF_STRING, ID_LANGUAGE_KOREAN, "한국어"},
        {MF_STRING, ID_LANGUAGE_ENGLISH, "English"},
    };

    // Only one of the two colours carries the check mark in the table, ID_GRID_BLACK.
    static constexpr MenuItem GRID_COLOR_MENU[] = {
        {MF_STRING | MF_CHECKED, ID_GRID_BLACK, t.gridBlack.text},
        {MF_STRING, ID_GRID_CONTRAST, t.gridContrast.text},
    };

    // An entry that opens a submenu has command ID 0 and names its table as the fourth value.
    // MF_CHECKED gives the mark an item has in the table: the grid and the centre have it, the
    // onion skin does not.
    static constexpr MenuItem VIEW_MENU[] = {
        {MF_STRING, ID_VIEW_TOOLBAR, t.viewToolbar.text},
        {MF_STRING, ID_VIEW_STATUS_BAR, t.viewStatusBar.text},
        SEPARATOR,
        {MF_STRING | MF_CHECKED, ID_GRID, t.viewGrid.text},
        {MF_STRING | MF_CHECKED, ID_SHOW_CENTER, t.viewShowCenter.text},
        {MF_STRING, ID_ONION_SKIN, t.viewOnionSkin.text},
        {MF_POPUP, 0, t.symmetryMenu.text, SYMMETRY_MENU},
        {MF_STRING, ID_MOVE_ZERO_TRANSPARENT, t.viewMoveZeroTransparent.text},
        SEPARATOR,
        {MF_STRING, ID_ZOOM_TO_FIT, t.viewZoomToFit.text},
        {MF_POPUP, 0, t.viewGridColor.text, GRID_COLOR_MENU},
        SEPARATOR,
        {MF_POPUP, 0, t.languageMenu.text, LANGUAGE_MENU},
    };

    // The nine tools above the separator each have a key in the accelerator table;
    // ID_PIXEL_PERFECT has none. Key and item are tied only by the shared ID, so a change to one
    // table does not reach the other.
    static constexpr MenuItem TOOL_MENU[] = {
        {MF_STRING, ID_TOOL_BRUSH, t.toolBrush.text},
        {MF_STRING, ID_TOOL_LINE, t.toolLine.text},
        {MF_STRING, ID_TOOL_BOX, t.toolBox.text},
        {MF_STRING, ID_TOOL_FILLED_BOX, t.toolFilledBox.text},
        {MF_STRING, ID_TOOL_ELLIPSE, t.toolEllipse.text},
        {MF_STRING, ID_TOOL_FILLED_ELLIPSE, t.toolFilledEllipse.text},
        {MF_STRING, ID_TOOL_FILL, t.toolFill.text},
        {MF_STRING, ID_TOOL_REPLACE, t.toolReplace.text},
        {MF_STRING, ID_TOOL_MOVE, t.toolMove.text},
        SEPARATOR,
        {MF_STRING, ID_PIXEL_PERFECT, t.toolPixelPerfect.text},
    };

    // This caption is a literal, so it reads the same in both languages.
    static constexpr MenuItem HELP_MENU[] = {
        {MF_STRING, ID_APP_ABOUT, "About Vomra..."},
    };

    static constexpr MenuItem MENU_BAR[] = {
        {MF_POPUP, 0, t.fileMenu.text, FILE_MENU},     {MF_POPUP, 0, t.editMenu.text, EDIT_MENU},
        {MF_POPUP, 0, t.spriteMenu.text, SPRITE_MENU}, {MF_POPUP, 0, t.viewMenu.text, VIEW_MENU},
        {MF_POPUP, 0, t.toolMenu.text, TOOL_MENU},     {MF_POPUP, 0, t.helpMenu.text, HELP_MENU},
    };

    // Both languages use the same ID, so a caller asks for IDR_MAINFRAME whatever the language.
    static constexpr MenuResource RESOURCE = {IDR_MAINFRAME, MENU_BAR};
};

} // namespace

// The language is asked for on each call and not remembered here. A pointer from an earlier call
// keeps referring to the table it was given, so a caller that wants the menu in another language
// has to call again.
const MenuResource* findMenuResource(UINT id) {
    const MenuResource* menu =
        inTextLanguage(&MainMenu<KOREAN_TEXTS>::RESOURCE, &MainMenu<ENGLISH_TEXTS>::RESOURCE);
    // Either resource would do for this comparison, as their IDs are equal; an ID other than
    // theirs gives null.
    return id == menu->id ? menu : nullptr;
}

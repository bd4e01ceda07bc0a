// The dialog templates: the About box (100), the palette (130), the sprite size (137), the centre
// (138), the information panel (139), the sequence preview (153), the questions of the palette
// file (170) and of the exchange with image files (172, 173) and the offer of recovered work
// (190), in each language. Positions and sizes are in dialog units, as left, top, width, height.

#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/EnglishTexts.h"
#include "res/KoreanTexts.h"
#include "res/resource.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace {

// Builds the dialog templates as compile-time constants, one full set for Korean and one for
// English, and finds them by id. The Dialogs template takes a language's text table as its
// parameter, so its control arrays point straight at that language's strings. DIALOGS joins each
// array to its dialog's id, caption, size and styles. A lookup goes through findDialogResource,
// which picks the set for the language in use and lets that set's find search DIALOGS. The
// pointers handed out refer to static data and stay valid for the whole run.
constexpr UINT NO_ID = 0xFFFF; // labels and other controls nobody addresses

// Turns a corner and a size into the edges that a CRect holds: units(40, 24, 100, 8) reaches from
// 40 to 140 across and from 24 to 32 down.
constexpr CRect units(int left, int top, int width, int height) {
    return CRect(CPoint(left, top), CSize(width, height));
}

// The editor's zooms, one item for each of the document's zoom steps; the preview offers the
// first four.
constexpr const char* ZOOM_ITEMS[] = {"1x", "2x", "3x", "4x",  "5x",  "6x",  "7x",
                                      "8x", "9x", "10x", "12x", "16x", "24x", "32x"};
// The panel's combo box sorts these as text (CBS_SORT). One-digit items keep their numeric order
// that way; a "10" would land between "1" and "2".
constexpr const char* BRUSH_ITEMS[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
// A view of "1x" to "4x" inside ZOOM_ITEMS, not a copy. The count is checked at compile time, so
// cutting ZOOM_ITEMS to fewer than four entries stops the build.
constexpr std::span<const char* const> PREVIEW_ZOOM_ITEMS = std::span(ZOOM_ITEMS).first<4>();

// A question of lines lines with its answers in a row below it (IDC_CHOICE_1, ...) and Cancel
// under them.
template <std::size_t N>
constexpr std::array<DialogControl, N + 2> choiceControls(const char* question, int lines,
                                                          const std::array<const char*, N>& answers,
                                                          const char* cancel) {
    // The question starts at 7 and takes 10 units a line, and 5 more separate it from the answers.
    // Five lines end at 57 and put the answers at 62.
    const int row = 12 + 10 * lines;
    // Two more than the answers: the question comes first and Cancel last.
    std::array<DialogControl, N + 2> controls{};
    controls[0] = {IDC_CHOICE_TEXT, ControlKind::Label, question, units(7, 7, 226, 10 * lines)};
    // The answers take consecutive ids from IDC_CHOICE_1, so those ids must stay consecutive in
    // the resource header. The first answer is the default button. Buttons are 74 wide and 76
    // apart: three start at 7, 83 and 159 and end at 233, level with the question's right edge. A
    // fourth would end at 309, outside the 240 units these dialogs are wide.
    for (std::size_t i = 0; i < N; ++i)
        controls[i + 1] = {UINT(IDC_CHOICE_1 + i),
                           i == 0 ? ControlKind::DefaultPushButton : ControlKind::PushButton,
                           answers[i], units(7 + 76 * int(i), row, 74, 14)};
    // Cancel lies 6 units below the 14-unit answers, with its right edge at 233 like theirs. With
    // five lines it spans 82 to 96.
    controls[N + 1] = {IDCANCEL, ControlKind::PushButton, cancel, units(183, row + 20, 50, 14)};
    return controls;
}

// The controls of a template, and one more after them.
template <std::size_t N>
constexpr std::array<DialogControl, N + 1> withControl(const std::array<DialogControl, N>& controls,
                                                       DialogControl more) {
    std::array<DialogControl, N + 1> all{};
    std::copy(controls.begin(), controls.end(), all.begin());
    all[N] = more;
    return all;
}

template <const ResourceTexts& t> struct Dialogs {
    // clang-format off
    static constexpr DialogControl ABOUT_CONTROLS[] = {
        {NO_ID, ControlKind::Icon, "128", units(10, 12, 20, 20)},
        {NO_ID, ControlKind::Label, " Vomra 1.0 Beta2", units(40, 10, 100, 8)},
        {NO_ID, ControlKind::Label, t.aboutLine.text, units(40, 24, 100, 8)},
        {IDOK, ControlKind::DefaultPushButton, t.aboutOk.text, units(144, 8, 32, 14)},
    };

    static constexpr DialogControl PALETTE_CONTROLS[] = {
        // 16 x 16 cells of 16 pixels, all in view: row r, column c is entry 16r + c.
        {IDC_LIST, ControlKind::ListBox, "", units(0, 0, 130, 131),
         LBS_MULTICOLUMN | LBS_FILLROWS | LBS_OWNERDRAWFIXED},
        {NO_ID, ControlKind::Label, "Index:", units(0, 136, 21, 8)},
        {IDC_WIDTH, ControlKind::Label, "Static", units(22, 137, 108, 8)}, // right of "Index:"
        {IDOK, ControlKind::PushButton, "OK", units(9, 148, 43, 14)},
        {IDCANCEL, ControlKind::PushButton, "CANCEL", units(74, 147, 45, 14)},
        {IDC_PALETTE_SWAP, ControlKind::PushButton, t.paletteSwap.text, units(136, 0, 58, 14)},
        {IDC_PALETTE_MOVE, ControlKind::PushButton, t.paletteMove.text, units(198, 0, 58, 14)},
        {IDC_PALETTE_MERGE, ControlKind::PushButton, t.paletteMerge.text, units(136, 18, 120, 14)},
        {IDC_PALETTE_UNUSED, ControlKind::CheckBox, t.paletteUnused.text, units(136, 38, 56, 10)},
        {IDC_PALETTE_USAGE, ControlKind::Label, "", units(136, 54, 120, 20)}, // two lines
        {IDC_PALETTE_LOAD, ControlKind::PushButton, t.paletteLoad.text, units(136, 112, 120, 14)},
        {IDC_PALETTE_SAVE, ControlKind::PushButton, t.paletteSave.text, units(136, 130, 120, 14)},
    };

    // What the palette file changes, in up to five lines: its pixels keep their indices, or take
    // the nearest colours.
    static constexpr auto PALETTE_LOAD_CONTROLS = choiceControls<2>(
        "", 5, {t.paletteKeepIndices.text, t.paletteMapColors.text}, t.choiceCancel.text);
    // The question is set by the caller: which files, and what the answers do to them.
    static constexpr auto IMPORT_PALETTE_CONTROLS = choiceControls<3>(
        "", 7, {t.importKeepPalette.text, t.importTakePalette.text, t.importMapColours.text},
        t.choiceCancel.text);
    // The sheet for game engines sits beside Cancel, below the images.
    static constexpr auto EXPORT_IMAGES_CONTROLS = withControl(
        choiceControls<3>(t.exportQuestion.text, 1,
                          {t.exportCurrent.text, t.exportEvery.text, t.exportSheet.text},
                          t.choiceCancel.text),
        {IDC_EXPORT_ATLAS, ControlKind::PushButton, t.exportAtlas.text, units(7, 42, 100, 14)});
    // The copies are listed by the caller, one line each; Cancel keeps them for later.
    static constexpr auto RECOVERY_CONTROLS = choiceControls<2>(
        "", 8, {t.recoveryRecover.text, t.recoveryDelete.text}, t.recoveryLater.text);

    // The number fields come first, so that the first has the focus and Tab goes through them
    // before the buttons.
    static constexpr DialogControl SPRITE_SIZE_CONTROLS[] = {
        {NO_ID, ControlKind::Label, "Width:", units(7, 15, 21, 8)},
        {IDC_WIDTH, ControlKind::Edit, "", units(30, 13, 40, 12)},
        {IDC_SPIN_WIDTH, ControlKind::UpDown, "Spin1", units(69, 13, 8, 12)},
        {NO_ID, ControlKind::Label, "Height:", units(92, 16, 23, 8)},
        {IDC_HEIGHT, ControlKind::Edit, "", units(116, 14, 40, 12)},
        {IDC_SPIN_HEIGHT, ControlKind::UpDown, "Spin2", units(156, 14, 8, 13)},
        {IDOK, ControlKind::DefaultPushButton, "OK", units(7, 38, 50, 14)},
        {IDCANCEL, ControlKind::PushButton, "Cancel", units(131, 38, 50, 14)},
    };

    static constexpr DialogControl CENTER_CONTROLS[] = {
        {NO_ID, ControlKind::Label, "X:", units(7, 27, 22, 8)},
        {IDC_WIDTH, ControlKind::Edit, "", units(30, 25, 33, 12)},
        {IDC_SPIN_WIDTH, ControlKind::UpDown, "Spin1", units(63, 25, 8, 14)},
        {NO_ID, ControlKind::Label, "Y:", units(83, 27, 24, 8)},
        {IDC_HEIGHT, ControlKind::Edit, "", units(108, 25, 31, 12), ES_NUMBER},
        {IDC_SPIN_HEIGHT, ControlKind::UpDown, "Spin2", units(139, 25, 8, 13)},
        {IDOK, ControlKind::DefaultPushButton, "OK", units(13, 54, 50, 14)},
        {IDCANCEL, ControlKind::PushButton, "Cancel", units(99, 54, 50, 14)},
    };

    // Each read-out has its label at the left of its row.
    static constexpr DialogControl INFO_PANEL_CONTROLS[] = {
        {NO_ID, ControlKind::Label, "XS:", units(0, 0, 13, 8)},
        {IDC_WIDTH, ControlKind::Label, "", units(13, 0, 19, 8)},
        {NO_ID, ControlKind::Label, "YS:", units(0, 10, 13, 8)},
        {IDC_HEIGHT, ControlKind::Label, "", units(13, 10, 19, 8)},
        {NO_ID, ControlKind::Label, "CX:", units(0, 19, 13, 8)},
        {IDC_CENTER_X, ControlKind::Label, "", units(13, 19, 19, 8)},
        {NO_ID, ControlKind::Label, "CY:", units(0, 28, 13, 8)},
        {IDC_CENTER_Y, ControlKind::Label, "", units(13, 28, 19, 8)},
        {NO_ID, ControlKind::Label, "X:", units(1, 38, 12, 8)},
        {IDC_CURSOR_X, ControlKind::Label, "", units(13, 38, 19, 8)},
        {NO_ID, ControlKind::Label, "Y:", units(1, 47, 12, 8)},
        {IDC_CURSOR_Y, ControlKind::Label, "", units(13, 47, 19, 8)},
        {NO_ID, ControlKind::Label, "CN:", units(0, 56, 13, 8)},
        {IDC_COLOR_INDEX, ControlKind::Label, "", units(13, 56, 19, 8)},
        {NO_ID, ControlKind::Label, "R:", units(1, 66, 12, 8)},
        {IDC_RED, ControlKind::Label, "", units(13, 66, 19, 8)},
        {NO_ID, ControlKind::Label, "G:", units(1, 74, 12, 8)},
        {IDC_GREEN, ControlKind::Label, "", units(13, 74, 19, 8)},
        {NO_ID, ControlKind::Label, "B:", units(1, 82, 12, 8)},
        {IDC_BLUE, ControlKind::Label, "", units(13, 82, 19, 8)},
        {IDC_COLOR1, ControlKind::OwnerDrawButton, "", units(5, 90, 15, 11)},
        {IDC_COLOR2, ControlKind::OwnerDrawButton, "", units(15, 95, 15, 11)},
        {IDC_ZOOM, ControlKind::ComboBox, "", units(0, 108, 16, 30), 0, ZOOM_ITEMS},
        {IDC_BRUSH_SIZE, ControlKind::ComboBox, "", units(16, 108, 16, 30), CBS_SORT, BRUSH_ITEMS},
    };

    static constexpr DialogControl PLAY_CONTROLS[] = {
        {IDC_SPEED, ControlKind::Trackbar, "Slider1", units(65, 95, 100, 15),
         TBS_BOTH | TBS_AUTOTICKS},
        {IDC_LIST, ControlKind::ListBox, "", units(5, 5, 80, 60),
         LBS_MULTICOLUMN | LBS_MULTIPLESEL | WS_HSCROLL},
        {IDC_PLAY, ControlKind::PushButton, "Play", units(5, 75, 50, 14)},
        {IDC_STOP, ControlKind::PushButton, "Stop", units(65, 75, 50, 14)},
        {IDC_CLOSE, ControlKind::PushButton, "Close", units(125, 75, 50, 14)},
        {IDC_SPEED_LABEL, ControlKind::Label, t.playSpeed.text, units(15, 100, 34, 8)},
        {IDC_PREVIEW, ControlKind::Frame, "", units(90, 5, 85, 60)},
        // The drawing options, in a row of their own below the others.
        {IDC_ANCHOR, ControlKind::CheckBox, t.playAnchor.text, units(5, 116, 50, 10)},
        {IDC_ZOOM_LABEL, ControlKind::Label, t.playZoom.text, units(65, 117, 16, 8)},
        {IDC_PREVIEW_ZOOM, ControlKind::ComboBox, "", units(82, 115, 30, 50), 0,
         PREVIEW_ZOOM_ITEMS},
        {IDC_PINGPONG, ControlKind::CheckBox, t.playPingPong.text, units(125, 116, 52, 10)},
        // The stored sequences, and the time of the chosen frame.
        {IDC_SEQUENCE_LIST, ControlKind::ComboBox, "", units(5, 130, 70, 60)},
        {IDC_SEQUENCE_STORE, ControlKind::PushButton, t.playStore.text, units(80, 129, 45, 14)},
        {IDC_SEQUENCE_DELETE, ControlKind::PushButton, t.playDelete.text, units(130, 129, 45, 14)},
        {IDC_FRAME_DURATION_LABEL, ControlKind::Label, t.playFrameDuration.text,
         units(5, 149, 50, 8)},
        {IDC_FRAME_DURATION, ControlKind::Edit, "", units(57, 147, 30, 12), ES_NUMBER},
        {IDC_PLAY_ONCE, ControlKind::CheckBox, t.playOnce.text, units(125, 148, 52, 10)},
    };

    static constexpr DialogControl SEQUENCE_NAME_CONTROLS[] = {
        {NO_ID, ControlKind::Label, t.sequenceNameLabel.text, units(7, 9, 30, 8)},
        {IDC_SEQUENCE_NAME, ControlKind::Edit, "", units(40, 7, 113, 12)},
        {IDOK, ControlKind::DefaultPushButton, "OK", units(13, 30, 50, 14)},
        {IDCANCEL, ControlKind::PushButton, "Cancel", units(99, 30, 50, 14)},
    };

    static constexpr DialogResource DIALOGS[] = {
        {IDD_ABOUTBOX, "About Vomra...", {180, 44}, {0, 0}, WS_SYSMENU, ABOUT_CONTROLS},
        {IDD_PALETTE, "PALETTE", {260, 162}, {0, 0}, DS_CENTER, PALETTE_CONTROLS},
        {IDD_SPRITE_SIZE, "New Sprite", {188, 59}, {0, 0}, WS_SYSMENU, SPRITE_SIZE_CONTROLS},
        {IDD_CENTER, t.centerCaption.text, {157, 75}, {0, 0}, WS_SYSMENU, CENTER_CONTROLS},
        {IDD_INFO_PANEL, "Information", {32, 120}, {0, 0}, WS_SYSMENU, INFO_PANEL_CONTROLS,
         WS_EX_TOOLWINDOW},
        {IDD_PLAY, t.playCaption.text, {181, 165}, {0, 0}, DS_CENTER, PLAY_CONTROLS},
        {IDD_PALETTE_LOAD, t.paletteLoadCaption.text, {240, 102}, {0, 0}, DS_CENTER,
         PALETTE_LOAD_CONTROLS},
        {IDD_IMPORT_PALETTE, t.importCaption.text, {240, 122}, {0, 0}, DS_CENTER | WS_SYSMENU,
         IMPORT_PALETTE_CONTROLS},
        {IDD_EXPORT_IMAGES, t.exportCaption.text, {240, 62}, {0, 0}, DS_CENTER | WS_SYSMENU,
         EXPORT_IMAGES_CONTROLS},
        {IDD_RECOVERY, t.recoveryCaption.text, {240, 133}, {0, 0}, DS_CENTER | WS_SYSMENU,
         RECOVERY_CONTROLS},
        {IDD_SEQUENCE_NAME, t.sequenceNameCaption.text, {160, 52}, {0, 0}, DS_CENTER | WS_SYSMENU,
         SEQUENCE_NAME_CONTROLS},
    };
    // clang-format on

    static const DialogResource* find(UINT id) {
        // The first match wins, so each id may stand in the table only once.
        const auto found = std::ranges::find_if(
            DIALOGS, [id](const DialogResource& dialog) { return dialog.id == id; });
        // An unknown id gives null. Otherwise the iterator becomes a plain pointer into the static
        // table, which the caller does not own.
        return found == std::end(DIALOGS) ? nullptr : &*found;
    }
};

} // namespace

const DialogResource* findDialogResource(UINT id) {
    // The choice is between two functions, not two results: the Dialogs instantiations are
    // unrelated types, but their find functions share one signature, and only the chosen one runs.
    // A pointer fetched earlier keeps the texts of the language it was fetched in.
    return inTextLanguage(&Dialogs<KOREAN_TEXTS>::find, &Dialogs<ENGLISH_TEXTS>::find)(id);
}

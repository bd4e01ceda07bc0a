// The string table, in each language: the application's own texts and messages, the framework's
// texts, the status-bar indicators, the document string and, for commands, "status prompt\n
// tooltip".

#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/EnglishTexts.h"
#include "res/KoreanTexts.h"
#include "res/resource.h"

#include <algorithm>
#include <iterator>

namespace {

// There is one instantiation per language. The language's ResourceTexts comes in by reference, so
// t has to name an object with static storage whose members can be read in constant expressions,
// or the array below does not compile. The rows pair an id with a member of t, so both languages
// answer the same ids and differ just in the words. A new message needs an id, a Text member, its
// words in both language tables and a row here; without the row the rest still compiles, but
// looking the id up gives nullptr.
template <const ResourceTexts& t> struct StringTable {
    // The rows may stand in whatever order, since the search compares ids one by one, but an id
    // belongs in one row: a second row with the same id would compile and never be reached. The
    // document string, the title and the three indicators are literals, the same in both
    // languages. The document string's fields are told apart by position: its two leading newlines
    // hold two empty fields, which makes ".SPR" the fifth of seven, and dropping one newline would
    // move each later field up a place.
    static constexpr StringResource STRINGS[] = {
        {IDR_MAINFRAME,
         "\n\nKelbri\nKelbri Files (*.spr)\n.SPR\nKelbrix.Document\nKelbri Document"},
        {AFX_IDS_APP_TITLE, "Vomra 1.0 Beta"},
        {AFX_IDS_IDLEMESSAGE, t.idleMessage.text},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},

        {ID_FILE_NEW, t.promptFileNew.text},
        {ID_IMPORT_IMAGES, t.promptImport.text},
        {ID_EXPORT_IMAGES, t.promptExport.text},
        {ID_APP_EXIT, t.promptExit.text},
        {ID_EDIT_UNDO, t.promptUndo.text},
        {ID_EDIT_REDO, t.promptRedo.text},
        {ID_EDIT_COPY, t.promptCopy.text},
        {ID_EDIT_PASTE, t.promptPaste.text},
        {ID_VIEW_TOOLBAR, t.promptToolbar.text},
        {ID_VIEW_STATUS_BAR, t.promptStatusBar.text},
        {ID_APP_ABOUT, t.promptAbout.text},
        {ID_RESIZE, t.promptResize.text},
        {ID_PLAY_SEQUENCE, t.promptPlay.text},
        {ID_FLIP, t.promptFlip.text},
        {ID_MIRROR, t.promptMirror.text},
        {ID_MOVE_LEFT, t.promptMoveLeft.text},
        {ID_MOVE_RIGHT, t.promptMoveRight.text},
        {ID_MOVE_DOWN, t.promptMoveDown.text},
        {ID_MOVE_UP, t.promptMoveUp.text},
        {ID_CENTER_TO_MIDDLE, t.promptCenterToMiddle.text},
        {ID_COPY_CENTER_TO_ALL, t.promptCopyCenterToAll.text},
        {ID_SHOW_CENTER, t.promptShowCenter.text},
        {ID_ONION_SKIN, t.promptOnionSkin.text},
        {ID_ZOOM_TO_FIT, t.promptZoomToFit.text},
        {ID_GRID_BLACK, t.promptGridBlack.text},
        {ID_GRID_CONTRAST, t.promptGridContrast.text},
        {ID_INSERT_SPRITE, t.promptInsert.text},
        {ID_DUPLICATE_SPRITE, t.promptDuplicate.text},
        {ID_DELETE_SPRITE, t.promptDelete.text},
        {ID_MOVE_SPRITE_EARLIER, t.promptMoveEarlier.text},
        {ID_MOVE_SPRITE_LATER, t.promptMoveLater.text},
        {ID_CENTER_TO_FEET, t.promptCenterToFeet.text},
        {ID_COPY_CENTER, t.promptCopyCenter.text},
        {ID_PASTE_CENTER, t.promptPasteCenter.text},
        {ID_LANGUAGE_KOREAN, t.promptLanguageKorean.text},
        {ID_LANGUAGE_ENGLISH, t.promptLanguageEnglish.text},
        {ID_TOOL_BRUSH, t.promptToolBrush.text},
        {ID_TOOL_LINE, t.promptToolLine.text},
        {ID_TOOL_BOX, t.promptToolBox.text},
        {ID_TOOL_FILLED_BOX, t.promptToolFilledBox.text},
        {ID_TOOL_ELLIPSE, t.promptToolEllipse.text},
        {ID_TOOL_FILLED_ELLIPSE, t.promptToolFilledEllipse.text},
        {ID_TOOL_FILL, t.promptToolFill.text},
        {ID_TOOL_REPLACE, t.promptToolReplace.text},
        {ID_PIXEL_PERFECT, t.promptPixelPerfect.text},
        {ID_ROTATE_CLOCKWISE, t.promptRotateClockwise.text},
        {ID_ROTATE_COUNTERCLOCKWISE, t.promptRotateCounterclockwise.text},
        {ID_MIRROR_LEFT_RIGHT, t.promptMirrorLeftRight.text},
        {ID_MIRROR_TOP_BOTTOM, t.promptMirrorTopBottom.text},
        {ID_TOOL_MOVE, t.promptToolMove.text},
        {ID_MOVE_ZERO_TRANSPARENT, t.promptMoveZeroTransparent.text},

        {IDS_TOO_MANY_SPRITES, t.tooManySprites.text},
        {IDS_NO_SPRITE_FOR_CENTER, t.noSpriteForCenter.text},
        {IDS_CENTER_OUTSIDE, t.centerOutside.text},
        {IDS_PASTE_TOO_LARGE, t.pasteTooLarge.text},
        {IDS_PASTE_LATER_VERSION, t.pasteLaterVersion.text},
        {IDS_PASTE_DAMAGED_BLOCK, t.pasteDamagedBlock.text},
        {IDS_PASTE_UNREADABLE, t.pasteUnreadable.text},
        {IDS_IMPORT_MAPPED, t.importMapped.text},
        {IDS_IMPORT_NO_PALETTE, t.importNoPalette.text},
        {IDS_IMPORT_PALETTE_DIFFERS, t.importPaletteDiffers.text},
        {IDS_IMPORT_DIFFERING, t.importDiffering.text},
        {IDS_IMPORT_NOTHING, t.importNothing.text},
        {IDS_IMPORT_TAKE_CHANGES, t.importTakeChanges.text},
        {IDS_IMPORT_PALETTES_DISAGREE, t.importPalettesDisagree.text},
        {IDS_EXPORT_SET_FILE, t.exportSetFile.text},
        {IDS_EXPORT_REPLACE, t.exportReplace.text},
        {IDS_EXPORT_NO_PIXELS, t.exportNoPixels.text},
        {IDS_EXPORT_SHEET_TOO_LARGE, t.exportSheetTooLarge.text},
        {IDS_EXPORT_KEPT, t.exportKept.text},
        {IDS_KEPT_COPY_OPEN, t.keptCopyOpen.text},
        {IDS_KEPT_COPY_SAVE, t.keptCopySave.text},
        {IDS_RECOVERY_OFFER, t.recoveryOffer.text},
        {IDS_RECOVERY_COPY, t.recoveryCopy.text},
        {IDS_RECOVERY_DAMAGED, t.recoveryDamaged.text},

        {IDS_PALETTE_FILTER, t.paletteFilter.text},
        {IDS_PALETTE_NAME_REFUSED, t.paletteNameRefused.text},
        {IDS_MERGE_NONE, t.mergeNone.text},
        {IDS_MERGE_UNUSED, t.mergeUnused.text},
        {IDS_MERGE_DONE, t.mergeDone.text},
        {IDS_AND_MORE, t.andMore.text},
        {IDS_ONE_ENTRY, t.oneEntry.text},
        {IDS_ENTRY_RANGE, t.entryRange.text},
        {IDS_LOAD_REPLACES, t.loadReplaces.text},
        {IDS_LOAD_KEEPS, t.loadKeeps.text},
        {IDS_LOAD_NOT_OPAQUE, t.loadNotOpaque.text},
        {IDS_LOAD_CHOICES, t.loadChoices.text},
        {IDS_USAGE_PIXELS, t.usagePixels.text},
        {IDS_USAGE_SPRITES, t.usageSprites.text},
        {IDS_ARMED_SWAP, t.armedSwap.text},
        {IDS_ARMED_MOVE, t.armedMove.text},

        {IDS_SEQUENCES_UNREADABLE, t.sequencesUnreadable.text},
        {IDS_SEQUENCES_REPLACE_DAMAGED, t.sequencesReplaceDamaged.text},
        {IDS_SEQUENCE_REPLACE, t.sequenceReplace.text},
        {IDS_SEQUENCE_NAME_EMPTY, t.sequenceNameEmpty.text},

        {AFX_IDP_FAILED_TO_CREATE_DOC, t.createDocumentFailed.text},
        {AFX_IDP_ASK_TO_SAVE, t.askToSave.text},
        {AFX_IDP_REPLACE_FILE, t.replaceFile.text},
        {AFX_IDS_ANSWER_YES, t.answerYes.text},
        {AFX_IDS_ANSWER_NO, t.answerNo.text},
        {AFX_IDS_ANSWER_CANCEL, t.answerCancel.text},
        {AFX_IDP_PARSE_INT, t.enterInteger.text},
        {AFX_IDP_PARSE_INT_RANGE, t.enterIntegerInRange.text},
        {AFX_IDP_PRINTER_NOT_FOUND, t.printerNotFound.text},
        {AFX_IDP_NO_PRINTER, t.noPrinter.text},
        {AFX_IDP_PRINT_FAILED, t.printFailed.text},

        {IDS_UNTITLED, t.untitled.text},
        {IDS_EMPTY_SHEET_HINT, t.emptySheetHint.text},
        {AFX_IDS_RECENT_FILE, t.recentFile.text},
        {AFX_IDP_RECENT_FILE_GONE, t.recentFileGone.text},
    };

    // Being static, it needs no object, and its address is a plain function pointer of the same
    // type in both instantiations, which findStringResource relies on. For id 200 it walks the
    // rows down to the one of IDS_TOO_MANY_SPRITES and returns t.tooManySprites.text.
    static const char* find(UINT id) {
        // The result is a pointer into STRINGS, or one past its last row when no id matches.
        const auto* found =
            std::ranges::find_if(STRINGS, [id](const StringResource& s) { return s.id == id; });
        // The end has to be ruled out first, as there is no row there to read. A null result means
        // that the id has no row, which differs from a row whose text is empty.
        return found == std::end(STRINGS) ? nullptr : found->text;
    }
};

} // namespace

// Asks for the language on each call and keeps nothing between calls. The text lies in static
// storage, so the caller must not free it; a pointer obtained earlier stays valid if the language
// changes, but still leads to the words of the former one.
const char* findStringResource(UINT id) {
    // The Korean function must come first: both arguments have the same type, so swapping them
    // would compile and exchange the languages. Whatever is not TextLanguage::english gets the
    // Korean table.
    return inTextLanguage(&StringTable<KOREAN_TEXTS>::find, &StringTable<ENGLISH_TEXTS>::find)(id);
}

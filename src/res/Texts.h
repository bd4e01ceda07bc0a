#pragma once
// Every text of the resource tables that changes with the language, by name. Each language gives
// all of them in one table (res/KoreanTexts.h, res/EnglishTexts.h); the menus, dialogs and the
// string table are defined once over those names. A Text has no default, so a language that
// leaves one out does not compile.

#include "platform/Language.h"

struct Text {
    const char* text;
    consteval Text(const char* words) : text(words) {}
};

struct ResourceTexts {
    // Menu 128: the popups, then their items ("&" the mnemonic, "\t" before the key name).
    Text fileMenu, editMenu, spriteMenu, viewMenu, languageMenu, helpMenu;
    Text fileNew, fileOpen, fileSave, fileSaveAs, fileImport, fileExport, fileExit;
    Text editUndo, editRedo, editCopy, editPaste;
    Text spriteAdd, spriteSetCenter, spriteResize, spriteCenterToMiddle, spriteCopyCenterToAll;
    Text spriteInsert, spriteDuplicate, spriteDelete, spriteMoveEarlier, spriteMoveLater;
    Text spriteCenterToFeet, spriteCopyCenter, spritePasteCenter;
    Text viewToolbar, viewStatusBar, viewGrid, viewShowCenter, viewOnionSkin;
    Text toolMenu, toolBrush, toolLine, toolBox, toolFilledBox, toolEllipse, toolFilledEllipse,
        toolFill;
    Text toolReplace, toolPixelPerfect, spriteRotateClockwise, spriteRotateCounterclockwise;
    Text symmetryMenu, viewMirrorLeftRight, viewMirrorTopBottom;

    // The string table: the idle prompt, then each command's "status prompt\ntooltip".
    Text idleMessage;
    Text promptFileNew, promptImport, promptExport, promptExit, promptUndo, promptRedo, promptCopy,
        promptPaste;
    Text promptToolbar, promptStatusBar, promptAbout, promptResize, promptPlay, promptFlip;
    Text promptMirror, promptMoveLeft, promptMoveRight, promptMoveDown, promptMoveUp;
    Text promptCenterToMiddle, promptCopyCenterToAll, promptShowCenter, promptOnionSkin;
    Text promptInsert, promptDuplicate, promptDelete, promptMoveEarlier, promptMoveLater;
    Text promptCenterToFeet, promptCopyCenter, promptPasteCenter;
    Text promptLanguageKorean, promptLanguageEnglish;
    Text promptToolBrush, promptToolLine, promptToolBox, promptToolFilledBox, promptToolEllipse,
        promptToolFilledEllipse, promptToolFill;
    Text promptToolReplace, promptPixelPerfect, promptRotateClockwise, promptRotateCounterclockwise,
        promptMirrorLeftRight, promptMirrorTopBottom;

    // The string table: the program's messages ("%1", "%2", ... where values go).
    Text tooManySprites, noSpriteForCenter, centerOutside;
    Text pasteTooLarge, pasteLaterVersion, pasteDamagedBlock, pasteUnreadable;
    Text importMapped, importNoPalette, importPaletteDiffers, importDiffering, importNothing,
        importTakeChanges, importPalettesDisagree;
    Text exportSetFile, exportReplace, exportNoPixels, exportSheetTooLarge, exportKept;
    Text keptCopyOpen, keptCopySave;
    Text recoveryOffer, recoveryCopy, recoveryDamaged;

    // The string table: the framework's texts.
    Text createDocumentFailed, askToSave, replaceFile, answerYes, answerNo, answerCancel,
        enterInteger, enterIntegerInRange, printerNotFound, noPrinter, printFailed;

    // The string table: the palette dialog's texts.
    Text paletteFilter, paletteNameRefused, mergeNone, mergeUnused, mergeDone, andMore,
        oneEntry, entryRange, loadReplaces, loadKeeps, loadNotOpaque, loadChoices, usagePixels,
        usageSprites, armedSwap, armedMove;

    // Dialog templates: captions and control texts.
    Text aboutLine, aboutOk;
    Text paletteSwap, paletteMove, paletteMerge, paletteUnused, paletteLoad, paletteSave;
    Text paletteLoadCaption, paletteKeepIndices, paletteMapColors, choiceCancel;
    Text importCaption, importKeepPalette, importTakePalette, importMapColours;
    Text exportCaption, exportQuestion, exportCurrent, exportEvery, exportSheet;
    Text recoveryCaption, recoveryRecover, recoveryDelete, recoveryLater;
    Text centerCaption;
    Text playCaption, playSpeed, playAnchor, playZoom, playPingPong;
    // The export of a sheet for game engines.
    Text exportAtlas;

    // The caption's name of a set never saved, the File menu's recent files, the empty sheet's
    // hint on how to begin.
    Text untitled, recentFile, recentFileGone, emptySheetHint;

    // The move-selection tool: its menu items, then their strings.
    Text toolMove, viewMoveZeroTransparent, promptToolMove, promptMoveZeroTransparent;

    // The named sequences: the string table, then the preview's controls and the name dialog.
    Text sequencesUnreadable, sequencesReplaceDamaged, sequenceReplace, sequenceNameEmpty;
    Text playStore, playDelete, playFrameDuration, playOnce, sequenceNameCaption, sequenceNameLabel;

    // The editor pane's zoom fitted to it and the colour of its grid: View menu items, then
    // their prompts.
    Text viewZoomToFit, viewGridColor, gridBlack, gridContrast;
    Text promptZoomToFit, promptGridBlack, promptGridContrast;
};

// Of two things that stand for the Korean and the English texts, the one of the current language.
template <class T> T inTextLanguage(T korean, T english) {
    return textLanguage() == TextLanguage::english ? english : korean;
}

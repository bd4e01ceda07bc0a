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
constexpr UINT ID_CENTER_TO_MIDDLE = 32800;
constexpr UINT ID_COPY_CENTER_TO_ALL = 32801;
constexpr UINT ID_SHOW_CENTER = 32802;
constexpr UINT ID_ONION_SKIN = 32803;
// The commands that change the set's order. Esc gives up a sprite's drag on the sheet.
constexpr UINT ID_INSERT_SPRITE = 32830;
constexpr UINT ID_DUPLICATE_SPRITE = 32831;
constexpr UINT ID_DELETE_SPRITE = 32832;
constexpr UINT ID_MOVE_SPRITE_EARLIER = 32833;
constexpr UINT ID_MOVE_SPRITE_LATER = 32834;
constexpr UINT ID_CANCEL_DRAG = 32835;
// The centre commands for several sprites.
constexpr UINT ID_CENTER_TO_FEET = 32836;
constexpr UINT ID_COPY_CENTER = 32837;
constexpr UINT ID_PASTE_CENTER = 32838;
// The Tools menu: each makes its tool the editor pane's active one.
constexpr UINT ID_TOOL_BRUSH = 32860;
constexpr UINT ID_TOOL_LINE = 32861;
constexpr UINT ID_TOOL_BOX = 32862;
constexpr UINT ID_TOOL_FILLED_BOX = 32863;
constexpr UINT ID_TOOL_ELLIPSE = 32864;
constexpr UINT ID_TOOL_FILLED_ELLIPSE = 32865;
constexpr UINT ID_TOOL_FILL = 32866;
// More of the drawing tools: colour replace, the quarter turns of the Sprite menu and of the
// block in paste mode ([ and ]), and the check items of pixel-perfect strokes and of symmetry.
constexpr UINT ID_TOOL_REPLACE = 32867;
constexpr UINT ID_ROTATE_CLOCKWISE = 32868;
constexpr UINT ID_ROTATE_COUNTERCLOCKWISE = 32869;
constexpr UINT ID_ROTATE_BLOCK_CLOCKWISE = 32870;
constexpr UINT ID_ROTATE_BLOCK_COUNTERCLOCKWISE = 32871;
constexpr UINT ID_PIXEL_PERFECT = 32872;
constexpr UINT ID_MIRROR_LEFT_RIGHT = 32873;
constexpr UINT ID_MIRROR_TOP_BOTTOM = 32874;
// The move-selection tool, Enter that places the selection it moves, and whether index 0 in it
// leaves what lies under it.
constexpr UINT ID_TOOL_MOVE = 32875;
constexpr UINT ID_PLACE_SELECTION = 32876;
constexpr UINT ID_MOVE_ZERO_TRANSPARENT = 32877;
// The language of the editor's texts from the next start on, stored in the settings.
constexpr UINT ID_LANGUAGE_KOREAN = 32820;
constexpr UINT ID_LANGUAGE_ENGLISH = 32821;

// The program's messages in the string table; "%1", "%2", ... mark where values go.
constexpr UINT IDS_TOO_MANY_SPRITES = 200;
constexpr UINT IDS_NO_SPRITE_FOR_CENTER = 201;
constexpr UINT IDS_PASTE_TOO_LARGE = 202; // %1 x %2 the picture, %3 the longest side, %4 the most
constexpr UINT IDS_PASTE_LATER_VERSION = 203;
constexpr UINT IDS_PASTE_DAMAGED_BLOCK = 204;
constexpr UINT IDS_PASTE_UNREADABLE = 205;
constexpr UINT IDS_CENTER_OUTSIDE = 206; // (%1, %2) the centre, %3 the sprites

// The palette dialog's texts.
constexpr UINT IDS_PALETTE_FILTER = 210; // the palette file chooser's filter
constexpr UINT IDS_PALETTE_NAME_REFUSED = 211; // %1 the path
constexpr UINT IDS_MERGE_NONE = 212;
constexpr UINT IDS_MERGE_UNUSED = 213; // %1 how many
constexpr UINT IDS_MERGE_DONE = 214; // %1 how many, %2 the pixels
constexpr UINT IDS_AND_MORE = 215; // after a list; %1 how many more
constexpr UINT IDS_ONE_ENTRY = 216; // %1 the entry
constexpr UINT IDS_ENTRY_RANGE = 217; // %1 the first entry, %2 the last
constexpr UINT IDS_LOAD_REPLACES = 218; // %1 the file's name, %2 how many colours, %3 the entries
constexpr UINT IDS_LOAD_KEEPS = 219; // %1 the entries
constexpr UINT IDS_LOAD_NOT_OPAQUE = 220; // %1 how many
constexpr UINT IDS_LOAD_CHOICES = 221;
constexpr UINT IDS_USAGE_PIXELS = 222; // %1 the pixels
constexpr UINT IDS_USAGE_SPRITES = 223; // %1 the sprites
constexpr UINT IDS_ARMED_SWAP = 224; // %1 the entry
constexpr UINT IDS_ARMED_MOVE = 225; // %1 the entry

// The exchange with image files.
constexpr UINT IDS_IMPORT_MAPPED = 230;          // images without a palette are mapped
constexpr UINT IDS_IMPORT_NO_PALETTE = 231;      // %1 the file, %2 IDS_IMPORT_MAPPED
constexpr UINT IDS_IMPORT_PALETTE_DIFFERS = 232; // %1 the file, %2 IDS_IMPORT_DIFFERING or nothing
constexpr UINT IDS_IMPORT_DIFFERING = 233;       // %1 how many images differ
constexpr UINT IDS_IMPORT_NOTHING = 234;         // %1 why the files were refused
constexpr UINT IDS_EXPORT_SET_FILE = 235;        // %1 the path
constexpr UINT IDS_EXPORT_REPLACE = 236;         // %1 the folder, %2 the first file replaced
constexpr UINT IDS_EXPORT_NO_PIXELS = 237;
constexpr UINT IDS_EXPORT_SHEET_TOO_LARGE = 238; // %1 x %2 the sheet, %3 the most pixels
constexpr UINT IDS_EXPORT_KEPT = 239;            // %1 the folder, %2 the old folder beside it
constexpr UINT IDS_IMPORT_TAKE_CHANGES = 240;    // %1 what taking the image's palette changes
constexpr UINT IDS_IMPORT_PALETTES_DISAGREE = 241; // %1 the images whose palettes differ

// A save that wrote a file in place and did not finish left a copy of its old contents.
constexpr UINT IDS_KEPT_COPY_OPEN = 242; // %1 the file, %2 the kept copy
constexpr UINT IDS_KEPT_COPY_SAVE = 243; // %1 the file, %2 the kept copy
// The offer at start of the work that editors which died left in recovery copies (IDD_RECOVERY).
constexpr UINT IDS_RECOVERY_OFFER = 260;   // %1 the copies, one line each
constexpr UINT IDS_RECOVERY_COPY = 261;    // %1 the set's name, %2 the time, %3 how many sprites
constexpr UINT IDS_RECOVERY_DAMAGED = 262; // %1 the copy's file
// The caption's name of a set never saved or opened, and what the empty sheet pane says.
constexpr UINT IDS_UNTITLED = 290;
constexpr UINT IDS_EMPTY_SHEET_HINT = 291;

// The named sequences kept beside the set, and the preview's commands of them.
constexpr UINT IDS_SEQUENCES_UNREADABLE = 320;      // %1 what is wrong with the file
constexpr UINT IDS_SEQUENCES_REPLACE_DAMAGED = 321; // %1 the file
constexpr UINT IDS_SEQUENCE_REPLACE = 322;          // %1 the sequence's name
constexpr UINT IDS_SEQUENCE_NAME_EMPTY = 323;
// The preview's row of the stored sequences and its frame's time and mode, below its other
// controls; and the dialog that asks for the name a sequence is stored under.
constexpr UINT IDD_SEQUENCE_NAME = 200;
constexpr UINT IDC_SEQUENCE_LIST = 1100;   // drop-down list: the set's sequences
constexpr UINT IDC_SEQUENCE_STORE = 1101;  // "저장...": the played list under a name
constexpr UINT IDC_SEQUENCE_DELETE = 1102; // "삭제": the sequence chosen in the list
constexpr UINT IDC_FRAME_DURATION = 1103;  // edit: the chosen frame's time, milliseconds
constexpr UINT IDC_FRAME_DURATION_LABEL = 1104;
constexpr UINT IDC_PLAY_ONCE = 1105;     // check box: the frames once, then stop
constexpr UINT IDC_SEQUENCE_NAME = 1106; // IDD_SEQUENCE_NAME's edit

// Dialogs
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_PALETTE = 130;
constexpr UINT IDD_SPRITE_SIZE = 137;
constexpr UINT IDD_CENTER = 138;
constexpr UINT IDD_INFO_PANEL = 139;
constexpr UINT IDD_PLAY = 153;
constexpr UINT IDD_PALETTE_LOAD = 170; // how a loaded palette file comes into the set

// Dialog controls. One id serves several dialogs where the controls play the same part.
constexpr UINT IDC_LIST = 1004;        // the palette's colour list; the preview's sprite list
constexpr UINT IDC_WIDTH = 1007;       // width (or centre x) edit; width read-out; palette read-out
constexpr UINT IDC_SPIN_WIDTH = 1012;  // up-down of IDC_WIDTH
constexpr UINT IDC_HEIGHT = 1017;      // height (or centre y) edit; height read-out
constexpr UINT IDC_SPIN_HEIGHT = 1018; // up-down of IDC_HEIGHT
constexpr UINT IDC_COLOR1 = 1020;
constexpr UINT IDC_COLOR2 = 1021;
constexpr UINT IDC_CENTER_X = 1022;
constexpr UINT IDC_CENTER_Y = 1023;
constexpr UINT IDC_CURSOR_X = 1024;
constexpr UINT IDC_CURSOR_Y = 1025;
constexpr UINT IDC_COLOR_INDEX = 1026;
constexpr UINT IDC_RED = 1027;
constexpr UINT IDC_GREEN = 1028;
constexpr UINT IDC_BLUE = 1029;
constexpr UINT IDC_ZOOM = 1030;
constexpr UINT IDC_BRUSH_SIZE = 1031;
constexpr UINT IDC_SPEED = 1033;
constexpr UINT IDC_CLOSE = 1036;
constexpr UINT IDC_PLAY = 1038;
constexpr UINT IDC_STOP = 1039;
constexpr UINT IDC_PREVIEW = 1040;

// The sequence preview's drawing options.
constexpr UINT IDC_ANCHOR = 1041;       // check box: each frame's hot-spot kept at one point
constexpr UINT IDC_PREVIEW_ZOOM = 1042; // drop-down list: 1x to 4x
constexpr UINT IDC_PINGPONG = 1043;     // check box: forward, then back
// The labels of the slider and of the zoom list, which move down as the preview frame grows.
constexpr UINT IDC_SPEED_LABEL = 1044;
constexpr UINT IDC_ZOOM_LABEL = 1045;

// The palette dialog's tools.
constexpr UINT IDC_PALETTE_SWAP = 1060;   // arms an exchange with the entry chosen next
constexpr UINT IDC_PALETTE_MOVE = 1061;   // arms a move to the place chosen next
constexpr UINT IDC_PALETTE_MERGE = 1062;  // merges the entries of equal colours
constexpr UINT IDC_PALETTE_UNUSED = 1063; // check box: cross out the entries no pixel uses
constexpr UINT IDC_PALETTE_USAGE = 1064;  // the selected entry's usage, or what to choose next

// The palette dialog's files.
constexpr UINT IDC_PALETTE_LOAD = 1070; // "팔레트 불러오기...": a palette file
constexpr UINT IDC_PALETTE_SAVE = 1071; // "팔레트 저장...": the set's palette to a file

// The exchange with image files: the two commands of the File menu, and the dialogs that ask
// what the import does with a palette that differs and what the export writes. Each question
// dialog (these two and IDD_PALETTE_LOAD) is a text (IDC_CHOICE_TEXT) with its answers and Cancel.
constexpr UINT ID_IMPORT_IMAGES = 32822;
constexpr UINT ID_EXPORT_IMAGES = 32823;
constexpr UINT IDD_IMPORT_PALETTE = 172;
constexpr UINT IDD_EXPORT_IMAGES = 173;
// Recover (IDC_CHOICE_1), delete (IDC_CHOICE_2) or keep for later (IDCANCEL) what editors that
// died left in recovery copies.
constexpr UINT IDD_RECOVERY = 190;
constexpr UINT IDC_CHOICE_TEXT = 1090;
constexpr UINT IDC_CHOICE_1 = 1091;
constexpr UINT IDC_CHOICE_2 = 1092;
constexpr UINT IDC_CHOICE_3 = 1093;
// The answers of IDD_PALETTE_LOAD, how a loaded palette comes into the set.
constexpr UINT IDC_PALETTE_KEEP_INDICES = IDC_CHOICE_1; // the pixels keep their indices
constexpr UINT IDC_PALETTE_MAP_COLORS = IDC_CHOICE_2;   // each pixel takes the nearest colour

// The export's sheet for game engines, below the other choices of IDD_EXPORT_IMAGES.
constexpr UINT IDC_EXPORT_ATLAS = 1120;
// The editor pane's view: the largest zoom at which the current sprite fits it, and the colour
// of its grid lines, black or each line in black or white as shows against its cells.
constexpr UINT ID_ZOOM_TO_FIT = 32900;
constexpr UINT ID_GRID_BLACK = 32901;
constexpr UINT ID_GRID_CONTRAST = 32902;

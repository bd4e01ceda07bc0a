#pragma once
// The framework's own command, control and string identifiers.

#include "platform/Types.h"

// Commands
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
// The recent files of the File menu, the newest first; at most MAX_RECENT_FILES of them.
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_FILE_MRU_FILE2 = 57617;
constexpr UINT ID_FILE_MRU_FILE3 = 57618;
constexpr UINT ID_FILE_MRU_FILE4 = 57619;
constexpr UINT ID_FILE_MRU_FILE5 = 57620;
constexpr UINT ID_FILE_MRU_FILE6 = 57621;
constexpr UINT ID_FILE_MRU_FILE7 = 57622;
constexpr UINT ID_FILE_MRU_FILE8 = 57623;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// Control bars and panes
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_PANE_FIRST = 59648;

// Strings
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;

// The framework's own texts, found in the program's string table so that they read in its
// language. "%1", "%2" mark where values go.
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 0xF100;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF101;
constexpr UINT AFX_IDP_REPLACE_FILE = 0xF102; // %1 the file's path
constexpr UINT AFX_IDS_ANSWER_YES = 0xF103;   // the buttons of a question
constexpr UINT AFX_IDS_ANSWER_NO = 0xF104;
constexpr UINT AFX_IDS_ANSWER_CANCEL = 0xF105;
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF111;   // %1 the least, %2 the greatest
constexpr UINT AFX_IDP_PRINTER_NOT_FOUND = 0xF120; // %1 the printer's name
constexpr UINT AFX_IDP_NO_PRINTER = 0xF121;
constexpr UINT AFX_IDP_PRINT_FAILED = 0xF122;
constexpr UINT AFX_IDS_RECENT_FILE = 0xF130;      // the File menu's place of an empty recent list
constexpr UINT AFX_IDP_RECENT_FILE_GONE = 0xF131; // %1 the file's path

// Window messages that SendMessage carries
constexpr UINT WM_COMMAND = 0x0111;

// Window styles
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;

// Show states
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

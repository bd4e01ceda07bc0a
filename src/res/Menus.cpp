// Menu 128, the main window's menu bar.

#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/resource.h"

namespace {

constexpr MenuItem SEPARATOR = {MF_SEPARATOR, 0, ""};

constexpr MenuItem FILE_MENU[] = {
    {MF_STRING, ID_FILE_NEW, "새 파일(&N)\tCtrl+N"},
    {MF_STRING, ID_OPEN_SPR, "열기(&O)\tCtrl+O"},
    {MF_STRING, ID_SAVE_SPR, "저장(&S)\tCtrl+S"},
    {MF_STRING, ID_SAVE_SPR_AS, "다른 이름으로 저장(&A)..."},
    SEPARATOR,
    {MF_STRING, ID_IMPORT_IMAGES, "이미지 가져오기(&I)..."},
    {MF_STRING, ID_EXPORT_IMAGES, "이미지 내보내기(&E)..."},
    SEPARATOR,
    {MF_STRING, ID_APP_EXIT, "종료(&X)"},
};

constexpr MenuItem EDIT_MENU[] = {
    {MF_STRING, ID_EDIT_UNDO, "실행 취소(&U)\tCtrl+Z"},
    {MF_STRING, ID_EDIT_REDO, "다시 실행(&R)\tCtrl+Y"},
    SEPARATOR,
    {MF_STRING, ID_EDIT_COPY, "복사(&C)\tCtrl+C"},
    {MF_STRING, ID_EDIT_PASTE, "붙여넣기(&P)\tCtrl+V"},
};

constexpr MenuItem SPRITE_MENU[] = {
    {MF_STRING, ID_ADD_SPRITE, "추            가"},
    {MF_STRING, ID_SET_CENTER, "중심좌표지정"},
    {MF_STRING, ID_RESIZE, "크 기    변 경"},
    SEPARATOR,
    {MF_STRING, ID_CENTER_TO_MIDDLE, "중심을 가운데로"},
    {MF_STRING, ID_COPY_CENTER_TO_ALL, "모든 스프라이트에 중심 복사"},
};

constexpr MenuItem VIEW_MENU[] = {
    {MF_STRING, ID_VIEW_TOOLBAR, "도구모음줄(&T)"},
    {MF_STRING, ID_VIEW_STATUS_BAR, "상태표시줄(&S)"},
    SEPARATOR,
    {MF_STRING | MF_CHECKED, ID_GRID, "경   계   선"},
    {MF_STRING | MF_CHECKED, ID_SHOW_CENTER, "중심점 표시"},
    {MF_STRING, ID_ONION_SKIN, "어니언 스킨\tO"},
};

constexpr MenuItem HELP_MENU[] = {
    {MF_STRING, ID_APP_ABOUT, "About Vomra..."},
};

constexpr MenuItem MENU_BAR[] = {
    {MF_POPUP, 0, "파일(&F)", FILE_MENU},
    {MF_POPUP, 0, "편집(&E)", EDIT_MENU},
    {MF_POPUP, 0, "스프라이트", SPRITE_MENU},
    {MF_POPUP, 0, "보기(&V)", VIEW_MENU},
    {MF_POPUP, 0, "도움말(&H)", HELP_MENU},
};

constexpr MenuResource MAIN_MENU = {IDR_MAINFRAME, MENU_BAR};

} // namespace

const MenuResource* findMenuResource(UINT id) {
    return id == MAIN_MENU.id ? &MAIN_MENU : nullptr;
}

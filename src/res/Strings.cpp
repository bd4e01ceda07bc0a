// The string table: the application's own texts, the status-bar indicators, the document string
// and, for commands, "status prompt\ntooltip".

#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/resource.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr StringResource STRINGS[] = {
    {IDR_MAINFRAME, "\n\nKelbri\nKelbri Files (*.spr)\n.SPR\nKelbrix.Document\nKelbri Document"},
    {AFX_IDS_APP_TITLE, "Vomra 1.0 Beta"},
    {AFX_IDS_IDLEMESSAGE, "준비완료"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},

    {ID_FILE_NEW, "새 문서 작성\n새 문서"},
    {ID_APP_EXIT, "응용프로그램 종료; 문서 저장을 요구하는 프롬프트"},
    {ID_EDIT_UNDO, "마지막 작업 실행 취소\n실행 취소"},
    {ID_EDIT_REDO, "이전에 실행 취소된 작업 다시 실행\n다시 실행"},
    {ID_EDIT_COPY, "선택한 블록이나 현재 스프라이트를 클립보드에 복사\n복사"},
    {ID_EDIT_PASTE, "클립보드의 그림을 블록으로 붙여넣기\n붙여넣기"},
    {ID_IMPORT_IMAGES, "PNG나 BMP 그림을 새 스프라이트로 가져오기"},
    {ID_EXPORT_IMAGES, "스프라이트나 시트를 PNG 그림으로 내보내기"},
    {ID_VIEW_TOOLBAR, "도구모음줄 보이기 또는 감추기"},
    {ID_VIEW_STATUS_BAR, "상태 표시줄 보이기 또는 감추기"},
    {ID_APP_ABOUT, "프로그램 정보, 버전 번호 및 저작권 나타내기\n정보"},
    {ID_RESIZE, "\n크기 변경"},
    {ID_PLAY_SEQUENCE, "\n연속 동작 보기"},
    {ID_FLIP, "\n그림 거꾸로"},
    {ID_MIRROR, "\n그림 반대로"},
    {ID_MOVE_LEFT, "\n왼쪽으로 이동"},
    {ID_MOVE_RIGHT, "\n오른쪽으로 이동"},
    {ID_MOVE_DOWN, "\n아래로 이동"},
    {ID_MOVE_UP, "\n위로 이동"},
    {ID_CENTER_TO_MIDDLE, "현재 스프라이트의 중심을 가운데 점으로 지정"},
    {ID_COPY_CENTER_TO_ALL, "현재 스프라이트의 중심좌표를 모든 스프라이트에 복사"},
    {ID_SHOW_CENTER, "스프라이트의 중심점 보이기 또는 감추기"},
    {ID_ONION_SKIN, "앞뒤 스프라이트를 흐리게 겹쳐 보이기 또는 감추기"},
};

} // namespace

const char* findStringResource(UINT id) {
    const auto* found =
        std::ranges::find_if(STRINGS, [id](const StringResource& s) { return s.id == id; });
    return found == std::end(STRINGS) ? nullptr : found->text;
}

#include "shell/PlayDlg.h"

#include "core/Dib.h"
#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "platform/View.h"
#include "res/resource.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

constexpr UINT_PTR PLAY_TIMER = 1;
constexpr UINT TICK_MILLISECONDS = 10;
constexpr int LIST_COLUMN_WIDTH = 30;
constexpr int SLOWEST = 10;
constexpr int START_SPEED = 5;
// Where a frame's top-left corner goes, from the preview frame's top-left corner.
constexpr CPoint FRAME_OFFSET{85, 40};

} // namespace

BEGIN_MESSAGE_MAP(CPlayDlg, CDialog)
    {ON_LBN_SELCHANGE, IDC_LIST, &CPlayDlg::OnSelChangeList},
    {ON_BN_CLICKED, IDC_PLAY, &CPlayDlg::OnPlay},
    {ON_BN_CLICKED, IDC_STOP, &CPlayDlg::OnStop},
    {ON_BN_CLICKED, IDC_CLOSE, &CPlayDlg::OnClose},
END_MESSAGE_MAP()

CPlayDlg::CPlayDlg() : CDialog(IDD_PLAY) {
    Create(IDD_PLAY);
    ShowWindow(SW_SHOW);
}

void CPlayDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPEED, m_slider);
    DDX_Control(pDX, IDC_LIST, m_list);
}

bool CPlayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CSprDoc* doc = activeSprDoc();
    for (int i = 0; i <= doc->m_nLastSprite; ++i)
        m_list.AddString(std::to_string(i));
    m_list.SetColumnWidth(LIST_COLUMN_WIDTH);
    m_slider.SetRange(1, SLOWEST);
    m_slider.SetPos(START_SPEED);
    GetDlgItem(IDC_PREVIEW)->GetWindowRect(&m_rcPreview);
    ScreenToClient(&m_rcPreview);
    SetTimer(PLAY_TIMER, TICK_MILLISECONDS);
    return true;
}

// The item whose selection the user just turned on joins the end of the sequence; one turned
// off leaves it, the others keeping their order. Either way playback stops and rewinds.
void CPlayDlg::OnSelChangeList() {
    m_bPlaying = 0;
    m_nPos = 0;
    const int item = m_list.GetCaretIndex();
    if (item < 0 || item >= m_list.GetCount())
        return; // no item under the caret: nothing joins or leaves the sequence
    const auto used = m_nSeq.begin() + m_nCount;
    if (const auto found = std::find(m_nSeq.begin(), used, item); found != used) {
        std::copy(found + 1, used, found);
        *(used - 1) = 0;
        --m_nCount;
    } else {
        *used = item;
        ++m_nCount;
    }
    activeSprDoc()->setPreviewSequence(this, std::span(m_nSeq).first(std::size_t(m_nCount)));
}

// Play after Stop goes on from the frame after the last one shown.
void CPlayDlg::OnPlay() { m_bPlaying = 1; }

void CPlayDlg::OnStop() { m_bPlaying = 0; }

// The slider gives the ticks per frame: a frame comes at the first tick once that many have
// been counted. The count runs while playback is stopped too.
void CPlayDlg::OnTimer(UINT_PTR id) {
    ++m_nTick;
    const int ticksPerFrame = m_slider.GetPos();
    if (m_nTick >= UINT(ticksPerFrame) && m_bPlaying == 1) {
        m_nTick = 0;
        ShowNextFrame();
    }
    CDialog::OnTimer(id);
}

// Draws the sprite of the current entry (sprite 0 while the sequence is empty, and for an entry
// whose sprite has left the set since it was picked) at its own size, over whatever the previous
// frame left there, and moves on to the next entry.
void CPlayDlg::ShowNextFrame() {
    const CSprDoc* doc = activeSprDoc();
    int sprite = m_nCount > 0 ? m_nSeq[std::size_t(m_nPos)] : 0;
    if (sprite > doc->m_nLastSprite)
        sprite = 0;
    const SprRecord& record = doc->m_store.records[std::size_t(sprite)];
    const int w = record.width;
    const int h = record.height;
    const CDib& image = doc->m_dibSprite[std::size_t(sprite)];
    CDib frame;
    frame.Create(w, h, doc->m_palEntries.data());
    if (fitsInside(image, CRect(0, 0, w, h)))
        image.CopyTo(frame, 0, 0, w, h, 0, 0, BLIT_OPAQUE);
    CClientDC dc(this);
    frame.Draw(&dc, m_rcPreview.left + FRAME_OFFSET.x, m_rcPreview.top + FRAME_OFFSET.y);
    m_nPos = m_nCount == 0 || m_nPos == m_nCount - 1 ? 0 : m_nPos + 1;
}

// The views rebuild the current sprite and repaint; the set counts as having sprites.
void CPlayDlg::OnClose() {
    m_bPlaying = 0;
    KillTimer(PLAY_TIMER);
    CSprDoc* doc = activeSprDoc();
    doc->setPreviewSequence(this, {});
    doc->m_bHasSprites = 1;
    doc->m_nRedraw = REDRAW_REBUILD;
    doc->UpdateAllViews(nullptr);
    DestroyWindow();
}

// A preview lives as long as its window, which also goes when the main window closes.
void CPlayDlg::PostNcDestroy() { delete this; }

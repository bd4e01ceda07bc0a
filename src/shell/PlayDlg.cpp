#include "shell/PlayDlg.h"

#include "core/Dib.h"
#include "document/SprDoc.h"
#include "platform/App.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "res/resource.h"
#include "shell/SequenceNameDlg.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string>

namespace {

constexpr UINT_PTR PLAY_TIMER = 1;
constexpr UINT TICK_MILLISECONDS = 10;
constexpr int LIST_COLUMN_WIDTH = 30;
constexpr int SLOWEST = 10;
constexpr int START_SPEED = 5;
// The options and the speed the last preview was closed with: the slider's ticks per frame, the
// zoom (1 to 4), and 0 or 1 for centres aligned and ping-pong.
const char* const PREVIEW_SECTION = "Preview";
const char* const SPEED_ENTRY = "Speed";
const char* const ZOOM_ENTRY = "Zoom";
const char* const ANCHOR_ENTRY = "AlignCentres";
const char* const PINGPONG_ENTRY = "PingPong";
// Where a frame's top-left corner goes, from the preview frame's top-left corner, unless the
// frames are anchored on their hot-spots.
constexpr CPoint FRAME_OFFSET{85, 40};
constexpr COLORREF PREVIEW_WHITE = RGB(255, 255, 255); // the inside of the preview frame
// The controls below the preview frame, which keep their distance to its bottom edge.
// clang-format off
constexpr int BELOW_PREVIEW[] = {IDC_PLAY,          IDC_STOP,           IDC_CLOSE,
                                 IDC_SPEED,         IDC_SPEED_LABEL,    IDC_ANCHOR,
                                 IDC_ZOOM_LABEL,    IDC_PREVIEW_ZOOM,   IDC_PINGPONG,
                                 IDC_SEQUENCE_LIST, IDC_SEQUENCE_STORE, IDC_SEQUENCE_DELETE,
                                 IDC_FRAME_DURATION_LABEL, IDC_FRAME_DURATION, IDC_PLAY_ONCE};
// clang-format on
// A centre read from a file may be any 32-bit number. One further from its sprite than this is
// placed as if it were this far, which keeps the placing within int at any zoom.
constexpr int FARTHEST_CENTRE = 1 << 20;

// rect moved as little as keeps it inside area, its top-left corner first where it is larger.
CRect keptInside(CRect rect, const CRect& area) {
    rect.OffsetRect(std::max(area.left - rect.left, std::min(0, area.right - rect.right)),
                    std::max(area.top - rect.top, std::min(0, area.bottom - rect.bottom)));
    return rect;
}

// The preview frame within its one-pixel border.
CRect insideOf(const CRect& frame) {
    return {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
}

// Where a sprite lies around its hot-spot, which is (0, 0).
CRect aroundHotSpot(const SprRecord& record) {
    const int x = std::clamp(record.centerX, -FARTHEST_CENTRE, FARTHEST_CENTRE);
    const int y = std::clamp(record.centerY, -FARTHEST_CENTRE, FARTHEST_CENTRE);
    return {-x, -y, record.width - x, record.height - y};
}

} // namespace

BEGIN_MESSAGE_MAP(CPlayDlg, CDialog)
    {ON_LBN_SELCHANGE, IDC_LIST, &CPlayDlg::OnSelChangeList},
    {ON_BN_CLICKED, IDC_PLAY, &CPlayDlg::OnPlay},
    {ON_BN_CLICKED, IDC_STOP, &CPlayDlg::OnStop},
    {ON_BN_CLICKED, IDC_CLOSE, &CPlayDlg::OnClose},
    {ON_BN_CLICKED, IDC_ANCHOR, &CPlayDlg::OnDrawingChanged},
    {ON_CBN_SELCHANGE, IDC_PREVIEW_ZOOM, &CPlayDlg::OnDrawingChanged},
    {ON_WM_HSCROLL, IDC_SPEED, &CPlayDlg::OnSpeedChanged},
    {ON_EN_CHANGE, IDC_FRAME_DURATION, &CPlayDlg::OnDurationChanged},
    {ON_BN_CLICKED, IDC_PINGPONG, &CPlayDlg::OnPingPong},
    {ON_BN_CLICKED, IDC_PLAY_ONCE, &CPlayDlg::OnOnce},
    {ON_CBN_SELCHANGE, IDC_SEQUENCE_LIST, &CPlayDlg::OnSelChangeSequence},
    {ON_BN_CLICKED, IDC_SEQUENCE_STORE, &CPlayDlg::OnStoreSequence},
    {ON_BN_CLICKED, IDC_SEQUENCE_DELETE, &CPlayDlg::OnDeleteSequence},
END_MESSAGE_MAP()

CPlayDlg::CPlayDlg(CSprDoc& doc) : CDialog(IDD_PLAY), m_doc(doc) {
    m_doc.addListener(this);
    Create(IDD_PLAY);
    ShowWindow(SW_SHOW);
}

CPlayDlg::~CPlayDlg() {
    m_doc.removeListener(this);
}

void CPlayDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPEED, m_slider);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_ANCHOR, m_checkAnchor);
    DDX_Control(pDX, IDC_PREVIEW_ZOOM, m_comboZoom);
    DDX_Control(pDX, IDC_PINGPONG, m_checkPingPong);
    DDX_Control(pDX, IDC_PLAY_ONCE, m_checkOnce);
    DDX_Control(pDX, IDC_SEQUENCE_LIST, m_comboSequences);
}

bool CPlayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillList();
    fillSequenceList();
    m_list.SetColumnWidth(LIST_COLUMN_WIDTH);
    m_slider.SetRange(1, SLOWEST);
    // The options and the speed are those the last preview closed with.
    CWinApp* app = AfxGetApp();
    auto stored = [app](const char* entry, int defaultValue, int least, int most) {
        return std::clamp(app ? app->GetProfileInt(PREVIEW_SECTION, entry, defaultValue)
                              : defaultValue,
                          least, most);
    };
    m_slider.SetPos(stored(SPEED_ENTRY, START_SPEED, 1, SLOWEST));
    m_comboZoom.SetCurSel(stored(ZOOM_ENTRY, 1, 1, m_comboZoom.GetCount()) - 1);
    m_checkAnchor.SetCheck(stored(ANCHOR_ENTRY, 0, 0, 1) ? BST_CHECKED : BST_UNCHECKED);
    m_checkPingPong.SetCheck(stored(PINGPONG_ENTRY, 0, 0, 1) ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_PREVIEW)->GetWindowRect(&m_rcPreview);
    ScreenToClient(&m_rcPreview);
    m_sizeUnzoomed = m_rcPreview.Size();
    fitPreviewToZoom();
    SetTimer(PLAY_TIMER, TICK_MILLISECONDS);
    updateSequenceControls();
    return true;
}

// The item whose selection the user just turned on joins the end of the sequence, at the
// slider's time, and its entry is the chosen one; one turned off leaves it, the others keeping
// their order and times. Either way playback stops and rewinds.
void CPlayDlg::OnSelChangeList() {
    m_bPlaying = 0;
    m_nPos = 0;
    m_nStep = 1;
    m_nShown = -1;
    const int item = m_list.GetCaretIndex();
    if (item < 0 || item >= m_list.GetCount())
        return; // no item under the caret: nothing joins or leaves the sequence
    const auto used = m_nSeq.begin() + m_nCount;
    if (const auto found = std::find(m_nSeq.begin(), used, item); found != used) {
        const auto entry = found - m_nSeq.begin();
        std::copy(found + 1, used, found);
        std::copy(m_nDuration.begin() + entry + 1, m_nDuration.begin() + m_nCount,
                  m_nDuration.begin() + entry);
        *(used - 1) = 0;
        --m_nCount;
        m_nChosen = -1;
    } else {
        *used = item;
        m_nDuration[std::size_t(m_nCount)] = m_slider.GetPos() * int(TICK_MILLISECONDS);
        m_nChosen = m_nCount++;
    }
    tellSequence();
    updateSequenceControls();
}

// The document keeps the sequence and its times, so that they follow the set's order.
void CPlayDlg::tellSequence() {
    m_doc.setPreviewSequence(this, std::span(m_nSeq).first(std::size_t(m_nCount)),
                             std::span(m_nDuration).first(std::size_t(m_nCount)));
}

void CPlayDlg::FillList() {
    m_list.ResetContent();
    for (int i = 0; i <= m_doc.m_nLastSprite; ++i)
        m_list.AddString(std::to_string(i));
    for (int entry = 0; entry < m_nCount; ++entry)
        m_list.SetSel(m_nSeq[std::size_t(entry)], true);
}

// Playback goes on; it starts again from the first entry when the one it was at has left.
void CPlayDlg::OnSetChanged(const SetChange& change) {
    if (!GetSafeHwnd())
        return;
    if (change.kind == ChangeKind::Sequences || change.kind == ChangeKind::Set || change.renumbered)
        fillSequenceList();
    if (!change.renumbered)
        return;
    const std::span<const int> sequence = m_doc.previewSequence(this);
    m_nSeq.fill(0);
    std::ranges::copy(sequence, m_nSeq.begin());
    m_nDuration.fill(0);
    std::ranges::copy(m_doc.previewDurations(this), m_nDuration.begin());
    m_nCount = int(sequence.size());
    if (m_nPos >= m_nCount)
        m_nPos = 0;
    if (m_nShown >= m_nCount)
        m_nShown = -1;
    if (m_nChosen >= m_nCount)
        m_nChosen = -1;
    FillList();
    updateSequenceControls();
}

// Play after Stop goes on from the frame after the last one shown.
void CPlayDlg::OnPlay() {
    m_bPlaying = 1;
    updateSequenceControls();
}

void CPlayDlg::OnStop() {
    m_bPlaying = 0;
    updateSequenceControls();
}

// A frame comes at the first tick once the time of the frame on the screen has passed: with the
// slider at p, every p ticks. The count runs while playback is stopped too.
void CPlayDlg::OnTimer(UINT_PTR id) {
    ++m_nTick;
    if (m_nTick * TICK_MILLISECONDS >= UINT(frameMilliseconds()) && m_bPlaying == 1) {
        m_nTick = 0;
        ShowNextFrame();
    }
    CDialog::OnTimer(id);
}

// Draws the sprite of the current entry, magnified by the chosen zoom, and moves on to the next
// entry. Anchored, the frame replaces the previous one inside the preview frame, with its
// hot-spot where every frame's goes; otherwise it goes at a fixed offset from the preview
// frame's corner, over whatever the previous frame left there.
void CPlayDlg::ShowNextFrame() {
    const int sprite = spriteOf(m_nPos);
    const SprRecord& record = m_doc.m_store.records[std::size_t(sprite)];
    const int w = record.width;
    const int h = record.height;
    const int z = zoom();
    const CDib& image = m_doc.m_dibSprite[std::size_t(sprite)];
    CDib frame;
    if (frame.Create(w * z, h * z, m_doc.m_palEntries.data()) &&
        fitsInside(image, CRect(0, 0, w, h)))
        image.ScaleTo(frame, 0, 0, w * z, h * z, 0, 0, w, h, BLIT_OPAQUE);
    CClientDC dc(this);
    CPoint corner = m_rcPreview.TopLeft() + FRAME_OFFSET;
    if (m_checkAnchor.GetCheck() == BST_CHECKED) {
        const CRect inside = insideOf(m_rcPreview);
        CBrush white(PREVIEW_WHITE);
        dc.IntersectClipRect(inside);
        dc.FillRect(inside, &white);
        corner = anchoredCorner(sprite);
    }
    frame.Draw(&dc, corner.x, corner.y);
    if (m_nCount > 0) {
        m_nShown = m_nChosen = m_nPos;
        updateSequenceControls();
    }
    advance();
}

// The time of the frame on the screen; before the first one, of the frame shown next. A
// sequence without entries shows sprite 0 at the slider's time.
int CPlayDlg::frameMilliseconds() const {
    if (m_nCount == 0)
        return m_slider.GetPos() * int(TICK_MILLISECONDS);
    return m_nDuration[std::size_t(m_nShown >= 0 ? m_nShown : m_nPos)];
}

// Forward, the last entry is followed by the first. Back and forth, the direction turns at
// either end, so that no end frame shows twice in a row. Once, playback stops after the last
// entry, and Play starts again from the first.
void CPlayDlg::advance() {
    const int last = m_nCount - 1;
    if (m_checkOnce.GetCheck() == BST_CHECKED) {
        if (m_nCount == 0 || m_nPos == last) {
            m_bPlaying = 0;
            updateSequenceControls();
        }
        m_nPos = m_nCount == 0 || m_nPos == last ? 0 : m_nPos + 1;
        return;
    }
    if (m_checkPingPong.GetCheck() != BST_CHECKED || m_nCount < 2) {
        m_nStep = 1;
        m_nPos = m_nCount == 0 || m_nPos == last ? 0 : m_nPos + 1;
        return;
    }
    if (m_nPos + m_nStep < 0 || m_nPos + m_nStep > last)
        m_nStep = -m_nStep;
    m_nPos += m_nStep;
}

// The n-th item of the zoom list magnifies n times.
int CPlayDlg::zoom() const {
    return std::max(m_comboZoom.GetCurSel(), 0) + 1;
}

// The sprite an entry shows: sprite 0 while the sequence is empty, and for an entry whose sprite
// has left the set since it was picked.
int CPlayDlg::spriteOf(int entry) const {
    const int sprite = m_nCount > 0 ? m_nSeq[std::size_t(entry)] : 0;
    return sprite > m_doc.m_nLastSprite ? 0 : sprite;
}

// The top-left corner of an anchored frame of sprite. Laid with their hot-spots on one point,
// the frames of the sequence fill a box; the point is where that box is centred in the preview
// frame, so the whole motion shows whenever it fits, and the middle of it when it does not.
CPoint CPlayDlg::anchoredCorner(int sprite) const {
    CRect motion;
    for (int entry = 0; entry < std::max(m_nCount, 1); ++entry)
        motion.UnionRect(motion,
                         aroundHotSpot(m_doc.m_store.records[std::size_t(spriteOf(entry))]));
    const CRect own = aroundHotSpot(m_doc.m_store.records[std::size_t(sprite)]);
    const CRect inside = insideOf(m_rcPreview);
    const int z = zoom();
    return {inside.left + (inside.Width() - motion.Width() * z) / 2 + (own.left - motion.left) * z,
            inside.top + (inside.Height() - motion.Height() * z) / 2 + (own.top - motion.top) * z};
}

// The views rebuild the current sprite and repaint; the set counts as having sprites.
void CPlayDlg::OnClose() {
    m_bPlaying = 0;
    KillTimer(PLAY_TIMER);
    m_doc.previewClosed(this);
    DestroyWindow();
}

// Frames drawn the old way would stay on the dialog: it shows its frame control empty again.
void CPlayDlg::OnDrawingChanged() {
    fitPreviewToZoom();
    Invalidate(true);
}

// The preview frame is its size at 1x times the zoom, so that it holds magnified what it holds
// at 1x. It grows right and down from its corner, the controls below it move with its bottom
// edge, and the dialog grows around its centre by as much, staying on the screen.
void CPlayDlg::fitPreviewToZoom() {
    const CSize size(m_sizeUnzoomed.cx * zoom(), m_sizeUnzoomed.cy * zoom());
    const int dx = size.cx - m_rcPreview.Width();
    const int dy = size.cy - m_rcPreview.Height();
    if (dx == 0 && dy == 0)
        return;
    m_rcPreview = CRect(m_rcPreview.TopLeft(), size);
    GetDlgItem(IDC_PREVIEW)->MoveWindow(m_rcPreview.left, m_rcPreview.top, size.cx, size.cy);
    for (const int id : BELOW_PREVIEW)
        moveControlDown(id, dy);
    CRect window;
    GetWindowRect(&window);
    window = CRect(window.left - dx / 2, window.top - dy / 2, window.right + dx - dx / 2,
                   window.bottom + dy - dy / 2);
    window = keptInside(window, GetScreenWorkArea(window));
    MoveWindow(window.left, window.top, window.Width(), window.Height());
}

void CPlayDlg::moveControlDown(int id, int dy) {
    CWnd* control = GetDlgItem(id);
    CRect rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    control->MoveWindow(rect.left, rect.top + dy, rect.Width(), rect.Height());
}

// Closed with its button or with the main window, the preview leaves its options and speed to
// the next one.
void CPlayDlg::OnDestroy() {
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(PREVIEW_SECTION, SPEED_ENTRY, m_slider.GetPos());
        app->WriteProfileInt(PREVIEW_SECTION, ZOOM_ENTRY, zoom());
        app->WriteProfileInt(PREVIEW_SECTION, ANCHOR_ENTRY,
                             m_checkAnchor.GetCheck() == BST_CHECKED);
        app->WriteProfileInt(PREVIEW_SECTION, PINGPONG_ENTRY,
                             m_checkPingPong.GetCheck() == BST_CHECKED);
    }
    CDialog::OnDestroy();
}

// The slider gives every entry its time, as it gives the frames of a sequence without entries.
void CPlayDlg::OnSpeedChanged() {
    std::fill_n(m_nDuration.begin(), m_nCount, m_slider.GetPos() * int(TICK_MILLISECONDS));
    tellSequence();
    updateSequenceControls();
}

// A time the field does not hold whole, or outside what a sequence keeps, leaves the entry's.
void CPlayDlg::OnDurationChanged() {
    const std::string text = GetDlgItemText(IDC_FRAME_DURATION);
    int milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    if (m_nChosen < 0 || error != std::errc() || end != text.data() + text.size() ||
        milliseconds < MIN_FRAME_DURATION || milliseconds > MAX_FRAME_DURATION)
        return;
    m_nDuration[std::size_t(m_nChosen)] = milliseconds;
    tellSequence();
}

// Back and forth, and once, exclude each other.
void CPlayDlg::OnPingPong() {
    if (m_checkPingPong.GetCheck() == BST_CHECKED)
        m_checkOnce.SetCheck(BST_UNCHECKED);
}

void CPlayDlg::OnOnce() {
    if (m_checkOnce.GetCheck() == BST_CHECKED)
        m_checkPingPong.SetCheck(BST_UNCHECKED);
}

SprSequence CPlayDlg::currentSequence(const std::string& name) const {
    SprSequence sequence{name, SequenceMode::loop, {}};
    if (m_checkPingPong.GetCheck() == BST_CHECKED)
        sequence.mode = SequenceMode::pingPong;
    else if (m_checkOnce.GetCheck() == BST_CHECKED)
        sequence.mode = SequenceMode::once;
    for (int entry = 0; entry < m_nCount; ++entry)
        sequence.frames.push_back({m_nSeq[std::size_t(entry)], m_nDuration[std::size_t(entry)]});
    return sequence;
}

// The stored sequence becomes the one played, stopped and rewound, its first entry chosen. The
// preview plays as many entries as the set has sprites.
void CPlayDlg::loadSequence(const SprSequence& sequence) {
    m_bPlaying = 0;
    m_nPos = 0;
    m_nStep = 1;
    m_nShown = -1;
    m_nSeq.fill(0);
    m_nDuration.fill(0);
    m_nCount = int(std::min(sequence.frames.size(), m_nSeq.size()));
    for (int entry = 0; entry < m_nCount; ++entry) {
        m_nSeq[std::size_t(entry)] = sequence.frames[std::size_t(entry)].sprite;
        m_nDuration[std::size_t(entry)] = sequence.frames[std::size_t(entry)].duration;
    }
    m_nChosen = m_nCount > 0 ? 0 : -1;
    m_checkPingPong.SetCheck(sequence.mode == SequenceMode::pingPong ? BST_CHECKED : BST_UNCHECKED);
    m_checkOnce.SetCheck(sequence.mode == SequenceMode::once ? BST_CHECKED : BST_UNCHECKED);
    tellSequence();
    FillList();
    updateSequenceControls();
}

void CPlayDlg::OnSelChangeSequence() {
    const int chosen = m_comboSequences.GetCurSel();
    if (chosen < 0 || std::size_t(chosen) >= m_doc.m_sequences.size())
        return;
    const SprSequence& sequence = m_doc.m_sequences[std::size_t(chosen)];
    m_strSequence = sequence.name;
    loadSequence(sequence);
}

// The name offered is the one chosen last; replacing another list stored under the name asks
// first.
void CPlayDlg::OnStoreSequence() {
    if (m_nCount == 0)
        return;
    CSequenceNameDlg dlg(this);
    dlg.m_strName = m_strSequence;
    if (dlg.DoModal() != IDOK)
        return;
    const SprSequence sequence = currentSequence(dlg.m_strName);
    const SprSequence* stored = m_doc.findSequence(sequence.name);
    if (stored && *stored != sequence &&
        AfxMessageBox(AfxFormatString(IDS_SEQUENCE_REPLACE, {sequence.name}),
                      MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    m_strSequence = sequence.name;
    if (!m_doc.storeSequence(sequence))
        fillSequenceList(); // stored so already: the list shows it chosen
}

// The list played stays as it is.
void CPlayDlg::OnDeleteSequence() {
    const std::string name = m_strSequence;
    m_strSequence.clear();
    m_doc.deleteSequence(name);
}

// The set's sequences by name, the one chosen last chosen while the set has it.
void CPlayDlg::fillSequenceList() {
    m_comboSequences.ResetContent();
    int chosen = -1;
    for (const SprSequence& sequence : m_doc.m_sequences) {
        const int item = m_comboSequences.AddString(sequence.name);
        if (sequence.name == m_strSequence)
            chosen = item;
    }
    m_comboSequences.SetCurSel(chosen);
    if (chosen < 0)
        m_strSequence.clear();
    updateSequenceControls();
}

// The chosen entry's time, the field empty and off without one; while playing it shows the time
// of the frame on the screen and takes no edit, as the chosen entry changes with every frame.
// Store needs entries to store, Delete a stored sequence chosen.
void CPlayDlg::updateSequenceControls() {
    const bool chosen = m_nChosen >= 0 && m_nChosen < m_nCount;
    SetDlgItemText(IDC_FRAME_DURATION,
                   chosen ? std::to_string(m_nDuration[std::size_t(m_nChosen)]) : std::string());
    GetDlgItem(IDC_FRAME_DURATION)->EnableWindow(chosen && m_bPlaying == 0);
    GetDlgItem(IDC_SEQUENCE_STORE)->EnableWindow(m_nCount > 0);
    GetDlgItem(IDC_SEQUENCE_DELETE)->EnableWindow(!m_strSequence.empty());
}

// A preview lives as long as its window, which also goes when the main window closes.
void CPlayDlg::PostNcDestroy() {
    delete this;
}

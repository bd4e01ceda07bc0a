#pragma once
// CPlayDlg: the sequence preview, a modeless window that plays the sprites picked in its list,
// in the order they were picked, one after another in a loop at the speed of its slider. Any
// number of previews may be open, each with its own sequence and timer; one goes away, object
// and all, when its Close button is pressed. Its options can keep every frame's hot-spot at one
// point of the preview frame, magnify the frames (the preview frame and the window growing with
// them) and play the sequence back and forth. A preview plays the sprites of the document it was
// opened for, and its sequence follows them when they are inserted, removed or moved.
//
// Each entry shows for a time of its own, which the speed slider sets for every entry and the
// time field for the chosen one (the entry last shown or picked); the run repeats, goes back and
// forth or plays once. The set's stored sequences are in a drop-down list: choosing one plays it,
// and the list played can be stored under a name or the chosen one deleted, each a step of the
// document.

#include "document/SetChange.h"
#include "document/SprStore.h"
#include "exchange/Sequences.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"

#include <array>
#include <string>

class CSprDoc;

class CPlayDlg : public CDialog, public SprDocListener {
public:
    // Makes the window from its template and shows it. Make the preview with new: it deletes
    // itself when its window goes (Close, or the main window closing).
    explicit CPlayDlg(CSprDoc& doc);
    ~CPlayDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR id) override;
    void OnSelChangeList();
    void OnPlay();
    void OnStop();
    void OnClose();
    void OnDrawingChanged();
    void OnDestroy() override;
    void OnSpeedChanged();
    void OnDurationChanged();
    void OnPingPong();
    void OnOnce();
    void OnSelChangeSequence();
    void OnStoreSequence();
    void OnDeleteSequence();
    void PostNcDestroy() override;
    // Sprites inserted, removed or moved: the sequence as the document has renumbered it, and
    // the list of the set's sprites with it picked. The stored sequences changed: the drop-down
    // list shows them.
    void OnSetChanged(const SetChange& change) override;
    // The list played, with its times and mode, as it would be stored under name.
    SprSequence currentSequence(const std::string& name) const;

    CRect m_rcPreview; // the preview frame, in client coordinates
    int m_bPlaying = 0;
    std::array<int, SPR_MAX_SPRITES> m_nSeq{}; // sprite indexes; the first m_nCount are in use
    int m_nPos = 0;                            // the entry of m_nSeq shown next
    int m_nCount = 0;
    CSliderCtrl m_slider; // ticks of the timer per frame, 1 to 10
    CListBox m_list;
    UINT m_nTick = 0; // ticks since the last frame
    // The drawing options; unticked and at 1x they leave the frames as the preview always drew
    // them.
    CButton m_checkAnchor;   // each frame's hot-spot kept at one point of the preview frame
    CComboBox m_comboZoom;   // 1x to 4x
    CButton m_checkPingPong; // forward to the last entry, then back to the first
    int m_nStep = 1;         // +1 while playing forward, -1 while coming back
    std::array<int, SPR_MAX_SPRITES> m_nDuration{}; // milliseconds each entry of m_nSeq shows
    CButton m_checkOnce;                            // the entries once, then playback stops
    CComboBox m_comboSequences;                     // the set's stored sequences, by name
    int m_nShown = -1;         // the entry on the screen; -1 before the first frame of the sequence
    int m_nChosen = -1;        // the entry whose time the time field shows, or -1 for none
    std::string m_strSequence; // the stored sequence chosen or stored last, or empty

private:
    CSprDoc& m_doc;

    void FillList();
    void ShowNextFrame();
    void advance();
    int zoom() const;
    int spriteOf(int entry) const;
    CPoint anchoredCorner(int sprite) const;
    void fitPreviewToZoom();
    void moveControlDown(int id, int dy);
    int frameMilliseconds() const;
    void tellSequence();
    void loadSequence(const SprSequence& sequence);
    void fillSequenceList();
    void updateSequenceControls();

    CSize m_sizeUnzoomed; // the preview frame's size at 1x, as the template gives it

    DECLARE_MESSAGE_MAP()
};

// Dialogs from the program's own templates, answered through their real controls: data exchange
// and validation, up-down controls, digits-only edits, the modeless tool window, owner-drawn and
// toggling list boxes, drop-down lists, owner-drawn buttons, drawing on a dialog's client area,
// the colour chooser, the question before the file chooser replaces a file and the geometry of
// every template.

#include "platform/Dialog.h"
#include "platform/Controls.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/FileDialog.h"
#include "platform/Ids.h"
#include "platform/Language.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "res/resource.h"

#include "DialogResponder.h"
#include "FileDialogResponder.h"
#include "MessageBoxRecorder.h"
#include "TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The size tests compare whole message texts, so they need Korean as the language in force. The
// template test that switches to English sets Korean again at its end for the same reason.
const std::string NOT_AN_INTEGER = "정수를 입력하십시오.";
// Holds the same bounds as the checks in SizeDialog::DoDataExchange; changing 32 or 200 there
// means changing them here too.
const std::string SIZE_RANGE = "32와(과) 200 사이의 정수를 입력하십시오.";

// Passes width and height rather than the far corner, because a CRect's right and bottom lie just
// past the rectangle while a QRect's lie on its last pixel: CRect(0, 0, 30, 22) becomes 30 wide
// with right() at 29.
QRect toQRect(const CRect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

// Drops the alpha byte, leaving 0xRRGGBB. A COLORREF holds red in its low byte instead, so the two
// forms cannot be compared directly: RGB(200, 10, 20) is read back here as 0xC80A14.
std::uint32_t rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// A size dialog as the program builds one: two edits with up-downs, each number checked to lie
// in 32..200 when it is read back.
class SizeDialog : public CDialog {
public:
    SizeDialog() : CDialog(IDD_SPRITE_SIZE) {}

    // The base call comes first because it runs the data exchange that attaches the two up-down
    // members to their controls; before that they have no window to set a range on.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        // The width's limits come from members so that the arrow-key test can change them or turn
        // them round; the height's are fixed.
        m_spinWidth.SetRange(m_nLower, m_nUpper);
        m_spinHeight.SetRange(32, 200);
        // Positions are set after the ranges because SetPos clamps to the range: 0 becomes 32 and
        // 500 becomes 200, and the clamped number is what the edit beside it shows.
        m_spinWidth.SetPos(m_nWidth);
        m_spinHeight.SetPos(m_nHeight);
        return true;
    }

    // Each range check directly follows the exchange of its own number, since a failed check puts
    // the focus on the field exchanged last. Width comes before height, so a bad width is reported
    // without the height being looked at. The checks raise no message while the members are being
    // written to the controls, even when a member is out of range.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_SPIN_HEIGHT, m_spinHeight);
        DDX_Control(pDX, IDC_SPIN_WIDTH, m_spinWidth);
        DDX_Text(pDX, IDC_WIDTH, m_nWidth);
        DDV_MinMaxInt(pDX, m_nWidth, 32, 200);
        DDX_Text(pDX, IDC_HEIGHT, m_nHeight);
        DDV_MinMaxInt(pDX, m_nHeight, 32, 200);
    }

    CSpinButtonCtrl m_spinHeight;
    CSpinButtonCtrl m_spinWidth;
    // Zero lies below the range, so a dialog whose width nobody sets opens with the clamped 32.
    int m_nWidth = 0;
    int m_nHeight = 0;
    // The limits may be given the wrong way round, 200 as lower and 32 as upper; the up-down then
    // counts down when it is stepped up.
    short m_nLower = 32;
    short m_nUpper = 200;
};

// The user types nothing, yet both members change: 0 and 500 are clamped when the dialog opens,
// the edits show 32 and 200, and OK reads those numbers back.
TEST(SizeDialog, OpensWithPositionsClampedAndEnterGivesOk) {
    MessageBoxRecorder messages;
    SizeDialog dialog;
    dialog.m_nHeight = 500;
    // What the edits show is copied out while the dialog runs, because the window no longer exists
    // once DoModal has returned.
    QString shownWidth, shownHeight;
    // The answer has to be armed before DoModal, which does not return until the dialog ends; the
    // lambda runs in between, with the window open.
    answerNextDialog([&](DialogDriver& user) {
        shownWidth = user.text(IDC_WIDTH);
        shownHeight = user.text(IDC_HEIGHT);
        user.pressKey(IDC_WIDTH, Qt::Key_Return); // the default button, OK
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownWidth, "32");
    EXPECT_EQ(shownHeight, "200");
    EXPECT_EQ(dialog.m_nWidth, 32);
    EXPECT_EQ(dialog.m_nHeight, 200);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window goes after the run";
}

TEST(SizeDialog, OkReadsTypedNumbers) {
    MessageBoxRecorder messages;
    SizeDialog dialog;
    dialog.m_nWidth = 50;
    dialog.m_nHeight = 60;
    answerNextDialog([](DialogDriver& user) {
        // A leading plus sign and blanks around the number are accepted, so these two read as 120
        // and 77.
        user.type(IDC_WIDTH, "+120");
        user.type(IDC_HEIGHT, "  77 ");
        user.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nWidth, 120);
    EXPECT_EQ(dialog.m_nHeight, 77);
    EXPECT_TRUE(messages.texts.empty());
}

// Each case first presses OK on a bad pair, notes what the dialog did, then types a good pair so
// that the run can end. The members must hold the good pair, 40 and 41, and exactly one message
// must have been shown.
TEST(SizeDialog, RefusedFieldKeepsTheDialogOpenWithFocusOnIt) {
    struct Case {
        const char* width;
        const char* height;
        std::string message;
        int focused;
    };
    // A number too large for an int counts as no integer, not as out of range. "-40" does parse,
    // so it fails the range check instead. With "31" and "abc" both fields are bad, and the single
    // range message shows that the exchange stops at the first failure.
    const Case cases[] = {
        {"abc", "50", NOT_AN_INTEGER, IDC_WIDTH},
        {"12x", "50", NOT_AN_INTEGER, IDC_WIDTH},
        {"+-5", "50", NOT_AN_INTEGER, IDC_WIDTH},
        {"", "50", NOT_AN_INTEGER, IDC_WIDTH},
        {"99999999999", "50", NOT_AN_INTEGER, IDC_WIDTH},
        {"201", "50", SIZE_RANGE, IDC_WIDTH},
        {"31", "abc", SIZE_RANGE, IDC_WIDTH}, // width is checked first
        {"50", "abc", NOT_AN_INTEGER, IDC_HEIGHT},
        {"50", "-40", SIZE_RANGE, IDC_HEIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // A recorder for each case, so that its list holds the messages of this case alone.
        MessageBoxRecorder messages;
        SizeDialog dialog;
        bool stayedOpen = false;
        QString focused, selected;
        answerNextDialog([&](DialogDriver& user) {
            user.type(IDC_WIDTH, c.width);
            user.type(IDC_HEIGHT, c.height);
            user.press(IDOK);
            // These three are read straight after the refusal, because typing the good numbers
            // below moves the focus and replaces the selection.
            stayedOpen = user.isOpen();
            focused = user.window()->focusWidget()->objectName();
            selected = qobject_cast<QLineEdit*>(user.window()->focusWidget())->selectedText();
            // Without a valid pair the second OK would be refused as well and DoModal would not
            // return.
            user.type(IDC_WIDTH, "40");
            user.type(IDC_HEIGHT, "41");
            user.press(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message});
        EXPECT_EQ(focused, QString::number(c.focused));
        // The refused text is still in its edit and selected as a whole, so that the next key
        // typed replaces it. For the empty width the selection is empty too.
        EXPECT_EQ(selected, c.focused == IDC_WIDTH ? c.width : c.height);
        EXPECT_EQ(dialog.m_nWidth, 40);
        EXPECT_EQ(dialog.m_nHeight, 41);
    }
}

// The number typed before cancelling must not reach the member: the width stays 40 although the
// edit held 100. None of the three ways out reads the controls back.
TEST(SizeDialog, CancelEscAndCloseBoxLeaveTheMembers) {
    const std::function<void(DialogDriver&)> cancels[] = {
        [](DialogDriver& user) { user.press(IDCANCEL); },
        [](DialogDriver& user) { user.pressKey(IDC_WIDTH, Qt::Key_Escape); },
        [](DialogDriver& user) { user.window()->close(); },
    };
    for (const auto& cancel : cancels) {
        SizeDialog dialog;
        dialog.m_nWidth = 40;
        dialog.m_nHeight = 50;
        answerNextDialog([&](DialogDriver& user) {
            user.type(IDC_WIDTH, "100");
            cancel(user);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_nWidth, 40);
        EXPECT_EQ(dialog.m_nHeight, 50);
    }
}

// Checks the text in the edit and the position the up-down reports against the same expected
// number, so the two cannot drift apart.
TEST(SizeDialog, ArrowKeysStepTheUpDownAroundItsRange) {
    struct Case {
        short lower, upper;
        int start, steps;
        const char* shown;
    };
    // Stepping past one end continues at the other: 200 and one up gives 32. With lower 200 and
    // upper 32, up moves towards 32, so 100 becomes 99, and one up from 32 wraps to 200.
    const Case cases[] = {
        {32, 200, 200, +1, "32"}, // past the top to the bottom
        {32, 200, 32, -1, "200"}, // and back
        {32, 200, 100, +3, "103"}, {32, 200, 100, -2, "98"},
        {200, 32, 100, +1, "99"}, // up goes towards the upper limit
        {200, 32, 32, +1, "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper) + " from " +
                     std::to_string(c.start));
        SizeDialog dialog;
        dialog.m_nLower = c.lower;
        dialog.m_nUpper = c.upper;
        dialog.m_nWidth = c.start;
        dialog.m_nHeight = 50;
        QString shown;
        int position = 0;
        answerNextDialog([&](DialogDriver& user) {
            user.stepUpDown(IDC_WIDTH, c.steps);
            shown = user.text(IDC_WIDTH);
            // Asked while the dialog is open, since the control behind the member goes away with
            // the window.
            position = dialog.m_spinWidth.GetPos();
            user.press(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(QString::number(position), c.shown);
    }
}

// The same keys go to both edits. The height edit drops the letter and the minus and keeps "12",
// the width edit takes all four characters; the difference comes from the template, as a plain
// CDialog runs here without code of its own.
TEST(CenterDialog, OnlyTheDigitsOnlyEditRefusesLetters) {
    CDialog dialog(IDD_CENTER);
    QString digitsOnly, anyText;
    answerNextDialog([&](DialogDriver& user) {
        user.type(IDC_HEIGHT, "1a2-");
        user.type(IDC_WIDTH, "1a2-");
        digitsOnly = user.text(IDC_HEIGHT);
        anyText = user.text(IDC_WIDTH);
        user.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(digitsOnly, "12");
    EXPECT_EQ(anyText, "1a2-");
}

// The panel is modeless: Create makes it hidden, ShowWindow shows it, and no loop of its own runs,
// so the test works on it directly.
TEST(InfoPanel, ToolWindowShownWithoutActivationAtTheScreenOrigin) {
    CDialog panel(IDD_INFO_PANEL);
    ASSERT_TRUE(panel.Create(IDD_INFO_PANEL));
    EXPECT_FALSE(panel.IsWindowVisible());
    // The second turn also shows that a panel hidden by a key can be shown again, as it is the
    // same window in both turns.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        panel.ShowWindow(SW_SHOW);
        QApplication::processEvents();
        EXPECT_TRUE(panel.IsWindowVisible());
        EXPECT_EQ(panel.m_hWnd->frameGeometry().topLeft(), QPoint(0, 0));
        EXPECT_TRUE(panel.m_hWnd->windowFlags().testFlag(Qt::Tool));
        // The offscreen platform activates every window it shows, so only the request shows.
        EXPECT_TRUE(panel.m_hWnd->testAttribute(Qt::WA_ShowWithoutActivating));
        DialogDriver(panel.m_hWnd).pressKey(0, key);
        EXPECT_FALSE(panel.IsWindowVisible()) << "Esc and Enter only hide the panel";
        EXPECT_NE(panel.m_hWnd, nullptr);
    }
}

// Texts are written through the panel and through a control object and read back both ways, so
// both paths must reach the same widget.
TEST(InfoPanel, ControlsByIdTakeTextShowAndEnable) {
    CDialog panel(IDD_INFO_PANEL);
    ASSERT_TRUE(panel.Create(IDD_INFO_PANEL));
    DialogDriver user(panel.m_hWnd);
    panel.SetDlgItemText(IDC_WIDTH, "32");
    panel.GetDlgItem(IDC_CENTER_X)->SetWindowText("중심");
    EXPECT_EQ(user.text(IDC_WIDTH), "32");
    EXPECT_EQ(user.text(IDC_CENTER_X), "중심");
    EXPECT_EQ(panel.GetDlgItemText(IDC_CENTER_X), "중심");
    EXPECT_EQ(panel.GetDlgItem(IDC_WIDTH)->GetWindowText(), "32");

    panel.GetDlgItem(IDC_CURSOR_X)->EnableWindow(false);
    EXPECT_FALSE(user.control(IDC_CURSOR_X)->isEnabled());
    // Qt reports a child as visible only when its parents are, so the panel has to be shown before
    // the visibility of its controls means anything.
    panel.ShowWindow(SW_SHOW);
    panel.GetDlgItem(IDC_CURSOR_Y)->ShowWindow(SW_HIDE);
    EXPECT_FALSE(user.control(IDC_CURSOR_Y)->isVisible());
    EXPECT_TRUE(user.control(IDC_CURSOR_X)->isVisible());
    // No control has this id, and the lookup gives null rather than an empty object, so a caller
    // must know its id exists before using the result.
    EXPECT_EQ(panel.GetDlgItem(4242), nullptr);
}

// A panel whose zoom list reports the user's choices.
class ZoomPanel : public CDialog {
public:
    ZoomPanel() : CDialog(IDD_INFO_PANEL) {}
    // The list can be given a choice only after the base call, whose data exchange attaches
    // m_comboZoom. Entry 7 reads "8x".
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        m_comboZoom.SetCurSel(7);
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_ZOOM, m_comboZoom); }
    // The list already holds the new choice when the notification arrives, so GetCurSel gives the
    // entry just chosen.
    void OnZoomChanged() { choices.push_back(m_comboZoom.GetCurSel()); }

    CComboBox m_comboZoom;
    // Every notified index in order, which lets the test tell one notification from several and
    // see that setting the choice by code adds none.
    std::vector<int> choices;
    DECLARE_MESSAGE_MAP()
};

// An entry joins a notification code and a control id to a handler; notifications without an entry
// here are looked up in the map of CDialog.
BEGIN_MESSAGE_MAP(ZoomPanel, CDialog)
    {ON_CBN_SELCHANGE, IDC_ZOOM, &ZoomPanel::OnZoomChanged},
END_MESSAGE_MAP()

TEST(InfoPanel, DropDownListsNotifyTheUsersChoicesOnly) {
    ZoomPanel panel;
    ASSERT_TRUE(panel.Create(IDD_INFO_PANEL));
    DialogDriver user(panel.m_hWnd);
    EXPECT_EQ(panel.m_comboZoom.GetCount(), 14);
    EXPECT_EQ(user.text(IDC_ZOOM), "8x");
    EXPECT_TRUE(panel.choices.empty()) << "SetCurSel does not notify";

    // Going from entry 7 to entry 9 passes entry 8, and each step notifies, hence the two choices
    // 8 and 9.
    user.chooseItem(IDC_ZOOM, 9);
    EXPECT_EQ(user.text(IDC_ZOOM), "10x");
    EXPECT_EQ(panel.choices, (std::vector<int>{8, 9}));

    auto* brush = qobject_cast<QComboBox*>(user.control(IDC_BRUSH_SIZE));
    EXPECT_EQ(brush->currentIndex(), -1) << "a drop-down list starts with nothing chosen";
    QStringList items;
    for (int i = 0; i < brush->count(); ++i)
        items << brush->itemText(i);
    EXPECT_EQ(items, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

// A swatch that fills itself with one colour and keeps what it was asked.
class Swatch : public CButton {
public:
    // Counts the call and keeps a copy of the request, so that the test can check id, action and
    // rectangle after painting. The copy's pDC is not used later; drawing happens here, through
    // the item passed in.
    void DrawItem(DRAWITEMSTRUCT* item) override {
        ++draws;
        last = *item;
        CBrush fill(RGB(200, 10, 20));
        item->pDC->FillRect(item->rcItem, &fill);
    }
    // Compared before and after an invalidation to show that the button was painted again.
    int draws = 0;
    DRAWITEMSTRUCT last;
};

class SwatchPanel : public CDialog {
public:
    SwatchPanel() : CDialog(IDD_INFO_PANEL) {}
    // Attaching the member to the button is what sends the button's drawing to Swatch::DrawItem.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_COLOR1, m_btnColor1); }
    void OnColor1() { ++clicks; }

    Swatch m_btnColor1;
    int clicks = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SwatchPanel, CDialog)
    {ON_BN_CLICKED, IDC_COLOR1, &SwatchPanel::OnColor1},
END_MESSAGE_MAP()

TEST(InfoPanel, OwnerDrawnButtonIsDrawnByItsObjectAndNotifiesClicks) {
    SwatchPanel panel;
    ASSERT_TRUE(panel.Create(IDD_INFO_PANEL));
    panel.ShowWindow(SW_SHOW);
    // Once attached, the lookup by id gives the member object itself and not a separate one made
    // for the control.
    EXPECT_EQ(panel.GetDlgItem(IDC_COLOR1), &panel.m_btnColor1);

    // Grabbing paints the panel with its children, so DrawItem has run by the time its copy of the
    // request is checked below.
    const QImage shown = panel.m_hWnd->grab().toImage();
    EXPECT_EQ(rgbAt(shown, 12, 182), 0xC80A14u) << "inside COLOR 1, clear of COLOR 2";
    EXPECT_EQ(panel.m_btnColor1.last.CtlID, IDC_COLOR1);
    EXPECT_EQ(panel.m_btnColor1.last.itemAction, ODA_DRAWENTIRE);
    // The rectangle is in the button's own coordinates, starting at 0, 0 wherever the button lies
    // on the panel. At two pixels per dialog unit, 30 x 22 pixels are 15 x 11 units.
    EXPECT_EQ(panel.m_btnColor1.last.rcItem, CRect(0, 0, 30, 22));

    // Taken after the grab, whose own painting would otherwise be counted as the repaint.
    const int drawsBefore = panel.m_btnColor1.draws;
    panel.Invalidate(true);
    // The repaint arrives through the event loop, so the test keeps events running until the count
    // rises or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.m_btnColor1.draws > drawsBefore; }))
        << "invalidating the panel repaints its swatches";

    DialogDriver(panel.m_hWnd).press(IDC_COLOR1);
    EXPECT_EQ(panel.clicks, 1);
}

// A palette-like dialog: 256 cells of 20 x 20 in columns, each drawn by its owner from its
// item data.
class CellList : public CListBox {
public:
    // The item data is a COLORREF with red in the low byte, so it is taken apart from the low end.
    // Entry 37 has the data 0x03DA25, which gives red 0x25, green 0xDA and blue 0x03.
    void DrawItem(DRAWITEMSTRUCT* item) override {
        const std::uintptr_t rgb = item->itemData;
        CBrush fill(RGB(BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16)));
        item->pDC->FillRect(item->rcItem, &fill);
        // Keyed by item, so a later drawing of the same cell replaces the earlier one, and after a
        // clear() the map shows which cells were painted since.
        drawn[item->itemID] = *item;
    }
    void MeasureItem(MEASUREITEMSTRUCT* measure) override {
        // One call has to serve the whole list: the test expects a count of 1 for 256 items.
        ++measures;
        // Together with the column width of 16 set in CellDialog::OnInitDialog this makes the
        // cells square; the expected positions in the tests rest on both numbers.
        measure->itemHeight = 16;
    }
    std::map<UINT, DRAWITEMSTRUCT> drawn;
    int measures = 0;
};

// Red alone already differs for all 256 entries, so a cell drawn with the data of another one is
// noticed. Blue wraps at 256: entry 37 gives 37 * 7 = 259, stored as 3.
COLORREF cellColor(int i) {
    return RGB(BYTE(i), BYTE(255 - i), BYTE(i * 7));
}

class CellDialog : public CDialog {
public:
    CellDialog() : CDialog(IDD_PALETTE) {}
    // The exchange in the base call meets a list that is still empty, so the selection is made
    // here once the items exist. The entries are added in order, which makes an item's index its
    // palette number.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        for (int i = 0; i < 256; ++i)
            m_list.AddItemData(cellColor(i));
        m_list.SetColumnWidth(16);
        m_list.SetCurSel(m_nIndex);
        return true;
    }
    // The list has to be attached before its index is exchanged. On OK the second line reads the
    // selected index back into m_nIndex.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_LBIndex(pDX, IDC_LIST, m_nIndex);
    }
    void OnSelChange() { events.push_back("select " + std::to_string(m_list.GetCurSel())); }
    void OnDoubleClick() { events.push_back("double " + std::to_string(m_list.GetCurSel())); }

    CellList m_list;
    // Entry 37 lies in row 2, column 5, as 2 * 16 + 5 = 37, away from the edges and from the item
    // 5 that the tests click.
    int m_nIndex = 37;
    // One log for both handlers, so that the order of the two kinds of notification can be checked
    // as well as their number.
    std::vector<std::string> events;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CellDialog, CDialog)
    {ON_LBN_SELCHANGE, IDC_LIST, &CellDialog::OnSelChange},
        {ON_LBN_DBLCLK, IDC_LIST, &CellDialog::OnDoubleClick},
END_MESSAGE_MAP()

// All 256 cells are in view, 16 to a row: row r, column c is entry 16r + c.
TEST(PaletteList, OwnerDrawnCellsFillSixteenRowsOfSixteen) {
    CellDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_PALETTE));
    dialog.ShowWindow(SW_SHOW);
    auto* list = qobject_cast<QListWidget*>(DialogDriver(dialog.m_hWnd).control(IDC_LIST));
    // The viewport is the area inside the list's frame, so cell 0 starts at 0, 0 in the image.
    // Grabbing it paints the items and thereby fills m_list.drawn for the checks below.
    const QImage shown = list->viewport()->grab().toImage();

    EXPECT_EQ(dialog.m_list.measures, 1);
    constexpr int CELL = 16;
    // Sixteen cells of 16 pixels need 256 each way; with less room cells would move to other rows
    // or out of view.
    EXPECT_GE(list->viewport()->width(), 16 * CELL);
    EXPECT_GE(list->viewport()->height(), 16 * CELL);
    // The samples are the ends of the first row, the start of the second, the selected entry and
    // the last one. Entry 37 is expected at x = 5 * 16 = 80 and y = 2 * 16 = 32.
    for (int i : {0, 1, 15, 16, 17, 37, 255}) {
        SCOPED_TRACE(i);
        const QRect cell((i % 16) * CELL, (i / 16) * CELL, CELL, CELL);
        EXPECT_EQ(list->visualItemRect(list->item(i)), cell);
        ASSERT_EQ(dialog.m_list.drawn.count(UINT(i)), 1u);
        const DRAWITEMSTRUCT& item = dialog.m_list.drawn[UINT(i)];
        EXPECT_EQ(toQRect(item.rcItem), cell);
        EXPECT_EQ(item.itemAction, ODA_DRAWENTIRE);
        // Compared for equality, so the selected cell must carry the selected flag and no other,
        // and the rest must carry none.
        EXPECT_EQ(item.itemState, i == 37 ? ODS_SELECTED : 0u);
        EXPECT_EQ(item.itemData, cellColor(i));
        // surfaceColor turns the COLORREF into the byte order of the image's pixels. Entry 37 is
        // held to its plain colour as well, so no selection highlight may be painted over what the
        // owner drew.
        EXPECT_EQ(rgbAt(shown, cell.center().x(), cell.center().y()), surfaceColor(cellColor(i)));
    }
}

// The double click consists of two clicks on item 5, but the second must not report another
// selection: one "select" and then one "double".
TEST(PaletteList, DoubleClickFollowsTheSelectionItsFirstClickMade) {
    CellDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_PALETTE));
    dialog.ShowWindow(SW_SHOW);
    DialogDriver(dialog.m_hWnd).doubleClickItem(IDC_LIST, 5);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"select 5", "double 5"}));
}

// Regression: Ctrl with a click on the selected item left the list without a selection, and
// the dialog read the entry of index -1.
TEST(PaletteList, CtrlClickOrCtrlSpaceKeepsTheSelectedItem) {
    CellDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_PALETTE));
    dialog.ShowWindow(SW_SHOW);
    auto* list = qobject_cast<QListWidget*>(DialogDriver(dialog.m_hWnd).control(IDC_LIST));
    // Item 37 is the one the dialog selected when it opened, so both the click and the key below
    // act on the selected item.
    const QPoint at = list->visualItemRect(list->item(37)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(dialog.m_list.GetCurSel(), 37);
    // The selection did not change, so no handler may have been called either.
    EXPECT_TRUE(dialog.events.empty());
}

// Regression: invalidating a list box asked its frame to repaint, not the items inside it.
TEST(PaletteList, InvalidateRedrawsTheItems) {
    CellDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_PALETTE));
    dialog.ShowWindow(SW_SHOW);
    // Lets the painting caused by showing the window finish first; otherwise it could refill the
    // map after the clear and the test would pass without a repaint from Invalidate.
    QApplication::processEvents();
    dialog.m_list.drawn.clear();
    dialog.m_list.Invalidate();
    // Invalidate only asks for the repaint; the drawing happens while events are processed.
    QApplication::processEvents();
    EXPECT_EQ(dialog.m_list.drawn.count(37), 1u);
}

// Clicking item 5 selects it, and Enter pressed in the list then ends the dialog like OK, so the
// exchange runs and m_nIndex changes from 37 to 5.
TEST(PaletteList, EnterWithoutADefaultButtonIsOk) {
    CellDialog dialog;
    answerNextDialog([](DialogDriver& user) {
        user.clickItem(IDC_LIST, 5);
        user.pressKey(IDC_LIST, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nIndex, 5);
}

// A sequence-preview-like dialog: a list where each click turns an item on or off.
class ToggleDialog : public CDialog {
public:
    ToggleDialog() : CDialog(IDD_PLAY) {}
    // The strings are the indices themselves, "0" to "9". The column width is set after the base
    // call has attached the list, and the test checks it on the first item.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        for (int i = 0; i < 10; ++i)
            m_list.AddString(std::to_string(i));
        m_list.SetColumnWidth(30);
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_LIST, m_list); }
    // The caret is on the clicked item and the toggle has already happened when this runs, so
    // GetSel gives the new state: 1 for on, 0 for off.
    void OnSelChange() {
        const int caret = m_list.GetCaretIndex();
        changes.push_back({caret, m_list.GetSel(caret)});
    }

    CListBox m_list;
    std::vector<std::pair<int, int>> changes; // caret, its selection
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ToggleDialog, CDialog)
    {ON_LBN_SELCHANGE, IDC_LIST, &ToggleDialog::OnSelChange},
END_MESSAGE_MAP()

TEST(PlayList, EachClickTogglesTheItemAtTheCaret) {
    ToggleDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_PLAY));
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.ShowWindow(SW_SHOW);
    DialogDriver user(dialog.m_hWnd);
    auto* list = qobject_cast<QListWidget*>(user.control(IDC_LIST));
    EXPECT_EQ(list->visualItemRect(list->item(0)).width(), 30);

    // Item 1 is clicked twice, so it goes on and then off again, while 3 and 4 stay on. The
    // selection of one item leaves that of the others alone.
    for (int row : {3, 1, 4, 1})
        user.clickItem(IDC_LIST, row);
    const std::vector<std::pair<int, int>> expected = {{3, 1}, {1, 1}, {4, 1}, {1, 0}};
    EXPECT_EQ(dialog.changes, expected);
    std::vector<int> selected;
    for (int i = 0; i < dialog.m_list.GetCount(); ++i)
        if (dialog.m_list.GetSel(i) > 0)
            selected.push_back(i);
    EXPECT_EQ(selected, (std::vector<int>{3, 4}));
}

// Follows one drawing through a client DC: it must land on top of the frame control, still be
// there when the dialog is painted again by the grab, and go when the dialog is invalidated with
// erasing.
TEST(PlayDialog, ClientDcDrawsOverTheFrameUntilTheDialogIsErased) {
    CDialog dialog(IDD_PLAY);
    ASSERT_TRUE(dialog.Create(IDD_PLAY));
    dialog.ShowWindow(SW_SHOW);
    const QRect frame(180, 10, 170, 120); // control 1040 at 90,5 85 x 60 units
    // Sampled from the dialog before anything is drawn, so the test does not depend on a fixed
    // face colour.
    const std::uint32_t face = rgbAt(dialog.m_hWnd->grab().toImage(), 2, 2);
    {
        // The DC lives only in this block and is gone before the dialog is grabbed, as in a
        // program that lets go of its DC once it has drawn.
        CClientDC dc(&dialog);
        CBrush red(RGB(255, 0, 0));
        // Covers columns 85 to 94 and rows 40 to 49 inside the frame, as right and bottom are not
        // included; the probe at 89, 44 lies in its middle.
        dc.FillRect(CRect(frame.x() + 85, frame.y() + 40, frame.x() + 95, frame.y() + 50), &red);
    }
    struct Probe {
        QPoint at;
        std::uint32_t drawn, erased;
    };
    // A QRect's bottomRight is its last pixel, here 349, 129, so adding 1, 1 gives the first point
    // outside the frame. The border, the white inside and the outside must look the same before
    // and after erasing; only the drawn spot changes.
    const Probe probes[] = {
        {frame.topLeft(), 0x000000, 0x000000},                  // the frame's border
        {frame.topLeft() + QPoint(1, 1), 0xFFFFFF, 0xFFFFFF},   // its white inside
        {frame.topLeft() + QPoint(89, 44), 0xFF0000, 0xFFFFFF}, // what the DC drew
        {frame.bottomRight() + QPoint(1, 1), face, face},       // the dialog colour
    };
    const QImage drawn = dialog.m_hWnd->grab().toImage();
    dialog.Invalidate(true);
    const QImage erased = dialog.m_hWnd->grab().toImage();
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.at.x());
        EXPECT_EQ(rgbAt(drawn, probe.at.x(), probe.at.y()), probe.drawn);
        EXPECT_EQ(rgbAt(erased, probe.at.x(), probe.at.y()), probe.erased);
    }
}

// A preview that goes away with its window when its Close button is pressed.
class ClosingDialog : public CDialog {
public:
    explicit ClosingDialog(bool* gone) : CDialog(IDD_PLAY), m_pGone(gone) {}
    // Writes through the pointer when the object goes, which lets the test see the deletion
    // without touching the deleted dialog.
    ~ClosingDialog() override { *m_pGone = true; }
    // The order matters: the timer and the window are ended while the object still exists, and the
    // deletion comes last because no member may be used after it. The object must have been made
    // with new. Whoever calls this handler must not use the dialog afterwards either.
    void OnClose() {
        KillTimer(1);
        DestroyWindow();
        delete this;
    }

private:
    // Not owned; the flag has to outlive the dialog, whose destructor writes to it.
    bool* m_pGone;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ClosingDialog, CDialog)
    {ON_BN_CLICKED, IDC_CLOSE, &ClosingDialog::OnClose},
END_MESSAGE_MAP()

TEST(PlayDialog, CloseButtonMayDestroyTheWindowAndTheObject) {
    bool gone = false;
    // Held by a plain pointer and not deleted in the test, because pressing Close makes the dialog
    // delete itself.
    auto* dialog = new ClosingDialog(&gone);
    ASSERT_TRUE(dialog->Create(IDD_PLAY));
    dialog->ShowWindow(SW_SHOW);
    // A timer is running when the dialog closes, so that the handler's KillTimer has something to
    // stop; the ids must match.
    dialog->SetTimer(1, 10);
    // A QPointer turns null when its widget is destroyed, so it can still be asked after the
    // press, when the dialog pointer no longer may be used.
    QPointer<QWidget> window = dialog->m_hWnd;
    DialogDriver(window).press(IDC_CLOSE);
    // Runs whatever is still queued after the object has gone, so a late event for the dialog
    // would show up here.
    QApplication::processEvents();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(window.isNull());
}

// Compares the widgets of each created dialog with its template, control by control. The positions
// expected for edits with arrows and for drop-down lists differ from the plain doubling of the
// template's numbers.
TEST(Templates, WindowsAndControlsAtTwoPixelsPerDialogUnit) {
    for (UINT id :
         {IDD_ABOUTBOX, IDD_PALETTE, IDD_SPRITE_SIZE, IDD_CENTER, IDD_INFO_PANEL, IDD_PLAY}) {
        SCOPED_TRACE(id);
        const DialogResource* resource = findDialogResource(id);
        ASSERT_NE(resource, nullptr);
        CDialog dialog(id);
        ASSERT_TRUE(dialog.Create(id));
        QWidget* window = dialog.m_hWnd;
        EXPECT_EQ(window->height(), resource->size.cy * 2);
        EXPECT_EQ(window->windowTitle().toStdString(), resource->caption);

        // Only direct children are the template's controls; lists and drop-down lists have inner
        // widgets of their own. The children come in the order they were created, so widget i
        // belongs to control i.
        const QList<QWidget*> widgets =
            window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Stops the test on a mismatch, because the loop below uses the template's indices for the
        // widgets.
        ASSERT_EQ(widgets.size(), qsizetype(resource->controls.size()));
        int right = resource->size.cx * 2; // a wider drop-down list widens the dialog
        // A QRect's right() is its last column, so one is added to get the width needed to hold
        // it.
        for (const QWidget* widget : widgets)
            right = std::max(right, widget->geometry().right() + 1);
        EXPECT_EQ(window->width(), right);
        for (std::size_t i = 0; i < resource->controls.size(); ++i) {
            const DialogControl& control = resource->controls[i];
            SCOPED_TRACE(control.id);
            const QWidget* widget = widgets[qsizetype(i)];
            EXPECT_EQ(widget->objectName(), QString::number(control.id));
            QRect expected = toQRect(dialogUnitsToPixels(control.rect));
            // An edit is recognised as the partner of an up-down by its place: the up-down is the
            // entry directly after it in the template.
            const bool buddy = i + 1 < resource->controls.size() &&
                               resource->controls[i + 1].kind == ControlKind::UpDown;
            // The arrows' width is in dialog units and is doubled before it is taken off. An edit
            // of 40 units with arrows of 10, for instance, keeps 80 - 20 = 60 pixels.
            if (buddy) // gives its right part to the up-down
                expected.setWidth(expected.width() - resource->controls[i + 1].rect.Width() * 2);
            // The up-down keeps its size but moves to the first column after its partner:
            // topRight() is the partner's last column, hence the 1 added. It needs a control
            // before it in the template.
            if (control.kind == ControlKind::UpDown)
                expected.moveTopLeft(widgets[qsizetype(i) - 1]->geometry().topRight() +
                                     QPoint(1, 0));
            // Only limits are checked here: a drop-down list may grow wider and move right, but it
            // keeps its top and must not be higher than the template says.
            if (control.kind == ControlKind::ComboBox) { // as wide as its items need
                EXPECT_EQ(widget->y(), expected.y());
                EXPECT_GE(widget->x(), expected.x());
                EXPECT_GE(widget->width(), expected.width());
                EXPECT_LE(widget->height(), expected.height());
            } else {
                EXPECT_EQ(widget->geometry(), expected);
            }
            if (control.kind == ControlKind::Icon) {
                EXPECT_FALSE(qobject_cast<const QLabel*>(widget)->pixmap().isNull());
            }
        }
    }
}

// Each dialog's window asks for the frame its template describes: a caption always; a close box
// and a system menu only with WS_SYSMENU, which the palette and the preview have not; never a
// minimise or maximise box; a tool window for the information panel.
TEST(Templates, WindowFramesAreTheOnesTheTemplatesDescribe) {
    // closeBox stands for the system menu as well, since the two hints are expected together or
    // not at all.
    struct Row {
        UINT id;
        bool closeBox;
        Qt::WindowType type;
    } const rows[] = {
        {IDD_ABOUTBOX, true, Qt::Dialog},    {IDD_PALETTE, false, Qt::Dialog},
        {IDD_SPRITE_SIZE, true, Qt::Dialog}, {IDD_CENTER, true, Qt::Dialog},
        {IDD_INFO_PANEL, true, Qt::Tool},    {IDD_PLAY, false, Qt::Dialog},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        CDialog dialog(row.id);
        ASSERT_TRUE(dialog.Create(row.id));
        const Qt::WindowFlags flags = dialog.m_hWnd->windowFlags();
        // The whole type is compared under the mask, because the bits of Qt::Tool include those of
        // Qt::Dialog and a test for the dialog flag alone would also accept a tool window.
        EXPECT_EQ(flags & Qt::WindowType_Mask, row.type);
        // Without the customising hint Qt gives a window the buttons of its own choice.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), row.closeBox);
        EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), row.closeBox);
        // The hint combines the bits of both boxes; the plain & is non-zero if either is set,
        // while testFlag would need both to notice.
        EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
    }
}

// The texts a control shows: a label's or a button's own, a drop-down list's items, none yet for
// an edit; nothing for a control that shows no text (an icon, a swatch, arrows, a list, a slider).
std::optional<QStringList> textsOf(const QWidget& control) {
    // A label with a picture is an icon and gives no value, which leaves it out of the text checks
    // and the overlap checks alike.
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->pixmap().isNull() ? std::optional(QStringList{label->text()}) : std::nullopt;
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return QStringList{button->text()};
    if (const auto* box = qobject_cast<const QCheckBox*>(&control))
        return QStringList{box->text()};
    // An empty list differs from no value: the edit still takes part in the overlap check, and the
    // program's own texts can be added to it.
    if (qobject_cast<const QLineEdit*>(&control))
        return QStringList{};
    const auto* combo = qobject_cast<const QComboBox*>(&control);
    if (!combo)
        return std::nullopt;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i));
    return items;
}

// The width a control gives its text: a closed drop-down list its text field, a check box what
// its box leaves, others their own.
int textRoom(const QWidget& control) {
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        // The option carries the check box's size, font and state to the style, which then says
        // how much of the width is left beside the box.
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    const auto* combo = qobject_cast<const QComboBox*>(&control);
    if (!combo)
        return control.width();
    // The style's edit field leaves out the arrow and the frame, so an item that fits the whole
    // control but not this field counts as too wide.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .width();
}

// Names the control by dialog and id together, as ids recur between templates: IDC_WIDTH is an
// edit in the size dialog and a read-out in the palette.
struct Shown {
    UINT dialog;
    UINT control;
    QStringList texts; // what the program writes there
};

// Whether a label shows text whole at its size: broken between words where it wraps, each line
// across where it does not.
bool showsWhole(QLabel& label, const QString& text) {
    // Kept and put back at the end, so that trying out a text leaves the label as the dialog made
    // it.
    const QString before = label.text();
    label.setText(text);
    bool whole = label.heightForWidth(label.width()) <= label.height();
    // Without wrapping the first answer is replaced altogether: lines break only at '\n', their
    // number times the line spacing must fit the height, and the widest must fit the width. Two
    // lines thus need twice the spacing.
    if (!label.wordWrap()) {
        const QStringList lines = text.split('\n');
        whole = int(lines.size()) * label.fontMetrics().lineSpacing() <= label.height();
        for (const QString& line : lines)
            whole = whole && label.fontMetrics().horizontalAdvance(line) <= label.width();
    }
    label.setText(before);
    return whole;
}

// Every text of every template, and the texts the program writes, fit their controls, and no
// control that shows a text lies over another. A label breaks a long line between words.
void expectTextsFit(std::span<const Shown> shown) {
    // Also takes in the two palette questions and the image export dialog, which the geometry test
    // leaves out.
    for (UINT id : {IDD_ABOUTBOX, IDD_PALETTE, IDD_SPRITE_SIZE, IDD_CENTER, IDD_INFO_PANEL,
                    IDD_PLAY, IDD_PALETTE_LOAD, IDD_IMPORT_PALETTE, IDD_EXPORT_IMAGES}) {
        SCOPED_TRACE(id);
        CDialog dialog(id);
        ASSERT_TRUE(dialog.Create(id));
        // Holds the controls with text seen so far in this dialog. Each new one is compared with
        // those before it, so a pair is checked once and no control is compared with itself.
        std::vector<const QWidget*> withText;
        for (QWidget* control :
             dialog.m_hWnd->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            std::optional<QStringList> texts = textsOf(*control);
            if (!texts)
                continue;
            // Adds the program's texts to the template's own, so both go through the same checks.
            for (const Shown& s : shown)
                if (s.dialog == id && control->objectName() == QString::number(s.control))
                    *texts += s.texts;
            for (const QString& text : *texts) {
                // A label may spread its text over several lines; the other controls have one
                // line, so for them the width of the text decides.
                if (auto* label = qobject_cast<QLabel*>(control)) {
                    EXPECT_TRUE(showsWhole(*label, text)) << control->objectName().toStdString()
                                                          << " \"" << text.toStdString() << '"';
                    continue;
                }
                EXPECT_LE(control->fontMetrics().horizontalAdvance(text), textRoom(*control))
                    << control->objectName().toStdString() << " \"" << text.toStdString() << '"';
            }
            // Both rectangles are relative to the dialog, as the controls are its direct children.
            // Controls that merely touch share no pixel and do not count as overlapping.
            for (const QWidget* other : withText)
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << control->objectName().toStdString() << " over "
                    << other->objectName().toStdString();
            withText.push_back(control);
        }
    }
}

// Fills the places in a string from the resources with the given values, and needs none for a
// string without places. The result depends on the language set at the time of the call.
QString loaded(UINT id, std::initializer_list<std::string_view> values = {}) {
    return QString::fromStdString(AfxFormatString(id, values));
}

// With our font, in either language, every text a control shows fits it whole (a label breaks
// its lines between words), and no control that shows a text lies over another: a closed
// drop-down list shows its longest item, the palette's read-out its longest line, beside its
// label, its usage its longest lines, and the questions of a loaded palette and of an image
// import their longest lines.
TEST(Templates, TextsFitTheirControlsAndDoNotOverlapAtOurFont) {
    // The language is set before the expected texts are loaded and the dialogs are created,
    // because both take their wording from it. The table is therefore built anew in each turn.
    for (TextLanguage language : {TextLanguage::korean, TextLanguage::english}) {
        setTextLanguage(language);
        SCOPED_TRACE(language == TextLanguage::korean ? "Korean" : "English");
        const std::string someSprites =
            "10~20, 22~30, 32~40" + AfxFormatString(IDS_AND_MORE, {"50"});
        // Strings joined with "\n" are one text of several lines; those separated by commas are
        // alternatives that are tried one at a time. The usage label, for example, must hold the
        // two usage lines together, and either armed message alone.
        const Shown shown[] = {
            {IDD_PALETTE, IDC_WIDTH, {"NUM: 255 R:255 G:255 B:255", "NUM:255 R:255 G:255 B:255"}},
            {IDD_PALETTE,
             IDC_PALETTE_USAGE,
             {loaded(IDS_USAGE_PIXELS, {"4000000"}) + "\n" +
                  loaded(IDS_USAGE_SPRITES, {someSprites}),
              loaded(IDS_ARMED_SWAP, {"255"}), loaded(IDS_ARMED_MOVE, {"255"})}},
            {IDD_IMPORT_PALETTE,
             IDC_CHOICE_TEXT,
             {loaded(IDS_IMPORT_PALETTE_DIFFERS,
                     {"walk-cycle-012.png", AfxFormatString(IDS_IMPORT_DIFFERING, {"99"})}) +
                  "\n" +
                  loaded(IDS_IMPORT_TAKE_CHANGES,
                         {AfxFormatString(IDS_LOAD_REPLACES,
                                          {"walk-cycle-012.png", "16",
                                           AfxFormatString(IDS_ENTRY_RANGE, {"0", "15"})}) +
                          "\n" +
                          AfxFormatString(IDS_LOAD_KEEPS,
                                          {AfxFormatString(IDS_ENTRY_RANGE, {"16", "255"})})}) +
                  "\n" + loaded(IDS_IMPORT_MAPPED),
              loaded(IDS_IMPORT_PALETTE_DIFFERS,
                     {"walk-cycle-012.png", AfxFormatString(IDS_IMPORT_DIFFERING, {"99"})}) +
                  "\n" +
                  loaded(IDS_IMPORT_PALETTES_DISAGREE,
                         {"walk-cycle-013.png, walk-cycle-014.png, walk-cycle-015.png" +
                          AfxFormatString(IDS_AND_MORE, {"96"})}) +
                  "\n" + loaded(IDS_IMPORT_MAPPED)}},
            {IDD_PALETTE_LOAD,
             IDC_CHOICE_TEXT,
             {loaded(IDS_LOAD_REPLACES,
                     {"palette.gpl", "16", AfxFormatString(IDS_ENTRY_RANGE, {"0", "15"})}) +
              "\n" + loaded(IDS_LOAD_KEEPS, {AfxFormatString(IDS_ENTRY_RANGE, {"16", "255"})}) +
              "\n" + loaded(IDS_LOAD_NOT_OPAQUE, {"255"}) + "\n" + loaded(IDS_LOAD_CHOICES)}},
        };
        expectTextsFit(shown);
    }
    // The language is shared by the whole program and later tests compare Korean messages. A
    // failed ASSERT in expectTextsFit leaves only that function, so this line is still reached.
    setTextLanguage(TextLanguage::korean);
}

TEST(ColorDialog, GivesTheChosenColourOrCancels) {
    CColorDialog chooser(RGB(1, 2, 3));
    answerNextColorDialog(QColor(255, 0, 0));
    EXPECT_EQ(chooser.DoModal(), IDOK);
    EXPECT_EQ(chooser.GetColor(), RGB(255, 0, 0));

    // A second chooser with the same start colour: when it is cancelled, GetColor must still give
    // the colour it was opened with.
    CColorDialog cancelled(RGB(1, 2, 3));
    answerNextColorDialog(std::nullopt);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
}

TEST(FileDialog, SaveFormAsksBeforeReplacingOnlyWithTheOverwritePrompt) {
    TempDir dir;
    const std::string existing = dir.file("walk.spr");
    // One byte is enough, as only the file's existence matters; the path in fresh is not created
    // at all.
    writeBytes(existing, {1});
    const std::string fresh = dir.file("run.spr");
    constexpr DWORD prompt = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    struct Row {
        DWORD flags;
        std::string path;
        int answer; // to the question, if one is asked
        int result;
        bool asks;
    };
    // The last two rows expect no question but still hold IDNO as the answer: if one were asked
    // after all, the chooser would come back and be cancelled, and the result would no longer be
    // IDOK.
    const Row rows[] = {
        {prompt, existing, IDYES, IDOK, true},
        {prompt, existing, IDNO, IDCANCEL, true}, // the chooser shows again and is cancelled
        {prompt, fresh, IDNO, IDOK, false},
        {OFN_HIDEREADONLY, existing, IDNO, IDOK, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << &row - rows);
        std::vector<std::string> asked;
        // The presenter is shared by the program and this lambda refers to asked and row, which
        // last for one turn of the loop; the previous one is therefore put back before the turn
        // ends.
        const MessageBoxPresenter previous =
            setMessageBoxPresenter([&](const std::string& text, UINT type) {
                asked.push_back(text);
                EXPECT_EQ(type, MB_YESNO | MB_ICONEXCLAMATION);
                // Armed from inside the question, because the chooser that it is meant for comes
                // up only after this answer has been given.
                if (row.answer == IDNO)
                    answerNextFileDialog(std::nullopt); // the chooser that comes back
                return row.answer;
            });
        CFileDialog dialog(false, nullptr, nullptr, row.flags, "SPR Files|*.SPR|All Files|*.*||");
        answerNextFileDialog(row.path);
        EXPECT_EQ(dialog.DoModal(), row.result);
        // A cancelled chooser gives an empty path, even though an existing file had been picked
        // before the question was answered with no.
        EXPECT_EQ(dialog.GetPathName(), row.result == IDOK ? row.path : "");
        EXPECT_EQ(asked, row.asks ? std::vector{row.path + "이(가) 이미 있습니다. 바꾸시겠습니까?"}
                                  : std::vector<std::string>{});
        QApplication::processEvents(); // an answer armed for a chooser that never came fails
        setMessageBoxPresenter(previous);
    }
}

// A file there that no save would write is refused with the reason before anything is asked,
// and the chooser shows again.
TEST(FileDialog, SaveFormRefusesWhatNoSaveWritesBeforeAskingToReplace) {
    // Two paths that exist but cannot be saved to: a named pipe, which is no regular file, and a
    // file without write permission. The byte is written before the permission is taken away,
    // since the order could not be reversed.
    TempDir dir;
    const std::string fifo = dir.file("fifo.spr");
    ::mkfifo(fifo.c_str(), 0644);
    const std::string readOnly = dir.file("locked.spr");
    writeBytes(readOnly, {1});
    ::chmod(readOnly.c_str(), 0444);
    const struct {
        std::string path;
        CFileException::Cause cause;
    } rows[] = {{fifo, CFileException::notRegularFile}, {readOnly, CFileException::readOnly}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        std::vector<std::string> said;
        const MessageBoxPresenter previous =
            setMessageBoxPresenter([&](const std::string& text, UINT type) {
                said.push_back(text);
                // The box has just an OK button and is the only one shown, which proves that the
                // question about replacing was not asked although the overwrite prompt is set.
                EXPECT_EQ(type, MB_OK | MB_ICONEXCLAMATION);
                // After the refusal the chooser shows again; cancelling it ends DoModal, which is
                // why the result below is IDCANCEL.
                answerNextFileDialog(std::nullopt); // the chooser that comes back
                return IDOK;
            });
        CFileDialog dialog(false, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "SPR Files|*.SPR|All Files|*.*||");
        answerNextFileDialog(row.path);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // The expected text is taken from an exception with the same cause and path, so the test
        // checks which reason is given and does not fix its wording.
        EXPECT_EQ(said, std::vector{CFileException(row.cause, row.path).GetErrorMessage()});
        QApplication::processEvents();
        setMessageBoxPresenter(previous);
    }
}

} // namespace

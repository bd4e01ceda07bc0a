// A long scripted session against the real main window: random but legal steps drawn from a
// fixed seed (mouse gestures with every flag word over both panes, every command of the command
// table, zoom, brush, scrolling, dialogs answered with valid and invalid values, previews, saves
// and reopens, undo and redo by key and by menu, even in the middle of a stroke), with the
// document's invariants checked after each step. At the end, undoing everything must give back
// the set the history started from and redoing everything the last set, and a last save and
// reopen must give back the same set and the same bytes.
//
// VOMRA_SESSION_STEPS sets the number of steps, VOMRA_SESSION_SEED the seed, and
// VOMRA_SESSION_TRACE=1 prints every step before it runs (to find the step of a crash).

#include "DialogResponder.h"
#include "EditorFixture.h"
#include "FileDialogResponder.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "platform/View.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/PlayDlg.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned DEFAULT_SEED = 20240917;
constexpr int DEFAULT_STEPS = 2000; // about 15 s under the sanitizers
constexpr int MAX_PREVIEWS = 3;
constexpr int SAVE_SLOTS = 3; // the session saves to and opens from a few names in turn

unsigned long settingOr(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

// Every command of the command table but Exit, which would end the session, and the print
// commands, which talk to a printer.
constexpr UINT COMMANDS[] = {
    ID_FILE_NEW,   ID_OPEN_SPR,      ID_SAVE_SPR,     ID_SAVE_SPR_AS,     ID_ADD_SPRITE,
    ID_SET_CENTER, ID_RESIZE,        ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_GRID,
    ID_APP_ABOUT,  ID_PLAY_SEQUENCE, ID_FLIP,         ID_MIRROR,          ID_MOVE_LEFT,
    ID_MOVE_RIGHT, ID_MOVE_DOWN,     ID_MOVE_UP,      ID_NEXT_PANE,       ID_PREV_PANE,
    ID_EDIT_UNDO,  ID_EDIT_REDO,
    ID_INSERT_SPRITE, ID_DUPLICATE_SPRITE, ID_DELETE_SPRITE, ID_MOVE_SPRITE_EARLIER,
    ID_MOVE_SPRITE_LATER,
};

// The set as a file holds it.
struct SpriteCopy {
    int width = 0;
    int height = 0;
    int centerX = 0;
    int centerY = 0;
    std::vector<BYTE> pixels; // rows top-down

    bool operator==(const SpriteCopy&) const = default;
};

struct SetCopy {
    std::vector<SpriteCopy> sprites;
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};

    bool operator==(const SetCopy&) const = default;
};

// Fails the test and closes a modal dialog that stays up unanswered, so that a step that opens
// a dialog nobody expected ends the session instead of waiting for ever.
class UnansweredDialogGuard {
public:
    UnansweredDialogGuard() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
        m_timer.start(CHECK_MILLISECONDS);
    }

private:
    static constexpr int CHECK_MILLISECONDS = 100;
    static constexpr int PATIENCE_CHECKS = 50;

    void check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal != m_seen) {
            m_seen = modal;
            m_checks = 0;
            return;
        }
        if (++m_checks < PATIENCE_CHECKS)
            return;
        ADD_FAILURE() << "a dialog came up that no step answered: "
                      << modal->windowTitle().toStdString();
        modal->close();
    }

    QTimer m_timer;
    QPointer<QWidget> m_seen;
    int m_checks = 0;
};

class Session : public EditorFixture {
protected:
    void SetUp() override {
        // A history that drops nothing, so that undoing everything reaches its start.
        QSettings(QString::fromUtf8("Vomra 1.0 Beta"), QString::fromUtf8("Vomra 1.0 Beta"))
            .setValue("Edit/UndoBudgetMiB", 4096);
        ASSERT_TRUE(startEditor());
        flushPendingPaints(); // the first paint of the sheet brings up the panel
    }

    void TearDown() override {
        for (CPlayDlg* preview : openPreviews())
            DialogDriver(preview->GetSafeHwnd()).press(IDC_CLOSE);
    }

    void runSteps(int steps);
    void checkUndoAndRedoOfEverything();
    void finishWithSaveAndReopen();
    int undoneAndRedone() const { return m_undoneAndRedone; }

    std::mt19937 m_random{DEFAULT_SEED};

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    template <class T, std::size_t N> const T& pickOf(const T (&items)[N]) {
        return items[std::size_t(pick(0, int(N) - 1))];
    }

    // Names the step about to run, printed with a failure and, when asked, before it runs.
    void describe(const std::string& text);

    void runRandomStep();
    void mouseGesture();
    void doubleClickStep();
    void lonelyMove();
    void scrollStep();
    void zoomOrBrushStep();
    void colourPickStep();
    void previewStep();
    void commandStep();
    void saveAndReopenStep();
    void undoRedoStep();
    void pressUndoOrRedoKey(bool undo);

    void armDialogFor(UINT id);
    void answerSizeDialog();
    void answerCentreDialog();
    void answerPaletteDialog();

    CView* randomPane();
    CPoint randomPointIn(CView* pane);
    UINT randomKeys(); // none half the time, else Shift, Ctrl or both
    std::string slotPath(int slot) const {
        return m_dir.file("slot" + std::to_string(slot) + ".spr");
    }
    std::string runCommand(UINT id);

    void checkInvariants();
    SetCopy copyOfSet() const;
    static std::vector<CPlayDlg*> openPreviews();
    DialogDriver panel() const { return DialogDriver(doc()->m_infoPanel.GetSafeHwnd()); }

    std::string m_step;
    std::string m_chosenPath; // what the last armed Open chooser was answered with
    int m_stepNumber = 0;
    bool m_trace = settingOr("VOMRA_SESSION_TRACE", 0) != 0;
    // What each slot held when it was last written, to compare with what Open gives back.
    std::map<std::string, SetCopy> m_saved;
    int m_reopens = 0; // Opens whose set was compared with the one saved
    SetCopy m_historyStart; // the set the history starts from: New, Open, or everything undone
    int m_undoneAndRedone = 0; // steps undone and redone by checkUndoAndRedoOfEverything
};

void Session::describe(const std::string& text) {
    m_step = text;
    if (m_trace) {
        std::fprintf(stderr, "step %d: %s\n", m_stepNumber, text.c_str());
        std::fflush(stderr);
    }
}

std::vector<CPlayDlg*> Session::openPreviews() {
    std::vector<CPlayDlg*> previews;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = dynamic_cast<CPlayDlg*>(CWnd::FromHandle(window)))
            if (window->isVisible())
                previews.push_back(preview);
    return previews;
}

CView* Session::randomPane() {
    return chance(50) ? static_cast<CView*>(sheet()) : static_cast<CView*>(editor());
}

// Mostly a point over a sprite of the set as the pane shows it now, else anywhere in the pane.
CPoint Session::randomPointIn(CView* pane) {
    CRect client;
    pane->GetClientRect(&client);
    CPoint p(pick(0, std::max(0, client.Width() - 1)), pick(0, std::max(0, client.Height() - 1)));
    if (chance(70)) {
        const CSprDoc* d = doc();
        const auto scroll = static_cast<CScrollView*>(pane)->GetScrollPosition();
        if (pane == sheet()) {
            const int i = pick(0, d->m_nLastSprite);
            const SprRecord& rec = d->m_store.records[std::size_t(i)];
            p = d->GetSheetPos(i) + CPoint(pick(0, rec.width), pick(0, rec.height)) - scroll;
        } else {
            const int z = d->zoom();
            p = CPoint(pick(0, d->m_nCurWidth * z), pick(0, d->m_nCurHeight * z)) - scroll;
        }
    }
    p.x = std::clamp(p.x, 0, std::max(0, client.Width() - 1));
    p.y = std::clamp(p.y, 0, std::max(0, client.Height() - 1));
    return p;
}

UINT Session::randomKeys() {
    const UINT keys[] = {0, 0, 0, MK_SHIFT, MK_CONTROL, MK_SHIFT | MK_CONTROL};
    return pickOf(keys);
}

std::string flagName(UINT flags) {
    std::string name;
    for (auto [flag, text] :
         {std::pair{MK_LBUTTON, "L"}, std::pair{MK_RBUTTON, "R"}, std::pair{MK_MBUTTON, "M"},
          std::pair{MK_SHIFT, "Shift"}, std::pair{MK_CONTROL, "Ctrl"}})
        if (flags & flag)
            name += name.empty() ? text : std::string("+") + text;
    return name.empty() ? "none" : name;
}

std::string paneName(const CView* pane, const CView* sheetPane) {
    return pane == sheetPane ? "sheet" : "editor";
}

std::string pointName(CPoint p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// A press, a few moves with the buttons held (keys changing on the way now and then) and a
// release. The other button is held too now and then.
void Session::mouseGesture() {
    CView* pane = randomPane();
    const UINT buttons[] = {MK_LBUTTON, MK_LBUTTON, MK_RBUTTON, MK_RBUTTON, MK_MBUTTON};
    const UINT button = pickOf(buttons);
    UINT keys = randomKeys() | (chance(15) ? (MK_LBUTTON | MK_RBUTTON) & ~button : 0);
    CPoint at = randomPointIn(pane);
    describe("gesture " + flagName(button | keys) + " from " + pointName(at) + " on " +
             paneName(pane, sheet()));
    press(pane, at, button, keys);
    for (int moves = pick(0, 6); moves > 0; --moves) {
        at = randomPointIn(pane);
        if (chance(20))
            keys = randomKeys();
        move(pane, at, button | keys);
        if (chance(3))
            pressUndoOrRedoKey(chance(70)); // with the button still down
    }
    release(pane, randomPointIn(pane), button, keys);
}

void Session::doubleClickStep() {
    CView* pane = randomPane();
    const UINT button = chance(50) ? MK_LBUTTON : MK_RBUTTON;
    const CPoint at = randomPointIn(pane);
    describe("double click " + flagName(button) + " at " + pointName(at) + " on " +
             paneName(pane, sheet()));
    doubleClick(pane, at, button);
}

// A move with any flag word at all, most often none (the paste preview follows such moves).
void Session::lonelyMove() {
    CView* pane = randomPane();
    const UINT flags = chance(50) ? 0 : UINT(pick(0, 31));
    const CPoint at = randomPointIn(pane);
    describe("move " + flagName(flags) + " to " + pointName(at) + " on " + paneName(pane, sheet()));
    move(pane, at, flags);
}

void Session::scrollStep() {
    auto* pane = static_cast<CScrollView*>(randomPane());
    const UINT codes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_TOP, SB_BOTTOM};
    const UINT code = pickOf(codes);
    const bool horizontal = chance(50);
    describe(std::string("scroll ") + (horizontal ? "h " : "v ") + std::to_string(code) + " on " +
             paneName(pane, sheet()));
    if (horizontal)
        pane->OnHScroll(code, 0, nullptr);
    else
        pane->OnVScroll(code, 0, nullptr);
}

void Session::zoomOrBrushStep() {
    const bool zoom = chance(50);
    const UINT id = zoom ? IDC_ZOOM : IDC_BRUSH_SIZE;
    auto* combo = qobject_cast<QComboBox*>(panel().control(int(id)));
    ASSERT_NE(combo, nullptr);
    const int index = pick(0, combo->count() - 1);
    describe(std::string(zoom ? "zoom" : "brush") + " item " + std::to_string(index));
    panel().chooseItem(int(id), index);
}

// Picks a colour in the palette dialog, editing one entry on the way now and then, and now and
// then exchanging or moving it (with the entry chosen next) or merging the entries of equal
// colours; OK or Cancel.
void Session::answerPaletteDialog() {
    const int row = pick(0, PALETTE_SIZE - 1);
    const bool edit = chance(30);
    const bool colourOk = chance(70);
    const QColor colour(pick(0, 255), pick(0, 255), pick(0, 255));
    const UINT tools[] = {0, 0, IDC_PALETTE_SWAP, IDC_PALETTE_MOVE, IDC_PALETTE_MERGE};
    const UINT tool = pickOf(tools);
    const int target = pick(0, PALETTE_SIZE - 1);
    const bool ok = chance(60);
    answerNextDialog([=](DialogDriver& dialog) {
        dialog.clickItem(IDC_LIST, row);
        if (edit) {
            answerNextColorDialog(colourOk ? std::optional<QColor>(colour) : std::nullopt);
            dialog.doubleClickItem(IDC_LIST, row);
        }
        if (tool != 0)
            dialog.press(int(tool));
        if (tool == IDC_PALETTE_SWAP || tool == IDC_PALETTE_MOVE)
            dialog.clickItem(IDC_LIST, target);
        dialog.press(ok ? IDOK : IDCANCEL);
    });
}

void Session::colourPickStep() {
    const bool first = chance(50);
    describe(std::string("colour pick ") + (first ? "1" : "2"));
    answerPaletteDialog();
    panel().press(first ? IDC_COLOR1 : IDC_COLOR2);
}

// One thing done to an open preview: a list item toggled, Play, Stop, a few ticks or Close.
void Session::previewStep() {
    const std::vector<CPlayDlg*> previews = openPreviews();
    if (previews.empty()) {
        commandStep();
        return;
    }
    CPlayDlg* preview = previews[std::size_t(pick(0, int(previews.size()) - 1))];
    DialogDriver dialog(preview->GetSafeHwnd());
    switch (pick(0, 5)) {
    case 0:
    case 1: {
        const int row = pick(0, preview->m_list.GetCount() - 1);
        describe("preview: toggle item " + std::to_string(row));
        dialog.clickItem(IDC_LIST, row);
        break;
    }
    case 2:
        describe("preview: play");
        dialog.press(IDC_PLAY);
        break;
    case 3:
        describe("preview: stop");
        dialog.press(IDC_STOP);
        break;
    case 4:
        describe("preview: ticks");
        QTest::qWait(pick(10, 40));
        break;
    default:
        describe("preview: close");
        dialog.press(IDC_CLOSE);
        break;
    }
}

// Add and Resize: a valid size typed or stepped to, or an invalid one first (the dialog stays
// open) and then a valid one or Cancel.
void Session::answerSizeDialog() {
    const int width = chance(80) ? pick(32, 64) : pick(32, 200);
    const int height = chance(80) ? pick(32, 64) : pick(32, 200);
    const char* invalid[] = {"31", "201", "abc", "", "-5", "99999999999"};
    const std::string bad = chance(25) ? pickOf(invalid) : "-";
    const UINT badField = chance(50) ? IDC_WIDTH : IDC_HEIGHT;
    const int steps = chance(20) ? pick(-3, 3) : 0;
    const bool ok = chance(85);
    answerNextDialog([=](DialogDriver& dialog) {
        if (bad != "-") {
            dialog.type(int(badField), QString::fromStdString(bad));
            dialog.press(IDOK);
            EXPECT_TRUE(dialog.isOpen()) << "an invalid size closed the dialog: " << bad;
        }
        dialog.type(IDC_WIDTH, QString::number(width));
        dialog.type(IDC_HEIGHT, QString::number(height));
        dialog.stepUpDown(IDC_WIDTH, steps); // may wrap to the other end of 32..200
        dialog.press(ok ? IDOK : IDCANCEL);
    });
}

void Session::answerCentreDialog() {
    const bool invalidFirst = chance(25);
    const int bad = pick(81, 999);
    const int x = pick(0, 80);
    const int y = pick(0, 80);
    const int steps = chance(20) ? pick(-2, 2) : 0;
    const bool ok = chance(85);
    answerNextDialog([=](DialogDriver& dialog) {
        if (invalidFirst) {
            dialog.type(IDC_WIDTH, QString::number(bad));
            dialog.press(IDOK);
            EXPECT_TRUE(dialog.isOpen()) << "an invalid centre closed the dialog: " << bad;
        }
        dialog.type(IDC_WIDTH, QString::number(x));
        dialog.type(IDC_HEIGHT, QString::number(y));
        dialog.stepUpDown(IDC_HEIGHT, steps);
        // A step may wrap past 80 to the sprite's height; OK then keeps the dialog open.
        dialog.press(ok ? IDOK : IDCANCEL);
        if (dialog.isOpen())
            dialog.press(IDCANCEL);
    });
}

// Arms the answer to the dialog that command id opens now, if it opens one.
void Session::armDialogFor(UINT id) {
    m_chosenPath.clear();
    const CSprDoc* d = doc();
    const bool hasSprites = d->m_store.records[0].width != 0 && d->m_store.records[0].height != 0;
    switch (id) {
    case ID_ADD_SPRITE:
    case ID_INSERT_SPRITE:
        if (!(hasSprites && d->m_nLastSprite == SPR_MAX_SPRITES - 1))
            answerSizeDialog();
        break;
    case ID_RESIZE:
        if (hasSprites)
            answerSizeDialog();
        break;
    case ID_SET_CENTER:
        if (d->m_store.records[0].width != 0)
            answerCentreDialog();
        break;
    case ID_APP_ABOUT:
        answerNextDialog([](DialogDriver& dialog) { dialog.press(IDOK); });
        break;
    case ID_SAVE_SPR:
        if (d->m_strFileName == UNSAVED_FILE_NAME)
            answerNextFileDialog(chance(80) ? std::optional(slotPath(pick(0, SAVE_SLOTS - 1)))
                                            : std::nullopt);
        break;
    case ID_SAVE_SPR_AS:
        answerNextFileDialog(chance(80) ? std::optional(slotPath(pick(0, SAVE_SLOTS - 1)))
                                        : std::nullopt);
        break;
    case ID_OPEN_SPR: {
        // A saved set, a file that is no SPR file, or Cancel.
        std::optional<std::string> path;
        if (!m_saved.empty() && chance(70))
            path = std::next(m_saved.begin(), pick(0, int(m_saved.size()) - 1))->first;
        else if (chance(50))
            path = m_dir.file("kelbrix.bmp");
        m_chosenPath = path.value_or("");
        answerNextFileDialog(path);
        break;
    }
    default:
        break;
    }
}

const char* commandName(UINT id) {
    switch (id) {
    case ID_FILE_NEW:
        return "New";
    case ID_OPEN_SPR:
        return "Open";
    case ID_SAVE_SPR:
        return "Save";
    case ID_SAVE_SPR_AS:
        return "Save As";
    case ID_ADD_SPRITE:
        return "Add";
    case ID_INSERT_SPRITE:
        return "Insert";
    case ID_DUPLICATE_SPRITE:
        return "Duplicate";
    case ID_DELETE_SPRITE:
        return "Delete";
    case ID_MOVE_SPRITE_EARLIER:
        return "Move earlier";
    case ID_MOVE_SPRITE_LATER:
        return "Move later";
    case ID_SET_CENTER:
        return "Set centre";
    case ID_RESIZE:
        return "Resize";
    case ID_VIEW_TOOLBAR:
        return "Toolbar";
    case ID_VIEW_STATUS_BAR:
        return "Status bar";
    case ID_GRID:
        return "Grid";
    case ID_APP_ABOUT:
        return "About";
    case ID_PLAY_SEQUENCE:
        return "Play sequence";
    case ID_FLIP:
        return "Flip";
    case ID_MIRROR:
        return "Mirror";
    case ID_MOVE_LEFT:
        return "Move left";
    case ID_MOVE_RIGHT:
        return "Move right";
    case ID_MOVE_DOWN:
        return "Move down";
    case ID_MOVE_UP:
        return "Move up";
    case ID_NEXT_PANE:
        return "Next pane";
    case ID_PREV_PANE:
        return "Previous pane";
    case ID_EDIT_UNDO:
        return "Undo";
    case ID_EDIT_REDO:
        return "Redo";
    default:
        return "?";
    }
}

// Runs an enabled command as the user would reach it, its dialog answered; gives back the path
// a save wrote, or empty.
std::string Session::runCommand(UINT id) {
    if (!frame()->QueryCommandState(id).m_bEnabled)
        return {};
    if (id == ID_PLAY_SEQUENCE && int(openPreviews().size()) >= MAX_PREVIEWS)
        return {};
    const std::string before = doc()->m_strFileName;
    const std::size_t messages = m_messages.texts.size();
    armDialogFor(id);
    // The chooser's answer is read back from the file that appears: remember the slots' times.
    std::map<std::string, std::filesystem::file_time_type> written;
    for (int slot = 0; slot < SAVE_SLOTS; ++slot)
        if (std::filesystem::exists(slotPath(slot)))
            written[slotPath(slot)] = std::filesystem::last_write_time(slotPath(slot));
    frame()->OnCommand(id);
    if ((id != ID_SAVE_SPR && id != ID_SAVE_SPR_AS) || m_messages.texts.size() != messages)
        return {};
    for (int slot = 0; slot < SAVE_SLOTS; ++slot) {
        const std::string path = slotPath(slot);
        if (std::filesystem::exists(path) &&
            (!written.count(path) || written[path] != std::filesystem::last_write_time(path)))
            return path;
    }
    // A save may write within the file system's time resolution; the name then tells.
    return id == ID_SAVE_SPR && before != UNSAVED_FILE_NAME ? before : std::string();
}

void Session::commandStep() {
    // New and Open throw the set away: drawn a quarter as often, so that sets grow.
    UINT id = pickOf(COMMANDS);
    while ((id == ID_FILE_NEW || id == ID_OPEN_SPR) && !chance(25))
        id = pickOf(COMMANDS);
    describe(std::string("command ") + commandName(id));
    if (id == ID_FILE_NEW || id == ID_OPEN_SPR)
        checkUndoAndRedoOfEverything(); // before the history starts again
    const std::size_t messages = m_messages.texts.size();
    const std::string saved = runCommand(id);
    if (!saved.empty())
        m_saved[saved] = copyOfSet();
    // An Open answered with a saved set gives that set back.
    const auto opened = m_saved.find(m_chosenPath);
    if (id == ID_OPEN_SPR && m_messages.texts.size() == messages && opened != m_saved.end()) {
        EXPECT_EQ(copyOfSet(), opened->second) << "Open gave back another set";
        ++m_reopens;
    }
}

// Save As into a slot, then Open of the same slot through the chooser: the same set comes back.
void Session::saveAndReopenStep() {
    const std::string path = slotPath(pick(0, SAVE_SLOTS - 1));
    describe("save as and reopen " + path);
    checkUndoAndRedoOfEverything();
    const std::size_t messages = m_messages.texts.size();
    answerNextFileDialog(path);
    frame()->OnCommand(ID_SAVE_SPR_AS);
    ASSERT_EQ(m_messages.texts.size(), messages) << m_messages.texts.back();
    const SetCopy saved = copyOfSet();
    m_saved[path] = saved;
    answerNextFileDialog(path);
    frame()->OnCommand(ID_OPEN_SPR);
    ASSERT_EQ(m_messages.texts.size(), messages) << m_messages.texts.back();
    EXPECT_EQ(copyOfSet(), saved) << "the reopened set differs from the saved one";
    ++m_reopens;
}

void Session::pressUndoOrRedoKey(bool undo) {
    QWidget* window = frame()->GetSafeHwnd();
    if (undo)
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    else if (chance(50))
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    else
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// A few undos or redos in a row, by key or by the Edit menu's commands.
void Session::undoRedoStep() {
    const bool undo = chance(60);
    const int count = pick(1, 4);
    const bool byKey = chance(50);
    describe(std::string(undo ? "undo" : "redo") + " x" + std::to_string(count) +
             (byKey ? " by key" : " by menu"));
    for (int i = 0; i < count; ++i) {
        if (byKey)
            pressUndoOrRedoKey(undo);
        else
            frame()->OnCommand(undo ? ID_EDIT_UNDO : ID_EDIT_REDO);
    }
}

void Session::runRandomStep() {
    const int kind = pick(1, 100);
    if (kind <= 30)
        mouseGesture();
    else if (kind <= 40)
        lonelyMove();
    else if (kind <= 45)
        doubleClickStep();
    else if (kind <= 50)
        scrollStep();
    else if (kind <= 56)
        zoomOrBrushStep();
    else if (kind <= 58)
        colourPickStep();
    else if (kind <= 64)
        previewStep();
    else if (kind <= 65)
        saveAndReopenStep();
    else if (kind <= 72)
        undoRedoStep();
    else if (kind <= 78) {
        // Add often enough that the set keeps growing.
        describe("command Add");
        runCommand(ID_ADD_SPRITE);
    } else
        commandStep();
}

SetCopy Session::copyOfSet() const {
    const CSprDoc* d = doc();
    SetCopy set;
    set.palette = d->m_palEntries;
    for (int i = 0; i <= d->m_nLastSprite; ++i) {
        const SprRecord& rec = d->m_store.records[std::size_t(i)];
        SpriteCopy sprite{rec.width, rec.height, rec.centerX, rec.centerY, {}};
        const CDib& image = d->m_dibSprite[std::size_t(i)];
        if (image.GetWidth() == rec.width && image.GetHeight() == rec.height)
            for (int y = 0; y < rec.height; ++y) {
                const BYTE* row = image.GetPixelAddress(0, y);
                sprite.pixels.insert(sprite.pixels.end(), row, row + rec.width);
            }
        set.sprites.push_back(std::move(sprite));
    }
    return set;
}

// The document's invariants: the set is records 0 to m_nLastSprite, each with an image of its
// size (the empty set's record 0 has none); the current sprite lies in the set and its size is
// mirrored; zoom and paste mode hold their values; no dialog is left up.
void Session::checkInvariants() {
    const CSprDoc* d = doc();
    ASSERT_GE(d->m_nLastSprite, 0);
    ASSERT_LT(d->m_nLastSprite, SPR_MAX_SPRITES);
    ASSERT_GE(d->m_nCurSprite, 0);
    ASSERT_LE(d->m_nCurSprite, d->m_nLastSprite);
    const SprRecord& current = d->currentRecord();
    EXPECT_EQ(d->m_nCurWidth, current.width);
    EXPECT_EQ(d->m_nCurHeight, current.height);
    EXPECT_GE(d->m_nZoom, 1);
    EXPECT_LE(d->m_nZoom, 32);
    EXPECT_TRUE(d->m_bPasteMode == 0 || d->m_bPasteMode == 1);
    const bool emptySet = d->m_nLastSprite == 0 && d->m_store.records[0].width == 0;
    if (!emptySet)
        for (int i = 0; i <= d->m_nLastSprite; ++i) {
            const SprRecord& rec = d->m_store.records[std::size_t(i)];
            const CDib& image = d->m_dibSprite[std::size_t(i)];
            EXPECT_EQ(image.GetWidth(), rec.width) << "sprite " << i;
            EXPECT_EQ(image.GetHeight(), rec.height) << "sprite " << i;
        }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog was left open";
}

void Session::runSteps(int steps) {
    const unsigned seed = unsigned(settingOr("VOMRA_SESSION_SEED", DEFAULT_SEED));
    m_random.seed(seed);
    std::printf("session seed %u, %d steps\n", seed, steps);
    UnansweredDialogGuard guard;
    m_historyStart = copyOfSet();
    for (m_stepNumber = 1; m_stepNumber <= steps; ++m_stepNumber) {
        runRandomStep();
        flushPendingPaints();
        checkInvariants();
        // With nothing to undo the set is where the history starts.
        if (!doc()->m_history.CanUndo())
            m_historyStart = copyOfSet();
        if (HasFailure()) {
            ADD_FAILURE() << "session seed " << seed << " failed at step " << m_stepNumber << ": "
                          << m_step;
            return;
        }
    }
    std::printf("session ended with %d sprites, %zu message boxes, %d checked reopens\n",
                doc()->m_nLastSprite + 1, m_messages.texts.size(), m_reopens);
}

// Redoes whatever is undone, then undoes everything (which must give back the set the history
// started from) and redoes everything again (which must give back the set before).
void Session::checkUndoAndRedoOfEverything() {
    while (doc()->m_history.CanRedo())
        frame()->OnCommand(ID_EDIT_REDO);
    const SetCopy tip = copyOfSet();
    int steps = 0;
    for (; doc()->m_history.CanUndo(); ++steps)
        frame()->OnCommand(ID_EDIT_UNDO);
    flushPendingPaints();
    checkInvariants();
    EXPECT_EQ(copyOfSet(), m_historyStart) << "undoing all " << steps << " steps";
    while (doc()->m_history.CanRedo())
        frame()->OnCommand(ID_EDIT_REDO);
    flushPendingPaints();
    checkInvariants();
    EXPECT_EQ(copyOfSet(), tip) << "redoing all " << steps << " steps";
    m_undoneAndRedone += steps;
}

// The last save and reopen: the set comes back as saved, and saving it again writes the same
// bytes.
void Session::finishWithSaveAndReopen() {
    const std::string path = m_dir.file("final.spr");
    const std::string again = m_dir.file("final-again.spr");
    answerNextFileDialog(path);
    frame()->OnCommand(ID_SAVE_SPR_AS);
    const SetCopy saved = copyOfSet();
    frame()->OnCommand(ID_FILE_NEW);
    answerNextFileDialog(path);
    frame()->OnCommand(ID_OPEN_SPR);
    flushPendingPaints();
    EXPECT_EQ(doc()->m_strFileName, path);
    EXPECT_EQ(copyOfSet(), saved);
    answerNextFileDialog(again);
    frame()->OnCommand(ID_SAVE_SPR_AS);
    ASSERT_TRUE(std::filesystem::exists(again));
    EXPECT_EQ(readBytes(again), readBytes(path));
}

} // namespace

TEST_F(Session, RandomLegalStepsKeepTheDocumentSoundAndTheSetSurvivesSaveAndReopen) {
    runSteps(int(settingOr("VOMRA_SESSION_STEPS", DEFAULT_STEPS)));
    if (HasFailure())
        return;
    checkUndoAndRedoOfEverything();
    std::printf("undid and redid %d steps in all\n", undoneAndRedone());
    finishWithSaveAndReopen();
}

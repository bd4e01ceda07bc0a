#pragma once
// The editor, started for real (offscreen) in a fresh temporary working folder that holds a
// kelbrix.bmp, with its settings in that folder too. Message boxes are recorded and answered OK;
// questions (Yes / No, Yes / No / Cancel) are recorded apart and answered from m_answers, or when
// that is empty with No to "save the changes?" and Yes to "replace the file?". A print job of the
// command line reports on standard error instead.

#include "MessageBoxRecorder.h"
#include "TempDir.h"

#include "platform/Types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CScrollView;
class CSprApp;
class CSprDoc;
class CSprView;
class CView;
class CView2;

class EditorFixture : public ::testing::Test {
protected:
    EditorFixture();
    ~EditorFixture() override;

    // Starts the editor; false when start-up fails. Tests that prepare the folder or the
    // settings first call it themselves; the others call it from SetUp.
    bool startEditor();
    // The same with the program's arguments after its name; false also when the command line
    // ends start-up, as a print job does.
    bool startEditor(const std::vector<std::string>& arguments);
    // Closes the main window as the user would and ends the application.
    void closeEditor();

    // A print job of the command line (arguments as for startEditor), run as the editor runs
    // it; no test prints on a real printer, as the print system it asks does not exist.
    struct PrintJob {
        int status = -1; // the program's exit status; -1 when the job did not end start-up
        std::string err; // what it wrote on standard error
        std::vector<std::string> shownWindows; // the titles of the windows it showed
    };
    PrintJob runPrintJob(const std::vector<std::string>& arguments);

    CMainFrame* frame() const;
    CSprDoc* doc() const;
    CSprView* sheet() const;
    CView2* editor() const;

    // Appends a sprite of w x h whose pixel (x, y) is pixelAt(x, y), makes it current and marks
    // the set as having sprites, as adding one does; the caller sets the redraw mode.
    void appendSprite(int w, int h, int (*pixelAt)(int x, int y));

    // Runs the pending repaints and reads a pane's screen.
    static std::uint32_t screenPixel(CView* view, int x, int y);
    // Real mouse events at a client point of a pane. buttons and keys are the MK_ flags held
    // during the event: for a press they include the button pressed, for a release they
    // exclude the button released.
    static void click(CView* view, CPoint client, bool right = false, bool shift = false,
                      bool control = false);
    static void press(CView* view, CPoint client, UINT button, UINT keys = 0);
    static void move(CView* view, CPoint client, UINT buttonsAndKeys);
    static void release(CView* view, CPoint client, UINT button, UINT keys = 0);
    static void doubleClick(CView* view, CPoint client, UINT button);
    // Drops the file at path on the main window, as a file manager does.
    void drop(const std::string& path) const;
    // Drops the files on the sheet pane.
    void dropOnSheet(const std::vector<std::string>& paths) const;
    // The client point that shows sheet point p in the sheet pane as it is scrolled now.
    CPoint sheetClient(CPoint p) const;

    TempDir m_dir;
    MessageBoxRecorder m_messages;
    std::vector<std::string> m_questions;
    std::deque<int> m_answers; // the answers to the next questions, first first
    std::unique_ptr<CSprApp> m_app;

private:
    std::filesystem::path m_previousFolder;
};

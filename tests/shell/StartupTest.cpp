// Start-up and shut-down of the editor: the document's first state, the palette bitmap, the
// main window's caption, panes and stored rectangle; a print job that cannot start says why on
// standard error.

#include "EditorFixture.h"

#include "document/PaletteBitmap.h"
#include "document/SprDoc.h"
#include "platform/App.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QSettings>

#include <algorithm>
#include <filesystem>

namespace {

class Startup : public EditorFixture {};

void storeWindowRect(int left, int top, int right, int bottom) {
    QSettings settings("Vomra 1.0 Beta", "Vomra 1.0 Beta");
    settings.setValue("Pos/Left", left);
    settings.setValue("Pos/Top", top);
    settings.setValue("Pos/Right", right);
    settings.setValue("Pos/Bottom", bottom);
}

} // namespace

TEST_F(Startup, DocumentStartsEmptyWithItsDefaults) {
    ASSERT_TRUE(startEditor());
    const CSprDoc* d = doc();
    EXPECT_EQ(d->m_nLastSprite, 0);
    EXPECT_EQ(d->m_nCurSprite, 0);
    const SprRecord& first = d->m_store.records[0];
    EXPECT_EQ(first.used, 1);
    EXPECT_EQ(first.width, 0);
    EXPECT_EQ(first.height, 0);
    EXPECT_EQ(d->m_nZoom, 8);
    EXPECT_EQ(d->m_nColumns, 6);
    EXPECT_EQ(d->m_bGrid, 1);
    EXPECT_EQ(d->m_nColor1, 0);
    EXPECT_EQ(d->m_nColor2, 0);
    EXPECT_EQ(d->m_strFileName, "SPR.SPR");
    EXPECT_EQ(d->m_nRedraw, REDRAW_EMPTY);
    EXPECT_EQ(d->m_bHasSprites, 0);
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(Startup, PaletteAndCanvasesComeFromThePaletteBitmap) {
    ASSERT_TRUE(startEditor());
    CDib bitmap;
    bitmap.Load("kelbrix.bmp");
    const CSprDoc* d = doc();
    ASSERT_EQ(d->m_dibSheet.GetWidth(), 1000);
    ASSERT_EQ(d->m_dibZoom.GetWidth(), 2000);
    PALETTEENTRY logical[PALETTE_SIZE];
    ASSERT_EQ(d->m_palette.GetPaletteEntries(0, PALETTE_SIZE, logical), UINT(PALETTE_SIZE));
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const RGBQUAD& c = bitmap.GetColorTable()[i];
        const PALETTEENTRY expected{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
        EXPECT_EQ(d->m_palEntries[std::size_t(i)], expected) << i;
        EXPECT_EQ(logical[i], expected) << i;
        for (const CDib* canvas : {&d->m_dibSheet, &d->m_dibZoom})
            EXPECT_EQ(canvas->GetColorTable()[i], (RGBQUAD{c.rgbBlue, c.rgbGreen, c.rgbRed, 0}));
    }
    const BYTE* sheetBits = d->m_dibSheet.GetBits();
    EXPECT_TRUE(std::all_of(sheetBits, sheetBits + 1000 * 1000, [](BYTE b) { return b == 0; }));
}

TEST_F(Startup, CaptionPanesAndActivePane) {
    ASSERT_TRUE(startEditor());
    EXPECT_EQ(frame()->GetWindowText(), "omra 1.0 Beta2");
    EXPECT_EQ(frame()->GetActiveView(), static_cast<CView*>(sheet()));
    POSITION pos = doc()->GetFirstViewPosition();
    EXPECT_EQ(doc()->GetNextView(pos), static_cast<CView*>(sheet()));
    EXPECT_EQ(doc()->GetNextView(pos), static_cast<CView*>(editor()));
    EXPECT_EQ(pos, POSITION(0));
}

TEST_F(Startup, FirstStartUsesTheDefaultRectangleAndExitStoresIt) {
    ASSERT_TRUE(startEditor());
    CRect rect;
    frame()->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 640, 480));
    // The left pane was made a third of the frame's first client width and keeps its width.
    EXPECT_EQ(frame()->m_wndSplitter.GetColumnWidth(0), 640 / 3);

    frame()->MoveWindow(30, 40, 700, 500);
    closeEditor();
    QSettings settings("Vomra 1.0 Beta", "Vomra 1.0 Beta");
    EXPECT_EQ(settings.value("Pos/Left").toInt(), 30);
    EXPECT_EQ(settings.value("Pos/Top").toInt(), 40);
    EXPECT_EQ(settings.value("Pos/Right").toInt(), 730);
    EXPECT_EQ(settings.value("Pos/Bottom").toInt(), 540);
    EXPECT_TRUE(m_messages.texts.empty()); // exit asks nothing
}

TEST_F(Startup, StoredRectangleIsAppliedAsItIs) {
    storeWindowRect(100, 50, 900, 650);
    ASSERT_TRUE(startEditor());
    CRect rect;
    frame()->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(100, 50, 900, 650));
    EXPECT_EQ(frame()->m_wndSplitter.GetColumnWidth(0), 640 / 3);
}

TEST_F(Startup, PaletteBitmapThatIsNoBitmapEndsStartUp) {
    writeBytes("kelbrix.bmp", {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(startEditor());
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_EQ(m_messages.texts[0], "Not a bitmap file");
    EXPECT_EQ(m_messages.texts[1], "빈 문서 작성 실패.");
}

TEST_F(Startup, APrintJobWhosePaletteBitmapIsNoBitmapSaysSoOnStandardErrorAndFails) {
    writeBytes("kelbrix.bmp", {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string pdf = m_dir.file("sheet.pdf");
    const PrintJob job = runPrintJob({"--print-to", pdf, m_dir.file("any.spr")});
    EXPECT_EQ(job.status, 1);
    for (const char* report : {"Not a bitmap file", "빈 문서 작성 실패."})
        EXPECT_NE(job.err.find(std::string("Vomra 1.0 Beta: ") + report), std::string::npos)
            << job.err;
    EXPECT_EQ(job.shownWindows, std::vector<std::string>{});
    EXPECT_TRUE(m_messages.texts.empty()); // no message box waits for an answer
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(Startup, MissingPaletteBitmapEndsStartUp) {
    std::filesystem::remove("kelbrix.bmp");
    if (paletteBitmapPath() != "kelbrix.bmp")
        GTEST_SKIP() << "a palette bitmap is installed at " << paletteBitmapPath();
    EXPECT_FALSE(startEditor());
    ASSERT_FALSE(m_messages.texts.empty());
    EXPECT_NE(m_messages.texts.front().find("kelbrix.bmp"), std::string::npos);
    EXPECT_EQ(m_messages.texts.back(), "빈 문서 작성 실패.");
}

#include "platform/Resource.h"
#include "res/resource.h"

#include "TempDir.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ResourceTest, FindFunctionsGiveNullForUnknownIds) {
    // 0 and 129 name no resource of any kind; the grid command has neither prompt nor tooltip.
    for (UINT id : {0u, 129u}) {
        EXPECT_EQ(findMenuResource(id), nullptr) << id;
        EXPECT_EQ(findAcceleratorResource(id), nullptr) << id;
        EXPECT_EQ(findToolbarResource(id), nullptr) << id;
        EXPECT_EQ(findStringResource(id), nullptr) << id;
        EXPECT_EQ(findBitmapResource(id), nullptr) << id;
        EXPECT_EQ(findIconResource(id), nullptr) << id;
    }
    EXPECT_EQ(findStringResource(ID_GRID), nullptr);
}

TEST(ResourceTest, EmbeddedImagesLoad) {
    ASSERT_NE(findBitmapResource(IDR_MAINFRAME), nullptr);
    ASSERT_NE(findIconResource(IDR_MAINFRAME), nullptr);
    const QImage toolbar(findBitmapResource(IDR_MAINFRAME));
    const QImage icon(findIconResource(IDR_MAINFRAME));

    // One 16 x 15 image per button of toolbar 128, on the button face colour.
    const ToolbarResource* buttons = findToolbarResource(IDR_MAINFRAME);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(toolbar.size(), QSize(208, 15));
    EXPECT_EQ(buttons->buttonSize, CSize(16, 15));
    EXPECT_EQ(toolbar.pixelColor(0, 0), QColor(192, 192, 192));

    EXPECT_EQ(icon.size(), QSize(32, 32));
}

TEST(ResourceTest, ToolDrawsTheCommittedImages) {
    TempDir dir;
    const std::string command =
        std::string("'") + VOMRA_MAKE_IMAGES + "' '" + dir.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"toolbar128.bmp", "icon128.bmp"})
        EXPECT_EQ(readBytes(dir.file(name)), readBytes(std::string(VOMRA_RES_DIR) + "/" + name))
            << name << " differs from what vomra-make-images draws";
}

} // namespace

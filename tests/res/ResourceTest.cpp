#include "platform/Resource.h"
#include "platform/Language.h"
#include "res/resource.h"

#include "TempDir.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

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
    EXPECT_EQ(toolbar.size(), QSize(352, 15));
    EXPECT_EQ(buttons->buttonSize, CSize(16, 15));
    EXPECT_EQ(toolbar.pixelColor(0, 0), QColor(192, 192, 192));

    EXPECT_EQ(icon.size(), QSize(32, 32));
}

TEST(ResourceTest, ToolDrawsTheCommittedImages) {
    TempDir dir;
    const std::string command =
        std::string("'") + VOMRA_MAKE_IMAGES + "' '" + dir.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::pair<const char*, std::string> committed[] = {
        {"toolbar128.bmp", std::string(VOMRA_RES_DIR) + "/toolbar128.bmp"},
        {"icon128.bmp", std::string(VOMRA_RES_DIR) + "/icon128.bmp"},
        {"vomra.svg", std::string(VOMRA_PACKAGING_DIR) + "/vomra.svg"},
    };
    for (const auto& [name, path] : committed)
        EXPECT_EQ(readBytes(dir.file(name)), readBytes(path))
            << path << " differs from what vomra-make-images draws";
}

// A resource as it reads in one language: its shape, with each text reduced to what must not
// change with the language (whether it is there, its key name after "\t", the "%1", "%2" where
// values go, in any order, whether a command's string has a prompt and a tooltip), and its texts
// apart.
struct Reading {
    std::vector<std::string> shape;
    std::vector<std::pair<std::string, QString>> texts; // where, and the words
};

std::string invariantOf(const char* text) {
    const QString words = QString::fromUtf8(text);
    std::string kept = words.isEmpty() ? "empty" : "words";
    if (const qsizetype tab = words.indexOf('\t'); tab >= 0)
        kept += " key " + words.mid(tab + 1).toStdString();
    std::set<std::string> placeholders; // a language may put the values in its own order
    for (const QRegularExpressionMatch& m : QRegularExpression("%[1-9]").globalMatch(words))
        placeholders.insert(m.captured().toStdString());
    for (const std::string& placeholder : placeholders)
        kept += " " + placeholder;
    if (const qsizetype newline = words.indexOf('\n'); newline >= 0)
        kept += std::string(" prompt ") + (newline > 0 ? "yes" : "no") + " tip " +
                (newline + 1 < words.size() ? "yes" : "no");
    return kept;
}

void read(Reading& reading, const std::string& where, const char* text) {
    reading.shape.push_back(where + ": " + invariantOf(text));
    reading.texts.emplace_back(where, QString::fromUtf8(text));
}

void readMenu(Reading& reading, std::span<const MenuItem> items, const std::string& where) {
    for (const MenuItem& item : items) {
        const std::string here =
            where + "/" + std::to_string(item.flags) + ":" + std::to_string(item.id);
        read(reading, here, item.text);
        readMenu(reading, item.popup, here);
    }
}

// Every menu, string and dialog in the current language. Ids below 0x10000 cover them all.
Reading readResources() {
    Reading reading;
    readMenu(reading, findMenuResource(IDR_MAINFRAME)->popups, "menu");
    for (UINT id = 0; id < 0x10000; ++id) {
        if (const char* text = findStringResource(id))
            read(reading, "string " + std::to_string(id), text);
        const DialogResource* dialog = findDialogResource(id);
        if (!dialog)
            continue;
        const std::string here = "dialog " + std::to_string(id);
        read(reading, here + " caption", dialog->caption);
        reading.shape.push_back(here + " size " + std::to_string(dialog->size.cx) + "x" +
                                std::to_string(dialog->size.cy) + " style " +
                                std::to_string(dialog->style));
        for (const DialogControl& control : dialog->controls) {
            const CRect& r = control.rect;
            const std::string at = here + " control " + std::to_string(control.id) + " kind " +
                                   std::to_string(int(control.kind)) + " at " +
                                   std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                   std::to_string(r.right) + "," + std::to_string(r.bottom) +
                                   " style " + std::to_string(control.style) + " items " +
                                   std::to_string(control.items.size());
            read(reading, at, control.text);
        }
    }
    return reading;
}

} // namespace

// The languages differ in their words only: the same menus, keys, strings, dialogs, controls,
// places and sizes, each text present in both or in neither, and no English text left in Korean
// but the name of the Korean language itself.
TEST(ResourceTest, TheLanguagesDifferInTheirWordsOnly) {
    setTextLanguage(TextLanguage::korean);
    const Reading korean = readResources();
    setTextLanguage(TextLanguage::english);
    const Reading english = readResources();
    setTextLanguage(TextLanguage::korean);

    ASSERT_EQ(korean.shape.size(), english.shape.size());
    for (std::size_t i = 0; i < korean.shape.size(); ++i)
        EXPECT_EQ(korean.shape[i], english.shape[i]);
    const QRegularExpression hangul("\\p{Hangul}");
    for (const auto& [where, words] : english.texts) {
        if (words != "한국어") {
            EXPECT_FALSE(words.contains(hangul)) << where << ": " << words.toStdString();
        }
    }
    EXPECT_NE(korean.texts, english.texts);
}

// Damaged inputs through every way the editor opens a file: Open, the command line, a dropped
// file and the palette dialog's palette files. Each is refused with one message naming it; the set
// in the editor and every file in the folder stay as they were.

#include "DamagedInputs.h"
#include "DialogResponder.h"
#include "EditorFixture.h"
#include "FileDialogResponder.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "platform/View.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// What the user sees of the document: its sprites, palettes, sheet and file name.
struct DocumentState {
    std::string fileName;
    int lastSprite = 0;
    int currentSprite = 0;
    int hasSprites = 0;
    std::vector<SprRecord> records;
    std::vector<std::vector<BYTE>> images;
    std::array<PALETTEENTRY, PALETTE_SIZE> palEntries{};
    std::array<PALETTEENTRY, PALETTE_SIZE> logicalPalette{};
    std::vector<BYTE> sheet;
};

std::vector<BYTE> pixelsOf(const CDib& image) {
    const BYTE* bits = image.GetBits();
    return bits ? std::vector<BYTE>(bits, bits + image.GetWidth() * image.GetHeight())
                : std::vector<BYTE>{};
}

DocumentState stateOf(CSprDoc* doc) {
    DocumentState state;
    state.fileName = doc->m_strFileName;
    state.lastSprite = doc->m_nLastSprite;
    state.currentSprite = doc->m_nCurSprite;
    state.hasSprites = doc->m_bHasSprites;
    for (int i = 0; i <= doc->m_nLastSprite; ++i) {
        state.records.push_back(doc->m_store.records[std::size_t(i)]);
        state.images.push_back(pixelsOf(doc->m_dibSprite[std::size_t(i)]));
    }
    state.palEntries = doc->m_palEntries;
    doc->m_palette.GetPaletteEntries(0, PALETTE_SIZE, state.logicalPalette.data());
    state.sheet = pixelsOf(doc->sheetCanvas());
    return state;
}

// FNV-1a, 64 bits.
std::uint64_t hashOf(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211u;
    return hash;
}

void expectSameDocument(const DocumentState& now, const DocumentState& before) {
    EXPECT_EQ(now.fileName, before.fileName);
    EXPECT_EQ(now.lastSprite, before.lastSprite);
    EXPECT_EQ(now.currentSprite, before.currentSprite);
    EXPECT_EQ(now.hasSprites, before.hasSprites);
    EXPECT_EQ(now.records, before.records) << "sizes and centres";
    EXPECT_EQ(now.images, before.images) << "sprite pixels";
    EXPECT_EQ(now.palEntries, before.palEntries);
    EXPECT_EQ(now.logicalPalette, before.logicalPalette);
    EXPECT_TRUE(now.sheet == before.sheet) << "the sheet canvas changed";
}

class DamagedInputEditor : public EditorFixture {
protected:
    DamagedInputEditor() : m_inputs(m_dir.path() / "inputs"), m_known((m_inputs / "known.spr")) {
        fs::create_directory(m_inputs);
        writeBytes(m_known.string(), validSetBytes());
        for (const DamagedInput& input : damagedInputs())
            placeDamagedInput(input, m_inputs);
    }

    // Every file and folder of the working folder, each file with a hash of its bytes; the
    // settings, which the editor writes when it closes, aside.
    std::map<std::string, std::uint64_t> folderContents() const {
        const fs::path settings = m_dir.path() / "settings";
        std::map<std::string, std::uint64_t> entries;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.path())) {
            const fs::path& path = entry.path();
            if (path.string().starts_with(settings.string()))
                continue;
            entries[path.string()] = entry.is_regular_file() ? hashOf(readBytes(path)) : 0;
        }
        return entries;
    }

    void open(const std::string& path) const {
        answerNextFileDialog(path);
        frame()->OnCommand(ID_OPEN_SPR);
    }

    void expectKnownSetOpened() const {
        ASSERT_TRUE(m_messages.texts.empty()) << m_messages.texts.front();
        EXPECT_EQ(doc()->m_strFileName, m_known.string());
        EXPECT_EQ(doc()->m_nLastSprite, 1);
    }

    // Takes every damaged input through openFile with the known set open, expecting a refusal
    // that names the input and changes nothing, or (where refuses says no) no message at all.
    // The known set is opened the same way, or through openKnown.
    template <typename OpenFile, typename Refuses>
    void walkTheTable(OpenFile openFile, Refuses refuses) {
        walkTheTable(openFile, openFile, refuses);
    }
    template <typename OpenKnown, typename OpenFile, typename Refuses>
    void walkTheTable(OpenKnown openKnown, OpenFile openFile, Refuses refuses) {
        openKnown(m_known.string());
        expectKnownSetOpened();
        flushPendingPaints();
        const DocumentState known = stateOf(doc());
        const auto files = folderContents();
        for (const DamagedInput& input : damagedInputs()) {
            SCOPED_TRACE(input.name + ": " + input.what);
            m_messages.texts.clear();
            openFile((m_inputs / input.name).string());
            flushPendingPaints();
            if (refuses(input)) {
                ASSERT_EQ(m_messages.texts.size(), 1u);
                EXPECT_NE(m_messages.texts[0].find(input.name), std::string::npos)
                    << m_messages.texts[0];
            } else {
                EXPECT_TRUE(m_messages.texts.empty());
            }
            expectSameDocument(stateOf(doc()), known);
            EXPECT_EQ(folderContents(), files);
        }
    }

    fs::path m_inputs;
    fs::path m_known;
};

} // namespace

// The chooser goes into a folder typed into it instead of choosing it, so a folder is never
// opened from there.
TEST_F(DamagedInputEditor, OpenRefusesEveryDamagedInput) {
    ASSERT_TRUE(startEditor());
    walkTheTable([this](const std::string& path) { open(path); },
                 [](const DamagedInput& input) { return !input.folder; });
}

// A damaged input loaded as a palette file in the palette dialog: no palette file either.
TEST_F(DamagedInputEditor, APaletteLoadRefusesEveryDamagedInput) {
    ASSERT_TRUE(startEditor());
    const auto loadPalette = [this](const std::string& path) {
        answerNextDialog([&](DialogDriver& dialog) {
            answerNextFileDialog(path);
            dialog.press(IDC_PALETTE_LOAD);
            dialog.press(IDOK);
        });
        DialogDriver(doc()->m_infoPanel.GetSafeHwnd()).press(IDC_COLOR1);
    };
    walkTheTable([this](const std::string& path) { open(path); }, loadPalette,
                 [](const DamagedInput& input) { return !input.folder; });
}

TEST_F(DamagedInputEditor, ADroppedDamagedInputIsRefused) {
    ASSERT_TRUE(startEditor());
    walkTheTable([this](const std::string& path) { drop(path); },
                 [](const DamagedInput&) { return true; });
}

TEST_F(DamagedInputEditor, ADamagedInputOnTheCommandLineLeavesTheEmptySet) {
    ASSERT_TRUE(startEditor());
    flushPendingPaints();
    const DocumentState fresh = stateOf(doc());
    const auto files = folderContents();
    for (const DamagedInput& input : damagedInputs()) {
        SCOPED_TRACE(input.name + ": " + input.what);
        closeEditor();
        m_app.reset();
        m_messages.texts.clear();
        ASSERT_TRUE(startEditor({(m_inputs / input.name).string()}));
        flushPendingPaints();
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_NE(m_messages.texts[0].find(input.name), std::string::npos) << m_messages.texts[0];
        EXPECT_TRUE(frame()->IsWindowVisible());
        expectSameDocument(stateOf(doc()), fresh);
        EXPECT_EQ(folderContents(), files);
    }
}

// The exchange with image files: Import, Export and PNG or BMP files dropped on the sheet. The
// pane reads the files and asks what to do; the document adds the sprites or writes the files.

#include "views/SprView.h"

#include "document/AtlasExport.h"
#include "document/SprDoc.h"
#include "exchange/ExchangeError.h"
#include "imageio/FileName.h"
#include "imageio/ImageError.h"
#include "platform/App.h"
#include "platform/FileDialog.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/resource.h"
#include "shell/ChoiceDlg.h"
#include "shell/PaletteDlg.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr const char* IMAGE_FILTER = "Image Files|*.PNG;*.BMP|All Files|*.*||";
constexpr const char* PNG_FILTER = "PNG Files|*.PNG|All Files|*.*||";
// The folder choosers of an export share theirs, whether they name a file or a folder.
constexpr const char* EXPORT_FOLDER = "Export";

bool isImageName(const std::string& path) {
    const std::string extension = extensionOf(path);
    return extension == ".png" || extension == ".bmp";
}

std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// The images whose colours are not the set's: palette images with another colour table, and
// images without a palette.
std::vector<const ImportedImage*> differing(const std::vector<ImportedImage>& images,
                                            const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    std::vector<const ImportedImage*> found;
    for (const ImportedImage& imported : images)
        if (!coloursAgree(imported.image, palette))
            found.push_back(&imported);
    return found;
}

// "a.png, b.png, c.png 외 2개": the names of images, the first few of them.
std::string namesOf(const std::vector<const ImportedImage*>& images) {
    constexpr std::size_t NAMED = 3;
    std::string names;
    for (std::size_t i = 0; i < std::min(images.size(), NAMED); ++i)
        names += (i == 0 ? "" : ", ") + fileName(images[i]->path);
    if (images.size() > NAMED)
        names += AfxFormatString(IDS_AND_MORE, {std::to_string(images.size() - NAMED)});
    return names;
}

// Asked once for all the files: what becomes of images whose colours are not the set's. An image
// without a palette can only be mapped, which is said. Taking an image's palette is offered only
// when every palette image agrees with the palette it gives, so that none of them shows other
// colours, and the question says which entries it changes; otherwise it names the images that
// disagree. None when the user cancels.
std::optional<PaletteChoice>
askPaletteChoice(const std::vector<ImportedImage>& all,
                 const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    const std::vector<const ImportedImage*> images = differing(all, palette);
    if (images.empty())
        return PaletteChoice::keepIndices;
    const bool anyWithout = std::any_of(images.begin(), images.end(), [](auto imported) {
        return imported->image.model != ColourModel::indexed;
    });
    const std::string mapped = AfxLoadString(IDS_IMPORT_MAPPED);
    const TakenPalette taken = takenPalette(all, palette);
    if (taken.source == nullptr)
        return AfxMessageBox(
                   AfxFormatString(IDS_IMPORT_NO_PALETTE, {fileName(images.front()->path), mapped}),
                   MB_OKCANCEL | MB_ICONINFORMATION) == IDOK
                   ? std::optional(PaletteChoice::mapColours)
                   : std::nullopt;
    std::vector<const ImportedImage*> disagreeing;
    for (const ImportedImage& imported : all)
        if (imported.image.model == ColourModel::indexed &&
            !coloursAgree(imported.image, taken.entries))
            disagreeing.push_back(&imported);

    CChoiceDlg dialog(IDD_IMPORT_PALETTE);
    const std::string count =
        images.size() > 1 ? AfxFormatString(IDS_IMPORT_DIFFERING, {std::to_string(images.size())})
                          : std::string();
    dialog.m_strQuestion =
        AfxFormatString(IDS_IMPORT_PALETTE_DIFFERS, {fileName(taken.source->path), count}) + "\n" +
        (disagreeing.empty()
             ? AfxFormatString(IDS_IMPORT_TAKE_CHANGES,
                               {paletteReplacementText(fileName(taken.source->path),
                                                       taken.source->image.colours.size())})
             : AfxFormatString(IDS_IMPORT_PALETTES_DISAGREE, {namesOf(disagreeing)})) +
        (anyWithout ? "\n" + mapped : "");
    dialog.m_offered[1] = disagreeing.empty();
    switch (dialog.DoModal()) {
    case IDC_CHOICE_1:
        return PaletteChoice::keepIndices;
    case IDC_CHOICE_2:
        return PaletteChoice::takeImagePalette;
    case IDC_CHOICE_3:
        return PaletteChoice::mapColours;
    }
    return std::nullopt;
}

// The images of paths, or none when one of them is refused, which a message names.
std::optional<std::vector<ImportedImage>> readImages(const std::vector<std::string>& paths) {
    std::string refusal;
    try {
        return readImportedImages(paths);
    } catch (const ImageError& error) {
        refusal = describe(error, textLanguage());
    } catch (const ExchangeError& error) {
        refusal = describe(error, textLanguage());
    } catch (const CFileException& error) {
        refusal = error.GetErrorMessage();
    }
    AfxMessageBox(AfxFormatString(IDS_IMPORT_NOTHING, {refusal}), MB_OK | MB_ICONEXCLAMATION);
    return std::nullopt;
}

// The choices of the export, with the sheet for game engines below the images.
class CExportImagesDlg : public CChoiceDlg {
public:
    CExportImagesDlg() : CChoiceDlg(IDD_EXPORT_IMAGES) {}

private:
    void OnExportAtlas() { EndDialog(IDC_EXPORT_ATLAS); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExportImagesDlg, CChoiceDlg)
    {ON_BN_CLICKED, IDC_EXPORT_ATLAS, &CExportImagesDlg::OnExportAtlas},
END_MESSAGE_MAP()

void refuseExport(const std::string& why) {
    AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
}

// False, with a message, for the set's own file, which no export writes over.
bool mayExportTo(const CSprDoc& doc, const std::string& path) {
    if (!doc.isSetFile(path))
        return true;
    refuseExport(AfxFormatString(IDS_EXPORT_SET_FILE, {path}));
    return false;
}

// The path the save form gives for a PNG, or empty. The set's own file is refused before any
// question about replacing it.
std::string choosePng(const CSprDoc& doc) {
    CFileDialog dialog(false, "png", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, PNG_FILTER);
    dialog.RememberFolder(EXPORT_FOLDER);
    dialog.SetRefusal([&doc](const std::string& path) { return !mayExportTo(doc, path); });
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

// A folder for every sprite, or empty: one where the export would replace the set's file is
// refused, and the files it replaces there (its own names, the frames an earlier export listed)
// are replaced only when the user says so.
std::string chooseFramesFolder(const CSprDoc& doc) {
    CFolderPickerDialog dialog;
    dialog.RememberFolder(EXPORT_FOLDER);
    if (dialog.DoModal() != IDOK)
        return {};
    const std::string folder = dialog.GetPathName();
    std::vector<std::string> files = frameNames(doc.sprites());
    std::erase(files, std::string());
    files.push_back(FRAMES_META_NAME);
    const std::vector<std::string> replaced = ownedEntries(folderLocation(folder), files);
    for (const std::string& name : replaced)
        if (!mayExportTo(doc, (fs::path(folder) / name).string()))
            return {};
    if (!replaced.empty() &&
        AfxMessageBox(AfxFormatString(IDS_EXPORT_REPLACE, {folder, replaced.front()}),
                      MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return {};
    return folder;
}

// What could not be moved back into a folder the export replaced stays beside it, which is said.
void exportFrames(CSprDoc& doc, const std::string& folder) {
    for (const KeptEntries& kept : doc.exportFrames(folder))
        AfxMessageBox(AfxFormatString(IDS_EXPORT_KEPT, {kept.folder, kept.keptIn.string()}),
                      MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void CSprView::ImportImages(const std::vector<std::string>& paths) {
    CSprDoc* doc = GetDocument();
    if (doc->spriteCount() + paths.size() > std::size_t(SPR_MAX_SPRITES)) {
        AfxMessageBox(AfxLoadString(IDS_TOO_MANY_SPRITES), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::optional<std::vector<ImportedImage>> images = readImages(paths);
    if (!images)
        return;
    if (const std::optional<PaletteChoice> choice = askPaletteChoice(*images, doc->m_palEntries))
        doc->importImages(std::move(*images), *choice);
}

void CSprView::OnImportImages() {
    CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                       IMAGE_FILTER);
    dialog.RememberFolder("Import");
    if (dialog.DoModal() == IDOK)
        ImportImages(dialog.GetPathNames());
}

// No image format holds a sprite without pixels, and an import could not read back a sheet of
// more pixels than MAX_IMAGE_PIXELS: both are refused before a file is chosen.
void CSprView::OnExportImages() {
    CSprDoc* doc = GetDocument();
    CExportImagesDlg dialog;
    const int choice = dialog.DoModal();
    const CSize sheet = doc->sheetLayoutSize();
    if (choice == IDC_CHOICE_1 && (doc->m_nCurWidth == 0 || doc->m_nCurHeight == 0))
        return refuseExport(AfxLoadString(IDS_EXPORT_NO_PIXELS));
    if (choice == IDC_CHOICE_3 && !fitsOneImage(sheet))
        return refuseExport(AfxFormatString(IDS_EXPORT_SHEET_TOO_LARGE,
                                            {std::to_string(sheet.cx), std::to_string(sheet.cy),
                                             std::to_string(MAX_IMAGE_PIXELS)}));
    switch (choice) {
    case IDC_CHOICE_1:
        if (const std::string path = choosePng(*doc); !path.empty())
            doc->exportSprite(path);
        break;
    case IDC_CHOICE_2:
        if (const std::string folder = chooseFramesFolder(*doc); !folder.empty())
            exportFrames(*doc, folder);
        break;
    case IDC_CHOICE_3:
        if (const std::string path = choosePng(*doc); !path.empty())
            doc->exportSheet(path);
        break;
    case IDC_EXPORT_ATLAS:
        if (const std::string path = choosePng(*doc);
            !path.empty() && mayExportTo(*doc, atlasPathOf(path)))
            exportAtlas(*doc, path, doc->m_sequences);
        break;
    }
}

// Images are imported; anything else is opened as a set, as a drop on the window is.
void CSprView::OnDropFiles(const std::vector<std::string>& paths) {
    if (std::all_of(paths.begin(), paths.end(), isImageName))
        ImportImages(paths);
    else if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(paths.front().c_str());
}

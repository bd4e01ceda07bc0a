// The file commands: Open, Save and Save As of SPR files. The pane chooses the file; the
// document reads or writes it.

#include "views/SprView.h"

#include "document/SprDoc.h"

#include <string>

// A set that was never saved asks for a name.
void CSprView::OnSaveSpr() {
    GetDocument()->save();
}

void CSprView::OnSaveSprAs() {
    const std::string path = chooseSprFile(false);
    if (!path.empty())
        GetDocument()->saveTo(path);
}

// A file that cannot be read or is no SPR file is reported by the command's caller and changes
// nothing; it is refused before the unsaved-change question, which it would make pointless. The
// command line and dropped files take the same path.
void CSprView::OnOpenSpr() {
    const std::string path = chooseSprFile(true);
    if (path.empty())
        return;
    GetDocument()->CheckDocumentFile(path.c_str());
    if (GetDocument()->SaveModified())
        GetDocument()->OnOpenDocument(path.c_str());
}

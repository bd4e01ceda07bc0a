/*
 * Passes the set through a temporary file, so the document loads it by its own open handler.
 */
#include "OpenedSet.h"

#include "TempDir.h"

#include <string>

void openShown(CSprDoc& doc, const SprStore& set, int zoom) {
    const TempDir dir;
    const std::string path = dir.file("opened.spr");
    set.Write(path);
    doc.OnOpenDocument(path.c_str());
    doc.sheetCanvas().Create(SHEET_CANVAS_SIZE, SHEET_CANVAS_SIZE, doc.m_palEntries.data());
    doc.zoomCanvas().Create(ZOOM_CANVAS_SIZE, ZOOM_CANVAS_SIZE, doc.m_palEntries.data());
    // Fills the sheet canvas from the opened set, so both must exist first.
    doc.rebuildSheetCanvas();
    doc.m_nZoom = zoom;
}

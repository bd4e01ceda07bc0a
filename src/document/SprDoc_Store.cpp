// The conversions between the document and its file mirror, m_store.

#include "document/SprDoc.h"

// The records keep no pixels: a writer reads each sprite's rows from its image.
SpritePixels CSprDoc::PrepareStore() {
    m_store.lastIndex = std::uint16_t(m_nLastSprite);
    m_store.filePalette = m_palEntries;
    return SpritePixels(m_store, m_dibSprite);
}

// The exit that follows shows the set: its colours, its canvases and its redraw mode.
void CSprDoc::ApplyStore() {
    m_nCurSprite = 0;
    m_nLastSprite = m_store.lastIndex;
    m_nCurWidth = m_store.records[0].width;
    m_nCurHeight = m_store.records[0].height;
    m_bHasSprites = 1;
    m_palEntries = m_store.filePalette;
}

// The conversions between the document and its file mirror, m_store.

#include "document/SprDoc.h"

#include <cstring>

void CSprDoc::PrepareStore() {
    for (int i = 0; i <= m_nLastSprite; ++i) {
        SprRecord& record = m_store.records[std::size_t(i)];
        const CDib& image = m_dibSprite[std::size_t(i)];
        record.pixels.resize(std::size_t(record.width) * record.height);
        // File rows run top-down; each is one row of the image.
        for (int y = 0; y < record.height; ++y)
            std::memcpy(record.pixels.data() + std::size_t(y) * record.width,
                        image.GetPixelAddress(0, y), record.width);
    }
    m_store.lastIndex = std::uint16_t(m_nLastSprite);
    m_store.filePalette = m_palEntries;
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

void CSprDoc::ReleaseStorePixels() {
    for (int i = 0; i <= m_store.lastIndex; ++i)
        m_store.records[std::size_t(i)].pixels = {};
}

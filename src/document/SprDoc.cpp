#include "document/SprDoc.h"

#include "platform/Ids.h"

#include <algorithm>

namespace {

void makeEmptyRecord(SprRecord& record) {
    record.used = 1;
    record.width = 0;
    record.height = 0;
    record.centerX = 0;
    record.centerY = 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CSprDoc, CDocument)
    {ON_COMMAND, ID_FILE_NEW, &CSprDoc::OnFileNew},
END_MESSAGE_MAP()

CSprDoc::CSprDoc() { makeEmptyRecord(m_store.records[0]); }

CSprDoc::~CSprDoc() = default;

bool CSprDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

void CSprDoc::OnFileNew() {
    m_nRedraw = REDRAW_EMPTY;
    m_bHasSprites = 0;
    m_nCurSprite = 0;
    m_nLastSprite = 0;
    m_nCurWidth = m_nCurHeight = 0;
    m_store.lastIndex = 0;
    makeEmptyRecord(m_store.records[0]);
    if (BYTE* bits = m_dibSheet.GetBits())
        std::fill_n(bits, std::size_t(m_dibSheet.GetWidth()) * std::size_t(m_dibSheet.GetHeight()),
                    BYTE(0));
    m_strFileName = UNSAVED_FILE_NAME;
    UpdateAllViews(nullptr);
}

CPoint CSprDoc::GetSheetPos(int index) const { return sheetPosition(Sprites(), m_nColumns, index); }

int CSprDoc::SheetHitTest(int x, int y) const {
    return sheetHitTest(Sprites(), m_nColumns, x, y);
}

std::span<const SprRecord> CSprDoc::Sprites() const {
    return std::span<const SprRecord>(m_store.records).first(std::size_t(m_nLastSprite) + 1);
}

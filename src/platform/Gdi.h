#pragma once
// Drawing objects selected into a CDC: pens, brushes and logical palettes.

#include "platform/Types.h"

#include <vector>

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// The stock object of CDC::SelectStockObject: the hollow brush.
constexpr int NULL_BRUSH = 5;

class CGdiObject {
public:
    virtual ~CGdiObject() = default;

protected:
    CGdiObject() = default;
};

// A cosmetic pen: one pixel wide whatever width it is given, solid or null. DeleteObject, here
// and on the other objects, returns the object to its empty state (null pen, hollow brush,
// palette without entries).
class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    bool CreatePen(int style, int width, COLORREF color);
    bool DeleteObject();

    bool IsNull() const { return m_nStyle == PS_NULL; }
    COLORREF GetColor() const { return m_color; }

private:
    int m_nStyle = PS_NULL;
    COLORREF m_color = 0;
};

// A solid brush, or the hollow brush that fills nothing.
class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    bool CreateSolidBrush(COLORREF color);
    bool DeleteObject();

    bool IsHollow() const { return m_bHollow; }
    COLORREF GetColor() const { return m_color; }

private:
    bool m_bHollow = true;
    COLORREF m_color = 0;
};

struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[PALETTE_SIZE] = {};
};

// A logical palette: the colours that PALETTEINDEX colour references name. Entries are set and
// read only within the count given to CreatePalette (at most PALETTE_SIZE); the calls return how
// many they set or read.
class CPalette : public CGdiObject {
public:
    bool CreatePalette(const LOGPALETTE* logPalette);
    bool DeleteObject();
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    int GetEntryCount() const { return int(m_entries.size()); }

private:
    std::vector<PALETTEENTRY> m_entries;
};

#pragma once
// CDC: a drawing context over a CSurface, with the pixel rules of the system's screen:
// rectangles and lines exclude their right/bottom edge and end point, R2_XORPEN drawing
// twice restores the screen, PALETTEINDEX colours come from the selected palette, and nothing
// outside the clip rectangle is touched. Coordinates are logical: device = logical + viewport
// origin.

#include "platform/Gdi.h"
#include "platform/Surface.h"
#include "platform/Types.h"

#include <cstdint>
#include <span>

constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;

// Results of the clipping calls.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

// A rectangle and the colour CDC::FillRects gives it.
struct SolidRect {
    CRect rect;
    COLORREF color;
};

class CDC {
public:
    explicit CDC(CSurface& surface);
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint origin) { return SetViewportOrg(origin.x, origin.y); }

    // The clip rectangle starts as the whole surface and only ever shrinks.
    int IntersectClipRect(const CRect& logical);
    int GetClipBox(CRect* logical) const;

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CGdiObject* SelectObject(CGdiObject* object); // restores what a select returned
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, bool forceBackground);
    UINT RealizePalette();
    int SetROP2(int mode);

    // Sets one pixel whatever the mix mode, and returns the colour set (a palette index comes
    // back as the RGB of its entry).
    COLORREF SetPixel(int x, int y, COLORREF color);
    CPoint MoveTo(int x, int y);
    bool LineTo(int x, int y);
    // Draws polyline i through the next counts[i] points as MoveTo to its first point and LineTo
    // to each one after would, without moving the current position. One-pixel vertical lines
    // are drawn together a row at a time, so that many of them, as in a grid, cost one pass down
    // the surface in memory order rather than one pass each.
    bool PolyPolyline(const CPoint* points, const DWORD* counts, int polylines);
    // Outline with the pen, inside filled with the brush; the corners may come in any order.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const CRect& rect) {
        return Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    }
    // Fills with the brush, ignoring the mix mode.
    void FillRect(const CRect& rect, CBrush* brush);
    // Fills each rectangle with its colour, in the order given, as FillRect with a brush of that
    // colour would: the many small rectangles of a grid's cells in one call rather than a call
    // and a brush each.
    void FillRects(std::span<const SolidRect> rects);
    // Inverts every other pixel of the rectangle's one-pixel outline; twice restores it.
    void DrawFocusRect(const CRect& rect);
    // Shows an 8-bit bitmap 1:1 with its top-left pixel at (x, y): rows bottom-up, exactly width
    // bytes apart, each index shown as its entry of the colour table.
    void DrawDib(int x, int y, int width, int height, const BYTE* bits, const RGBQUAD* colors);
    // Shows every pixel of pixels as a zoom x zoom square, the first with its top-left corner at
    // (x, y): a 32-bit bitmap stretched by a whole factor.
    void DrawMagnified(int x, int y, const CSurface& pixels, int zoom);
    // Shows an 8-bit bitmap as DrawDib does, each pixel a zoom x zoom square, the first with its
    // top-left corner at (x, y); with lines, the first row and the first column of every square
    // in the pen's colour, as one-pixel lines of a grid over the squares would show them.
    void DrawDibMagnified(int x, int y, int width, int height, const BYTE* bits,
                          const RGBQUAD* colors, int zoom, bool lines);

    // The device rectangle that holds every pixel the DC has drawn so far.
    const CRect& TouchedRect() const { return m_rcTouched; }

private:
    void touch(const CRect& device) { m_rcTouched.UnionRect(m_rcTouched, device); }
    CPoint toDevice(int x, int y) const;
    CRect toDevice(const CRect& logical) const;
    CRect drawable() const; // m_rcClip within the surface as it is now (it may have shrunk)
    CRect visiblePart(std::int64_t left, std::int64_t top, std::int64_t width,
                      std::int64_t height) const;
    std::uint32_t resolve(COLORREF color) const;
    void fillDevice(const CRect& device, std::uint32_t rgb, int mode);
    void lineDevice(CPoint from, CPoint to, std::uint32_t rgb, int mode);
    // Mixes rgb into one-pixel-wide strips inside the drawable area, row by row; at most
    // kColumnBatch of them.
    void columnsDevice(std::span<const CRect> columns, std::uint32_t rgb, int mode);

    CSurface& m_surface;
    CPoint m_ptViewportOrg;
    CRect m_rcClip; // device coordinates, inside the surface as it was when the CDC was made
    CPen* m_pPen;
    CBrush* m_pBrush;
    CPalette* m_pPalette = nullptr;
    int m_nROP2 = R2_COPYPEN;
    CPoint m_ptCurrent;
    CRect m_rcTouched;
};

// CDib::Load on any bytes, followed by what the program does with a loaded bitmap: the colour
// table, pixel addresses at the corners and a 1:1 draw. A file that is no bitmap is refused
// through the message box, which answers silently here.

#include "FuzzInput.h"

#include "core/Dib.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Surface.h"

#include <array>

namespace {

// Reads the pixel at each corner that the bitmap gives an address for. A top-down file loads
// with a negative height and has none.
int cornerSum(const CDib& dib) {
    if (dib.GetWidth() <= 0 || dib.GetHeight() <= 0)
        return 0;
    const int right = dib.GetWidth() - 1;
    const int bottom = dib.GetHeight() - 1;
    int sum = 0;
    for (const CPoint corner :
         {CPoint(0, 0), CPoint(right, 0), CPoint(0, bottom), CPoint(right, bottom)})
        if (const BYTE* pixel = dib.GetPixelAddress(corner.x, corner.y))
            sum += *pixel;
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setMessageBoxPresenter([](const std::string&, UINT) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDib dib;
    dib.Load(writeInputFile("input.bmp", data, size));

    std::array<PALETTEENTRY, PALETTE_SIZE> entries{};
    if (dib.GetNumColors() == PALETTE_SIZE)
        dib.GetColors(0, PALETTE_SIZE, entries.data());
    volatile int sink = cornerSum(dib) + dib.GetImageSize();
    (void)sink;

    // Top-left corner, then bottom-right corner, on a small screen.
    constexpr int side = 16;
    CSurface surface(side, side);
    CDC dc(surface);
    dib.Draw(&dc, 0, 0);
    if (dib.GetWidth() >= 0 && dib.GetHeight() >= 0)
        dib.Draw(&dc, side - dib.GetWidth(), side - dib.GetHeight());
    return 0;
}

// Bitmap 128 (the toolbar's images) and icon 128 (the main window's icon), built into the program
// from src/res by the build.

#include "platform/Resource.h"
#include "res/resource.h"

const char* findBitmapResource(UINT id) {
    return id == IDR_MAINFRAME ? ":/res/toolbar128.bmp" : nullptr;
}

const char* findIconResource(UINT id) {
    return id == IDR_MAINFRAME ? ":/res/icon128.bmp" : nullptr;
}

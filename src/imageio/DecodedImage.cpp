/*
 * Answers which palette indices are not fully opaque, from the alpha table alone.
 */
#include "imageio/DecodedImage.h"

#include <algorithm>

std::vector<BYTE> DecodedImage::translucentIndices() const {
    std::vector<BYTE> found;
    for (std::size_t index = 0; index < alpha.size(); ++index)
        if (alpha[index] < 255)
            found.push_back(BYTE(index));
    return found;
}

std::optional<BYTE> DecodedImage::transparentIndex() const {
    // An empty table counts 0, so it gives no index, as do two fully transparent entries.
    if (std::count(alpha.begin(), alpha.end(), BYTE(0)) != 1)
        return std::nullopt;
    return BYTE(std::find(alpha.begin(), alpha.end(), BYTE(0)) - alpha.begin());
}

#pragma once
// The system clipboard, as Copy and Paste use it: an entry of the program's own type together
// with a PNG of the same picture for every other program, and whatever image another program
// put there.

#include "platform/Types.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// Replaces what the clipboard holds with bytes of type mimeType and png as "image/png".
void setClipboardEntry(const std::string& mimeType, std::span<const BYTE> bytes,
                       std::span<const BYTE> png);
// Whether the clipboard holds bytes of type mimeType or an image of any kind.
bool clipboardHoldsImage(const std::string& mimeType);
// The clipboard's bytes of type mimeType, when it holds any.
std::optional<std::vector<BYTE>> clipboardBytes(const std::string& mimeType);
// The clipboard's image as a PNG: the bytes another program gave as "image/png", or else its
// image of another kind encoded as one. Empty when it holds no image Qt can read.
std::vector<BYTE> clipboardImagePng();
// The size another program's image gives in its header, read without its pixels: what is left to
// report when the image was too large to convert.
std::optional<CSize> clipboardImageSize();

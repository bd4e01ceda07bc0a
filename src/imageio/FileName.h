#pragma once
// What a file's name says of its kind.

#include <string>

// The extension of path's name in lower case, with its dot (".png" for "A.PNG"); empty for none.
std::string extensionOf(const std::string& path);

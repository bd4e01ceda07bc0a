#pragma once
// The release, as the editor's and the command-line tool's --version name it.

constexpr const char* VOMRA_VERSION = "Vomra 1.0 Beta2";

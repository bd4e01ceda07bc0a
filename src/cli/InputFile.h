#pragma once
// The input files that vomra-spr reads whole: palette files, the JSON of an export, and images
// and sets when they come as a stream. Standard input ("-") and a FIFO (a named pipe) given by
// its name are read as streams; every other input must be a regular file. Each
// kind has a bound on its length, so that a file far larger than any of its kind is refused
// before it is read, and a stream once more than that has arrived.

#include "cli/StandardStream.h"
#include "exchange/SetMeta.h"
#include "platform/Types.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CFile;

// An image file is streamed through its decoder; no image the tool takes needs more bytes
// (2^27 pixels of 16-bit RGBA are 1 GiB as they stand).
constexpr std::uint64_t MAX_IMAGE_FILE_BYTES = (std::uint64_t(1) << 31) - 1;
// A set that comes as a stream is held to the end of its palette before it is read (a set file is
// read as its length allows). 4 GiB holds a set of the largest sprite a set file can hold, 65535 x
// 65535.
constexpr std::uint64_t MAX_SET_STREAM_BYTES = std::uint64_t(1) << 32;

// How many bytes in all an input of a kind takes, as far as its first bytes (start) tell: a stream
// is read no further than that, so that one whose first bytes are no file of the kind is refused
// as soon as they have come. A kind whose bytes do not tell their length is read to its end.
using InputLength = std::uint64_t (*)(std::span<const BYTE> start);
constexpr std::uint64_t WHOLE_INPUT = UINT64_MAX;
inline std::uint64_t wholeInput(std::span<const BYTE>) {
    return WHOLE_INPUT;
}

// Whether the input at path is read as a stream: standard input or a FIFO.
bool isStreamInput(const std::string& path);

// The whole of the input at path. A regular file is read through CFile, no more bytes than its
// length when it was opened, and refused unread when longer than limit; a stream is read to its
// end or to the length its first bytes give, and refused once that length or the bytes that have
// come are more than limit. CliError (bad input) names the input when it cannot be read or is too
// long; kind names what it is read as ("a palette file").
std::vector<BYTE> readInputFile(const std::string& path, std::uint64_t limit,
                                const std::string& kind, InputLength length = wholeInput);

// CliError (bad input) naming the open file when it is longer than limit.
void checkInputLength(const CFile& file, std::uint64_t limit, const std::string& kind);

// The JSON of a set at path; CliError (bad input) naming the file and what is wrong, for JSON
// that is damaged or does not describe 1 to 100 sprites.
SetMeta readSetMeta(const std::string& path);

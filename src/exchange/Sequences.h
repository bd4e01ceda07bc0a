#pragma once
// The set's named sequences: which sprites play in which order, how long each shows and how the
// run repeats. The SPR file has no room for them, so they are kept in a JSON file beside the set,
// named as the set plus ".json" (walk.spr -> walk.spr.json):
//
//   {"sequences": [{"name": "walk", "mode": "loop",
//                   "frames": [{"sprite": 0, "duration": 100}, {"sprite": 1, "duration": 80}]}]}
//
// Sprites count from 0 as the sheet numbers them; durations are milliseconds; mode is "loop",
// "pingpong" (forth and back) or "once". Names are unique and not empty.

#include "platform/Types.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <vector>

enum class SequenceMode { loop, pingPong, once };

struct SequenceFrame {
    int sprite = 0;
    int duration = 100; // milliseconds
    bool operator==(const SequenceFrame&) const = default;
};

struct SprSequence {
    std::string name;
    SequenceMode mode = SequenceMode::loop;
    std::vector<SequenceFrame> frames;
    bool operator==(const SprSequence&) const = default;
};

using SprSequences = std::vector<SprSequence>;

constexpr int MIN_FRAME_DURATION = 1;
constexpr int MAX_FRAME_DURATION = 65535;

// The file beside setPath that holds its sequences.
std::string sequencesPathOf(const std::string& setPath);

// The list of the file's "sequences", as vomra-spr info reports it too.
nlohmann::json sequencesJson(const SprSequences& sequences);

// The name of mode in the file.
const char* modeName(SequenceMode mode);

// The text of the file, written as every exchanged JSON is (see JsonText.h).
std::vector<BYTE> sequencesFileBytes(const SprSequences& sequences);

// The file's text read back; ExchangeError naming name and the place for a damaged text, or for a
// frame naming a sprite the set of spriteCount sprites does not have.
SprSequences parseSequencesFile(std::span<const BYTE> text, const std::string& name,
                                int spriteCount);

// The sequences in the file beside the set at setPath; none when there is no such file. A file
// that cannot be read throws CFileException; one that is damaged, longer than
// MAX_SET_META_BYTES or names a sprite the set does not have throws ExchangeError.
std::optional<SprSequences> readSequencesFile(const std::string& setPath, int spriteCount);

/*
 * Turns a set's sprite sequences into the JSON text kept beside the set, and such text back into
 * typed sequences. Writing goes from the list to a JSON value and then to bytes. Reading goes
 * through the length limit and the parser to a reader that checks each sequence's fields in turn
 * and reports a fault with its place. The set's sprite count comes in with the text, because a
 * frame's sprite number can be judged only against that set. A missing file gives no value, while
 * an empty list in a file gives an empty result.
 */
#include "exchange/Sequences.h"

#include "exchange/JsonReader.h"
#include "exchange/JsonText.h"
#include "exchange/SetMeta.h"
#include "platform/File.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using json = nlohmann::json;

// Both directions use this one table, so a mode is read back from the same name it was written
// under.
constexpr std::array<std::pair<SequenceMode, const char*>, 3> MODE_NAMES{
    {{SequenceMode::loop, "loop"},
     {SequenceMode::pingPong, "pingpong"},
     {SequenceMode::once, "once"}}};

class SequencesReader : JsonReader {
public:
    SequencesReader(std::string name, int spriteCount)
        : JsonReader(std::move(name)), m_spriteCount(spriteCount) {}

    SprSequences read(std::span<const BYTE> text) {
        const json root = parseObject(text);
        const json& list = member(root, "sequences");
        if (!list.is_array())
            fail(Reason::noSequenceList);
        SprSequences sequences;
        // The sequences read so far go along with each new one: their count is its index in
        // errors, and their names are what its own name must differ from.
        for (const json& sequence : list)
            sequences.push_back(readSequence(sequence, sequences));
        return sequences;
    }

private:
    SprSequence readSequence(const json& value, const SprSequences& before) {
        const std::int64_t index = std::int64_t(before.size());
        if (!value.is_object())
            fail(Reason::sequenceNotObject, {.index = index});
        SprSequence sequence;
        const json& name = member(value, "name");
        if (!name.is_string() || name.get<std::string>().empty())
            fail(Reason::sequenceUnnamed, {.index = index});
        sequence.name = name.get<std::string>();
        if (std::ranges::any_of(before,
                                [&](const SprSequence& s) { return s.name == sequence.name; }))
            fail(Reason::sequenceNameTwice, {.index = index}, Part::width, sequence.name);
        sequence.mode = readMode(member(value, "mode"), index);
        const json& frames = member(value, "frames");
        if (!frames.is_array() || frames.empty())
            fail(Reason::noFrameList, {.index = index});
        // The frame number for errors is the count of frames already stored, so it starts at 0 in
        // each sequence.
        for (const json& frame : frames)
            sequence.frames.push_back(
                readFrame(frame, {.index = index, .frame = std::int64_t(sequence.frames.size())}));
        return sequence;
    }

    // A value that is no string matches no name and ends in the same error as an unknown name.
    SequenceMode readMode(const json& value, std::int64_t index) const {
        for (const auto& [mode, text] : MODE_NAMES)
            if (value.is_string() && value.get<std::string>() == text)
                return mode;
        fail(Reason::sequenceModeUnknown, {.index = index});
    }

    SequenceFrame readFrame(const json& value, ExchangeNumbers at) const {
        if (!value.is_object())
            fail(Reason::frameNotObject, at);
        // Sprite numbers end one below the count: a set of 3 sprites takes 0 to 2.
        return {.sprite =
                    readInt(member(value, "sprite"), 0, m_spriteCount - 1, Part::frameSprite, at),
                .duration = readInt(member(value, "duration"), MIN_FRAME_DURATION,
                                    MAX_FRAME_DURATION, Part::frameDuration, at)};
    }

    int m_spriteCount;
};

} // namespace

std::string sequencesPathOf(const std::string& setPath) {
    return setPath + ".json";
}

const char* modeName(SequenceMode mode) {
    for (const auto& [value, name] : MODE_NAMES)
        if (value == mode)
            return name;
    return "loop";
}

json sequencesJson(const SprSequences& sequences) {
    // Made an array from the start, since a default json is null: a set without sequences is then
    // written as [], which the reader accepts as a list.
    json list = json::array();
    for (const SprSequence& sequence : sequences) {
        json frames = json::array();
        for (const SequenceFrame& frame : sequence.frames)
            frames.push_back({{"sprite", frame.sprite}, {"duration", frame.duration}});
        list.push_back({{"name", sequence.name},
                        {"mode", modeName(sequence.mode)},
                        {"frames", std::move(frames)}});
    }
    return list;
}

std::vector<BYTE> sequencesFileBytes(const SprSequences& sequences) {
    return jsonBytes({{"sequences", sequencesJson(sequences)}});
}

SprSequences parseSequencesFile(std::span<const BYTE> text, const std::string& name,
                                int spriteCount) {
    return SequencesReader(name, spriteCount).read(text);
}

std::optional<SprSequences> readSequencesFile(const std::string& setPath, int spriteCount) {
    const std::string path = sequencesPathOf(setPath);
    // Held in an optional so that the try block covers the opening alone, while the open file
    // stays usable after it.
    std::optional<CFile> file;
    try {
        file.emplace(path, CFile::modeRead);
    } catch (const CFileException& error) {
        // Only a missing file means that there are no sequences; any other failure to open goes on
        // to the caller.
        if (error.m_cause == CFileException::fileNotFound)
            return std::nullopt;
        throw;
    }
    // Checked before the buffer is made, so the length of the file cannot ask for more than the
    // limit.
    if (file->GetLength() > MAX_SET_META_BYTES)
        throw ExchangeError(
            ExchangeError::Reason::jsonTooLong, path,
            {.value = std::int64_t(file->GetLength()), .limit = std::int64_t(MAX_SET_META_BYTES)});
    std::vector<BYTE> text(std::size_t(file->GetLength()));
    // Cut to the bytes that were really read, so the parser sees no zero bytes left at the end.
    text.resize(file->Read(text.data(), text.size()));
    return parseSequencesFile(text, path, spriteCount);
}

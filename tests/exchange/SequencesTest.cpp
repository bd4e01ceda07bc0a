// The sequences kept beside a set: written and read back unchanged, and every fault of a damaged
// file named with its place.

#include "exchange/Sequences.h"
#include "exchange/ExchangeError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The span points into `text` and owns nothing, so the string has to outlive the call that parses
// it.
std::span<const BYTE> bytesOf(const std::string& text) {
    return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
}

TEST(Sequences, RoundTripEveryModeAndDuration) {
    // The durations include both ends of the range, 1 and MAX_FRAME_DURATION. One name has Korean
    // letters and a space, and "die" plays its frames in falling order, so a reader that sorted
    // them would be noticed.
    const SprSequences sequences{
        {"walk", SequenceMode::loop, {{0, 100}, {1, 80}, {2, 1}}},
        {"걷기 뒤", SequenceMode::pingPong, {{3, MAX_FRAME_DURATION}}},
        {"die", SequenceMode::once, {{3, 50}, {0, 50}}},
    };
    const std::vector<BYTE> text = sequencesFileBytes(sequences);
    // The last argument is the number of sprites in the set: with 4, sprite 3 is the highest a
    // frame may name.
    EXPECT_EQ(parseSequencesFile(text, "walk.spr.json", 4), sequences);
    // Having no sequences is valid and survives the round trip, unlike a "sequences" that is no
    // list, which is refused below.
    EXPECT_EQ(parseSequencesFile(sequencesFileBytes({}), "e.json", 1), SprSequences{});
    EXPECT_EQ(sequencesPathOf("/a/walk.spr"), "/a/walk.spr.json");
}

TEST(Sequences, RefusesEveryFaultNamingItsPlace) {
    const std::string frame = R"({"sprite": 0, "duration": 10})";
    // The arguments are pasted in as raw JSON, so strings must bring their own quotes. That also
    // lets a case pass something of the wrong type.
    const auto one = [&frame](const std::string& name, const std::string& mode,
                              const std::string& frames) {
        return R"({"name": )" + name + R"(, "mode": )" + mode + R"(, "frames": )" + frames + "}";
    };
    const std::string good = one(R"("a")", R"("loop")", "[" + frame + "]");
    // Sequences and frames are counted from 0 in the messages. The sprite range "0 to 1" follows
    // from the count of 2 passed to the parser below.
    const struct {
        std::string text;
        std::string english;
    } cases[] = {
        {"{", "s.json: damaged JSON"},
        {"[]", "s.json: not a JSON object"},
        {R"({"sequences": 3})", "s.json: \"sequences\" is not a list of sequences"},
        {R"({"sequences": [)" + good + ", 5]}", "s.json: sequence 1 is not an object"},
        {R"({"sequences": [)" + one(R"("")", R"("loop")", "[" + frame + "]") + "]}",
         "s.json: sequence 0 has no name"},
        {R"({"sequences": [)" + good + ", " + good + "]}",
         "s.json: sequence 1 repeats the name \"a\""},
        {R"({"sequences": [)" + one(R"("a")", R"("bounce")", "[" + frame + "]") + "]}",
         "s.json: sequence 0 mode is not \"loop\", \"pingpong\" or \"once\""},
        {R"({"sequences": [)" + one(R"("a")", R"("once")", "[]") + "]}",
         "s.json: sequence 0 frames is not a list of frames"},
        {R"({"sequences": [)" + one(R"("a")", R"("once")", "[" + frame + ", 1]") + "]}",
         "s.json: sequence 0 frame 1 is not an object"},
        {R"({"sequences": [)" + one(R"("a")", R"("once")", R"([{"sprite": 2, "duration": 1}])") +
             "]}",
         "s.json: sequence 0 frame 0 sprite is not a whole number from 0 to 1"},
        {R"({"sequences": [)" + one(R"("a")", R"("once")", R"([{"sprite": 1, "duration": 0}])") +
             "]}",
         "s.json: sequence 0 frame 0 duration is not a whole number from 1 to 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseSequencesFile(bytesOf(c.text), "s.json", 2);
            ADD_FAILURE() << "taken";
        } catch (const ExchangeError& error) {
            // Only the start is compared, so a message may go on after it, for instance with
            // details of a syntax error.
            EXPECT_EQ(std::string(error.what()).substr(0, c.english.size()), c.english);
            EXPECT_FALSE(describe(error, TextLanguage::korean).empty());
        }
    }
}

} // namespace

#pragma once
// Decoding is most of an import of many frames, and the frames do not depend on each other:
// a few threads decode them ahead of the import, which takes them in the order it builds the
// set, so every refusal is still the first one in that order.

#include "imageio/DecodedImage.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

class ImagesAhead {
public:
    explicit ImagesAhead(std::vector<std::string> paths);
    ~ImagesAhead();
    ImagesAhead(const ImagesAhead&) = delete;
    ImagesAhead& operator=(const ImagesAhead&) = delete;

    // The image of paths[index] as readImageFile gives it, or its error thrown; indices are taken
    // in increasing order, each once.
    DecodedImage take(std::size_t index);

private:
    using Outcome = std::variant<DecodedImage, std::exception_ptr>;

    // One image's place: its outcome is written by one worker, then read by the import.
    struct Slot {
        std::atomic<bool> ready = false;
        Outcome outcome;
    };

    void decodeEvery(std::size_t first, std::size_t step);
    void stopWorkers();
    bool waitForRoom(std::size_t index);

    const std::vector<std::string> m_paths;
    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_window = 0;
    std::atomic<std::size_t> m_taken = 0;
    std::atomic<bool> m_stopping = false;
    std::vector<std::jthread> m_workers; // last: they stop before the members they use go
};

#include "cli/ImagesAhead.h"

#include "cli/ImageFile.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

constexpr unsigned MAX_WORKERS = 4;

// Decoded images wait at most this many per worker: memory stays a few images above what the
// set itself holds however many frames there are.
constexpr std::size_t IMAGES_AHEAD_PER_WORKER = 4;

unsigned workerCount(std::size_t images) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::min<std::size_t>({cores, MAX_WORKERS, images}));
}

} // namespace

// Each worker takes every workers-th image, so they share nothing but the window.
ImagesAhead::ImagesAhead(std::vector<std::string> paths)
    : m_paths(std::move(paths)), m_slots(std::make_unique<Slot[]>(m_paths.size())) {
    const unsigned workers = workerCount(m_paths.size());
    m_window = workers * IMAGES_AHEAD_PER_WORKER;
    m_workers.reserve(workers);
    try {
        for (unsigned first = 0; first < workers; ++first)
            m_workers.emplace_back([this, first, workers] { decodeEvery(first, workers); });
    } catch (const std::system_error&) {
        // A run that cannot start its threads decodes each image as it is taken.
        stopWorkers();
        m_workers.clear();
    }
}

ImagesAhead::~ImagesAhead() {
    stopWorkers();
}

void ImagesAhead::stopWorkers() {
    m_stopping = true;
    m_taken = m_paths.size(); // opens the window to every waiting worker, which then stops
    m_taken.notify_all();
}

bool ImagesAhead::waitForRoom(std::size_t index) {
    for (std::size_t taken = m_taken; index >= taken + m_window; taken = m_taken)
        m_taken.wait(taken);
    return !m_stopping;
}

void ImagesAhead::decodeEvery(std::size_t first, std::size_t step) {
    for (std::size_t index = first; index < m_paths.size() && waitForRoom(index); index += step) {
        Slot& slot = m_slots[index];
        try {
            slot.outcome = readImageFile(m_paths[index]);
        } catch (...) {
            slot.outcome = std::current_exception();
        }
        slot.ready.store(true, std::memory_order_release);
        slot.ready.notify_one();
    }
}

DecodedImage ImagesAhead::take(std::size_t index) {
    if (m_workers.empty())
        return readImageFile(m_paths[index]);
    Slot& slot = m_slots[index];
    slot.ready.wait(false, std::memory_order_acquire);
    Outcome outcome = std::move(slot.outcome);
    slot.outcome = std::exception_ptr();
    m_taken = index + 1;
    m_taken.notify_all();
    if (std::exception_ptr* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    return std::get<DecodedImage>(std::move(outcome));
}

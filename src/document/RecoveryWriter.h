#pragma once
// RecoveryWriter: while the set has unsaved changes, a copy of it is kept in the recovery folder,
// so that the work outlives an editor that dies. The editor's thread only takes the set's bytes;
// a worker thread writes them through the save path, beside a JSON that says what they are. The
// copy goes once the set is saved or given up, and when the writer goes (a clean exit). The
// writer holds an advisory lock on a file of its own beside its copy while it lives, so that a
// copy whose lock nobody holds is one an editor that died left behind.

#include "document/SetChange.h"
#include "document/SprStore.h"
#include "platform/Types.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CSprDoc;
class CWnd;

// The time copies are timed by; a test gives one it moves by hand.
class RecoveryClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual time_point now() const = 0;

protected:
    ~RecoveryClock() = default;
};

// The steady clock of the system.
const RecoveryClock& systemRecoveryClock();

// When the next copy is due: once the changes not yet in a copy have paused for IDLE, or
// LONGEST after the first of them while they go on.
class RecoverySchedule {
public:
    using time_point = RecoveryClock::time_point;
    static constexpr std::chrono::seconds IDLE{1};
    static constexpr std::chrono::seconds LONGEST{30};

    void changed(time_point at);
    // The changes so far are in a copy, or need none.
    void clear();
    bool due(time_point now) const;

private:
    std::optional<time_point> m_first;
    std::optional<time_point> m_last;
};

// $XDG_STATE_HOME/vomra/recovery, or ~/.local/state/vomra/recovery without it.
std::string recoveryFolder();

// The name of the lock file beside a copy whose JSON is at infoPath.
std::string recoveryLockPath(const std::string& infoPath);

// What a copy is written from, taken on the editor's thread in one pass so that the worker
// writes it while the set changes: the store's fields and the pixels of the sprites' images.
struct RecoverySet {
    SprStore store;
    HeldPixels pixels;

    // Takes the set of doc, into the memory of the set taken before.
    void Take(CSprDoc& doc);
    // Writes the set's file through the save path.
    void Write(const std::string& path) const { store.Write(path, pixels.Pixels(store)); }
};

class RecoveryWriter : public SprDocListener {
public:
    // How often the editor's timer asks whether a copy is due, in milliseconds.
    static constexpr unsigned POLL_MILLISECONDS = 250;

    RecoveryWriter(CSprDoc& doc, std::string folder, const RecoveryClock& clock);
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    void OnSetChanged(const SetChange& change) override;
    void OnSetSaved() override;

    // Takes the set's bytes and hands them to the worker when a copy is due.
    void poll();
    // Polls on a window timer of the editor from now on.
    void pollOnTimer();
    // Waits until the worker has done all it was handed.
    void waitForWorker();

    // The copy's SPR file and the JSON beside it.
    const std::string& copyPath() const { return m_copyPath; }
    const std::string& infoPath() const { return m_infoPath; }

private:
    // What the worker is to do next: write this set as the copy, or, with none, remove it.
    struct Job {
        std::optional<RecoverySet> set;
        std::vector<BYTE> info;
    };

    void hand(Job job);
    void removeCopy();
    std::vector<BYTE> infoBytes() const;
    void work();
    void write(const Job& job);
    void lockFolder();

    CSprDoc& m_doc;
    const RecoveryClock& m_clock;
    std::string m_folder;
    std::string m_copyPath;
    std::string m_infoPath;
    RecoverySchedule m_schedule;
    std::uint64_t m_seenChanges = 0;
    bool m_copyHanded = false; // a copy may be on disk or on its way there
    std::unique_ptr<CWnd> m_timer;

    // Shared with the worker, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_job;
    // The set of the copy written last, whose memory the next copy takes while the set stays
    // modified: taking it into memory used before costs the editor's thread a copy of the
    // sprites' pixels and no page faults.
    RecoverySet m_spare;
    bool m_working = false;
    bool m_stopping = false;
    int m_lock = -1; // the worker's from the first copy on

    std::thread m_worker;
};

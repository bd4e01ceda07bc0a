#include "document/RecoveryWriter.h"

#include "document/SprDoc.h"
#include "exchange/JsonText.h"
#include "platform/File.h"
#include "platform/Wnd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The worker's niceness: where it and the editor's thread want one processor, the worker gets
// about a tenth of its time.
constexpr int WORKER_NICENESS = 10;

class SteadyClock : public RecoveryClock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
};

// The copy's name: the editor's process and its start, so that an editor that gets the process
// id of one that died never takes that one's copy.
std::string copyStem() {
    return std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr));
}

std::string utcTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A copy that could not be made is told in one line of standard error, never in a window.
void reportFailure(const CFileException& failure) {
    std::string message = failure.GetErrorMessage();
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::fprintf(stderr, "vomra: no recovery copy: %s\n", message.c_str());
}

void writeFile(const std::string& path, const std::vector<BYTE>& bytes) {
    CMirrorFile file(path);
    file.Write(bytes.data(), bytes.size());
    file.Close();
}

// Polls the writer on the editor's timer.
class PollTimer : public CWnd {
public:
    explicit PollTimer(RecoveryWriter& writer) : m_writer(writer) {
        SetTimer(1, RecoveryWriter::POLL_MILLISECONDS);
    }
    void OnTimer(UINT_PTR /*id*/) override { m_writer.poll(); }

private:
    RecoveryWriter& m_writer;
};

} // namespace

void RecoverySet::Take(CSprDoc& doc) {
    doc.PrepareStore();
    store = doc.m_store;
    pixels.Take(store, doc.m_dibSprite);
}

const RecoveryClock& systemRecoveryClock() {
    static const SteadyClock clock;
    return clock;
}

void RecoverySchedule::changed(time_point at) {
    if (!m_first)
        m_first = at;
    m_last = at;
}

void RecoverySchedule::clear() {
    m_first.reset();
    m_last.reset();
}

bool RecoverySchedule::due(time_point now) const {
    return m_first && (now - *m_last >= IDLE || now - *m_first >= LONGEST);
}

std::string recoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path base =
        state && *state ? fs::path(state) : fs::path(home ? home : ".") / ".local" / "state";
    return (base / "vomra" / "recovery").string();
}

std::string recoveryLockPath(const std::string& infoPath) {
    return fs::path(infoPath).replace_extension(".lock").string();
}

RecoveryWriter::RecoveryWriter(CSprDoc& doc, std::string folder, const RecoveryClock& clock)
    : m_doc(doc), m_clock(clock), m_folder(std::move(folder)) {
    const std::string stem = (fs::path(m_folder) / copyStem()).string();
    m_copyPath = stem + ".spr";
    m_infoPath = stem + ".json";
    m_seenChanges = doc.changeCount();
    if (doc.IsModified()) // a recovered set, say
        m_schedule.changed(clock.now());
    m_worker = std::thread([this] { work(); });
    m_doc.addListener(this);
}

// The worker removes the copy last, then the lock goes with its file.
RecoveryWriter::~RecoveryWriter() {
    m_doc.removeListener(this);
    removeCopy();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
    if (m_lock >= 0) {
        std::error_code ignored;
        fs::remove(recoveryLockPath(m_infoPath), ignored);
        close(m_lock);
    }
}

// A change that leaves the set as its file has it needs no copy: New, Open, an undo back to
// the saved state.
void RecoveryWriter::OnSetChanged(const SetChange& /*change*/) {
    if (m_doc.changeCount() == m_seenChanges)
        return;
    m_seenChanges = m_doc.changeCount();
    if (m_doc.IsModified())
        m_schedule.changed(m_clock.now());
    else
        removeCopy();
}

void RecoveryWriter::OnSetSaved() {
    removeCopy();
}

void RecoveryWriter::poll() {
    if (!m_schedule.due(m_clock.now()))
        return;
    m_schedule.clear();
    if (!m_doc.IsModified())
        return;
    try {
        RecoverySet set;
        {
            std::lock_guard lock(m_mutex);
            set = std::move(m_spare);
        }
        set.Take(m_doc);
        hand({std::move(set), infoBytes()});
        m_copyHanded = true;
    } catch (const CFileException& failure) {
        reportFailure(failure);
    } catch (const std::bad_alloc&) {
        reportFailure(CFileException(CFileException::outOfMemory, m_copyPath));
    }
}

void RecoveryWriter::pollOnTimer() {
    m_timer = std::make_unique<PollTimer>(*this);
}

void RecoveryWriter::waitForWorker() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_job && !m_working; });
}

void RecoveryWriter::removeCopy() {
    m_schedule.clear();
    if (!m_copyHanded)
        return;
    m_copyHanded = false;
    hand({});
}

// A job not yet started gives way to the newer one.
void RecoveryWriter::hand(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_job = std::move(job);
    }
    m_wake.notify_all();
}

std::vector<BYTE> RecoveryWriter::infoBytes() const {
    return jsonBytes({{"file", m_doc.m_strFileName},
                      {"time", utcTimeText()},
                      {"sprites", m_doc.spriteCount()},
                      {"pid", int(getpid())}});
}

// Runs every job handed to it, and the last one before it stops. It yields the processor to the
// editor's thread, so that a copy on a busy machine delays the copy, not the painting.
void RecoveryWriter::work() {
    setpriority(PRIO_PROCESS, id_t(gettid()), WORKER_NICENESS);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_job || m_stopping; });
        if (!m_job)
            return;
        Job job = std::move(*m_job);
        m_job.reset();
        m_working = true;
        lock.unlock();
        write(job);
        lock.lock();
        // A removed copy is not made again until the set changes: its memory goes.
        m_spare = job.set ? std::move(*job.set) : RecoverySet();
        m_working = false;
        m_wake.notify_all();
    }
}

// The JSON first: a copy is there once its SPR file is, which the offer reads for what it
// restores, so an editor killed between the two leaves a copy that is whole. A failure is told
// on standard error; the next change makes a new copy.
void RecoveryWriter::write(const Job& job) {
    try {
        if (!job.set) {
            std::error_code ignored;
            fs::remove(m_infoPath, ignored);
            fs::remove(m_copyPath, ignored);
            return;
        }
        lockFolder();
        writeFile(m_infoPath, job.info);
        job.set->Write(m_copyPath);
    } catch (const CFileException& failure) {
        reportFailure(failure);
    } catch (const std::bad_alloc&) {
        reportFailure(CFileException(CFileException::outOfMemory, m_copyPath));
    }
}

// The folder is made private to the user, as it holds their work.
void RecoveryWriter::lockFolder() {
    if (m_lock >= 0)
        return;
    std::error_code error;
    fs::create_directories(m_folder, error);
    if (!error)
        fs::permissions(m_folder, fs::perms::owner_all, error);
    const std::string lockPath = recoveryLockPath(m_infoPath);
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        throw CFileException(writeFailureCause(errno, lockPath), lockPath, errno);
    flock(lock, LOCK_EX | LOCK_NB);
    m_lock = lock;
}

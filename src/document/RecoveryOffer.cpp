#include "document/RecoveryOffer.h"

#include "document/RecoveryWriter.h"
#include "document/SprDoc.h"
#include "platform/File.h"
#include "platform/Resource.h"
#include "res/resource.h"
#include "shell/ChoiceDlg.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether a running editor holds the lock of the copy whose JSON is at info. A lock taken here
// is let go at once: the offer only tells the copies apart.
bool heldByRunningEditor(const std::string& info) {
    const int lock = open(recoveryLockPath(info).c_str(), O_RDWR | O_CLOEXEC);
    if (lock < 0)
        return false;
    const bool held = flock(lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(lock);
    return held;
}

// The set's file and the time from the JSON, the sprites from the SPR file, which may be older
// than the JSON when its editor died between writing the two; damaged when either fails.
RecoveryCopy readCopy(const fs::path& spr) {
    RecoveryCopy copy;
    copy.copy = spr.string();
    copy.info = fs::path(spr).replace_extension(".json").string();
    try {
        SprStore set;
        set.ReadFields(copy.copy);
        const bool empty = set.lastIndex == 0 && set.records[0].width == 0;
        copy.sprites = empty ? 0 : set.lastIndex + 1;
        const nlohmann::json info = nlohmann::json::parse(std::ifstream(copy.info));
        copy.setFile = info.at("file").get<std::string>();
        copy.time = info.at("time").get<std::string>();
    } catch (const CFileException&) {
        copy.damaged = true;
    } catch (const nlohmann::json::exception&) {
        copy.damaged = true;
    }
    return copy;
}

// What an editor that died left without a copy: its lock, taken at its first copy and kept
// after a save removed the copy, and the JSON of a first copy whose SPR file it never wrote.
// They are removed, as no offer would ever show them.
void removeStrayFiles(const std::string& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const fs::path& path = entry.path();
        const fs::path info = fs::path(path).replace_extension(".json");
        if ((path.extension() == ".lock" || path.extension() == ".json") &&
            !fs::exists(fs::path(path).replace_extension(".spr")) &&
            !heldByRunningEditor(info.string())) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }
}

// The copy's time, kept in UTC, as the local time of this machine; as kept when it is no such
// time.
std::string localTime(const std::string& utc) {
    std::tm parts{};
    const char* end = strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    if (!end || *end != '\0')
        return utc;
    const std::time_t when = timegm(&parts);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string copyLine(const RecoveryCopy& copy) {
    if (copy.damaged)
        return AfxFormatString(IDS_RECOVERY_DAMAGED, {copy.copy});
    return AfxFormatString(IDS_RECOVERY_COPY, {shownSetName(copy.setFile), localTime(copy.time),
                                               std::to_string(copy.sprites)});
}

} // namespace

std::vector<RecoveryCopy> leftRecoveryCopies(const std::string& folder) {
    std::vector<RecoveryCopy> copies;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const fs::path& path = entry.path();
        if (path.extension() == ".spr" &&
            !heldByRunningEditor(fs::path(path).replace_extension(".json").string()))
            copies.push_back(readCopy(path));
    }
    std::ranges::sort(copies, [](const RecoveryCopy& a, const RecoveryCopy& b) {
        return a.damaged != b.damaged ? b.damaged : a.time > b.time;
    });
    return copies;
}

void removeRecoveryCopy(const RecoveryCopy& copy) {
    std::error_code ignored;
    fs::remove(copy.info, ignored);
    fs::remove(copy.copy, ignored);
    fs::remove(recoveryLockPath(copy.info), ignored);
}

void offerRecovery(CSprDoc& doc, const std::string& folder) {
    removeStrayFiles(folder);
    const std::vector<RecoveryCopy> copies = leftRecoveryCopies(folder);
    if (copies.empty())
        return;
    std::string lines;
    for (const RecoveryCopy& copy : copies)
        lines += (lines.empty() ? "" : "\n") + copyLine(copy);
    CChoiceDlg offer(IDD_RECOVERY);
    offer.m_strQuestion = AfxFormatString(IDS_RECOVERY_OFFER, {lines});
    offer.m_offered[0] = !copies.front().damaged;
    switch (offer.DoModal()) {
    case IDC_CHOICE_1:
        doc.openRecovered(copies.front().copy, copies.front().setFile);
        removeRecoveryCopy(copies.front());
        break;
    case IDC_CHOICE_2:
        for (const RecoveryCopy& copy : copies)
            removeRecoveryCopy(copy);
        break;
    default:
        break;
    }
}

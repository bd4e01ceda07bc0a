#pragma once
// The recovery copies that editors which died left behind, and the offer of them at start: one
// question that lists them, whose answers recover the newest, delete them all or keep them for
// the next start.

#include <string>
#include <vector>

class CSprDoc;

// A copy in the recovery folder that no running editor holds: its SPR file and what the JSON
// beside it tells. A damaged one (either file missing or unreadable) can only be deleted.
struct RecoveryCopy {
    std::string copy;
    std::string info;
    std::string setFile;
    std::string time;
    int sprites = 0;
    bool damaged = false;
};

// The copies in folder whose lock no running editor holds, the newest first, the damaged last.
std::vector<RecoveryCopy> leftRecoveryCopies(const std::string& folder);
void removeRecoveryCopy(const RecoveryCopy& copy);

// Offers the copies left in folder, when there are any, and does what the user answers:
// Recover opens the newest sound one into doc and deletes it (the editor keeps a copy of its
// own from then on), Delete removes them all, Later keeps them.
void offerRecovery(CSprDoc& doc, const std::string& folder);

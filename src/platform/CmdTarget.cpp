/*
 * Finds and runs the handler for a command by walking the message maps from the object's own class
 * towards its bases. GetMessageMap is virtual, so the walk starts at the most derived table.
 */
#include "platform/CmdTarget.h"

#include <type_traits>

// The root map has no rows and no base, which ends each walk.
const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMap map{nullptr, {}};
    return &map;
}

namespace {

// The first match wins, so a derived class's row hides its base's row for the same id and kind.
const MessageMapEntry* findEntry(const MessageMap* map, UINT id, MessageKind kind) {
    for (; map; map = map->base)
        for (const MessageMapEntry& entry : map->entries)
            if (entry.id == id && entry.kind == kind)
                return &entry;
    return nullptr;
}

} // namespace

bool CCmdTarget::OnCmdMsg(UINT id, MessageKind kind, CCmdUI* pCmdUI) {
    const MessageMap* map = GetMessageMap();
    if (const MessageMapEntry* entry = findEntry(map, id, kind)) {
        std::visit(
            [&](auto handler) {
                using Handler = decltype(handler);
                if constexpr (std::is_same_v<Handler, MessageMapEntry::UpdateHandler>)
                    (this->*handler)(pCmdUI);
                else if constexpr (std::is_same_v<Handler, MessageMapEntry::IdHandler>)
                    (this->*handler)(id);
                else
                    (this->*handler)();
            },
            entry->handler);
        return true;
    }
    // A command bound without an update handler is enabled.
    return kind == ON_UPDATE_COMMAND_UI && findEntry(map, id, ON_COMMAND) != nullptr;
}

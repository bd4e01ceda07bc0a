#pragma once
// Command targets and message maps. Each class that handles commands has one static table of
// {kind, id, handler} rows, written between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; a command is
// looked up in the class's table, then in its base class's table, and so on.

#include "platform/Object.h"
#include "platform/Types.h"

#include <span>
#include <variant>

class CCmdTarget;

// The enable and check state of one menu item or toolbar button, asked of its command's route.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    void Enable(bool enable = true) { m_bEnabled = enable; }
    void SetCheck(int check = 1) { m_nCheck = check; }
    // A check shown as the chosen one of a group: a radio mark.
    void SetRadio(bool on = true) {
        m_nCheck = on ? 1 : 0;
        m_bRadio = true;
    }

    UINT m_nID;
    bool m_bEnabled = true;
    int m_nCheck = 0; // 0 unchecked, 1 checked
    bool m_bRadio = false;
};

enum MessageKind {
    ON_COMMAND,           // a menu item, toolbar button or key; SendMessage(WM_COMMAND, id)
    ON_UPDATE_COMMAND_UI, // the enable and check state of that command
    ON_BN_CLICKED,        // control notifications of dialogs
    ON_LBN_SELCHANGE,
    ON_LBN_DBLCLK,
    ON_CBN_SELCHANGE,
    ON_EN_CHANGE,  // the user changed an edit's text
    ON_WM_HSCROLL, // the user moved a horizontal trackbar, which its id names
};

struct MessageMapEntry {
    using Handler = void (CCmdTarget::*)();
    using IdHandler = void (CCmdTarget::*)(UINT id); // for one handler bound to several ids
    using UpdateHandler = void (CCmdTarget::*)(CCmdUI*);

    template <class T>
    MessageMapEntry(MessageKind k, UINT i, void (T::*h)())
        : kind(k), id(i), handler(static_cast<Handler>(h)) {}
    template <class T>
    MessageMapEntry(MessageKind k, UINT i, void (T::*h)(UINT))
        : kind(k), id(i), handler(static_cast<IdHandler>(h)) {}
    template <class T>
    MessageMapEntry(MessageKind k, UINT i, void (T::*h)(CCmdUI*))
        : kind(k), id(i), handler(static_cast<UpdateHandler>(h)) {}

    MessageKind kind;
    UINT id;
    std::variant<Handler, IdHandler, UpdateHandler> handler;
};

struct MessageMap {
    const MessageMap* base;
    std::span<const MessageMapEntry> entries;
};

class CCmdTarget : public CObject {
public:
    // Runs the handler that this target's message map binds to (id, kind), and tells whether
    // there was one. For ON_UPDATE_COMMAND_UI a command bound without an update handler counts
    // as handled and stays enabled. Classes that route further (views to their document, the
    // frame to its active view and the application) override it.
    virtual bool OnCmdMsg(UINT id, MessageKind kind, CCmdUI* pCmdUI);

protected:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }
};

#define DECLARE_MESSAGE_MAP()                                                                     \
protected:                                                                                        \
    static const MessageMap* GetThisMessageMap();                                                 \
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                    \
    const MessageMap* theClass::GetThisMessageMap() {                                             \
        using TheBaseClass = baseClass;                                                           \
        static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                         \
    }                                                                                             \
    ;                                                                                             \
    static const MessageMap map{TheBaseClass::GetThisMessageMap(), entries};                      \
    return &map;                                                                                  \
    }

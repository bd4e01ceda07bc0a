#pragma once
// The root of the framework's classes, and run-time classes: a CRuntimeClass creates an object
// of its class, which is how a document template makes the document, frame and views it names.

#include <memory>

class CObject {
public:
    virtual ~CObject() = default;
};

struct CRuntimeClass {
    CObject* (*m_pfnCreateObject)();
    CObject* CreateObject() const { return m_pfnCreateObject(); }
};

template <class T>
const CRuntimeClass* runtimeClassOf() {
    static const CRuntimeClass runtimeClass{[]() -> CObject* { return new T; }};
    return &runtimeClass;
}

#define RUNTIME_CLASS(T) (runtimeClassOf<T>())

// A new object of the run-time class as a T, or null when there is no class or it makes
// something else.
template <class T>
std::unique_ptr<T> createObjectAs(const CRuntimeClass* runtimeClass) {
    std::unique_ptr<CObject> object(runtimeClass ? runtimeClass->CreateObject() : nullptr);
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

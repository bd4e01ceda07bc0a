#pragma once
// The root of the framework's classes, and run-time classes: a CRuntimeClass creates an object
// of its class, which is how a document template makes the document, frame and views it names.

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

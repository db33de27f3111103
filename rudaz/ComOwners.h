// Owners for COM: one initialisation of the thread's apartment (COM or OLE)
// and one interface pointer. Each undoes exactly what it got: a thread that
// could not be initialised is not uninitialised, so a caller that already
// runs in another apartment keeps it.
#pragma once

#include "rudaz/ComResult.h"

#include <objbase.h>
#include <ole2.h>

namespace RIDez {

// CoInitializeEx with a single-threaded apartment for the owner's lifetime;
// the result is recorded as "CoInitializeEx()" and does not stop the caller.
class ComApartment {
public:
    ComApartment() : m_result(L"CoInitializeEx()", CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (m_result.Succeeded())
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    const ComResult& Result() const { return m_result; }

private:
    ComResult m_result;
};

// OleInitialize for the owner's lifetime; the result is recorded only.
class OleApartment {
public:
    OleApartment() : m_result(L"OleInitialize()", OleInitialize(nullptr)) {}
    ~OleApartment()
    {
        if (m_result.Succeeded())
            OleUninitialize();
    }
    OleApartment(const OleApartment&) = delete;
    OleApartment& operator=(const OleApartment&) = delete;

    const ComResult& Result() const { return m_result; }

private:
    ComResult m_result;
};

// One reference to an interface, released on destruction. Not copyable.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* get() const { return m_ptr; }
    Interface* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    void reset()
    {
        if (m_ptr)
            m_ptr->Release();
        m_ptr = nullptr;
    }
    // For the void** out-parameter of CoCreateInstance and QueryInterface.
    void** put()
    {
        reset();
        return reinterpret_cast<void**>(&m_ptr);
    }

private:
    Interface* m_ptr = nullptr;
};

}  // namespace RIDez

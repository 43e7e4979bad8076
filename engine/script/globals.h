// Globals are built before the program's entry runs and destroyed after it
// returns, file by file in an order nothing may rely on. So a global that
// other code needs is never built while the globals are: it is a singleton
// that its accessor creates on first use and that a global owner deletes at
// exit (only when it was made). The owner is constant-initialised: it exists
// before any other global is built and outlives every one of them.
//
//     namespace { constinit CSingletonOwner<CHistoryDatabase> g_history; }
//     CHistoryDatabase& GetHistoryDatabase() { return g_history.Get(); }
//
// Thread use: the main thread only.
#pragma once

#include <memory>

template <typename T>
class CSingletonOwner
{
public:
    constexpr CSingletonOwner() = default;

    CSingletonOwner(const CSingletonOwner&) = delete;
    CSingletonOwner& operator=(const CSingletonOwner&) = delete;

    // The singleton, made on first use.
    T& Get()
    {
        if (!m_object) [[unlikely]]
            Create();
        return *m_object;
    }
    bool IsCreated() const { return m_object != nullptr; }
    // Deletes the singleton; the next Get makes a new one.
    void Destroy() { m_object.reset(); }

private:
    // Out of line, so that the callers of Get carry no making nor deleting.
    [[gnu::noinline]] void Create() { m_object = std::make_unique<T>(); }

    std::unique_ptr<T> m_object;
};

#pragma once
/// A process-wide event without arguments. Listeners are called synchronously in subscription
/// order. Raising with no listener does nothing. A listener may unsubscribe itself or others
/// while the event is being raised: a removed listener is not called afterwards, and one added
/// during a raise is first called on the next raise.
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Event {
public:
    using Callback = std::function<void()>;
    using Token = uint64_t;

    /// Adds a listener; `owner` (may be null) lets the owner remove all its listeners at once.
    Token Subscribe(Callback cb, const void* owner = nullptr);
    void Unsubscribe(Token token);
    /// Removes every listener registered with this owner.
    void UnsubscribeOwner(const void* owner);
    void Raise();
    size_t ListenerCount() const;
    void Clear();

private:
    struct Entry {
        Token token;
        const void* owner;
        Callback cb;
        bool alive;
    };
    std::vector<Entry> entries_;
    Token next_ = 1;
    int raising_ = 0;
    void Compact();
};

}  // namespace eng

#pragma once
/// A list of code listeners with typed arguments (a scroll view's position, a page index).
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

template <class... Args>
class Signal {
public:
    using Token = uint64_t;
    Token AddListener(std::function<void(Args...)> fn) {
        Token t = next_++;
        listeners_.push_back({t, std::move(fn)});
        return t;
    }
    void RemoveListener(Token t) {
        std::erase_if(listeners_, [t](const Entry& e) { return e.token == t; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    /// Calls a snapshot of the listeners: one may remove itself or others while it runs.
    void Invoke(Args... args) const {
        std::vector<Entry> now = listeners_;
        for (const Entry& e : now)
            if (Contains(e.token)) e.fn(args...);
    }

    Signal() = default;
    /// Listeners belong to the code that added them: copies start empty.
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }

private:
    struct Entry {
        Token token;
        std::function<void(Args...)> fn;
    };
    bool Contains(Token t) const {
        for (const Entry& e : listeners_)
            if (e.token == t) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    Token next_ = 1;
};

}  // namespace eng

#include "engine/core/Event.h"

#include <algorithm>

namespace eng {

Event::Token Event::Subscribe(Callback cb, const void* owner) {
    Token t = next_++;
    entries_.push_back({t, owner, std::move(cb), true});
    return t;
}

void Event::Unsubscribe(Token token) {
    for (Entry& e : entries_)
        if (e.token == token) e.alive = false;
    Compact();
}

void Event::UnsubscribeOwner(const void* owner) {
    if (!owner) return;
    for (Entry& e : entries_)
        if (e.owner == owner) e.alive = false;
    Compact();
}

void Event::Raise() {
    ++raising_;
    // Listeners added during the raise sit beyond `n` and wait for the next raise; removed
    // ones are skipped. Entries are only erased once no raise is in progress.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!entries_[i].alive) continue;
        Callback cb = entries_[i].cb;  // the vector may grow while the listener runs
        cb();
    }
    --raising_;
    Compact();
}

size_t Event::ListenerCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void Event::Clear() {
    for (Entry& e : entries_) e.alive = false;
    Compact();
}

void Event::Compact() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
}

}  // namespace eng

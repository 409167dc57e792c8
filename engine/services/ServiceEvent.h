#pragma once
/// An event of an outside SDK, with arguments, that may be raised on another thread than the
/// one that subscribes (the ad SDK's background impression report, the app services check).
///
/// Listeners are called synchronously, in subscription order, on the raising thread. A listener
/// removed while a raise is running is not called afterwards, and Unsubscribe does not return
/// while another thread is inside that listener, so an owner may unsubscribe in its destructor
/// and then die safely. A listener added during a raise is first called on the next raise.
/// Raising with no listener does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

template <class... Args>
class ServiceEvent {
public:
    using Callback = std::function<void(Args...)>;
    using Token = uint64_t;

    ServiceEvent() = default;
    ServiceEvent(const ServiceEvent&) = delete;
    ServiceEvent& operator=(const ServiceEvent&) = delete;

    /// Adds a listener; `owner` (may be null) lets the owner remove all its listeners at once.
    Token Subscribe(Callback cb, const void* owner = nullptr) {
        auto e = std::make_shared<Entry>();
        e->cb = std::move(cb);
        e->owner = owner;
        std::lock_guard lock(mutex_);
        e->token = next_++;
        entries_.push_back(std::move(e));
        return entries_.back()->token;
    }

    void Unsubscribe(Token token) {
        RemoveWhere([token](const Entry& e) { return e.token == token; });
    }

    /// Removes every listener registered with this owner (nothing for a null owner).
    void UnsubscribeOwner(const void* owner) {
        if (!owner) return;
        RemoveWhere([owner](const Entry& e) { return e.owner == owner; });
    }

    void Raise(Args... args) {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (const auto& e : snapshot) {
            // The per-listener lock makes Unsubscribe wait for a call in progress on another
            // thread; it is recursive so that a listener may raise this event again.
            std::lock_guard call(e->callMutex);
            if (e->alive) e->cb(args...);
        }
    }

    size_t ListenerCount() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    void Clear() {
        RemoveWhere([](const Entry&) { return true; });
    }

private:
    struct Entry {
        Token token = 0;
        const void* owner = nullptr;
        Callback cb;
        std::recursive_mutex callMutex;
        bool alive = true;  ///< written and read under callMutex
    };

    template <class Pred>
    void RemoveWhere(Pred pred) {
        std::vector<std::shared_ptr<Entry>> removed;
        {
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end();) {
                if (pred(**it)) {
                    removed.push_back(*it);
                    it = entries_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& e : removed) {
            std::lock_guard call(e->callMutex);
            e->alive = false;
        }
    }

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    Token next_ = 1;
};

}  // namespace eng

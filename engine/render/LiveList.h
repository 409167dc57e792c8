#pragma once
/// Internal: the components of one kind that are currently enabled on active objects, in
/// enabling order. Components add themselves in OnEnable and remove themselves in OnDisable,
/// which the runtime also calls on destruction, so the list never holds a dead pointer.
#include <algorithm>
#include <vector>

namespace eng {

template <class T>
class LiveList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void Remove(T* item) { std::erase(items_, item); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace eng

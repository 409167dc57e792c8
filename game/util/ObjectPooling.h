#pragma once
/// Keeps ready-made, inactive copies of object templates and hands them out by tag, so
/// short-lived objects (one-shot sounds) are reused. Users give an object back by
/// deactivating it; the pool never shrinks and never destroys a copy. Copies are children of
/// the pool and go with its scene.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/data/Prefab.h"

namespace game {

/// What to pre-create (authored).
struct ObjectPoolItem {
    eng::AssetPtr<eng::Prefab> objectToPool;  ///< template; its tag is the tag it is handed out under
    int32_t amountToPool = 0;                 ///< copies made at start
    bool shouldExpand = false;                ///< may make more copies on demand
};

class ObjectPooling : public eng::Component {
public:
    /// The pool in use: set when a pool is created, the last created one wins; none once destroyed.
    static eng::Handle<ObjectPooling> Instance;

    std::vector<eng::Handle<eng::GameObject>> pooledObjects;  ///< every copy, in creation order
    std::vector<ObjectPoolItem> itemsToPool;                  ///< authored

    void Awake() override;
    void Start() override;
    /// An inactive copy with this tag, activated; a new copy when the first expandable item
    /// with this tag allows it; else nullptr.
    eng::GameObject* GetPooledObject(const std::string& tag);

private:
    eng::GameObject* MakeCopy(const eng::Prefab& prefab);
};

}  // namespace game

/*
 * Fills the pool from the authored items in Start, then serves requests by scanning it for an
 * inactive copy with the wanted tag. Being inactive is the only mark of a free copy, so there is
 * no list of those in use.
 */
#include "game/util/ObjectPooling.h"

#include "engine/core/Runtime.h"

namespace game {

eng::Handle<ObjectPooling> ObjectPooling::Instance;

void ObjectPooling::Awake() { Instance = this; }

void ObjectPooling::Start() {
    pooledObjects.clear();
    for (const ObjectPoolItem& item : itemsToPool) {
        if (!item.objectToPool) continue;
        for (int32_t i = 0; i < item.amountToPool; ++i) pooledObjects.emplace_back(MakeCopy(*item.objectToPool));
    }
}

eng::GameObject* ObjectPooling::MakeCopy(const eng::Prefab& prefab) {
    eng::GameObject* copy = nullptr;
    {
        // Deactivated before its activation would run: a pooled copy wakes on first use.
        eng::ActivationBatch batch;
        copy = eng::Instantiate(prefab.root(), transform(), false);
        if (copy) copy->SetActive(false);
    }
    return copy;
}

eng::GameObject* ObjectPooling::GetPooledObject(const std::string& tag) {
    for (const auto& h : pooledObjects) {
        // The handle is checked first, as a copy may have been destroyed since it was pooled.
        eng::GameObject* g = h.Get();
        if (g && !g->activeInHierarchy() && g->CompareTag(tag)) {
            g->SetActive(true);
            return g;
        }
    }
    for (const ObjectPoolItem& item : itemsToPool) {
        if (!item.objectToPool || !item.shouldExpand) continue;
        eng::GameObject* tpl = item.objectToPool->root();
        if (!tpl || !tpl->CompareTag(tag)) continue;
        eng::GameObject* g = MakeCopy(*item.objectToPool);
        if (!g) return nullptr;
        // The new copy joins the pool, so the scan above can find it again once it is deactivated.
        pooledObjects.emplace_back(g);
        g->SetActive(true);
        return g;
    }
    return nullptr;
}

}  // namespace game

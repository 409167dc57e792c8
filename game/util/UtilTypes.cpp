/*
 * Describes the pool's authored fields to the data layer by name. The list pooledObjects is left
 * out, because Start rebuilds it from itemsToPool.
 */
#include "game/util/UtilTypes.h"

#include "engine/data/Reflect.h"
#include "game/util/ObjectPooling.h"

namespace game {

void RegisterUtilTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterRecord<ObjectPoolItem>("ObjectPoolItem")
        .Field("objectToPool", &ObjectPoolItem::objectToPool)
        .Field("amountToPool", &ObjectPoolItem::amountToPool)
        .Field("shouldExpand", &ObjectPoolItem::shouldExpand);
    eng::RegisterComponent<ObjectPooling>("ObjectPooling").Field("itemsToPool", &ObjectPooling::itemsToPool);
}

}  // namespace game

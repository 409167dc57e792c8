/*
 * Holds the one process-wide pointer to the analytics sink, null until Install; a later Install
 * replaces it.
 */
#include "game/shop/ShopHooks.h"

namespace game {

namespace {
ResourceEventSink*& Sink() {
    static ResourceEventSink* s = nullptr;
    return s;
}
}  // namespace

ResourceEventSink* ResourceEventSink::Current() { return Sink(); }
void ResourceEventSink::Install(ResourceEventSink* sink) { Sink() = sink; }

}  // namespace game

/*
 * Keeps one table of factories by behaviour name: Add fills it, Create and Has read it, and adding
 * a name again replaces its factory.
 */
#include "engine/anim/StateBehaviour.h"

#include <map>

namespace eng {

namespace {
std::map<std::string, StateBehaviours::Factory, std::less<>>& Table() {
    // Built on first use, so registration from static initialisers works, and never destroyed, so
    // it outlives other statics.
    static auto* t = new std::map<std::string, StateBehaviours::Factory, std::less<>>();
    return *t;
}
}  // namespace

void StateBehaviours::Add(std::string name, Factory make) {
    Table()[std::move(name)] = std::move(make);
}

std::unique_ptr<StateBehaviour> StateBehaviours::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

bool StateBehaviours::Has(std::string_view name) {
    return Table().count(name) > 0;
}

}  // namespace eng

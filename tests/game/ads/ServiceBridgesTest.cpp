/*
 * Checks that resource events sent to the game's sink are written to the analytics log once the
 * service bridges are installed, with flow, currency, amount, item type and item id in that order.
 */
#include "game/ads/ServiceBridges.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/services/offline/OfflineServices.h"
#include "game/shop/ShopHooks.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"

TEST(ServiceBridges, CoinEconomyResourceEventsReachTheAnalyticsLog) {
    svctest::TempDataDir dir;
    eng::Runtime runtime;
    eng::OfflineServices services(runtime);
    // Installing the bridges fills the sink slot that the next line checks.
    game::InstallServiceBridges();
    ASSERT_NE(game::ResourceEventSink::Current(), nullptr);
    game::ResourceEventSink::Current()->SendResourceEvent({game::ResourceFlow::Source, "Coins", 630, "Gameplay", "Coins"});
    game::ResourceEventSink::Current()->SendResourceEvent({game::ResourceFlow::Sink, "Coins", 250, "Gameplay", "char_chef"});
    EXPECT_EQ(svctest::EventsWithoutTime(dir / "analytics.jsonl"),
              (std::vector<std::string>{
                  R"({"event":"resource","flow":"source","currency":"Coins","amount":630,"itemType":"Gameplay","itemId":"Coins"})",
                  R"({"event":"resource","flow":"sink","currency":"Coins","amount":250,"itemType":"Gameplay","itemId":"char_chef"})"}));
    // The sink is global, so it is cleared here; otherwise it would stay installed after the local
    // services are gone.
    game::ResourceEventSink::Install(nullptr);
}

#pragma once
/// Seams of the coin economy towards parts that other subsystems own: the product analytics
/// (resource events), installed once by the program (not owned; with none installed the event
/// is skipped), and the text element of the coin counter.
#include <string>

namespace game {

enum class ResourceFlow { Source = 0, Sink = 1 };

/// One resource event of the product analytics: coins earned (source) or spent (sink).
struct ResourceEvent {
    ResourceFlow flow = ResourceFlow::Source;
    std::string currency;   ///< "Coins"
    int amount = 0;
    std::string itemType;   ///< "Gameplay"
    std::string itemId;     ///< "Coins" for earnings, the item's uniqueID for purchases
};

class ResourceEventSink {
public:
    virtual ~ResourceEventSink() = default;
    virtual void SendResourceEvent(const ResourceEvent& event) = 0;

    static ResourceEventSink* Current();
    static void Install(ResourceEventSink* sink);
};

/// A text element that shows a string (the coin counter's label).
class TextLabel {
public:
    virtual ~TextLabel() = default;
    virtual void SetText(const std::string& text) = 0;
};

}  // namespace game

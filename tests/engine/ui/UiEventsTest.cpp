/*
 * Exercises event lists that call named operations on components, with each argument either
 * authored as a constant or supplied by the event. The fixture registers the operations of two
 * small components and puts one on a target object; the tests build calls against it, invoke the
 * list and compare what the component recorded. Registration has to come before Invoke, because an
 * operation is found by its name at that point.
 */
#include "engine/ui/UiEvents.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace eng {
namespace {

// Writes each call down as text, so a single comparison covers the order, the operation and the
// converted argument. std::to_string prints a float with six decimals, hence "SetVolume 2.000000".
class Receiver : public Component {
public:
    std::vector<std::string> calls;
    void Open() { calls.push_back("Open"); }
    void LoadLevel(int n) { calls.push_back("LoadLevel " + std::to_string(n)); }
    void SetVolume(float v) { calls.push_back("SetVolume " + std::to_string(v)); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void SetMusic(bool on) { calls.push_back(std::string("SetMusic ") + (on ? "on" : "off")); }
};

// Shares the operation name "Open" with the other receiver, which makes the name alone ambiguous
// once both sit on one object.
class OtherReceiver : public Component {
public:
    int opened = 0;
    void Open() { ++opened; }
};

struct UiEventsTest : ::testing::Test {
    Runtime runtime;
    GameObject* target = nullptr;
    Receiver* receiver = nullptr;
    // Runs before each test, so the same names are registered again every time. The component
    // names given here are the ones a call's component field refers to.
    void SetUp() override {
        ComponentRegistry::Register<Receiver>("TestReceiver");
        ComponentRegistry::Register<OtherReceiver>("TestOtherReceiver");
        UiEvents::RegisterOperation<Receiver>("Open", &Receiver::Open);
        UiEvents::RegisterOperation<Receiver>("LoadLevel", &Receiver::LoadLevel);
        UiEvents::RegisterOperation<Receiver>("SetVolume", &Receiver::SetVolume);
        UiEvents::RegisterOperation<Receiver>("Say", &Receiver::Say);
        UiEvents::RegisterOperation<Receiver>("SetMusic", &Receiver::SetMusic);
        UiEvents::RegisterOperation<OtherReceiver>("Open", &OtherReceiver::Open);
        target = GameObject::Create("Manager");
        receiver = target->AddComponent<Receiver>();
    }
    // Leaves the component name empty and the constants at their defaults; a test fills in the one
    // that matches the argument type.
    UiEventCall Call(std::string op, UiArgumentType type = UiArgumentType::None) {
        UiEventCall c;
        c.target = target;
        c.operation = std::move(op);
        c.argumentType = type;
        return c;
    }
};

TEST_F(UiEventsTest, AuthoredCallsRunInOrderWithTheirConstants) {
    UiEventList list;
    list.calls.push_back(Call("Open"));
    UiEventCall load = Call("LoadLevel", UiArgumentType::Int);
    load.intArgument = 7;
    list.calls.push_back(load);
    UiEventCall say = Call("Say", UiArgumentType::String);
    say.stringArgument = "hi";
    list.calls.push_back(say);
    UiEventCall vol = Call("SetVolume", UiArgumentType::Int);  // an int constant for a float operation
    vol.intArgument = 2;
    list.calls.push_back(vol);
    int listened = 0;
    list.AddListener([&] { ++listened; });
    list.Invoke();
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Open", "LoadLevel 7", "Say hi", "SetVolume 2.000000"}));
    EXPECT_EQ(listened, 1);
}

TEST_F(UiEventsTest, DynamicCallsReceiveTheEventValue) {
    UiEventList list;
    // Dynamic ignores the authored constants and takes the value handed to Invoke, so one call
    // yields "off" and then "on".
    list.calls.push_back(Call("SetMusic", UiArgumentType::Dynamic));
    list.Invoke(UiArgument::Bool(false));
    list.Invoke(UiArgument::Bool(true));
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"SetMusic off", "SetMusic on"}));
}

TEST_F(UiEventsTest, ComponentNamePicksAmongTypesWithTheSameOperation) {
    auto* other = target->AddComponent<OtherReceiver>();
    UiEventCall c = Call("Open");
    // Both components offer "Open"; the registered name decides, and the first receiver must stay
    // untouched.
    c.component = "TestOtherReceiver";
    UiEventList list;
    list.calls.push_back(c);
    list.Invoke();
    EXPECT_EQ(other->opened, 1);
    EXPECT_TRUE(receiver->calls.empty());
}

TEST_F(UiEventsTest, BadCallsLogOneErrorAndTheRestStillRun) {
    Log::Capture cap;
    UiEventList list;
    list.calls.push_back(Call("NoSuchOperation"));
    // An int constant is accepted for a float operation, but a string is not turned into an int:
    // the call is reported and skipped.
    UiEventCall wrong = Call("LoadLevel", UiArgumentType::String);
    list.calls.push_back(wrong);
    UiEventCall missing = Call("Open");
    missing.target.Reset();
    list.calls.push_back(missing);
    // The only valid call comes last, so its entry in the record proves that the three failures
    // before it did not stop the list.
    list.calls.push_back(Call("Open"));
    list.Invoke();
    EXPECT_TRUE(cap.Contains("UI event: no operation 'NoSuchOperation' on object 'Manager'"));
    EXPECT_TRUE(cap.Contains("UI event: operation 'LoadLevel' on object 'Manager' takes int but the call gives string"));
    EXPECT_TRUE(cap.Contains("UI event: the target of operation 'Open' is missing"));
    EXPECT_EQ(cap.Count(LogLevel::Error), 3);
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"Open"});
}

TEST_F(UiEventsTest, SetActiveIsBuiltIn) {
    // The fixture registers no such operation; it acts on the target object itself rather than on
    // one of its components.
    UiEventCall c = Call("SetActive", UiArgumentType::Bool);
    c.boolArgument = false;
    UiEventList list;
    list.calls.push_back(c);
    list.Invoke();
    EXPECT_FALSE(target->activeSelf());
}

TEST_F(UiEventsTest, CopiesKeepCallsButNotListeners) {
    UiEventList list;
    list.calls.push_back(Call("Open"));
    int listened = 0;
    list.AddListener([&] { ++listened; });
    // The copy still reaches the receiver through the copied call, while the lambda stays with the
    // original list, so the counter remains 0.
    UiEventList copy = list;
    copy.Invoke();
    EXPECT_EQ(listened, 0);
    EXPECT_EQ(receiver->calls.size(), 1u);
}

}  // namespace
}  // namespace eng

// The first level's tutorial: which step shows after a tilt of the joystick or a grab by either
// hand, the two attribution reports (each at most once), and everything hidden on delivery.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Services.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "game/level/PropsManager.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/HandContact.h"
#include "game/ui/TutorialManager.h"

namespace {

using game::TutorialManager;

// Stands in for the attribution SDK and keeps each event in the order it was sent, so a test can
// count the reports as well as read them. Services holds a plain pointer to it, so whoever
// installs one must uninstall it before it is destroyed.
class RecordingAttribution : public eng::AttributionSdk {
public:
    void SendEvent(const std::string& name, const eng::AttributionParams& params) override {
        sent.emplace_back(name, params);
    }
    std::vector<std::pair<std::string, eng::AttributionParams>> sent;
};

// Builds the smallest scene the tutorial can work in, by hand: a tagged joystick, a mover with two
// hands, and the six parts the tutorial shows and hides. Each test body starts one frame after the
// tutorial was added.
class Tutorial : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Services::InstallAttribution(&attribution);
        auto* stickObject = eng::GameObject::Create("Joystick");
        stickObject->SetTag("Joystick");
        stickObject->AddComponent<eng::RectTransform>();
        stickObject->AddComponent<eng::Joystick>();

        auto* mover = eng::GameObject::Create("Mover");
        auto* hips = eng::GameObject::Create("Hips");
        // The Player tag sits on the child while the controller is on its parent, so the hands are
        // found only if the search climbs from the tagged object.
        hips->SetTag("Player");
        hips->transform()->SetParent(mover->transform(), false);
        left = eng::GameObject::Create("Hand L")->AddComponent<game::HandContact>();
        right = eng::GameObject::Create("Hand R")->AddComponent<game::HandContact>();
        auto* controller = mover->AddComponent<game::APRController>();
        controller->GrabLeft = left;
        controller->GrabRight = right;

        // The six parts share one name, so the tests can tell them apart only by these stored
        // pointers.
        for (auto* slot : {&ring, &panel, &text, &moveImage, &arrowBox, &arrowDeposit})
            *slot = eng::GameObject::Create("Tutorial Part");
        text->AddComponent<eng::LocalizedText>();
        // Shown on purpose before the start, so that finding it hidden on the move step proves
        // that the tutorial hid it.
        arrowBox->SetActive(true);
        tutorial = eng::GameObject::Create("Tutorial Manager")->AddComponent<TutorialManager>();
        tutorial->HighlightCircle = ring;
        tutorial->Tutorial = panel;
        tutorial->TutorialText = text;
        tutorial->MoveImage = moveImage;
        tutorial->ArrowBox = arrowBox;
        tutorial->ArrowDeposit = arrowDeposit;
        // The parts must be assigned before this frame, because it runs the tutorial's start,
        // which already shows and hides them.
        runtime.Frame();
    }
    // Runs before the members are destroyed, so Services is not left pointing at a dead recorder.
    void TearDown() override { eng::Services::InstallAttribution(nullptr); }

    // Makes something a hand can hold. The tag is the part that matters: "Prop" counts as a
    // pick-up for the tutorial, "Untagged" does not.
    eng::Rigidbody* Body(const char* tag) {
        auto* g = eng::GameObject::Create(tag);
        g->SetTag(tag);
        return g->AddComponent<eng::Rigidbody>();
    }
    // Sets the horizontal axis and runs one frame, so the tutorial has reacted by the time this
    // returns.
    void Tilt(float x) {
        runtime.input().SetAnalogAxis("Horizontal", x);
        runtime.Frame();
    }
    std::string Term() const { return text->GetComponent<eng::LocalizedText>()->Term(); }
    // Turns each report into its id and content, such as "1 Character Movement", in sending order.
    // It also checks the name and success flag that all reports share; a missing parameter makes
    // at() throw and fails the test.
    std::vector<std::string> SentIds() const {
        std::vector<std::string> ids;
        for (const auto& [name, params] : attribution.sent) {
            EXPECT_EQ(name, "af_tutorial_completion");
            EXPECT_EQ(params.at("af_success"), "true");
            ids.push_back(params.at("af_tutorial_id") + " " + params.at("af_tutorial_content"));
        }
        return ids;
    }

    eng::Log::Capture quiet;  // the stand-in mover has no body parts and says so
    RecordingAttribution attribution;
    // Declared after the capture and the recorder, so it is destroyed before them and anything
    // logged on the way down is still captured.
    eng::Runtime runtime;
    game::HandContact* left = nullptr;
    game::HandContact* right = nullptr;
    eng::GameObject *ring = nullptr, *panel = nullptr, *text = nullptr, *moveImage = nullptr, *arrowBox = nullptr,
                    *arrowDeposit = nullptr;
    TutorialManager* tutorial = nullptr;
};

TEST_F(Tutorial, StartsOnTheMoveStep) {
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(moveImage->activeSelf());
    EXPECT_FALSE(arrowBox->activeSelf());
    EXPECT_FALSE(arrowDeposit->activeSelf());
    EXPECT_EQ(Term(), "TUTORIAL_TEXT_1");
    EXPECT_TRUE(tutorial->rightHand && tutorial->leftHand);
}

TEST_F(Tutorial, ATiltOfMoreThanATenthCompletesMovingAndShowsThePickUpStep) {
    // Exactly a tenth is not enough: the comparison is strict, so 0.1 leaves the step open and
    // 0.11 completes it.
    Tilt(0.1f);
    EXPECT_FALSE(tutorial->movementTutorialComplete);
    EXPECT_TRUE(attribution.sent.empty());
    Tilt(0.11f);
    EXPECT_TRUE(tutorial->movementTutorialComplete);
    EXPECT_TRUE(tutorial->tutorialShownStep2);
    EXPECT_EQ(Term(), "TUTORIAL_TEXT_2");
    EXPECT_TRUE(arrowBox->activeSelf());
    EXPECT_FALSE(ring->activeSelf());
    EXPECT_FALSE(moveImage->activeSelf());
    Tilt(0.9f);  // moving on: nothing more is reported
    // Three tilts, of which two pass the threshold, give a single report.
    EXPECT_EQ(SentIds(), (std::vector<std::string>{"1 Character Movement"}));
}

TEST_F(Tutorial, APropGrabbedBeforeMovingSkipsStraightToDelivering) {
    // No tilt has happened yet, so this one frame has to close the move step, the pick-up step and
    // open the delivery step together.
    right->connectedObject = Body("Prop");
    runtime.Frame();
    EXPECT_TRUE(tutorial->movementTutorialComplete);
    EXPECT_TRUE(tutorial->tutorialShownStep2);
    EXPECT_TRUE(tutorial->tutorialShownStep3);
    EXPECT_EQ(Term(), "TUTORIAL_TEXT_3");
    EXPECT_FALSE(arrowBox->activeSelf());
    EXPECT_TRUE(arrowDeposit->activeSelf());
    // Movement was marked complete by the grab without being reported, so a full tilt now must not
    // send the movement report late. The other hand's grab below must not repeat the pick-up
    // report either.
    Tilt(1.0f);
    left->connectedObject = Body("Prop");
    runtime.Frame();
    EXPECT_EQ(SentIds(), (std::vector<std::string>{"2 Box pickup"}));
}

TEST_F(Tutorial, TheLeftHandsLastGrabDecidesWhileItHasOne) {
    // The left hand is looked at first, and whatever it holds hides the right hand's prop, even
    // when it is not a prop itself.
    left->connectedObject = Body("Untagged");
    right->connectedObject = Body("Prop");
    // Several frames, to show that the right hand's prop stays ignored and is not merely noticed a
    // frame later.
    runtime.Frames(3);
    EXPECT_FALSE(tutorial->tutorialShownStep3);
    EXPECT_TRUE(attribution.sent.empty());
    left->connectedObject = Body("Prop");
    runtime.Frame();
    EXPECT_TRUE(tutorial->tutorialShownStep3);
}

// The mover is spawned by the level after the tutorial has started.
TEST(TutorialWithoutMover, FindsTheHandsOfAMoverThatArrivesLater) {
    // The fixture is not used here because its SetUp creates the mover before the tutorial.
    eng::Log::Capture quiet;
    RecordingAttribution attribution;
    eng::Services::InstallAttribution(&attribution);
    {
        // The inner scope ends the runtime, and the tutorial with it, while the recorder is still
        // installed and alive.
        eng::Runtime runtime;
        auto* tutorial = eng::GameObject::Create("Tutorial Manager")->AddComponent<TutorialManager>();
        // The tutorial starts and updates with no player in the scene; it has to keep looking
        // instead of giving up after its start.
        runtime.Frames(2);
        auto* mover = eng::GameObject::Create("Mover");
        mover->SetTag("Player");
        auto* hand = eng::GameObject::Create("Hand R")->AddComponent<game::HandContact>();
        // Only the right hand is assigned, so the tutorial must also work with a controller that
        // was given one hand.
        mover->AddComponent<game::APRController>()->GrabRight = hand;
        auto* prop = eng::GameObject::Create("Chair");
        prop->SetTag("Prop");
        hand->connectedObject = prop->AddComponent<eng::Rigidbody>();
        runtime.Frames(2);
        EXPECT_TRUE(tutorial->tutorialShownStep3);
        // One report and not two: a grab before any movement sends the pick-up report alone.
        EXPECT_EQ(attribution.sent.size(), 1u);
    }
    eng::Services::InstallAttribution(nullptr);
}

// With a carrier for the mover, its held prop counts as the grab.
TEST(TutorialWithACarrier, APropTheCarrierHoldsShowsTheDeliveryStep) {
    eng::Log::Capture quiet;  // the bare carrier has no body, model or joystick and says so
    RecordingAttribution attribution;
    eng::Services::InstallAttribution(&attribution);
    {
        eng::Runtime runtime;
        auto* tutorial = eng::GameObject::Create("Tutorial Manager")->AddComponent<TutorialManager>();
        auto* mover = eng::GameObject::Create("Carrier");
        mover->SetTag("Player");
        auto* carrier = mover->AddComponent<game::LarkspinCharacterController>();
        runtime.Frames(2);
        // The carrier is found through the Player tag, like the mover with hands, but it has no
        // HandContact to watch.
        EXPECT_EQ(tutorial->carrier.Get(), carrier);
        EXPECT_FALSE(tutorial->tutorialShownStep3);
        auto* bowl = eng::GameObject::Create("Bowl");  // grabbable, but not one of the level's props
        bowl->SetTag("CanBeGrabbed");
        // The target is set directly, without playing out a grab, since it is what the tutorial
        // reads as the held object.
        carrier->target = bowl->transform();
        runtime.Frames(2);
        EXPECT_FALSE(tutorial->tutorialShownStep3);
        auto* chair = eng::GameObject::Create("Chair");
        chair->SetTag("Prop");
        carrier->target = chair->transform();
        runtime.Frames(2);
        EXPECT_TRUE(tutorial->tutorialShownStep3);
        // Stops the test here if nothing was sent, because the next line reads the first element.
        ASSERT_EQ(attribution.sent.size(), 1u);
        EXPECT_EQ(attribution.sent[0].second.at("af_tutorial_content"), "Box pickup");
    }
    eng::Services::InstallAttribution(nullptr);
}

TEST_F(Tutorial, DeliveringEverythingHidesItWhateverTheStep) {
    // Moves on to the pick-up step first, so that the panel, its text and the box arrow are
    // showing when the delivery comes.
    Tilt(0.5f);
    // The event is static and is raised without a PropsManager in the scene. No frame runs before
    // the checks, so the handler itself must do the hiding.
    game::PropsManager::OnAllItemsDeposited.Raise();
    for (auto* g : {ring, panel, text, moveImage, arrowBox, arrowDeposit}) EXPECT_FALSE(g->activeSelf());
}

TEST_F(Tutorial, TheEndOfTheLevelHidesItForGood) {
    tutorial->HideForTheEndOfTheLevel();  // the lose screen opening on the move step
    for (auto* g : {ring, panel, text, moveImage, arrowBox, arrowDeposit}) EXPECT_FALSE(g->activeSelf());
    // This tilt would normally complete the move step and show the next one; after the hiding it
    // must neither show a part nor send a report.
    Tilt(0.5f);
    EXPECT_FALSE(tutorial->tutorialShownStep2) << "no later step shows over the end screen";
    for (auto* g : {ring, panel, text, moveImage, arrowBox, arrowDeposit}) EXPECT_FALSE(g->activeSelf());
    EXPECT_TRUE(attribution.sent.empty());
}

}  // namespace

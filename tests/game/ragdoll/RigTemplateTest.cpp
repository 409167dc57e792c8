// The rig as authored data and the controller's creation: every catalogue character's
// template, the drive presets, the stored rest pose, and what happens when pieces are missing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "RagdollTestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/data/DataProblem.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/audio/AudioSource.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/FeetContact.h"
#include "game/ragdoll/HandContact.h"
#include "game/ragdoll/ImpactContact.h"
#include "game/ragdoll/RigTemplate.h"

using game::APRController;
using game::PartIndex;
using ragdoll_test::RagdollTestWorld;

namespace {

// Gives an empty list when the file is missing or is not valid JSON: parsing runs with exceptions
// off and yields a discarded value instead. Callers must check for an empty list, or their loops
// would pass without testing anything.
std::vector<std::string> CatalogueCharacterIds() {
    std::ifstream in(eng::Application::assetsPath() / "resources/Catalogues/Characters.asset.json");
    std::vector<std::string> ids;
    if (!in) return ids;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return ids;
    for (const auto& c : j["characters"]) ids.push_back(c["uniqueID"].get<std::string>());
    return ids;
}

/// Every object below `g` (itself included).
std::vector<eng::GameObject*> Hierarchy(eng::GameObject* g) {
    // The hierarchy is appended to the list, parents and children alike, so callers can search it
    // flat.
    std::vector<eng::GameObject*> all;
    g->CollectHierarchy(all);
    return all;
}

}  // namespace

// Walks the ids in the catalogue, not the styles in the code, so a character that is offered but
// has no template fails here.
TEST(RigTemplate, EveryCatalogueRagdollHasAThirteenPartRig) {
    const std::vector<std::string> ids = CatalogueCharacterIds();
    ASSERT_FALSE(ids.empty()) << "the character catalogue is missing";
    const int player = eng::LayerMask::NameToLayer("Player_1");
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        // The carriers' bodies are capsules (tests/game/props).
        bool ragdoll = true;
        // An id that no style lists keeps the default and is tested as a ragdoll.
        for (const game::CharacterStyle& s : game::CharacterStyles())
            if (s.id == id) ragdoll = s.body == game::CharacterBody::Ragdoll;
        if (!ragdoll) continue;
        // A new world for each character, so that no mover touches the one before it.
        RagdollTestWorld w;
        APRController* m = w.SpawnMover(id);
        ASSERT_NE(m, nullptr) << "no template at Characters/" << id;
        // The rig is judged after one step, when the controller has had its first frame.
        w.Steps(1);
        ASSERT_TRUE(m->IsRigReady());
        // Asserted before the loop, which indexes the list by part number.
        ASSERT_EQ(m->APR_Parts.size(), 13u);

        float total = 0.0f;
        for (int i = 0; i < PartIndex::Count; ++i) {
            eng::GameObject* part = m->APR_Parts[static_cast<size_t>(i)].Get();
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->name(), game::APRPartName(i));
            EXPECT_EQ(part->layer(), player) << part->name();
            EXPECT_NE(part->GetComponent<eng::Collider>(), nullptr) << part->name();
            EXPECT_TRUE(m->PartBody(i)->neverSleep) << part->name();
            // Adds up the 13 parts only. The hands' bodies are checked separately below and do not
            // count towards the total.
            total += m->PartBody(i)->mass;
            eng::ConfigurableJoint* j = m->PartJoint(i);
            if (i == PartIndex::Root) {
                // The balance joint holds the hips to the world in a world-aligned frame.
                EXPECT_FALSE(j->connectedBody);
                EXPECT_EQ(j->axis, eng::Vector3::Right());
                EXPECT_EQ(j->secondaryAxis, eng::Vector3::Up());
                EXPECT_EQ(j->xMotion, eng::ConfigurableJointMotion::Free);
            } else {
                // Every other part hangs from the part above it in the hierarchy.
                eng::Rigidbody* parent = part->transform()->parent()->gameObject()->GetComponent<eng::Rigidbody>();
                // The body must sit on the direct parent object. An extra object without a
                // Rigidbody between two parts would make `parent` null and fail this comparison.
                EXPECT_EQ(j->connectedBody.Get(), parent) << part->name();
                EXPECT_EQ(j->angularXMotion, eng::ConfigurableJointMotion::Limited) << part->name();
            }
        }
        EXPECT_GT(total, 50.0f);
        EXPECT_LT(total, 90.0f);
        // Hips and torso carry the largest share, as in a person.
        EXPECT_GT(m->PartBody(PartIndex::Root)->mass + m->PartBody(PartIndex::Body)->mass, 0.3f * total);

        EXPECT_TRUE(m->APR_Parts[0]->CompareTag("Player"));
        // The hands are reached through the controller's grab sensors, because they are not among
        // the 13 parts.
        for (auto* hand : {m->GrabLeft.Get(), m->GrabRight.Get()}) {
            ASSERT_NE(hand, nullptr);
            EXPECT_EQ(hand->gameObject()->layer(), player);
            EXPECT_NE(hand->GetComponent<eng::Rigidbody>(), nullptr);
            EXPECT_EQ(hand->GetComponent<eng::FixedJoint>(), nullptr) << "a hand's fixed joint is its grab";
            // The sensor must point back at this very controller, since it acts on the mover
            // through that link.
            EXPECT_EQ(hand->APR_Player.Get(), m);
        }
        EXPECT_TRUE(m->GrabLeft->Left);
        EXPECT_FALSE(m->GrabRight->Left);
        // Hand body and grab sensor must be on the same object: the punch moves the one and the
        // grab welds the other.
        EXPECT_EQ(m->LeftHand.Get(), m->GrabLeft->GetComponent<eng::Rigidbody>());
        for (int foot : {PartIndex::RightFoot, PartIndex::LeftFoot}) {
            auto* sensor = m->APR_Parts[static_cast<size_t>(foot)]->GetComponent<game::FeetContact>();
            ASSERT_NE(sensor, nullptr);
            EXPECT_EQ(sensor->APR_Player.Get(), m);
        }
        for (int part : {PartIndex::Root, PartIndex::Body, PartIndex::Head})
            EXPECT_NE(m->APR_Parts[static_cast<size_t>(part)]->GetComponent<game::ImpactContact>(), nullptr);
        ASSERT_TRUE(m->SoundSource);
        EXPECT_FALSE(m->SoundSource->playOnAwake);
        EXPECT_EQ(m->Hits.size(), 3u);
        EXPECT_EQ(m->Impacts.size(), 3u);
        ASSERT_TRUE(m->COMP);
    }
}

TEST(RigTemplate, CharactersLookDifferent) {
    // What the shop sells: no two characters share their colours and their feature pieces.
    std::set<std::string> looks;
    const auto& styles = game::CharacterStyles();
    for (const game::CharacterStyle& s : styles) {
        // The animated model has every character's look, whatever its body.
        RagdollTestWorld w;
        auto prefab = eng::Resources::Load<eng::Prefab>("Characters/Animated/" + s.id);
        ASSERT_NE(prefab, nullptr) << s.id;
        eng::GameObject* model = eng::InstantiatePrefab(*prefab);
        // Builds a text key from each rendered piece's name with its red and green values. A red
        // of 0.5 becomes 127, since the product 127.5 is cut off. Pieces are added in hierarchy
        // order, so the order is part of the key too.
        std::string look;
        for (eng::GameObject* g : Hierarchy(model))
            if (auto* r = g->GetComponent<eng::MeshRenderer>())
                look += g->name() + "=" + std::to_string(static_cast<int>(r->color.r * 255)) + "," +
                        std::to_string(static_cast<int>(r->color.g * 255)) + ";";
        looks.insert(look);
    }
    // The set drops equal keys, so two characters with the same look make it smaller than the list
    // of styles.
    EXPECT_EQ(looks.size(), styles.size());
}

TEST(RigTemplate, TheShippedFilesAreTheGeneratorsOutput) {
    // The templates are data; this catches a style edited without regenerating the files.
    for (const game::CharacterStyle& s : game::CharacterStyles()) {
        std::ifstream in(eng::Application::assetsPath() / "resources/Characters" / (s.id + ".prefab.json"));
        ASSERT_TRUE(in) << s.id;
        // Parsing throws on malformed JSON, which also fails the test.
        nlohmann::ordered_json onDisk = nlohmann::ordered_json::parse(in);
        // ordered_json keeps its keys in sequence, so a file with the same values in another key
        // order is not equal either.
        EXPECT_EQ(onDisk, game::MakePlayableTemplate(s)) << s.id << ": run tumble_make_characters";
    }
}

TEST(RigTemplate, EveryAnimatedModelIsTheGeneratorsOutputAndPlaysBothMachines) {
    // One world serves all the characters here, which is why each model is destroyed at the end of
    // its turn.
    RagdollTestWorld w;
    auto mover = eng::Resources::Load<eng::AnimatorController>("Animations/Mover");
    ASSERT_NE(mover, nullptr);
    for (const game::CharacterStyle& s : game::CharacterStyles()) {
        std::ifstream in(eng::Application::assetsPath() / "resources/Characters/Animated" / (s.id + ".prefab.json"));
        ASSERT_TRUE(in) << s.id;
        EXPECT_EQ(nlohmann::ordered_json::parse(in), game::MakeAnimatedModelTemplate(s, "Animations/Dancer"))
            << s.id << ": run tumble_make_characters";
        // Every clip of both machines finds its nodes in this character's own proportions.
        auto prefab = eng::Resources::Load<eng::Prefab>("Characters/Animated/" + s.id);
        ASSERT_NE(prefab, nullptr) << s.id;
        // A new capture for each character, opened before the model is created, so that an error
        // counted below belongs to this one.
        eng::Log::Capture log;
        eng::GameObject* model = eng::InstantiatePrefab(*prefab);
        auto* animator = model->GetComponent<eng::Animator>();
        ASSERT_NE(animator, nullptr) << s.id;
        // First with the controller named in the template, then with the mover's machine put in
        // its place.
        EXPECT_TRUE(animator->IsBound()) << s.id;
        animator->controller = mover;
        // The new controller has to be bound to the model's nodes again, or the second check would
        // say nothing about its clips.
        animator->Rebind();
        EXPECT_TRUE(animator->IsBound()) << s.id;
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << s.id;
        eng::Object::Destroy(model);
    }
}

// No step runs between the spawn and the checks, so this is the state that creation alone leaves
// behind.
TEST(APRControllerCreation, BuildsPresetsAndRestPoseButAppliesNoPreset) {
    RagdollTestWorld w;
    APRController* m = w.SpawnMover();
    ASSERT_NE(m, nullptr);
    struct Case {
        // A reference, so the table reads the controller's own presets and copies nothing.
        const eng::JointDrive& preset;
        float spring;
    } cases[] = {{m->BalanceOn, m->balanceStrength},
                 {m->PoseOn, m->limbStrength},
                 {m->CoreStiffness, m->coreStrength},
                 {m->ReachStiffness, m->armReachStiffness},
                 {m->DriveOff, 25.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.preset.positionSpring, c.spring);
        // No damping and unlimited force mark a preset. The template's own drives have a finite
        // force, which is how the checks below tell the two apart.
        EXPECT_EQ(c.preset.positionDamper, 0.0f);
        EXPECT_TRUE(std::isinf(c.preset.maximumForce));
    }
    EXPECT_TRUE(m->balanced);
    EXPECT_FALSE(m->isRagdoll);
    // The scene's drives stay until the first change: the template's values, with its damper.
    EXPECT_FLOAT_EQ(m->PartJoint(PartIndex::Root)->angularXDrive.positionSpring, 5000.0f);
    EXPECT_FALSE(std::isinf(m->PartJoint(PartIndex::Root)->angularXDrive.maximumForce));
    // The rest pose is the template's targets, including the arms' ready stance.
    EXPECT_TRUE(m->UpperRightArmTarget.ExactlyEquals(m->PartJoint(PartIndex::UpperRightArm)->targetRotation));
    EXPECT_TRUE(m->LowerLeftLegTarget.ExactlyEquals(m->PartJoint(PartIndex::LowerLeftLeg)->targetRotation));
    // Without this the comparisons above would also pass if targets and stored pose were both left
    // at identity.
    EXPECT_NE(m->UpperRightArmTarget, eng::Quaternion::Identity());
}

// Parts are addressed by PartIndex only; anything else is a fault in the calling code.
TEST(APRControllerDeathTest, APartIndexOutOfRangeEndsTheProgram) {
    RagdollTestWorld w;
    APRController* m = w.SpawnMover();
    ASSERT_NE(m, nullptr);
    // The last valid index must still work, so the limit checked below is exactly Count and not
    // one less.
    EXPECT_NE(m->PartBody(PartIndex::Count - 1), nullptr);
    // One below the range, the first one past its end, and one far outside.
    for (int index : {-1, PartIndex::Count, 1000}) {
        // EXPECT_DEATH matches its text as a regular expression, so the bracket and the
        // parenthesis are escaped. The 13 is written out and has to follow PartIndex::Count.
        const std::string reason = "part index " + std::to_string(index) + " out of range \\[0, 13\\)";
        // The call runs in a child process, so the mover in this one survives for the next index.
        EXPECT_DEATH(m->PartBody(index), reason);
        EXPECT_DEATH(m->PartJoint(index), reason);
        EXPECT_DEATH(m->PartTransform(index), reason);
    }
}

TEST(APRControllerCreation, ApplyingAPresetWritesBothDrives) {
    RagdollTestWorld w;
    APRController* m = w.SpawnMover();
    ASSERT_NE(m, nullptr);
    // Pointers to the mover's own presets. They are applied one after another to the same joints,
    // so each pass must also overwrite what the last one wrote.
    for (const eng::JointDrive* preset :
         {&m->BalanceOn, &m->PoseOn, &m->CoreStiffness, &m->ReachStiffness, &m->DriveOff}) {
        for (int i = 0; i < PartIndex::Count; ++i) {
            m->ApplyPreset(i, *preset);
            EXPECT_EQ(m->PartJoint(i)->angularXDrive, *preset);
            EXPECT_EQ(m->PartJoint(i)->angularYZDrive, *preset);
        }
    }
}

namespace {
// Searches depth first, an object before its children, and returns the first match or null. The
// result points into the document itself, so edits through it change the template; it must not be
// kept across a change to the array that holds it.
nlohmann::ordered_json* FindObject(nlohmann::ordered_json& o, const std::string& name) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
        for (auto& c : o["children"])
            if (auto* f = FindObject(c, name)) return f;
    return nullptr;
}

// Removes the first component of the given type and does nothing if there is none.
void EraseComponent(nlohmann::ordered_json& o, const std::string& type) {
    auto& comps = o["components"];
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if ((*it)["type"] == type) {
            comps.erase(it);
            // Erasing invalidates the iterator, so the loop must not go on.
            return;
        }
}
}  // namespace

// Each case damages a generated template in one place, loads it through the real parser and scene
// builder, and expects a message that names the damaged part. The lookups are dereferenced
// unchecked, so the part names in the table must exist in the template.
TEST(APRControllerCreation, ABrokenTemplateNamesWhatIsMissingAndStaysInert) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::ordered_json&)> breakIt;
        const char* expected;
    } cases[] = {
        {"part reference", [](nlohmann::ordered_json& r) { r["components"][0].erase("Head"); },
         "body part Head is not set"},
        {"joint", [](nlohmann::ordered_json& r) { EraseComponent(*FindObject(r, "LeftFoot"), "ConfigurableJoint"); },
         "body part LeftFoot (\"LeftFoot\") has no ConfigurableJoint"},
        {"body", [](nlohmann::ordered_json& r) { EraseComponent(*FindObject(r, "UpperRightArm"), "Rigidbody"); },
         "body part UpperRightArm (\"UpperRightArm\") has no Rigidbody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RagdollTestWorld w;
        eng::Log::Capture log;
        // Made by the generator in memory, so the shipped files are neither read nor changed.
        nlohmann::ordered_json file = game::MakeCharacterTemplate(game::CharacterStyles().front());
        c.breakIt(file["root"]);
        eng::DataProblems problems;
        auto parsed = eng::SceneFile::Parse(file.dump(), eng::DataFileKind::Template, "broken.prefab.json", problems);
        // The damage leaves a well-formed file, so parsing and building must still succeed. It is
        // the controller that has to notice.
        ASSERT_NE(parsed, nullptr);
        eng::StagedObjects staged = eng::SceneLoader::Build(*parsed, w.runtime.ActiveScene(), problems);
        ASSERT_TRUE(staged.ok);
        // The objects are staged until this call, so it has to come before the steps.
        staged.Commit();
        // One second of running shows that a controller without a complete rig does nothing
        // harmful, such as using a missing joint.
        w.Steps(50);
        auto* m = staged.roots.front()->GetComponent<APRController>();
        ASSERT_NE(m, nullptr);
        // The component exists but stays unready, which is what keeps it inert.
        EXPECT_FALSE(m->IsRigReady());
        EXPECT_TRUE(log.ContainsPart(c.expected));
    }
}

// The floor stays, since the mover needs ground to remain balanced on. Everything else it looks up
// in the scene is left out.
TEST(APRControllerCreation, MissingSceneObjectsAreNamedAndTheMoverStillRuns) {
    ragdoll_test::WorldOptions bare;
    bare.withSpawnPoint = false;
    bare.withJoystick = false;
    bare.withCamera = false;
    RagdollTestWorld w(bare);
    // Opened before the spawn, so messages logged during creation are caught as well.
    eng::Log::Capture log;
    APRController* m = w.SpawnMover();
    ASSERT_NE(m, nullptr);
    // Two seconds, long enough for a mover that could not balance without these objects to fall.
    w.Steps(100);
    EXPECT_TRUE(log.ContainsPart("no object tagged \"SpawnPoint\""));
    EXPECT_TRUE(log.ContainsPart("no on-screen joystick on an object tagged \"Joystick\""));
    EXPECT_TRUE(log.ContainsPart("no main camera"));
    EXPECT_TRUE(m->balanced);
}

// The three sensors sit on an object with no controller, so none of them can find a mover. They
// must say so and then survive contacts.
TEST(APRControllerCreation, SensorsWithoutTheirMoverReportIt) {
    RagdollTestWorld w;
    eng::Log::Capture log;
    eng::GameObject* lone = eng::GameObject::Create("Lone Hand");
    lone->AddComponent<eng::Rigidbody>();
    lone->AddComponent<game::HandContact>();
    auto* foot = lone->AddComponent<game::FeetContact>();
    auto* impact = lone->AddComponent<game::ImpactContact>();
    w.Steps(3);
    // Three sensors and three steps, but one message from each sensor and not one per step.
    EXPECT_EQ(log.Count("No APR_Player found"), 3);
    foot->OnCollisionEnter(ragdoll_test::ContactWith(w.floor));
    impact->OnCollisionEnter(ragdoll_test::ContactWith(w.floor, {0, 30, 0}));
    // The same hard hit a second time, to show that the report is not repeated.
    impact->OnCollisionEnter(ragdoll_test::ContactWith(w.floor, {0, 30, 0}));
    // Three reports from the start, one from the foot's contact and one from the first impact make
    // 5; the second impact adds none.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 5) << "each sensor names the missing mover once";
}

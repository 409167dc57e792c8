#pragma once
/// The engine's IK chain: bends a chain of nodes (an arm or a tentacle) so that its tip, the
/// node this component sits on, reaches `Target`, after all per-frame updates (LateUpdate).
/// The chain is the tip and its `ChainLength` ancestors; it is solved with FABRIK (forward and
/// backward reaching inverse kinematics, Aristidou and Lasenby 2011) in the space of the node
/// above the chain (`Root`), so the chain moves with its parent. Each solve first pulls the
/// chain back towards its initial shape by `SnapBackStrength`, then the middle joints are
/// turned towards `Pole` when there is one. Disabling the component stops the solving (the
/// chain keeps its last pose).
///
/// A `ChainLength` larger than the number of ancestors fails the set-up with the error line
/// "The chain value is longer than the ancestor chain!" and the chain is left alone until
/// `ChainLength` changes; changing `ChainLength` rebuilds the chain at the next solve.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

class TenticalArm : public Component {
  public:
    // ---- authored ----
    int32_t ChainLength = 2;        ///< bones (segments) above the tip, >= 1
    Handle<Transform> Target;       ///< what the tip reaches for; made at set-up when empty
    Handle<Transform> Pole;         ///< where the middle joints bend towards, or none
    int32_t Iterations = 10;        ///< most solver passes per frame
    float Delta = 0.001f;           ///< m, tip-to-target distance at which solving stops
    float SnapBackStrength = 1.0f;  ///< 0..1, pull back to the initial shape each solve

    // ---- set-up and per-frame state (read by tests and tools) ----
    std::vector<Handle<Transform>> Bones;  ///< index 0 the chain's first node, last the tip
    std::vector<Vector3> Positions;        ///< solver positions, root space
    std::vector<float> BonesLength;        ///< m, bone i from node i to node i + 1
    float CompleteLength = 0.0f;           ///< m, sum of BonesLength
    std::vector<Vector3>
        StartDirectionSucc;  ///< initial vector to the next node (tip: to the target), root space
    std::vector<Quaternion> StartRotationBone;  ///< initial root-space rotations
    Quaternion StartRotationTarget;             ///< initial root-space rotation of the target
    Handle<Transform> Root;                     ///< node above the chain, or none (world space)
    int lastPasses = 0;                         ///< solver passes run by the last solve (0: stretched)

    /// Set-up: finds the bones and the root, makes a target if none, keeps the initial shape.
    /// False (with the error line) when the chain is longer than the ancestors.
    bool Init();
    /// One solve (see the class comment); runs the set-up again when ChainLength changed.
    void ResolveIK();

    Vector3 GetPositionRootSpace(const Transform& node) const;
    void SetPositionRootSpace(Transform& node, Vector3 position) const;
    Quaternion GetRotationRootSpace(const Transform& node) const;
    void SetRotationRootSpace(Transform& node, Quaternion rotation) const;

    /// What is wrong with ChainLength for this arm's place in its hierarchy ("" when nothing),
    /// for the validator.
    std::string ChainProblem() const;

    void Awake() override;
    void LateUpdate() override;

  private:
    int failedLength_ = -1;  ///< the ChainLength whose set-up failed (no solve until it changes)
};

/// Registers the component and its validator check.
void RegisterTenticalArmType();

}  // namespace eng

#pragma once
// Bullet's sequential-impulse solver, with our joints' rows warm-started: each row starts from
// the impulse it ended the last step with, as Bullet already does for contacts. A figure held
// up by stiff drives carries nearly the same joint impulses from one step to the next, so it
// settles in a fraction of the iterations a cold start needs. Internal to engine/physics.
#include <vector>

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace eng::detail {

class JointConstraint;

class JointSolver final : public btSequentialImpulseConstraintSolver {
public:
    /// Share of last step's joint impulses a solve starts from, 0..1 (0: cold start).
    btScalar warmStart = 1;

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;

private:
    /// Where one of our joints' rows sit in the solver's row pool.
    struct Span {
        JointConstraint* joint;
        int first;
    };
    std::vector<Span> spans_;
};

}  // namespace eng::detail

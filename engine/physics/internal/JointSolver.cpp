/*
 * Wraps Bullet's setup and finish stages to carry joint impulses between steps. Setup lets Bullet
 * build its rows, locates each joint's block in the pool and seeds it; the iterations then run
 * unchanged, and finish stores the results in the joints for their next Prepare. spans_ links the
 * two stages and is valid just between them.
 */
#include "engine/physics/internal/JointSolver.h"

#include <algorithm>

#include "engine/physics/internal/JointConstraint.h"

namespace eng::detail {

btScalar JointSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                   btPersistentManifold** manifolds, int numManifolds,
                                                   btTypedConstraint** constraints, int numConstraints,
                                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // The setup lays each constraint's rows out one after another, in the order given.
    spans_.clear();
    int first = 0;
    for (int i = 0; i < numConstraints; ++i) {
        const int rows = m_tmpConstraintSizesPool[i].m_numConstraintRows;
        JointConstraint* joint = JointConstraint::Of(constraints[i]);
        // Seeding relies on row r of the pool being row r of the plan, so a joint whose counts
        // differ is left out.
        if (joint && rows > 0 && rows == joint->RowCount()) {
            spans_.push_back({joint, first});
            if (warmStart > 0) {
                for (int r = 0; r < rows; ++r) {
                    btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[first + r];
                    // A stop that switched sides keeps its key but not its sign: a warm impulse of
                    // -2 on a row with lower limit 0 starts at 0.
                    const btScalar impulse =
                        std::clamp(joint->WarmImpulse(r) * warmStart, c.m_lowerLimit, c.m_upperLimit);
                    if (impulse == 0) continue;
                    c.m_appliedImpulse = impulse;
                    btSolverBody& a = m_tmpSolverBodyPool[c.m_solverBodyIdA];
                    btSolverBody& b = m_tmpSolverBodyPool[c.m_solverBodyIdB];
                    // The starting impulse must also reach both bodies' velocities, or the
                    // accumulated value would count a push they never received.
                    a.internalApplyImpulse(c.m_contactNormal1 * a.internalGetInvMass(), c.m_angularComponentA, impulse);
                    b.internalApplyImpulse(c.m_contactNormal2 * b.internalGetInvMass(), c.m_angularComponentB, impulse);
                }
            }
        }
        first += rows;
    }
    return result;
}

btScalar JointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info) {
    // Read before Bullet's finish, which empties the row pool.
    for (const Span& s : spans_)
        for (int r = 0; r < s.joint->RowCount(); ++r)
            s.joint->SetSolvedImpulse(r, m_tmpSolverNonContactConstraintPool[s.first + r].m_appliedImpulse);
    spans_.clear();
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
}

}  // namespace eng::detail

/*
 * Turns a landing sub-skill into the list of roles it strikes. RangeTargets fills a pool for the
 * caster, puts the aimed-at role first if it can be selected and is in that pool, then walks the
 * others in pool order with the test that range_type picks: circle, rectangle or no test. Both
 * shapes finish with the same sector check, so aoeAngle can narrow either of them.
 */
#include "battle/combat/AreaShapes.h"

#include <cstddef>

#include "battle/combat/TargetPools.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillInfo.h"
#include "math/LMath.h"

namespace Corvane {

namespace {

// Inside the sector opening around dir from centre c (a whole circle when the angle is 0 or less,
// or 360 or more; a role on the centre is always inside).
bool InSector(const SkillInfo& skill, LFloat half, const LVector3& dir, const LVector3& c,
              const LVector3& p) {
    // half is aoeAngle / 2 on each side of dir: with an angle of 90, a role 44 degrees off is
    // inside and one at exactly 45 is not. The distance test keeps a zero vector away from
    // Normalize.
    if (skill.aoeAngle > 0 && skill.aoeAngle < 360 && LVector3::SqrMagnitude(c - p) > 0)
        return LVector3::Angle(dir, LVector3::Normalize(p - c)) < half;
    return true;
}

}  // namespace

void AreaShapes::RangeTargets(const CombatRolePtr& caster, const BattleEffectInfo& data,
                              CombatRoleList& targets) {
    if (!caster || !data.skill || !data.skill->SkillConfig) {
        targets.clear();
        return;
    }
    const SkillInfo& skill = *data.skill;
    const SkillConfig& row = *skill.SkillConfig;
    TargetPools::Pool roles;
    TargetPools::FillPool(roles, caster, row.tar_type, true);
    const TargetPools::Pool::List& pool = roles.Roles();

    // Id of the aimed-at role, which the walk passes over so that it is not listed twice.
    int64_t skip = 0;
    const CombatRolePtr aimed = CombatRoleOf(data.passiveTarget);
    if (aimed && aimed->CanSelect()) {
        skip = aimed->Id();
        for (const CombatRolePtr* p : pool) {
            if ((*p)->Id() == skip) {
                targets.push_back(aimed);
                break;
            }
        }
    }
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge limit.
    const std::size_t limit = std::size_t(row.tar_num < 0 ? 0 : row.tar_num);
    // Walks the eligible pool roles; inside decides; stops once targets hold the count.
    auto walk = [&](auto&& inside) {
        for (const CombatRolePtr* p : pool) {
            if ((*p)->Id() == skip || !(*p)->CanSelect()) continue;
            if (!inside(**p)) continue;
            targets.push_back(*p);
            // Roles already listed count too: with tar_num 3 and the aimed-at role in front, the
            // walk adds two more.
            if (targets.size() >= limit) return;
        }
    };
    auto circle = [&](const LVector3& c) {
        // Squared lengths are compared, which saves a root; a role exactly aoeRange away is
        // inside.
        const LFloat rr = skill.aoeRange * skill.aoeRange;
        const LFloat half = skill.aoeAngle / 2;
        const LVector3 dir = LVector3::Normalize(caster->Forward());
        walk([&](const ICombatRole& p) {
            const LVector3 at = p.Position();
            if (LVector3::SqrMagnitude(c - at) > rr) return false;
            return InSector(skill, half, dir, c, at);
        });
    };
    auto rectangle = [&](const LVector3& o) {
        const LFloat half = skill.aoeAngle / 2;
        const LFloat hw = skill.horizontal / 2;
        const LFloat hl = skill.vertical / 2;
        const LVector3 dir =
            LVector3::Normalize(row.directivity != 0 ? caster->Forward() : data.hitPos - caster->Position());
        walk([&](const ICombatRole& p) {
            const LVector3 at = p.Position();
            const LVector3 rel = at - o;
            LFloat x, z;
            if (row.directivity != 0) {
                // With directivity set, the box lies along the world axes and the offset is used
                // as it stands.
                x = rel.x();
                z = rel.z();
            } else {
                // Otherwise the box is turned to the line from caster to hit point: x is the
                // offset along that line, z the offset across it. An offset of length 5 whose
                // angle has cosine 0.6 gives x = 3 and z = 4.
                const LFloat d2 = LVector3::SqrMagnitude(rel);
                const LFloat a = LVector3::Angle(dir, rel);
                x = LMath::Sqrt(d2) * LMath::Cos(a * LMath::Deg2Rad);
                z = LMath::Sqrt(d2 - x * x);
            }
            if (LMath::Abs(x) > hw || LMath::Abs(z) > hl) return false;
            return InSector(skill, half, dir, o, at);
        });
    };

    switch (row.range_type) {
        // Only the aimed-at role, if it was kept above.
        case 1:
            break;
        case 2:
        case 3:
            circle(data.hitPos);
            break;
        case 4:
        case 5:
            rectangle(data.hitPos);
            break;
        case 6:
            walk([](const ICombatRole&) { return true; });
            break;
        case 8:
            // Centred on the caster instead of the hit point. The aimed-at role loses its
            // privilege: it is dropped, and skip is reset so that it must pass the shape test like
            // the others.
            targets.clear();
            skip = 0;
            circle(caster->Position());
            break;
        case 9:
            targets.clear();
            skip = 0;
            rectangle(caster->Position());
            break;
        default:
            // An unknown range type strikes nobody, not even the aimed-at role.
            targets.clear();
            break;
    }
}

CombatRoleList AreaShapes::GetSkillTargets(const CombatRolePtr& caster, const BattleEffectInfo& data) {
    CombatRoleList targets;
    RangeTargets(caster, data, targets);
    return targets;
}

LVector3 AreaShapes::ChangeAbsolute2Relative(const LVector3&, const LVector3&, const LVector3&) {
    return LVector3::zero;
}

}  // namespace Corvane

/*
 * Builds a complete set of config tables as JSON text in memory, sized by Options and repeatable
 * from its seed. Generate fills a Writer row by row for each table and stores its text under a
 * file name. Ids are computed as a fixed first id plus an index, so rows of one table can name
 * rows of another without looking them up. All random values come from one Numbers object, so the
 * order of the tables, rows and fields decides each value: a draw added or removed shifts all
 * those after it.
 */
#include "ConfigSetGenerator.h"

#include <nlohmann/json.hpp>

namespace Corvane::ConfigGen {
namespace {

using Row = nlohmann::ordered_json;

// Deterministic values for the rows; the set only has to be consistent, not meaningful.
class Numbers {
public:
    // The multiplier is odd, so different seeds start from different states; seed 0 starts from 1.
    // The arithmetic is meant to wrap at 32 bits.
    explicit Numbers(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // Gives a value from lo to hi, both included, and needs lo <= hi. For -8000..8000 the
    // remainder runs over 16001 values, 0 to 16000, and 16000 gives 8000.
    int32_t Next(int32_t lo, int32_t hi) {
        state_ = state_ * 1664525u + 1013904223u;
        // The low 8 bits are dropped because in a generator of this kind, modulo a power of two,
        // they repeat after short periods.
        return lo + int32_t((state_ >> 8) % uint32_t(hi - lo + 1));
    }
    Row Ints(int n, int32_t lo, int32_t hi) {
        Row a = Row::array();
        for (int i = 0; i < n; ++i) a.push_back(Next(lo, hi));
        return a;
    }

private:
    uint32_t state_;
};

// Collects the rows of one table as text, one row to a line, keyed by id. Ids are not checked for
// repeats, so each caller must keep them unique within its table.
class Writer {
public:
    void Add(int32_t id, const Row& row) {
        // The separator goes before every row but the first, so no comma is left after the last,
        // which JSON would not allow.
        if (!rows_.empty()) rows_ += ",\n";
        rows_ += "\"" + std::to_string(id) + "\": " + row.dump();
    }
    // Leaves the rows in place. A table without rows gives an opening and a closing brace on two
    // lines, which is still a valid object.
    std::string Text() const { return "{\n" + rows_ + (rows_.empty() ? "" : "\n") + "}\n"; }

private:
    std::string rows_;
};

// Six points of three coordinates each, so one call takes 18 draws.
Row Points(Numbers& n) {
    Row list = Row::array();
    for (int k = 0; k < 6; ++k) list.push_back(n.Ints(3, -8000, 8000));
    return list;
}

}  // namespace

// Sizes for a large set; the other options, the seed among them, keep their defaults. The counts
// multiply in places: 1500 skill groups give 3000 rows in subskill.conf and 375 in
// passiveaction.conf.
Options BenchOptions() {
    Options o;
    o.heroes = 400;
    o.levels = 200;
    o.skillGroups = 1500;
    o.effects = 3500;
    o.items = 1500;
    return o;
}

// The counts must fit together. With any heroes, skillGroups, items and levels must be at least 1,
// because they serve as divisors and as the upper ends of draws; with any skill groups, effects
// must be at least 1 too.
std::vector<File> Generate(const Options& o) {
    Numbers n(o.seed);
    std::vector<File> files;
    // Takes the text as it stands at the call, so a table is emitted only after its last row. The
    // files come back in the order of these calls.
    auto emit = [&](const char* name, Writer& w) { files.push_back({name, w.Text()}); };

    {  // attribute.conf: a weight for every attribute type
        Writer w;
        // The key in the file is one above the id in the row: type 0 stands under "1" and type 31
        // under "32". The 32 types match the 32 values of the attrs lists below.
        for (int32_t a = 0; a < 32; ++a) w.Add(a + 1, Row{{"id", a}, {"fight", n.Next(0, 100)}});
        emit("attribute.conf", w);
    }
    // The two arrays run in parallel: entry t gives both the file and its id offset. Level 3 in
    // monsterattribute.conf has the id 21500003.
    const int32_t attrOffsets[] = {20200000, 21500000, 21800000};
    const char* attrFiles[] = {"heroattribute.conf", "monsterattribute.conf", "chariotattribute.conf"};
    for (int t = 0; t < 3; ++t) {
        Writer w;
        // The upper end of the draws grows with the level, 5000 at level 1 and 50000 at level 10.
        // The lower end stays 0, so a single value can still be smaller at a higher level.
        for (int32_t lv = 1; lv <= o.levels; ++lv)
            w.Add(attrOffsets[t] + lv,
                  Row{{"id", attrOffsets[t] + lv}, {"lv", lv}, {"attrs", n.Ints(32, 0, 5000 * lv)}});
        emit(attrFiles[t], w);
    }
    // Used by both skill.conf and subskill.conf. Group i owns the sub-skills 2i and 2i + 1 counted
    // from the first id, so group 5 has 10 and 11; the two tables must agree on this.
    const int32_t subPerGroup = 2;
    // Heroes and monsters have the same number of rows and the same fields. They differ in first
    // id, type and boss, and in the values drawn, as the second pass continues the same sequence.
    for (int kind = 0; kind < 2; ++kind) {  // hero.conf, monster.conf
        Writer w;
        const int32_t first = kind == 0 ? kFirstHeroId : kFirstMonsterId;
        for (int32_t i = 0; i < o.heroes; ++i) {
            const int32_t id = first + i;
            // An explicit array, here and for the empty lists below: a default Row is null and
            // would be written as null instead of [].
            Row skills = Row::array();
            // Drawn independently, so a role can name the same group twice. The range stops at
            // skillGroups - 1, so each id exists in skill.conf.
            for (int k = 0; k < 3; ++k) skills.push_back(kFirstSkillGroupId + n.Next(0, o.skillGroups - 1));
            // Most fields cycle with the index, so small sets already cover many combinations:
            // index 7 gives role_type 4, main_location 2 and is_melee 1. Only index 0 has
            // hero_type 1, and among the monsters every tenth, from index 0, is a boss.
            w.Add(id, Row{{"id", id},
                          {"image", kFirstModelId + i},
                          {"type", kind + 1},
                          {"hero_type", i == 0 ? 1 : 0},
                          {"camp", 1 + i % kCamps},
                          {"quality", 1 + i % kQualities},
                          {"ord_skill", kFirstSkillGroupId + i % o.skillGroups},
                          {"skillArray", skills},
                          {"pet_follow", Row::array()},
                          {"time_dur", 0},
                          {"role_type", 1 + i % 4},
                          {"equip_one", kFirstItemId + i % o.items},
                          {"level", 1 + i % o.levels},
                          {"attrs", n.Ints(32, 5000, 15000)},
                          {"is_melee", i % 2},
                          {"main_location", 1 + i % 6},
                          {"boss", kind == 1 && i % 10 == 0 ? 1 : 0},
                          {"sex", i % 2},
                          {"admission_type", 0},
                          {"admission_time", 0},
                          {"admission_effects", ""},
                          {"mode_size", 1000}});
        }
        emit(kind == 0 ? "hero.conf" : "monster.conf", w);
    }
    const int32_t upOffsets[] = {21700000, 21900000};
    const char* upFiles[] = {"qualityup.conf", "chariotqualityupadd.conf"};
    for (int t = 0; t < 2; ++t) {
        Writer w;
        for (int32_t q = 1; q <= kQualities; ++q) {
            // Pairs of attribute and amount for attributes 2 to 6, the amount rising with the
            // quality: quality 3 gives 1500 in each growth pair and 300 in each add pair.
            Row growth = Row::array(), add = Row::array();
            for (int a = 2; a <= 6; ++a) {
                growth.push_back(Row::array({a, 500 * q}));
                add.push_back(Row::array({a, 100 * q}));
            }
            w.Add(upOffsets[t] + q, Row{{"id", upOffsets[t] + q}, {"Growth", growth}, {"addGrowth", add}});
        }
        emit(upFiles[t], w);
    }
    {  // model.conf: one model per hero or monster index
        Writer w;
        // Has to cover the same indices as the hero and monster loop, whose image fields point at
        // these ids.
        for (int32_t i = 0; i < o.heroes; ++i)
            w.Add(kFirstModelId + i,
                  Row{{"id", kFirstModelId + i},
                      {"name", "model" + std::to_string(i)},
                      {"rootModel", "role_" + std::to_string(i) + ".ab/role_" + std::to_string(i)},
                      {"bonesModel", ""},
                      {"meshModel", ""}});
        emit("model.conf", w);
    }
    {  // duplication.conf
        Writer w;
        // Ten nodes to a chapter, both counted from 1: index 23 is chapter 3, node 4. The number
        // of rows follows the levels option, which also sizes the attribute tables.
        for (int32_t i = 0; i < o.levels; ++i)
            w.Add(kFirstLevelId + i, Row{{"id", kFirstLevelId + i},
                                         {"chapter", 1 + i / 10},
                                         {"node", 1 + i % 10},
                                         {"node_name", "node" + std::to_string(i)},
                                         {"name", "level" + std::to_string(i)},
                                         {"scene", "scene_1.ab/scene_1"},
                                         {"scene_onhook", "onhook_1.ab/onhook_1"},
                                         {"level_energy", 6},
                                         {"level_energy2", 0}});
        emit("duplication.conf", w);
    }
    {  // skill.conf: groups of type 1 cast sub-skills, the others run passive actions
        Writer w;
        for (int32_t i = 0; i < o.skillGroups; ++i) {
            const int32_t id = kFirstSkillGroupId + i;
            // Three groups cast and the fourth is passive: 0, 1 and 2 cast, 3 does not. The
            // passiveaction.conf loop starts at 3 in steps of 4 to hit just the passive ones, so a
            // change here has to be made there too.
            const bool casts = i % 4 != 3;
            Row sub = Row::array(), passive = Row::array();
            if (casts) {
                // The sub-skills form one inner list, so the field is a list of lists: group 5
                // gives [[first + 10, first + 11]]. A passive group leaves it empty and fills
                // passive_action instead.
                Row step = Row::array();
                for (int k = 0; k < subPerGroup; ++k) step.push_back(kFirstSubSkillId + i * subPerGroup + k);
                sub.push_back(step);
            } else {
                passive.push_back(Row::array({kFirstPassiveId + i}));
            }
            // The sub_type depends on the kind of group: a casting group has 1 when its index
            // divides by 5 and 0 otherwise, while a passive one cycles through 1 to 6, so group 7
            // has 2.
            w.Add(id, Row{{"id", id},
                          {"type_con", n.Ints(2, 0, 3)},
                          {"fight", Row::array({n.Next(100, 900)})},
                          {"value", Row::array({n.Ints(3, 0, 1000)})},
                          {"distance", n.Next(10000, 80000)},
                          {"subskill", sub},
                          {"cooldown", n.Next(0, 12000)},
                          {"unlock", Row::array({1})},
                          {"type", casts ? 1 : 2},
                          {"sub_type", casts ? (i % 5 == 0 ? 1 : 0) : 1 + i % 6},
                          {"trigger_skill", Row::array()},
                          {"passive_action", passive},
                          {"time_act", n.Next(500, 2000)},
                          {"force", 0}});
        }
        emit("skill.conf", w);
    }
    {  // passiveaction.conf: one per passive group
        Writer w;
        // The row's index is the group's index, so the ids have gaps of 4 and agree with
        // passive_action in skill.conf. With fewer than four groups the table is empty.
        for (int32_t i = 3; i < o.skillGroups; i += 4)
            w.Add(kFirstPassiveId + i, Row{{"skillGroupId", kFirstSkillGroupId + i},
                                           {"id", kFirstPassiveId + i},
                                           {"type", 1 + i % 5},
                                           {"tar_type", 1},
                                           {"tar_subtype", 0},
                                           {"tar_param", 0},
                                           {"value", n.Ints(2, 0, 5000)},
                                           {"damage_value", n.Ints(2, 0, 20000)}});
        emit("passiveaction.conf", w);
    }
    {  // subskill.conf
        Writer w;
        // Row i belongs to group i / 2. Rows are made for the passive groups as well, though
        // skill.conf lists none of those, which keeps the ids without gaps.
        for (int32_t i = 0; i < o.skillGroups * subPerGroup; ++i) {
            const int32_t id = kFirstSubSkillId + i;
            Row effects = Row::array();
            // Two effects drawn from the existing rows of skilleffect.conf; both can be the same.
            for (int k = 0; k < 2; ++k) effects.push_back(kFirstEffectId + n.Next(0, o.effects - 1));
            w.Add(id, Row{{"id", id},
                          {"directivity", 1},
                          {"tar_type", 1 + i % 4},
                          {"tar_param", 0},
                          {"tar_subtype", i % 3},
                          {"tar_num", 1 + i % 6},
                          {"range_type", i % 3},
                          {"range_param", n.Ints(2, 0, 30000)},
                          {"tremble", 0},
                          {"eff_group", effects},
                          {"odds", Row::array({Row::array({10000, 10000}), Row::array({10000, 8000})})},
                          {"bullet", i % 2},
                          {"bullet_mode", 0},
                          {"bullet_type", 0},
                          {"bullet_image", "bullet_" + std::to_string(i % 30) + ".ab/bullet"},
                          {"bullet_dip", 0},
                          {"bullet_line", ""},
                          {"bullet_speed", n.Next(50000, 200000)},
                          {"cast_animation", n.Next(500, 2000)},
                          {"cast_leadtime", n.Next(100, 500)},
                          {"cast_action", Row::array({"attack", "skill01"})},
                          {"cast_image", ""},
                          {"cast_effect", "fx_cast_" + std::to_string(i % 40)},
                          {"operative_image", ""},
                          {"point_play", 0},
                          {"add_power", n.Next(0, 300)},
                          {"end_efforact", 0},
                          {"delay", n.Ints(2, 0, 300)},
                          {"follow", 0},
                          {"damage_value", n.Ints(5, 8000, 30000)}});
        }
        emit("subskill.conf", w);
    }
    {  // skilleffect.conf: sub-effects point forward only, so no chain loops
        Writer w;
        for (int32_t i = 0; i < o.effects; ++i) {
            const int32_t id = kFirstEffectId + i;
            Row sub = Row::array();
            // Each chain has one link only: effect 7 leads to 8, which is no multiple of 7 and
            // leads nowhere. The second test keeps the last row from naming an effect that does
            // not exist, as row 7 would in a set of 8.
            if (i % 7 == 0 && i + 1 < o.effects) sub.push_back(id + 1);
            // The number of draws differs by row: every fourth has duration 0 without drawing one.
            // Row 8 takes 7 draws and row 9 takes 8.
            w.Add(id, Row{{"id", id},
                          {"buff_icon", "icon_" + std::to_string(i % 50)},
                          {"eff_target", 1},
                          {"eff_type", 1 + i % 16},
                          {"eff_type1", 0},
                          {"eff_param", Row::array({n.Ints(3, 0, 10000), n.Ints(3, 0, 10000)})},
                          {"eff_level", 1},
                          {"buff_type", i % 3},
                          {"buff_type1", 0},
                          {"special_buff", Row::array()},
                          {"first_injury", 0},
                          {"superposition", 1 + i % 5},
                          {"duration", i % 4 == 0 ? 0 : n.Next(1000, 8000)},
                          {"interval", n.Next(0, 1000)},
                          {"point_play", 0},
                          {"eff_one_off", ""},
                          {"hit_image", "fx_hit_" + std::to_string(i % 40)},
                          {"point_hit", 0},
                          {"buff_image", "fx_buff_" + std::to_string(i % 40)},
                          {"point_buff_image", 0},
                          {"add_power", 0},
                          {"tremble_role", 0},
                          {"last_times", 0},
                          {"eff_critical", 0},
                          {"sub_effect", sub},
                          {"skins", Row::array()},
                          {"start_image", ""},
                          {"end_image", ""},
                          {"refresh", 0},
                          {"effectmode_size", 1000},
                          {"type_link", 0}});
        }
        emit("skilleffect.conf", w);
    }
    {  // goods.conf, equip.conf, exclusive.conf, waraddition.conf
        Writer goods, equip, exclusive, war;
        // The four tables share their ids, so item i has a row in each. They are filled in one
        // loop, so their draws alternate item by item; splitting it into four loops would change
        // the values.
        for (int32_t i = 0; i < o.items; ++i) {
            const int32_t id = kFirstItemId + i;
            goods.Add(id, Row{{"id", id},
                              {"icon", "item_" + std::to_string(i)},
                              {"pile", 999},
                              {"price", n.Next(1, 5000)},
                              {"name", "item " + std::to_string(i)},
                              {"type", 1 + i % 6},
                              {"level", 1 + i % 60},
                              {"demandLevel", 1},
                              {"quality", 1 + i % 6},
                              {"des", "an item of the generated set"},
                              {"data_one", n.Next(0, 100)},
                              {"data_two", n.Next(0, 100)}});
            equip.Add(id, Row{{"id", id},
                              {"attribute", Row::array({Row::array({3, 1, n.Next(10, 900)}),
                                                        Row::array({5, 2, n.Next(10, 900)})})},
                              {"camp_other_id", Row::array()},
                              {"camp_other_value", 0},
                              {"skill_list", Row::array()}});
            // The skill group is taken in turn and starts over when there are more items than
            // groups: with 1500 groups item 1500 would name group 0 again.
            exclusive.Add(id, Row{{"id", id},
                                  {"attrss", Row::array({Row::array({2, 1, n.Next(100, 2000)})})},
                                  {"attrss_plus", n.Ints(2, 0, 500)},
                                  {"skill_one", Row::array({kFirstSkillGroupId + i % o.skillGroups})},
                                  {"skill_start", Row::array()},
                                  {"skill_change", Row::array()}});
            war.Add(id, Row{{"id", id},
                            {"need_num", Row::array({2, 4})},
                            {"addInfo", Row::array({Row::array({Row::array({3, 2, 500})}),
                                                    Row::array({Row::array({2, 2, 800})})})},
                            {"add_skill", Row::array()}});
        }
        emit("goods.conf", goods);
        emit("equip.conf", equip);
        emit("exclusive.conf", exclusive);
        emit("waraddition.conf", war);
    }
    {  // qualityshow.conf
        Writer w;
        // Covers each quality from 1 to kQualities, the same range that the hero and monster rows
        // cycle through.
        for (int32_t q = 1; q <= kQualities; ++q)
            w.Add(q, Row{{"id", q},
                         {"halo", "halo_" + std::to_string(q) + ".png"},
                         {"frame", "frame_" + std::to_string(q)}});
        emit("qualityshow.conf", w);
    }
    {  // camp.conf, camphalo.conf: rows keyed in the file by an id, looked up by camp
        Writer camp, halo;
        // Camp 2 has the key 102 in one file and 202 in the other, with the camp itself in a field
        // of the row. The buff in camp.conf names skill group c, so skillGroups must be above
        // kCamps for that row to exist.
        for (int32_t c = 1; c <= kCamps; ++c) {
            camp.Add(100 + c, Row{{"id", 100 + c},
                                  {"type", c},
                                  {"icon", "camp_" + std::to_string(c)},
                                  {"name", "camp " + std::to_string(c)},
                                  {"des", ""},
                                  {"buff", kFirstSkillGroupId + c}});
            halo.Add(200 + c, Row{{"id", 200 + c},
                                  {"camp", c},
                                  {"number", Row::array({3, 5})},
                                  {"buff", Row::array({Row::array({Row::array({3, 2, 500})}),
                                                       Row::array({Row::array({3, 2, 1000})})})}});
        }
        emit("camp.conf", camp);
        emit("camphalo.conf", halo);
    }
    {  // discretedata.conf
        Writer w;
        // A fixed set of 20 rows, whatever the options. Each param is a list holding one inner
        // list of two values.
        for (int32_t id = 1; id <= 20; ++id)
            w.Add(id, Row{{"id", id}, {"param", Row::array({n.Ints(2, 0, 10000)})}});
        emit("discretedata.conf", w);
    }
    {  // mapmodule.conf: one row per battle type
        Writer w;
        // The number of teams cycles with the type: type 1 has 2, type 2 has 3 and type 3 has 1.
        // This table draws nothing, so editing its rows leaves the values in scene.conf alone.
        for (int32_t t = 1; t <= kBattleTypes; ++t)
            w.Add(t, Row{{"id", t},
                         {"type", t},
                         {"num_team", 1 + t % 3},
                         {"time_battle", 90},
                         {"file_map", ""},
                         {"refresh_role", 0},
                         {"refresh_mon", 0},
                         {"condition_settlement", Row::array({1})},
                         {"fun_settlement", 0},
                         {"fightall", 0},
                         {"role_spe", Row::array()},
                         {"role_spe_skill", Row::array()},
                         {"skill2_cast", 0},
                         {"quit_button", 1},
                         {"scene_fun", "FormationScene"},
                         {"location", "1,2,3,4,5,6"},
                         {"refresh_squad", 0},
                         {"timetable", 0},
                         {"time_span", 1000},
                         {"link_Target", Row::array()},
                         {"take_damage", 0},
                         {"addition_buff", Row::array()},
                         {"time", Row::array()},
                         {"small_time", Row::array({Row::array({0, 30000})})},
                         {"reset_location", 1},
                         {"support_type", 0}});
        emit("mapmodule.conf", w);
    }
    {  // scene.conf: raw fixed-point values
        Writer w;
        // Elements of a braced list are evaluated left to right, so the five lists of points are
        // drawn in the order written, 90 draws a scene. This is the last table to draw, so more
        // scenes change no other file.
        for (int32_t t = 1; t <= 3; ++t)
            w.Add(t, Row{{"type", t},
                         {"leftbirthList", Points(n)},
                         {"leftarryList", Points(n)},
                         {"rightbirthList", Points(n)},
                         {"rightarryhList", Points(n)},
                         {"neutralList", Points(n)},
                         {"center", Row::array({0, 0, 0})},
                         {"baseY", 1500},
                         {"side", Row::array({-9000, 9000, -5000, 5000})}});
        emit("scene.conf", w);
    }
    return files;
}

}  // namespace Corvane::ConfigGen

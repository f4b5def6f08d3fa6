/*
 * Builds the replacement form of a sign, parses its text back and checks the names, cells and
 * layout of the elements. Changes go through the chest's operations and are read back from the
 * sign's meta, or from a village's own list when a village id is given. The helper world caches a
 * building and names it on the sign in its constructor, so a test can ask for a form at once. A
 * form is a snapshot: after a change it has to be built again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/forms/parser.h"
#include "engine/world/world.h"
#include "mods/plandrel/sign_meta.h"
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

/// A sign whose building is made of the names given, each used `count` times less one for each name before.
struct TableWorld : PlandrelWorld {
    // For n names the grid is n by 1 by n, and only a triangle of it is filled: column x gets n -
    // x cells of name x. Four names give counts of 4, 3, 2 and 1, so no two materials tie.
    explicit TableWorld(std::vector<std::string> names) {
        auto record = std::make_shared<BuildingRecord>();
        // The sizes must be read before the next line moves the names away.
        record->size = {static_cast<int>(names.size()), 1, static_cast<int>(names.size())};
        record->nodenames = std::move(names);
        record->scm_data_cache = CellGrid(record->size);
        for (int x = 0; x < record->size.x; ++x) {
            for (int z = 0; z <= record->size.x - 1 - x; ++z) {
                record->scm_data_cache.set({x, 0, z}, {static_cast<std::uint16_t>(x), 0});
            }
        }
        // The statistic is counted from the record as it stands, so the grid has to be filled by
        // now.
        CachedBuilding building{.record = record, .statistic = count_nodes(*record)};
        chest().cache.add_building(key, std::move(building));
        meta().set_string("building_name", key);
    }

    BuildChest& chest() const { return plandrel().build_chest(); }
    NodeMeta& meta() const { return game.server().world.meta(sign); }
    ParsedForm table(bool allow_changes = true, int row = 0) {
        return parse_form(
            chest().replacements_get_list_formspec(sign, allow_changes, &meta(), "", key, row).text());
    }
    /// The names of the buttons and fields, in order.
    std::vector<std::string> names(const ParsedForm& form) const {
        // Elements without a name are skipped, so an exact match on the result says nothing about
        // plain labels or other nameless parts.
        std::vector<std::string> found;
        for (const FormElement& element : form.elements) {
            if (!element.name.empty()) {
                found.push_back(element.name);
            }
        }
        return found;
    }
    // The result refers into the form passed in, which must outlive it. A form without a table
    // throws, which fails the test with a clear message.
    const element::Table& cells(const ParsedForm& form) const {
        for (const FormElement& element : form.elements) {
            if (const auto* table = std::get_if<element::Table>(&element.kind)) {
                return *table;
            }
        }
        throw std::runtime_error("no table");
    }

    // Both initialisers run before the constructor body, which already uses the sign and the key.
    const Pos sign = {0, 0, 0};
    const std::string key = "test/house";
};

TEST(ReplacementTable, ShowsEachMaterialAndWhatItBecomes) {
    TableWorld world({"default:wood", "air", "mystery,block;]", "default:stone"});
    ParsedForm form = world.table();
    EXPECT_THAT(form.problems, testing::IsEmpty());
    // Air is left out; counts are 4, 2 and 1; the unknown name comes back from the table unharmed.
    EXPECT_THAT(world.cells(form).cells,
                ElementsAre("#fff", "4", "#0ff", "", "#fff", "", "#0f0", "default:wood",         //
                            "#fff", "2", "#ff0", "mystery,block;]", "#fff", "-->", "#ff0", "?",  //
                            "#fff", "1", "#0ff", "", "#fff", "", "#0f0", "default:stone"));
    EXPECT_THAT(world.names(form), Contains("replace_rest_with_air"));
    // While a material is unknown the form offers to turn the rest into air and holds back the
    // step to the scaffolding.
    EXPECT_THAT(world.names(form), Not(Contains("proceed_with_scaffolding")));
    EXPECT_THAT(world.names(form), Contains("set_wood")) << "planks belong to a wood";

    world.chest().replacements_replace_rest_with_air(world.sign, world.meta());
    form = world.table();
    EXPECT_THAT(world.names(form), Contains("proceed_with_scaffolding"));
    // This is the result cell of the unknown block, as the building's own air gets no row.
    EXPECT_THAT(world.cells(form).cells, Contains("air"));

    // A selected row offers its replacement; only air or a known node is stored.
    form = world.table(true, 3);
    // Air has no row, so there are three, and row 3 is default:stone.
    EXPECT_THAT(world.names(form),
                testing::IsSupersetOf({"replace_row_with", "replace_row_material", "store_replacement"}));
    // The target is no node, so the stone still leads to itself. Reading the list relies on one
    // being stored already, which the replacement by air has seen to.
    world.chest().replacements_apply(world.sign, &world.meta(), "default:stone", "nothing:known", "");
    EXPECT_EQ(world.chest().target_of(*sign_meta::replacements(world.meta()), "default:stone"),
              "default:stone");
    world.chest().replacements_apply(world.sign, &world.meta(), "default:stone", "default:desert_stone", "");
    EXPECT_EQ(world.chest().target_of(*sign_meta::replacements(world.meta()), "default:stone"),
              "default:desert_stone");
    EXPECT_EQ(world.meta().get_int("replace_row"), 0);

    // Read only, it shows the table, its label and the way back.
    form = world.table(false);
    // The match is exact and in order, so an editing button in the read-only form would fail it.
    EXPECT_THAT(world.names(form), ElementsAre("build_chest_replacements", "back_from_show_materials"));
}

TEST(ReplacementTable, NothingOnThePageOfASelectedRowOverlaps) {
    // A long name in the selected row, and woods that bring group buttons beside the table.
    TableWorld world(
        {"default:wood", "default:dirt_with_coniferous_litter", "default:junglewood", "default:stone"});
    // The counts fall in the order of the names given, so row 2 is the long one.
    const ParsedForm form = world.table(true, 2);
    ASSERT_THAT(world.names(form), Contains("store_replacement"));
    const auto fmt_rect = [](const Rect& r) {
        return fmt::format("({}, {}, {} x {})", r.x, r.y, r.width, r.height);
    };
    // Strict comparisons let boxes share an edge: one that ends at x 3 does not overlap one that
    // begins there.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // Only the corner of the first rect counts. The near edges of the box belong to it, the far
    // edges do not.
    const auto inside = [](const Rect& point, const Rect& box) {
        return point.x >= box.x && point.x < box.x + box.width && point.y >= box.y &&
               point.y < box.y + box.height;
    };
    // These point into the form, which must stay unchanged until the checks are done.
    std::vector<const FormElement*> boxes, labels;
    for (const FormElement& element : form.elements) {
        if (element.rect.x < 0 || element.rect.y < 0) {
            continue;  // hidden
        }
        (std::holds_alternative<element::Label>(element.kind) ? labels : boxes).push_back(&element);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Beginning at i + 1 takes each pair once and never compares a box with itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(overlap(boxes[i]->rect, boxes[j]->rect))
                << boxes[i]->name << " " << fmt_rect(boxes[i]->rect) << " and " << boxes[j]->name << " "
                << fmt_rect(boxes[j]->rect);
        }
        for (const FormElement* label : labels) {
            EXPECT_FALSE(inside(label->rect, boxes[i]->rect))
                << std::get<element::Label>(label->kind).text << " on " << boxes[i]->name;
        }
    }
    // Two labels on one line: the first ends, at a generous width per letter, before the next begins.
    for (const FormElement* a : labels) {
        for (const FormElement* b : labels) {
            const std::string& text = std::get<element::Label>(a->kind).text;
            // Less than half a unit apart in y counts as one line, and the x test makes a the left
            // label. Two labels at the same x pass this test both ways and always fail the next,
            // since neither ends before the other begins.
            if (a != b && std::abs(a->rect.y - b->rect.y) < 0.5 && a->rect.x <= b->rect.x) {
                // At 0.2 units a letter, a label of 20 letters at x 1 reaches x 5, so its
                // neighbour must begin beyond 5.
                EXPECT_LT(a->rect.x + 0.2 * static_cast<double>(text.size()), b->rect.x)
                    << text << " runs into " << std::get<element::Label>(b->kind).text;
            }
        }
    }
}

TEST(ReplacementTable, ChangesAWholeWoodByItsNumber) {
    TableWorld world({"default:wood", "default:tree"});
    const MaterialGroup& wood = world.plandrel().replacements_group.wood;
    // The search below needs a wood other than default:wood, or its result would be the end of the
    // list and could not be read.
    ASSERT_GE(wood.found.size(), 2u);
    const ParsedForm grid = parse_form(
        world.chest().replacements_get_group_list_formspec(world.sign, "wood", "wood_selection").text());
    // The page holds one element for each wood and nothing besides.
    EXPECT_EQ(grid.elements.size(), wood.found.size());

    const auto other = std::find_if(wood.found.begin(), wood.found.end(),
                                    [](const std::string& type) { return type != "default:wood"; });
    // The form numbers woods from 1, so the one at index 1 is chosen with "2".
    const std::string number = std::to_string(other - wood.found.begin() + 1);
    // 0 lies before the first number and x is no number. Both must leave the sign without any
    // list, not with an empty one.
    world.chest().replacements_apply_for_group(world.sign, &world.meta(), "wood", "0", "default:wood", "");
    world.chest().replacements_apply_for_group(world.sign, &world.meta(), "wood", "x", "default:wood", "");
    EXPECT_FALSE(sign_meta::replacements(world.meta())) << "a number outside the list changes nothing";
    world.chest().replacements_apply_for_group(world.sign, &world.meta(), "wood", number, "default:wood", "");
    EXPECT_EQ(world.chest().target_of(*sign_meta::replacements(world.meta()), "default:wood"), *other);
}

// The set button appears only if the material is found in a wood's list, and the search ends at
// the first gap. The jungle fence stands before that gap and the jungle inner stair behind it.
TEST(ReplacementTable, OffersAWoodForWhatItsListNamesBeforeItsFirstEmptySlot) {
    const struct {
        std::string_view name;
        bool offered;
    } cases[] = {
        {"default:fence_junglewood", true},
        {"stairs:stair_inner_junglewood", false},  // after the ladder and doors that it lacks
        {"stairs:stair_inner_wood", true},         // the plain wood has them all
        {"default:wood", true},
    };
    for (const auto& [name, offered] : cases) {
        TableWorld world({std::string(name)});
        // Value turns the matcher into a plain bool, so one comparison serves both outcomes, and
        // the name tells which case failed.
        EXPECT_EQ(testing::Value(world.names(world.table()), Contains("set_wood")), offered) << name;
    }
}

/// One village, whose list the plot marker form changes through the table's operations.
class OneVillage final : public VillageHost {
public:
    const BuildingRecord* building(int) const override { return nullptr; }
    void print(int, std::string_view) const override {}
    // An id other than the village's own gives null. The method is const but hands out a record
    // that callers change, which is why the member is mutable.
    village_records::VillageRecord* all_villages(std::string_view id) const override {
        return id == village.id() ? &village : nullptr;
    }
    // The position gives the id 160:-320, which the test passes to the operations.
    mutable village_records::VillageRecord village{.vx = 160, .vz = -320};
};

TEST(ReplacementTable, ChangesAVillagesOwnListAndCopiesIt) {
    TableWorld world({"default:wood", "default:stone"});
    OneVillage host;
    // A pair that is there beforehand shows that the change adds to the list and does not replace
    // it.
    host.village.to_add_data.replacements = {{"default:dirt", "default:dirt_with_grass"}};
    world.plandrel().rules.village = &host;
    world.chest().replacements_apply(world.sign, &world.meta(), "default:stone", "default:cobble",
                                     "160:-320");
    const ReplacementList changed = {{"default:dirt", "default:dirt_with_grass"},
                                     {"default:stone", "default:cobble"}};
    EXPECT_EQ(host.village.to_add_data.replacements, changed);
    // The sign receives the whole changed list, including the dirt pair that it never held itself.
    EXPECT_EQ(sign_meta::replacements(world.meta()), changed);
    // No meta is passed, so the id alone must lead to the list. An unknown id gives no list rather
    // than an empty one.
    EXPECT_EQ(world.chest().replacements_get_current(nullptr, "160:-320"), changed);
    EXPECT_EQ(world.chest().replacements_get_current(nullptr, "0:0"), std::nullopt);
    // The host is declared after the world and so destroyed before it. Without this line the rules
    // would point to a dead object while the world is taken down.
    world.plandrel().rules.village = nullptr;
}

}  // namespace
}  // namespace tessalune::plandrel

// The tree-trunk well. Punched with an empty bucket, it takes the bucket, shows it turning over its basin and
// fills it with river water in a while; a second punch gives it back. A full bucket punched against it is
// emptied. It also keeps a few buckets in a small store. It belongs to its placer and starts out public.

#include "mods/common/callbacks.h"
#include "mods/cottages/modules.h"
#include "mods/default/default.h"
#include "mods/default/forms.h"

namespace tessalune::cottages {
namespace {

constexpr const char* well_name = "cottages:water_gen";
constexpr const char* entity_name = "cottages:bucket_entity";
constexpr const char* empty_bucket = "bucket:bucket_empty";
constexpr const char* full_bucket = "bucket:bucket_river_water";
constexpr const char* water_bucket = "bucket:bucket_water";

constexpr double water_fill_time = 10;  // seconds
/// A fill that finds its bucket loaded this much later than itself leaves it to that bucket's own fill.
constexpr double fill_time_slack = 2;  // seconds
constexpr int store_slots = 6;
/// The bucket turns this high above the well's middle, and is looked for this close to it.
constexpr double bucket_height = 4. / 16;  // nodes
// Must stay above bucket_height, 0.25, or a well would not find its own bucket. A neighbouring
// well's bucket is more than one node away and is not picked up.
constexpr double bucket_reach = 0.5;       // nodes

/// A bucket over the basin of a well, turning slowly.
class BucketEntity : public Entity {
public:
    // Starts out showing "air", so nothing is seen until show or on_activate names a bucket. The
    // log is kept by reference and must outlive the entity.
    explicit BucketEntity(const Log& log) : log_(log) {
        properties.set({
            .hp_max = 1,
            .physical = false,
            .collision_box = Box{},
            .visual = Visual::item,
            .wield_item = "air",
            .visual_size = {0.33, 0.33, 0.33},
            .automatic_rotate = 1,
        });
    }

    /// Shows another bucket from now on.
    void show(const std::string& item) {
        // Both names change along with the picture, so that save writes the filled bucket and a
        // reload does not bring back the empty one.
        nodename_ = item;
        texture_ = item;
        properties.edit().wield_item = item;
    }

    void on_activate(const Value& state, double) override {
        const std::string saved = state.text_or("");
        // The saved text is two names joined by a semicolon.
        // "bucket:bucket_empty;bucket:bucket_empty" splits at the semicolon and gives the same
        // item twice. Text without one leaves both names empty, and the entity stays as "air".
        if (const auto split = saved.find(';'); split != std::string::npos) {
            nodename_ = saved.substr(0, split);
            texture_ = saved.substr(split + 1);
        }
        if (!texture_.empty()) {
            properties.edit().wield_item = texture_;
        }
        // Runs last because the comparison needs both names. A nameless entity has no twin to look
        // for.
        if (!nodename_.empty() && !texture_.empty()) {
            remove_if_doubled();
        }
    }

    Value save() const override {
        // Mirrors on_activate: unless both names are known, it saves empty text, which restores as
        // a nameless entity.
        return nodename_.empty() || texture_.empty() ? "" : nodename_ + ";" + texture_;
    }

private:
    /// A bucket restored from a block that already had its bucket back shows twice; the newcomer goes.
    void remove_if_doubled() {
        // The bucket hangs a quarter node above the middle, so rounding leads back to the well: a
        // height of 0.25 becomes 0. The search then starts from the same centre that the well
        // itself uses.
        const Pos place = position().rounded();
        for (const ObjectRef& other : habitat().in_radius(place.center(), bucket_reach)) {
            const auto* bucket = other.as<BucketEntity>();
            // The search also finds this entity, so it has to be skipped. Both names must match:
            // an empty and a filled bucket in one place are not doubles.
            if (bucket && bucket != this && bucket->nodename_ == nodename_ && bucket->texture_ == texture_) {
                log_.action("[cottages] Removing extra {} found in {} at {}", texture_, nodename_, place);
                // One match is enough. Returning at once ends the search after the entity has
                // removed itself.
                remove();
                return;
            }
        }
    }

    const Log& log_;
    std::string nodename_, texture_;
};

// The position is part of the form through the store's name, so each well needs a form text of its
// own, written when it is constructed. The ring lets a shift-click carry buckets between the store
// and the player.
Form well_form(const Cottages& cottages, Pos pos) {
    const std::string store = node_inventory(pos);
    Form form({8, 9});
    form.label({3.0, 0.0}, "Tree trunk well")
        .label({1.5, 0.7}, "Punch the well while wielding an empty bucket.")
        .label({1.5, 1.0}, "Your bucket will slowly be filled with river water.")
        .label({1.5, 1.3}, "Punch again to get the bucket back when it is full.")
        .label({1.0, 2.9}, "Internal bucket storage (passive storage only):")
        .item_image({0.2, 0.7, 1.0, 1.0}, empty_bucket)
        .item_image({0.2, 1.7, 1.0, 1.0}, full_bucket)
        .label({1.5, 1.9}, "Punch well with full water bucket in order to empty bucket.")
        .exit_button({6.0, 0.0, 2, 0.5}, "public", cottages.S("Public?"))
        .list(store, "main", {1, 3.3}, {8, 1})
        .append(default_::player_inventory_rows(4.85, 6.08))
        .list_ring(store, "main")
        .list_ring(current_player, "main");
    return form;
}

// One object serves all the wells and keeps nothing about any single one, which is why its methods
// take a position. The metadata entry "bucket" decides what a well holds and "fillstarttime" when
// it was loaded, while the entity is only the picture of it. The methods are const but still
// change the world through the references.
class Well {
public:
    explicit Well(Cottages& cottages) : cottages_(cottages), world_(cottages.world) {}

    // Runs for wells set without a placer too. Such a well gets no owner and no "public" entry,
    // and its unset "bucket" reads as empty, which means unloaded.
    void construct(Pos pos) const {
        NodeMeta& meta = world_.meta(pos);
        meta.set_string("formspec", well_form(cottages_, pos).text());
        meta.inventory.set_size("main", store_slots);
        meta.set_string("infotext", cottages_.S("Public tree trunk well"));
    }

    // Comes after construct and replaces its infotext with one that names the owner. The form and
    // the store are already in place.
    void placed_by(Pos pos, const Actor& placer) const {
        NodeMeta& meta = world_.meta(pos);
        const std::string& owner = placer.player_name();
        meta.set_string("owner", owner);
        meta.set_string("infotext",
                        Cottages::fill(cottages_.S("Public tree trunk well (owned by %s)"), owner));
        meta.set_string("bucket", "");
        meta.set_string("public", "public");
    }

    /// Only once its store is empty and no bucket hangs in it, so that nothing is lost with it.
    bool can_dig(Pos pos, const Actor& digger) const {
        const NodeMeta& meta = world_.meta(pos);
        // The store and the hanging bucket are asked about separately because the hanging one is
        // not in the inventory. Even the owner is refused while either holds something.
        return meta.inventory.is_empty("main") && meta.get_string("bucket").empty() &&
               cottages_.packages.get<default_::Default>().can_interact_with_node(digger, pos);
    }

    // Returns how many items may go in: the whole stack for one of the three buckets from someone
    // who may use the well, otherwise 0, which refuses the transfer.
    int allow_put(const Transfer& put) const {
        const std::string& item = put.stack.name();
        const bool is_bucket = item == empty_bucket || item == water_bucket || item == full_bucket;
        return is_bucket && may_use(put.pos, put.actor) ? put.stack.count() : 0;
    }

    int allow_take(const Transfer& take) const {
        return may_use(take.pos, take.actor) ? take.stack.count() : 0;
    }

    void punch(Pos pos, Actor& puncher) const;
    void fill_bucket(Pos pos) const;

private:
    /// The store's rule holds for the well itself too: a well without an owner is open to all.
    bool may_use(Pos pos, const Actor& actor) const {
        return cottages_.player_can_use(&world_.meta(pos), actor);
    }

    // Gathers the buckets before anything is done to them, so callers can remove or change them
    // once the search is over. The pointers are for immediate use and are not to be kept.
    std::vector<BucketEntity*> buckets_at(Pos pos) const {
        std::vector<BucketEntity*> found;
        for (const ObjectRef& object : cottages_.objects.in_radius(pos.center(), bucket_reach)) {
            if (auto* bucket = object.as<BucketEntity>()) {
                found.push_back(bucket);
            }
        }
        return found;
    }

    // Turns the clock's microseconds into seconds, so 12500000 becomes 12.5 and can be compared
    // with water_fill_time.
    double now() const { return static_cast<double>(cottages_.clock.microseconds()) / 1e6; }

    Cottages& cottages_;
    World& world_;
};

// One punch does one thing: a loaded well gives its bucket back, whatever is wielded. Only an
// unloaded one looks at the hand, to take an empty bucket or to empty a full one.
void Well::punch(Pos pos, Actor& puncher) const {
    if (puncher.is_nobody()) {
        return;
    }
    NodeMeta& meta = world_.meta(pos);
    if (!may_use(pos, puncher)) {
        puncher.send_chat(Cottages::fill(
            cottages_.S("This tree trunk well is owned by %s. You can't use it."), meta.get_string("owner")));
        return;
    }
    Inventory* inventory = puncher.find_inventory();
    if (!inventory) {
        return;
    }
    // A copy, because the entry is cleared further down after the bucket has been handed over.
    const std::string loaded = meta.get_string("bucket");
    // Asked before the hanging buckets are removed, so that a refusal leaves both the metadata and
    // the picture in place.
    if (!loaded.empty() && !inventory->room_for_item("main", loaded)) {
        puncher.send_chat(cottages_.S(
            "Sorry. You have no room for the bucket. Please free some space in your inventory first!"));
        return;
    }
    // Also runs when nothing is loaded, which sweeps away a stray picture before a new bucket is
    // hung.
    for (BucketEntity* bucket : buckets_at(pos)) {
        bucket->remove();
    }
    if (!loaded.empty()) {
        // Back it comes, full or not.
        inventory->add_item("main", loaded);
        // The pending fill is not cancelled. When it fires, fill_bucket sees that no empty bucket
        // is loaded and stops.
        meta.set_string("bucket", "");
        return;
    }
    const std::string wielded = puncher.wielded_item().name();
    if (wielded == empty_bucket) {
        // Takes one bucket from the stack, so a hand holding 5 keeps 4.
        inventory->remove_item("main", ItemStack(empty_bucket));
        meta.set_string("bucket", empty_bucket);
        // The state has the form that on_activate reads, with the item's name on both sides of the
        // semicolon, so a new bucket and a restored one start the same way.
        cottages_.objects.add_entity(entity_name, pos.center() + Vec3{0, bucket_height, 0},
                                     fmt::format("{0};{0}", empty_bucket));
        // The callback holds a plain pointer to this object, so the Well must still exist ten
        // seconds later. The node's hooks share ownership of it, which keeps it alive as long as
        // they do.
        cottages_.schedule.after(water_fill_time, [this, pos] { fill_bucket(pos); });
        // Kept as text in the metadata, for fill_bucket to compare with the time at which it
        // fires. A later loading overwrites it.
        meta.set_string("fillstarttime", fmt::format("{}", now()));
    } else if ((wielded == water_bucket || wielded == full_bucket) &&
               inventory->room_for_item("main", empty_bucket)) {
        // The water goes nowhere.
        inventory->remove_item("main", ItemStack(wielded));
        // Room was asked for while the full bucket was still there, so the slot it occupies does
        // not count as free. With 32 taken slots the player keeps the full bucket.
        inventory->add_item("main", empty_bucket);
    }
}

// Runs once for each loading, and by then the well may be gone, unloaded or holding another
// bucket. It therefore trusts only what the metadata says now.
void Well::fill_bucket(Pos pos) const {
    const NodeMeta* meta = world_.find_meta(pos);
    // Stops if the bucket was taken back in the meantime or is already full.
    if (!meta || meta->get_string("bucket") != empty_bucket) {
        return;
    }
    const std::optional<double> started = parse_number(meta->get_string("fillstarttime"));
    // Loaded at 0, taken back at 1 and loaded again at 9: the first timer fires at 10, sees an age
    // of 1, which is below 10 - 2 = 8, and leaves the bucket. The second fires at 19 with an age
    // of 10 and fills it. If the start time cannot be read, the bucket is filled at once.
    if (started && now() - *started < water_fill_time - fill_time_slack) {
        return;
    }
    // The metadata alone decides what the player gets back. The pictures follow, and if none is
    // found the bucket is filled all the same.
    world_.meta(pos).set_string("bucket", full_bucket);
    for (BucketEntity* bucket : buckets_at(pos)) {
        bucket->show(full_bucket);
    }
}

}  // namespace

void register_well(Cottages& cottages) {
    // Shared, because several hooks of the node definition capture it and use it long after this
    // function has returned.
    const auto well = std::make_shared<Well>(cottages);
    // The wrapper hands the log on by reference, as the entity's constructor expects, instead of a
    // copy.
    cottages.objects.register_entity<BucketEntity>(entity_name, std::cref(cottages.log));
    cottages.content.register_node(
        well_name,
        {
            .description = "Tree Trunk Well",
            .groups = {{"tree", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}},
            .slots = {withstand_blasts()},
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = {"default_tree_top.png", "default_tree.png^[transformR90"},
            .holds_light = true,
            .paramtype2 = Param2::facedir,
            .node_box = fixed_boxes({
                // The basin: its floor and four walls.
                {-8. / 16, -5. / 16, -8. / 16, 8. / 16, -4. / 16, 8. / 16},
                {-8. / 16, -5. / 16, -8. / 16, 8. / 16, 4. / 16, -6. / 16},
                {-8. / 16, -5. / 16, -8. / 16, -6. / 16, 4. / 16, 8. / 16},
                {6. / 16, -5. / 16, -8. / 16, 8. / 16, 4. / 16, 8. / 16},
                {-6. / 16, -5. / 16, 6. / 16, 8. / 16, 4. / 16, 8. / 16},
                // Its feet.
                {-5. / 16, -8. / 16, -5. / 16, -2. / 16, -5. / 16, 5. / 16},
                {2. / 16, -8. / 16, -5. / 16, 5. / 16, -5. / 16, 5. / 16},
                // The pump: its post, its pipe and the spout.
                {4. / 16, -8. / 16, -2. / 16, 8. / 16, 12. / 16, 2. / 16},
                {0. / 16, 9. / 16, -1. / 16, 8. / 16, 11. / 16, 1. / 16},
                {0.5 / 16, 8. / 16, -0.5 / 16, 2. / 16, 9. / 16, 0.5 / 16},
            }),
            .selection_box = fixed_box({-0.5, -0.5, -0.5, 0.5, 12. / 16, 0.5}),
            .is_ground_content = false,
            .sounds = cottages.sounds.wood,
            .on_construct = [well](Pos pos) { well->construct(pos); },
            .after_place_node =
                [well](Pos pos, Actor& placer, ItemStack&, const PointedThing&) {
                    well->placed_by(pos, placer);
                    return false;
                },
            .can_dig = [well](Pos pos, Actor& digger) { return well->can_dig(pos, digger); },
            .on_punch = [well](Pos pos, Node, Actor& puncher,
                               const PointedThing&) { well->punch(pos, puncher); },
            .on_receive_fields =
                [&cottages](Pos pos, const Fields& fields, Player& sender) {
                    // The noun ends up in the infotext and the chat line, as in "Private tree
                    // trunk well (owned by ann)". Whether the sender may switch the well is
                    // decided in there as well: the tests see a stranger's attempt ignored.
                    cottages.switch_public(pos, fields, sender, "tree trunk well");
                },
            .inventory_hooks =
                {
                    .allow_put = [well](const Transfer& put) { return well->allow_put(put); },
                    .allow_take = [well](const Transfer& take) { return well->allow_take(take); },
                    .allow_move = [](const Transfer&) { return 0; },
                },
        });
    // The pattern takes four tree trunks, two empty buckets and one stick, with the stick in the
    // upper left corner.
    const std::string tree = "default:tree";
    cottages.recipes.shaped(
        well_name, {{"default:stick", "", ""}, {tree, empty_bucket, empty_bucket}, {tree, tree, tree}});
}

}  // namespace tessalune::cottages

// A logged-in peer who sends whatever it likes, as a running server with every package takes it in. An input
// is a run of packets, each after its length in two bytes (low byte first); those that do not read as a
// client's message are left out, since the packet reader has a target of its own, and so are a second login
// and an unasked arrival, which only send the peer away. Besides not crashing, the server must log no error
// and go on stepping.
//
// A form opens only with a right-click on its node or creature, so a few stand within reach of where the
// visitor arrives, each kept at its place between inputs: the plot marker of a village nearby, a
// dragon's forge, a tame dragon, a casual trader and a trader. The village pages serve input only while the
// village protection is on, so it is switched on; the village lies off to the side, so that its protection
// leaves the stations alone, and a visitor who wanders far is brought back. The first slots are filled before
// each input: an empty hand, a Construction Sign, the dragons' book, a dragon binder, a villager's spawn egg
// and apples to give. The seeds open each form and answer it.
#include <optional>

#include "engine/core/files.h"
#include "engine/host/host.h"
#include "engine/protocol/connection.h"
#include "engine/protocol/identity.h"
#include "engine/protocol/packets.h"
#include "mods/game.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"
#include "mods/ostervane/ostervane.h"
#include "mods/plandrel/building_placement.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

constexpr int messages_per_step = 4;

/// Where the stations stand, from the visitor's feet where they first arrived.
constexpr Pos marker_offset{-2, 0, 0};
constexpr Pos forge_offset{0, 0, -2};
constexpr Pos sign_offset{2, 0, 0};
constexpr Vec3 dragon_offset{0, 0, 3};
constexpr Vec3 casual_offset{2, 0, 2};
constexpr Vec3 trader_offset{-2, 0, 2};

/// What the visitor holds in their first slots, from slot 0.
const std::pair<std::string_view, int> hotbar[] = {
    {"", 0},
    {"plandrel:build", 4},
    {"ostervane:libri_ostervane", 1},
    {"ostervane:dragonbinder", 1},
    {tarrowfold_npc::TarrowfoldNpc::spawn_egg, 2},
    {"default:apple", 20},
};

/// The nodes and creatures whose forms the visitor can open, put back in place before each input.
class Stations {
public:
    Stations(Server& server, Pos feet) : server_(server), feet_(feet) {
        auto& villages = server.packages.get<tarrowfold::Tarrowfold>();
        villages.ENABLE_PROTECTION = true;
        village_id_ = villages.store_village(village(villages)).id();
    }

    Pos marker() const { return feet_ + marker_offset; }
    Pos forge() const { return feet_ + forge_offset; }
    Pos sign() const { return feet_ + sign_offset; }
    ObjectId dragon() const { return dragon_.id(); }
    ObjectId casual() const { return casual_.id(); }
    ObjectId trader() const { return trader_.id(); }
    const std::string& village_id() const { return village_id_; }

    /// Puts back what the last input took, moved or killed. The sign is set as the visitor would place it.
    void keep(Player& visitor) {
        World& world = server_.world;
        if (!world.node(sign()).is("plandrel:build")) {
            world.set_node(sign(), "plandrel:build");
            const NodeDef& def = world.node(sign()).def();
            ItemStack stack("plandrel:build");
            if (def.after_place_node) {
                def.after_place_node(sign(), visitor, stack, PointedThing{});
            }
        }
        if (!world.node(marker()).is("tarrowfold:plotmarker")) {
            world.set_node(marker(), "tarrowfold:plotmarker");
            NodeMeta& meta = world.meta(marker());
            meta.set_string("village_id", village_id_);
            meta.set_int("plot_nr", 1);
        }
        if (!world.node(forge()).is("ostervane:draconic_forge_fire")) {
            world.set_node(forge(), "ostervane:draconic_forge_fire");
        }
        const Vec3 feet = feet_.center();
        if (!keep_in_place(dragon_, feet + dragon_offset)) {
            auto& dragons = server_.packages.get<ostervane::Ostervane>();
            dragon_ = dragons.spawn_dragon(feet + dragon_offset, ostervane::fire_dragon, false, 100);
            if (auto* dragon = dragon_.as<ostervane::Dragon>()) {
                dragon->set_owner("visitor");
                dragon->order = "stand";
                dragon->stance = "passive";
            }
        }
        const auto villager = [&](ObjectRef& kept, Vec3 offset, std::string_view status) {
            if (keep_in_place(kept, feet + offset)) {
                return;
            }
            kept = server_.objects.add_entity(tarrowfold_npc::TarrowfoldNpc::villager, feet + offset);
            if (auto* villager = kept.as<keldrin::Villager>()) {
                villager->initialize(feet + offset);
                villager->record.trader_data.trader_status = std::string(status);
                villager->keldrin.trade.generate_trade_offers_by_status(villager->record);
                villager->record.can_have_relationship = villager->record.can_receive_gifts = true;
            }
        };
        villager(casual_, casual_offset, "casual");
        villager(trader_, trader_offset, "trader");
    }

    /// Fills the visitor's first slots again.
    void stock(Player& visitor) const {
        for (int slot = 0; slot < static_cast<int>(std::size(hotbar)); ++slot) {
            const auto& [item, count] = hotbar[slot];
            visitor.inventory.set_stack(
                "main", slot, item.empty() ? ItemStack() : ItemStack(fmt::format("{} {}", item, count)));
        }
    }

private:
    /// False when the creature is gone and must be made again.
    static bool keep_in_place(const ObjectRef& creature, Vec3 place) {
        if (!creature || creature->is_removed()) {
            return false;
        }
        if (distance(creature->position(), place) > 1) {
            creature->set_position(place);
            creature->set_velocity({});
        }
        return true;
    }

    /// A village off to the side, so that its protection leaves the stations alone: a house with a family
    /// on the first plot, whose marker stands by the visitor, and the road before it.
    village_records::VillageRecord village(tarrowfold::Tarrowfold& villages) const {
        int btype = 1;
        while (btype < 1000 && !villages.catalogue().building(btype)) {
            ++btype;
        }
        const Pos centre = feet_.offset(-60, 0, 0);
        village_records::VillageRecord village{.vx = centre.x,
                                               .vz = centre.z,
                                               .vs = 20,
                                               .vh = centre.y,
                                               .village_type = "medieval",
                                               .name = "Fuzzby"};
        village_records::PlotEntry house{.x = centre.x - 3,
                                         .y = centre.y,
                                         .z = centre.z - 3,
                                         .btype = btype,
                                         .bsizex = 6,
                                         .bsizez = 6,
                                         .o = 2,
                                         .road_nr = 1};
        village_records::Bed mother{.pos = centre.offset(-1, 1, -1),
                                    .p2 = 1,
                                    .bnr = 1,
                                    .first_name = "Mira",
                                    .middle_name = "T",
                                    .last_name = "Hale",
                                    .gender = "f",
                                    .generation = 2,
                                    .age = 34,
                                    .title = "farmer"};
        village_records::Bed son{.pos = centre.offset(-1, 1, 1),
                                 .p2 = 1,
                                 .bnr = 2,
                                 .first_name = "Tom",
                                 .last_name = "Hale",
                                 .gender = "m",
                                 .generation = 1,
                                 .age = 6};
        house.beds = {mother, son};
        house.worker = village_records::Worker{.works_as = "farmer", .title = "farmer", .lives_at = 1};
        village_records::PlotEntry road{.x = centre.x + 4,
                                        .y = centre.y - 1,
                                        .z = centre.z - 10,
                                        .bsizex = 3,
                                        .bsizez = 20,
                                        .road_nr = 1};
        village.to_add_data.bpos = {house, road};
        village.to_add_data.replacements = {{"default:wood", "default:wood"}};
        village.to_add_data.plantlist = {{.id = 1, .p = 3}};
        village.anz_buildings = 1;
        village.mob_data_version = true;
        return village;
    }

    Server& server_;
    Pos feet_;
    std::string village_id_;
    ObjectRef dragon_, casual_, trader_;
};

class World {
public:
    World()
        : host_({.folder = folder_.path() / "world",
                 .packages = game_packages(),
                 .settings = {"log_level=warning", "enable_damage=true", "active_block_range=1"},
                 .seed = 1,
                 .terrain = "flat",
                 .singleplayer = false,
                 .admin = "owner",
                 .clock = Clock::Mode::simulated,
                 .threads = 1,
                 .log = [this](LogLevel level, std::string_view line) {
                     if (level == LogLevel::error) {
                         fprintf(stderr, "error in the log: %.*s\n", static_cast<int>(line.size()),
                                 line.data());
                         has_error_ = true;
                     }
                 }}) {
        // The first visitor's place tells where the seeds' clicks go, and where the stations stand.
        spawn_ = visitor().position();
        stations_.emplace(host_.server(), spawn_.rounded());
        if (Player* player = host_.server().players.find("visitor")) {
            stations_->keep(*player);
        }
    }

    /// Where a new player stands.
    Vec3 spawn() const { return spawn_; }
    const Stations& stations() const { return *stations_; }

    /// The visitor stays between inputs, as logging in takes steps; one whom the server sent away is
    /// replaced.
    void play(std::string_view input) {
        Visitor& visitor = this->visitor();
        if (Player* player = host_.server().players.find("visitor")) {
            stations_->keep(*player);
            stations_->stock(*player);
            // One who went to a village page's village, or was carried off, comes back to the stations.
            if (distance(player->position(), spawn_) > 16) {
                player->set_position(spawn_);
            }
        }
        int sent = 0;
        while (input.size() >= 2) {
            const std::size_t length =
                static_cast<std::uint8_t>(input[0]) | static_cast<std::uint8_t>(input[1]) << 8;
            input.remove_prefix(2);
            const std::string_view packet = input.substr(0, length);
            input.remove_prefix(packet.size());
            std::optional<ClientMessage> message;
            try {
                message = read_client_packet(packet);
            } catch (const BadData&) {
            }
            // A second login, or an arrival that the server did not ask for, only sends the peer away.
            if (!message || std::holds_alternative<message::Hello>(*message) ||
                std::holds_alternative<message::Proof>(*message) ||
                std::holds_alternative<message::Arrived>(*message)) {
                continue;
            }
            visitor.send(*message);
            if (++sent % messages_per_step == 0) {
                visitor.step();
            }
        }
        visitor.step();
    }

private:
    /// One peer, from logging in to leaving.
    class Visitor {
    public:
        explicit Visitor(World& world) : world_(world), connection_(connect(world)) {
            for (int step = 0; step < 100 && !position_; ++step) {
                this->step();
            }
            require(position_.has_value(), "a peer is let in and placed");
        }
        ~Visitor() {
            connection_.reset();
            world_.step();
        }

        Vec3 position() const { return *position_; }
        bool is_playing() const { return connection_->state() == Connection::State::playing; }
        void send(const ClientMessage& message) {
            if (connection_->state() == Connection::State::playing) {
                connection_->send(message);
            }
        }
        void step() {
            world_.step();
            for (const ServerMessage& message : connection_->poll()) {
                if (const auto* placed = std::get_if<message::Placed>(&message)) {
                    position_ = placed->position;
                }
            }
        }

    private:
        static Connection connect(World& world) {
            auto [client_end, server_end] = make_local_pipe();
            world.host_.admit(std::move(server_end));
            Connection connection(std::move(client_end), "visitor", world.identity_);
            connection.send(message::SetViewRange{16});
            return connection;
        }

        World& world_;
        std::optional<Connection> connection_;
        std::optional<Vec3> position_;
    };

    Visitor& visitor() {
        if (!visitor_ || !visitor_->is_playing()) {
            visitor_.reset();
            visitor_.emplace(*this);
        }
        return *visitor_;
    }

    void step() {
        host_.step(step_seconds);
        require(!has_error_, "the server logs no error");
    }

    TemporaryFolder folder_;
    bool has_error_ = false;
    Host host_;
    Identity identity_;
    std::optional<Visitor> visitor_;
    Vec3 spawn_;
    std::optional<Stations> stations_;
};

World& world() {
    static World world;
    return world;
}

std::string framed(const std::vector<ClientMessage>& messages) {
    std::string input;
    for (const ClientMessage& message : messages) {
        const std::string packet = write_client_packet(message);
        input += static_cast<char>(packet.size() & 0xff);
        input += static_cast<char>(packet.size() >> 8 & 0xff);
        input += packet;
    }
    return input;
}

}  // namespace

std::vector<std::string> seeds() {
    const Vec3 at = world().spawn();
    const Pos feet = at.rounded();
    const Pos ground = feet.below();
    const message::Aim down = {PointedThing::Type::node, ground, feet, ground.center().offset(0, 0.5, 0)};
    const message::Aim ahead = {PointedThing::Type::node, ground.offset(0, 0, 2), feet.offset(0, 0, 2),
                                ground.center().offset(0, 0.5, 2)};
    const ListAddress own_main = {.list = "main"};
    const ListAddress own_craft = {.list = "craft"};
    std::vector<std::string> made = {
        framed({message::Move{at, {}, 0, 80, {}}, message::LeftClick{down}, message::Dig{ground},
                message::RightClick{ahead}}),
        framed({message::SelectSlot{2}, message::RightClick{down},
                message::Move{at.offset(0, 0, 1), {0, 0, 4}, 10, 0, {.up = true, .jump = true}}}),
        framed({message::MoveItems{own_main, 1, own_craft, 1, 1},
                message::MoveItems{own_craft, 1, own_main, {}, 0}, message::DropItems{own_main, 1, 1}}),
        framed({message::SubmitForm{"", {{{"quit", "true"}}}}, message::Chat{"/help"},
                message::Chat{"hello there"}, message::Chat{"/sethome"}, message::Chat{"/home"}}),
        framed({message::SetViewRange{40}, message::Respawn{}, message::Chat{"/spawn"}}),
    };
    const Stations& stations = world().stations();
    const auto node = [](Pos pos) {
        return message::Aim{PointedThing::Type::node, pos, pos.above(), pos.center()};
    };
    const auto creature = [&](ObjectId id, Vec3 offset) {
        return message::Aim{PointedThing::Type::object, {}, {}, at + offset + Vec3{0, 1, 0}, id};
    };
    const auto submit = [](std::string_view form, std::map<std::string, std::string, std::less<>> fields) {
        return message::SubmitForm{std::string(form), {std::move(fields)}};
    };
    const message::Move sneaking{at, {}, 0, 0, {.sneak = true}};
    const message::Move standing{at, {}, 0, 0, {}};
    const std::string village = stations.village_id();
    const std::string sign = node_inventory(stations.sign());
    const std::string forge = node_inventory(stations.forge());
    std::vector<std::string> more = {
        // The Construction Sign's pages, and another sign placed.
        framed({message::SelectSlot{0}, message::RightClick{node(stations.sign())},
                submit(sign, {{"set_start_pos", "x"}}), submit(sign, {{"wood_selection", "x"}}),
                submit(sign, {{"save_as", "x"}}),
                submit(sign, {{"save_as_filename", "house"},
                              {"save_as_height", "4"},
                              {"save_as_yoff", "1"},
                              {"save_file_as", "Save"}}),
                submit(sign, {{"abort_project", "x"}, {"yes_abort_project", "x"}}), message::SelectSlot{1},
                message::RightClick{node(stations.sign().offset(0, -1, 1))}}),
        // The build chest's menu.
        framed({message::SelectSlot{0}, message::RightClick{node(stations.sign())},
                submit(sign, {{"next", "x"}}), submit(sign, {{"prev", "x"}}), submit(sign, {{"back", "x"}}),
                submit("plandrel:build",
                       {{"pos2str", plandrel::position_text(stations.sign())}, {"show_materials", "x"}})}),
        // The plot marker, its pages and the house's inhabitants.
        framed(
            {message::SelectSlot{0}, message::RightClick{node(stations.marker())},
             submit("tarrowfold:formspec_plotmarker", {{"info", "x"}}),
             submit("tarrowfold:formspec_plotmarker", {{"show_materials", "x"}}),
             submit("tarrowfold:formspec_plotmarker", {{"buy", "x"}}),
             submit("tarrowfold:formspec_plotmarker", {{"ownerplayers", "ann\nbob"}, {"savetrustees", "x"}}),
             submit("tarrowfold:formspec_plotmarker", {{"inhabitants", "x"}}),
             submit("tarrowfold:plot_mob_list", {{"village_id", village},
                                                 {"plot_nr", "1"},
                                                 {"bed_nr", "1"},
                                                 {"tarrowfold:formspec_list_inhabitants", "CHG:2:1"}})}),
        // The village browser, down to one inhabitant.
        framed(
            {message::Chat{"/villages"},
             submit("tarrowfold:formspec_list_villages", {{"tarrowfold:formspec_list_villages", "CHG:2:1"}}),
             submit("tarrowfold:formspec_list_plots",
                    {{"village_id", village}, {"tarrowfold:formspec_list_plots", "CHG:2:1"}}),
             submit("tarrowfold:formspec_list_inhabitants",
                    {{"village_id", village},
                     {"plot_nr", "1"},
                     {"tarrowfold:formspec_list_inhabitants", "CHG:2:1"}}),
             submit("tarrowfold:formspec_list_one_mob",
                    {{"village_id", village}, {"plot_nr", "1"}, {"bed_nr", "1"}, {"next", "x"}}),
             submit("tarrowfold:formspec_list_one_mob",
                    {{"back_to_houselist", "x"}, {"village_id", village}, {"plot_nr", "1"}})}),
        // The forge and its lists.
        framed(
            {message::SelectSlot{0}, message::RightClick{node(stations.forge())},
             message::MoveItems{own_main,
                                5,
                                {.owner = ListAddress::Owner::node, .pos = stations.forge(), .list = "input"},
                                0,
                                1},
             message::MoveItems{
                 {.owner = ListAddress::Owner::node, .pos = stations.forge(), .list = "crucible"},
                 0,
                 own_main,
                 {},
                 0},
             submit(forge, {{"quit", "true"}})}),
        // The dragon: its status form, its name and orders; then the binder on it, and riding.
        framed({message::SelectSlot{0}, sneaking,
                message::RightClick{creature(stations.dragon(), dragon_offset)},
                submit("ostervane:dragon_forms", {{"btn_dragon_stance", "x"}}),
                submit("ostervane:dragon_forms", {{"btn_dragon_order", "x"}}),
                submit("ostervane:dragon_forms", {{"btn_dragon_fly", "x"}}),
                submit("ostervane:dragon_forms", {{"btn_customize", "x"}}),
                submit("ostervane:customize", {{"drp_wing", "2"}, {"drp_eyes", "1"}, {"drp_body", "3"}}),
                standing, message::SelectSlot{3},
                message::RightClick{creature(stations.dragon(), dragon_offset)},
                message::LeftClick{creature(stations.dragon(), dragon_offset)}}),
        framed({message::SelectSlot{0}, standing,
                message::RightClick{creature(stations.dragon(), dragon_offset)},
                message::Chat{"/dragon_mount_settings"},
                submit("ostervane:dragon_mount_settings", {{"btn_view_point", "x"}}),
                submit("ostervane:dragon_mount_settings", {{"btn_pitch_toggle", "x"}})}),
        // The dragons' book and its settings.
        framed({message::SelectSlot{2}, message::RightClick{down},
                submit("ostervane:libri_page_1", {{"drp_font_scale", "1.25"}}),
                submit("ostervane:libri_page_1", {{"next", "x"}}),
                submit("ostervane:libri_page_2", {{"prev", "x"}})}),
        // The villagers: talk, trade and a gift.
        framed({message::SelectSlot{0}, message::RightClick{creature(stations.casual(), casual_offset)},
                submit("keldrin:options", {{"opt1", "x"}}),
                submit("keldrin:trade_offer", {{"yes_option", "x"}}),
                submit("keldrin:trade_offer", {{"no_option", "x"}})}),
        framed({message::SelectSlot{0}, message::RightClick{creature(stations.trader(), trader_offset)},
                submit("keldrin:options", {{"opt1", "x"}}),
                submit("keldrin:dedicated_trading_offers", {{"buy_1", "x"}}),
                submit("keldrin:custom_trade_offer", {{"yes_option", "x"}}),
                submit("keldrin:options", {{"exit", "x"}})}),
        framed({message::SelectSlot{5}, message::RightClick{creature(stations.casual(), casual_offset)},
                submit("keldrin:yes_no", {{"yes_option", "x"}}), message::SelectSlot{5},
                message::RightClick{creature(stations.trader(), trader_offset)},
                submit("keldrin:yes_no", {{"no_option", "x"}})}),
        // A villager's spawn egg and its form.
        framed({message::SelectSlot{4}, message::RightClick{ahead},
                submit("keldrin:spawn_egg_main",
                       {{"occupation_name", "tarrowfold_npc:farmer"}, {"exit_btn", "x"}})}),
    };
    std::ranges::move(more, std::back_inserter(made));
    return made;
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    tessalune::fuzz::world().play(input);
}

/*
 * Builds and shows the in-game book about the animals. When loading completes, build_pages turns
 * each page into a list of drawing closures, and render later runs them for one reader, with the
 * chapters stored in the held book and that player's font scale. An animal's closures share a Live
 * record, which refresh advances every two seconds before it shows the open animal pages again.
 * The record of who has which page open is set by show and cleared on closing or leaving. Using
 * the book on an animal unlocks its chapter in the item's own metadata, and receive_fields opens
 * chapters from there.
 */
#include "mods/ferrowen/guide.h"

#include <algorithm>

#include "engine/core/files.h"
#include "engine/terrain/terrain.h"
#include "mods/ferrowen/ferrowen.h"
#include "mods/ferrowen/gear.h"
#include "mods/ferrowen/items.h"
#include "mods/ferrowen/spawning.h"

namespace tessalune::ferrowen {
namespace {

constexpr std::string_view form_prefix = "ferrowen:libri_";
constexpr double refresh_seconds = 2;
constexpr std::string_view fallback_biome = "grassland";
constexpr std::string_view unknown_cube = "[inventorycube{unknown_node.png{unknown_node.png{unknown_node.png";
// Kept as text because the dropdown's answer and the stored choice are compared with these entries
// as they stand. They must read exactly as shortest() writes the number, or render can't find the
// current entry.
const Form::Texts scales = {"0.25", "0.5", "0.75", "1"};
constexpr std::size_t book_text_limit = 1 << 16;

// Gives the short form used in button, form and text file names: "ferrowen:cow" leads to "btn_cow"
// and "ferrowen_libri_cow.txt". A key without a colon, such as "home_1", stays whole.
std::string short_name(std::string_view name) {
    const std::size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

/// "2.5" for 2.5, "10" for 10.
std::string shortest(double number) {
    return fmt::format("{}", number);
}

/// Rows of up to three, each one step right of the last; the first one step right of the anchor.
void item_pictures(Form& form, Vec2 anchor, const std::vector<std::string>& items) {
    // The more items, the smaller the pictures, and the step follows the size. Two items from
    // anchor x 11.5 have size 0.5 and step 0.75, and stand at 12.25 and 13; a fourth item starts
    // the second row.
    const double size = items.size() == 1 ? 1 : items.size() == 2 ? 0.5 : 0.45;
    const double step = size * 1.5;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const double column = static_cast<double>(index % 3) + 1;
        const std::size_t row = index / 3;
        form.item_image({anchor.x + column * step, anchor.y + double(row) * step, size, size}, items[index]);
    }
}

}  // namespace

/// What a page element needs to draw itself for one reader.
struct View {
    // Borrowed from a local list in render, so a drawing closure may read it during the call but
    // must not keep it.
    const std::vector<std::string>& chapters;
    double scale;
};

// One drawable part of a page. A page draws its elements in the order they were added, and
// anything that differs by reader has to come from the view, since the closures are shared.
struct Guide::Element {
    std::function<void(Form& form, const View& view)> draw;
};

/// An animal's turning picture and biome, shared by all readers.
struct Guide::Live {
    // One texture list for each coat. build_animal_page makes sure that this list, the meshes and
    // the biomes hold at least one entry, which the modulo operations on the counters depend on.
    std::vector<std::vector<std::string>> textures;
    // May be shorter than the list of coats; the last mesh then serves the remaining ones.
    std::vector<std::string> meshes;
    std::vector<std::string> biomes;
    std::size_t texture_no = 0, biome_no = 0;

    const std::string& biome() const { return biomes[biome_no % biomes.size()]; }
};

// Yields the full entity names whose entry is true. A book without a readable table simply has no
// chapters.
std::vector<std::string> chapters_of(const Metadata& book) {
    std::vector<std::string> chapters;
    const std::optional<Value> table = deserialize(book.get_string("chapters"));
    if (!table) {
        return chapters;
    }
    for (const auto& [name, unlocked] : table->entries()) {
        if (unlocked.flag_or(false)) {
            chapters.push_back(name);
        }
    }
    return chapters;
}

Guide::Guide(Ferrowen& package) : package_(package) {}
// Defaulted here, below the definition of Element, because destroying the pages needs the complete
// type.
Guide::~Guide() = default;

// A name that the terrain doesn't know gets the placeholder cube; that can happen with the
// fallback biome, which is used without checking that it exists.
std::string Guide::biome_picture(const std::string& biome) const {
    const auto found = biome_pictures_.find(biome);
    return found == biome_pictures_.end() ? std::string(unknown_cube) : found->second;
}

double Guide::scale_of(const Player& player) const {
    const std::optional<std::string> chosen = package_.libri_font_size[player.player_name()].text();
    // Only a listed text goes on to the conversion, so std::stod never meets something it would
    // throw on.
    if (!chosen || std::ranges::find(scales, *chosen) == scales.end()) {
        return 1;
    }
    return std::stod(*chosen);
}

// Has to run after nodes, biomes and mobs are registered and the biome groups are filled, because
// it copies from all of them. Until then there are no pages to show and no chapters to unlock.
void Guide::build_pages() {
    for (const Biome& biome : package_.terrain.biomes()) {
        const NodeDef* top = biome.top.node.empty() ? nullptr : package_.content.find_node(biome.top.node);
        if (!top || top->tiles.empty()) {
            biome_pictures_[biome.name] = std::string(unknown_cube);
            continue;
        }
        // Within the cube's braces an image's own modifiers are joined by "&".
        const auto face = [](std::string image) {
            std::ranges::replace(image, '^', '&');
            return image;
        };
        const std::string upper = face(top->tiles[0].image);
        // A third tile is taken for both visible sides; a node with fewer than three shows its
        // first tile on every face.
        const std::string side = top->tiles.size() >= 3 ? face(top->tiles[2].image) : upper;
        biome_pictures_[biome.name] = fmt::format("[inventorycube{{{}{{{}{{{}", upper, side, side);
    }

    const auto text = [](std::string file, double font_size, Rect rect) {
        return Element{[file = std::move(file), font_size, rect](Form& form, const View& view) {
            // Read at each drawing, not when the pages are built. If the file can't be read, the
            // page appears without this text.
            const std::optional<std::string> lines = read_file(media_folder() / file, book_text_limit);
            if (!lines) {
                return;
            }
            // The tag in front sets color, alignment and size for the whole text. A base size of
            // 24 at scale 0.5 gives 12.
            std::string markup =
                fmt::format("<global color=#000000 halign=center size={}>", shortest(font_size * view.scale));
            markup += *lines;
            if (!lines->empty() && !lines->ends_with('\n')) {
                markup += '\n';
            }
            // Smaller text is moved a little to the right: by 0.175 at scale 0.5, and not at all
            // at full scale.
            form.hypertext({rect.x + 0.35 * (1 - view.scale), rect.y, rect.width, rect.height}, "text",
                           markup);
        }};
    };
    // Lists chapters from the given index on, four to a column. The right half has one column at x
    // 10.5; a full page has two, at 2 and 10.5. On a full page the sixth button (shown = 5) falls
    // in column 1, row 1, at 10.5 and 3.
    const auto chapter_list = [](std::size_t start, bool right_half) {
        return Element{[start, right_half](Form& form, const View& view) {
            const std::size_t capacity = right_half ? 4 : 8;
            std::size_t shown = 0;
            for (std::size_t index = start; index < view.chapters.size() && shown < capacity;
                 ++index, ++shown) {
                const std::size_t column = (right_half ? 1 : 0) + shown / 4;
                const double x = 2 + 8.5 * static_cast<double>(column);
                const double y = 1 + 2 * static_cast<double>(shown % 4);
                const std::string& name = view.chapters[index];
                form.button({x, y, 4, 1}, fmt::format("btn_{}", short_name(name)), correct_name(name));
            }
            // The arrow appears only if chapters remain: with five unlocked, the first page shows
            // four and offers the next.
            if (view.chapters.size() > start + capacity) {
                form.image_button({14.8, 9, 1, 1}, "ferrowen_libri_icon_next.png", "btn_next", "", false);
            }
            if (start > 3) {
                form.image_button({0.2, 9, 1, 1}, "ferrowen_libri_icon_last.png", "btn_last", "", false);
            }
        }};
    };

    // The starts must continue where the previous page's capacity ends: 0 to 3, 4 to 11, then 12
    // to 19. The 15 listed animals therefore fit on three pages.
    pages_["home_1"] = {text("ferrowen_libri_home.txt", 24, {0, 0.5, 8, 9}), chapter_list(0, true)};
    pages_["home_2"] = {chapter_list(4, false)};
    pages_["home_3"] = {chapter_list(12, false)};
    for (const std::string_view name : Ferrowen::animals) {
        // An animal that isn't registered with the framework gets no page, and build_animal_page
        // may dereference the lookup without a check.
        if (package_.framework.find_mob(name)) {
            pages_[std::string(name)].push_back(
                text(fmt::format("ferrowen_libri_{}.txt", short_name(name)), 20, {8, 0.5, 8, 9}));
            build_animal_page(std::string(name));
        }
    }
}

// Appends the animal's picture, biome and facts to its page. The mob must exist; the animal
// definition may be missing, and both catch marks then show "false".
void Guide::build_animal_page(const std::string& name) {
    const pollimar::MobDef& def = *package_.framework.find_mob(name);
    const AnimalDef* animal = package_.find_animal(name);
    auto live = std::make_shared<Live>();
    // A copy, so the male and female coats can be joined without changing the registered
    // definition.
    pollimar::Textures coats = def.textures;
    if (coats.empty() && animal) {
        coats = animal->male_textures;
        coats.insert(coats.end(), animal->female_textures.begin(), animal->female_textures.end());
    }
    for (const pollimar::TextureVariant& coat : coats) {
        live->textures.push_back(coat.textures);
    }
    // One empty entry keeps the coat counter's modulo valid for an animal without textures.
    if (live->textures.empty()) {
        live->textures.push_back({});
    }
    if (name == "ferrowen:tropical_fish") {
        // Matched to the coats by position: the first two use the clownfish and the third the
        // angelfish.
        live->meshes = {"ferrowen_clownfish.b3d", "ferrowen_clownfish.b3d", "ferrowen_angelfish.b3d"};
    } else {
        live->meshes = {def.mesh};
    }
    if (const auto group = package_.registered_biome_groups.find(habitat_of(name));
        group != package_.registered_biome_groups.end()) {
        live->biomes = group->second.biomes;
    }
    if (live->biomes.empty()) {
        live->biomes = {std::string(fallback_biome)};
    }
    // This map also decides which entity names unlock() accepts and which pages refresh() redraws.
    live_[name] = live;

    std::vector<Element>& page = pages_[name];
    page.push_back({[live](Form& form, const View&) {
        const std::size_t coat = live->texture_no % live->textures.size();
        // Clamped to the last mesh, so an animal with four coats and one mesh keeps that mesh
        // throughout.
        const std::string& mesh = live->meshes[std::min(coat, live->meshes.size() - 1)];
        form.model({1, 1, 6, 5}, "mesh", mesh, live->textures[coat],
                   {.rotation = {-30, 225}, .spins = false, .mouse_control = false, .frames = {0, 0}});
    }});
    const Rect biome_spot = {1, 6.5, 1.5, 1.5};
    // The biome is looked up at drawing time, so the picture and the tooltip below follow the
    // shared counter together.
    page.push_back({[this, live, biome_spot](Form& form, const View&) {
        form.image(biome_spot, biome_picture(live->biome()));
    }});
    page.push_back({[live, biome_spot](Form& form, const View&) {
        form.tooltip(biome_spot, correct_name(live->biome()));
    }});

    // These parts are the same for every reader and moment, so they are composed once, and each
    // drawing appends the result.
    Form fixed;
    fixed.image({3, 6.6, 0.6, 0.6}, "ferrowen_libri_health_fg.png");
    fixed.style_type("label", {{"textcolor", "#000000"}, {"font_size", "16"}});
    // Two points of health make one heart: 20 reads "x10".
    fixed.label({3.7, 6.9}, fmt::format("x{}", shortest(def.max_health / 2)));
    // A bool is formatted as "true" or "false", which completes the icon's file name.
    const auto mark = [](bool catches) { return fmt::format("ferrowen_libri_{}_icon.png", catches); };
    fixed.item_image({4.8, 6.5, 0.8, 0.8}, lasso_item);
    fixed.image({5.4, 6.9, 0.4, 0.4}, mark(animal && animal->catch_with_lasso));
    fixed.item_image({6.1, 6.5, 0.8, 0.8}, net_item);
    fixed.image({6.7, 6.9, 0.4, 0.4}, mark(animal && animal->catch_with_net));
    fixed.frame("ferrowen_libri_info_fg.png");
    page.push_back({[fixed](Form& form, const View&) { form.append(fixed); }});
}

// Returns nothing for an unknown key, and show() then sends no form. The background comes first so
// that the page's elements lie on top of it.
std::optional<Form> Guide::render(const std::string& key, const Player& player, const Metadata& book) const {
    const auto found = pages_.find(key);
    if (found == pages_.end()) {
        return std::nullopt;
    }
    const std::vector<std::string> chapters = chapters_of(book);
    const View view{chapters, scale_of(player)};
    Form form({16, 10}, 3);
    form.background({-0.7, -0.5, 17.5, 11.5}, "ferrowen_libri_bg.png");
    for (const Element& element : found->second) {
        element.draw(form, view);
    }
    const auto chosen = std::ranges::find(scales, shortest(view.scale));
    // Dropdown entries count from 1: scale 0.5 is at index 1 and becomes entry 2.
    const int chosen_entry = chosen == scales.end() ? int(scales.size()) : int(chosen - scales.begin()) + 1;
    form.dropdown({16.5, 0, 1.5, 0.6}, "drp_font_scale", scales, chosen_entry);
    // Home pages aren't mobs and skip this part. Food and drops are read from the definition at
    // each drawing.
    if (const pollimar::MobDef* def = package_.framework.find_mob(key)) {
        if (!def->follow.empty()) {
            item_pictures(form, {11.5, 8.3}, def->follow);
        }
        std::vector<std::string> drops;
        for (const pollimar::DropEntry& drop : def->drops) {
            if (drop.name.empty()) {
                break;
            }
            drops.push_back(drop.name);
        }
        if (!drops.empty()) {
            item_pictures(form, {6, 8.3}, drops);
        }
    }
    return form;
}

void Guide::show(Player& player, const std::string& key) {
    const ItemStack book = player.wielded_item();
    // The open page is recorded only if it exists, so a failed request leaves the earlier record
    // in place.
    if (const std::optional<Form> form = render(key, player, book.meta)) {
        player.show_form(fmt::format("{}{}", form_prefix, short_name(key)), *form);
        libri_players[player.player_name()] = key;
    }
}

// Returns true only if a new chapter was written. The old "pages" key goes in every case, even for
// a thing without a page or a chapter already present.
bool Guide::unlock(ItemStack& book, const std::string& entity_name) const {
    book.meta.erase("pages");
    if (!live_.contains(entity_name)) {
        return false;
    }
    std::optional<Value> table = deserialize(book.meta.get_string("chapters"));
    if (!table || !table->is_map()) {
        table = Value::map();
    }
    if (table->has(entity_name)) {
        return false;
    }
    table->set(entity_name, true);
    book.meta.set_string("chapters", serialize(*table));
    return true;
}

// The counters advance once per round, before any page is sent, so readers of the same animal see
// the same coat and biome. With three coats the sequence is 0, 1, 2, 0. Home pages have no Live
// record and aren't sent again.
void Guide::refresh() {
    for (auto& [name, live] : live_) {
        live->texture_no = (live->texture_no + 1) % live->textures.size();
        live->biome_no = (live->biome_no + 1) % live->biomes.size();
    }
    for (const auto& [name, key] : libri_players) {
        Player* player = package_.players.find(name);
        if (player && live_.contains(key)) {
            // Writes the same key back under a name already present, so the container gains no
            // entry while the loop walks it.
            show(*player, key);
        }
    }
}

// Returns true only when a button opened another page, and then the font scale isn't looked at.
// Foreign forms, a new scale and closing all give false.
bool Guide::receive_fields(Player& player, const std::string& form_name, const Fields& fields) {
    if (!form_name.starts_with(form_prefix)) {
        return false;
    }
    const std::string page = form_name.substr(form_prefix.size());
    // Only a chapter that the book holds opens, whatever the client sends.
    const std::vector<std::string> chapters = chapters_of(player.wielded_item().meta);
    for (const std::string& name : chapters) {
        if (fields.has(fmt::format("btn_{}", short_name(name))) && live_.contains(name)) {
            show(player, name);
            return true;
        }
    }
    if (page.starts_with("home_") && (fields.has("btn_next") || fields.has("btn_last"))) {
        // The page number is the last character of the name: "home_2" with the next button gives
        // 3. "home_1" with the back button gives 0, which isn't a page, so nothing opens.
        const int number = page.back() - '0' + (fields.has("btn_next") ? 1 : -1);
        const std::string next = fmt::format("home_{}", number);
        if (pages_.contains(next)) {
            show(player, next);
            return true;
        }
    }
    if (const std::optional<std::string> scale = fields.find("drp_font_scale");
        scale && std::ranges::find(scales, *scale) != scales.end()) {
        // Only a listed scale is stored. It lands in the package's table, which save_storage()
        // writes out, and the open page is drawn again at the new size.
        package_.libri_font_size.set(player.player_name(), *scale);
        if (const auto open = libri_players.find(player.player_name()); open != libri_players.end()) {
            show(player, std::string(open->second));
        }
    }
    // Forgetting the player is what stops refresh() from sending a closed animal page again.
    if (fields.quit() || fields.has("key_enter")) {
        libri_players.erase(player.player_name());
    }
    return false;
}

void register_guide(Ferrowen& package) {
    // Owned jointly by the callbacks below, which keep it alive after this function returns.
    auto guide = std::make_shared<Guide>(package);
    const auto open = [guide](ItemStack& /*stack*/, Actor& user, const PointedThing& /*pointed*/) {
        if (Player* player = user.as_player()) {
            guide->show(*player, "home_1");
        }
    };
    package.content.register_item(
        guide_item,
        {
            .description = "Libri Ferrowen",
            .inventory_image = "ferrowen_libri_ferrowen.png",
            .stack_max = 1,
            // The place action at a node opens the book, and a right click into the air does nothing.
            .on_place = open,
            .on_use =
                [guide, open](ItemStack& stack, Actor& user, const PointedThing& pointed) {
                    // A left click at a node does nothing, not even dig.
                    if (pointed.type == PointedThing::Type::nothing) {
                        open(stack, user, pointed);
                        return;
                    }
                    // Nodes end here, and so does an object that can no longer be reached; the
                    // book stays unchanged.
                    if (!pointed.is_object() || !pointed.object) {
                        return;
                    }
                    // Only the old key changes for a player or a thing without a page.
                    guide->unlock(
                        stack, std::string(pointed.object->is_player() ? "" : pointed.object->entity_name()));
                },
        });
    package.schedule.on_loaded.add([guide] { guide->build_pages(); });
    package.schedule.every(refresh_seconds, [guide] { guide->refresh(); });
    package.players.on_receive_fields.add(
        [guide](Player& player, const std::string& form_name, const Fields& fields) {
            return guide->receive_fields(player, form_name, fields);
        });
    package.players.on_leave.add(
        [guide](Player& player) { guide->libri_players.erase(player.player_name()); });
}

}  // namespace tessalune::ferrowen

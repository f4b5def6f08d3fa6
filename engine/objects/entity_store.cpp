#include "engine/objects/entity_store.h"

#include <map>

#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/world/block_keeper.h"
#include "engine/world/world.h"

namespace tessalune {
namespace {

constexpr int record_version = 1;
/// Room enough for the state of most entities, so that writing it seldom has to move what it wrote.
constexpr std::size_t typical_state_bytes = 4096;

Pos block_holding(const Object& object) {
    return block_of(object.position().rounded());
}

bool is_or_carries_player(Object& object) {
    return object.as_player() ||
           std::any_of(object.children().begin(), object.children().end(),
                       [](const ObjectRef& child) { return is_or_carries_player(*child); });
}

bool is_tied_to_player(Object& object) {
    return object.parent() ? is_tied_to_player(*object.parent()) : is_or_carries_player(object);
}

}  // namespace

/// A block's data is a run of these, each as one length-prefixed text.
struct EntityStore::Record {
    std::string name;
    Vec3 position, velocity, rotation;
    int hp = 0;
    double saved_at = 0;
    Value state;

    /// With the state in its stored form, which the saving entity wrote itself.
    void write(ByteWriter& writer, std::string_view stored_state) const {
        writer.u8(record_version);
        writer.text(name);
        for (const Vec3& vector : {position, velocity, rotation}) {
            writer.f64(vector.x);
            writer.f64(vector.y);
            writer.f64(vector.z);
        }
        writer.signed_varint(hp);
        writer.f64(saved_at);
        writer.text(stored_state);
    }

    static Record decode(std::string_view bytes) {
        ByteReader reader(bytes);
        if (reader.u8() != record_version) {
            throw BadData("it is of a newer format");
        }
        Record record{std::string(reader.text())};
        for (Vec3* vector : {&record.position, &record.velocity, &record.rotation}) {
            *vector = {reader.f64(), reader.f64(), reader.f64()};
        }
        record.hp = static_cast<int>(reader.signed_varint());
        record.saved_at = reader.f64();
        std::optional<Value> state = deserialize(reader.text());
        if (!state || !is_inside_world(record.position)) {
            throw BadData("it is malformed");
        }
        record.state = std::move(*state);
        return record;
    }
};

EntityStore::EntityStore(Objects& objects, const Clock& clock, const Log& log)
    : objects_(objects), blocks_(objects.world().blocks()), clock_(clock), log_(log) {}

void EntityStore::wake(Pos block) {
    const std::string data = blocks_.object_data(block);
    if (data.empty()) {
        return;
    }
    ByteWriter kept;
    ByteReader reader(data);
    while (!reader.at_end()) {
        const std::string_view rest = reader.rest();
        try {
            const std::string_view bytes = reader.text();
            if (!wake(Record::decode(bytes))) {
                kept.text(bytes);
            }
        } catch (const BadData& fault) {
            log_.error("An entity in the block at {} cannot be read, and stays stored: {}",
                       block * block_size, fault.what());
            kept.raw(rest);
            break;
        }
    }
    blocks_.set_object_data(block, kept.take());
}

bool EntityStore::wake(const Record& record) {
    if (!objects_.is_registered(record.name)) {
        return false;
    }
    std::unique_ptr<Entity> made = objects_.make(record.name);
    Entity& entity = *made;
    entity.velocity_ = record.velocity;
    entity.rotation_ = record.rotation;
    entity.hp_ = record.hp;
    objects_.adopt(std::move(made), record.position);
    return objects_.activate(entity, record.state,
                             std::max(clock_.game_time() - record.saved_at, step_seconds));
}

void EntityStore::store_strays() {
    // The index tells which lie outside the active blocks without visiting every object: in a crowd, each
    // visit is a wait for memory.
    for (const ObjectRef& object :
         objects_.in_blocks([this](Pos block) { return !blocks_.is_active(block); })) {
        if (object && !blocks_.is_active(block_holding(*object)) && !is_tied_to_player(*object)) {
            store(*object.as<Entity>());
        }
    }
}

void EntityStore::store_all() {
    for (const ObjectRef& object : objects_.all()) {
        if (auto* entity = object.as<Entity>()) {
            store(*entity);
        }
    }
}

void EntityStore::store(Entity& entity) {
    if (!entity.properties->static_save) {
        entity.remove();
        return;
    }
    objects_.guard().run(entity.entity_name(), [&] { entity.on_deactivate(false); });
    if (!entity.is_removed()) {
        const Pos block = block_holding(entity);
        objects_.world().load_area(nodes_of(block));
        blocks_.set_object_data(block, blocks_.object_data(block) + record_of(entity));
        objects_.retire(entity);
    }
}

void EntityStore::lend_to_blocks(const std::function<void()>& save) {
    // The records of each block's awake entities, then the block's data with them after those asleep. Each
    // record is written into the same room as the one before, and copied once.
    std::map<Pos, std::string> lent;
    ValueWriter state(typical_state_bytes);
    ByteWriter record(typical_state_bytes);
    for (const ObjectRef& object : objects_.all()) {
        if (const auto* entity = object.as<Entity>(); entity && entity->properties->static_save) {
            write_record(*entity, state, record);
            std::string& data = lent[block_holding(*entity)];
            ByteWriter::append_text(data, record.bytes());
        }
    }
    for (auto& [block, data] : lent) {
        objects_.world().load_area(nodes_of(block));
        std::string asleep = blocks_.object_data(block);
        std::string with_awake;
        with_awake.reserve(asleep.size() + data.size());
        with_awake.append(asleep).append(data);
        blocks_.set_object_data(block, std::move(with_awake));
        data = std::move(asleep);
    }
    save();
    // The database keeps the awake ones until the next save, which lends them again, wherever they are by
    // then; until then a crash finds them where they were.
    for (auto& [block, asleep] : lent) {
        blocks_.set_object_data(block, std::move(asleep), BlockKeeper::Writing::at_next_save);
    }
}

std::string EntityStore::record_of(const Entity& entity) const {
    ValueWriter state(typical_state_bytes);
    ByteWriter record;
    write_record(entity, state, record);
    ByteWriter writer;
    writer.text(record.bytes());
    return writer.take();
}

void EntityStore::write_record(const Entity& entity, ValueWriter& state, ByteWriter& out) const {
    const Record record{std::string(entity.entity_name()),
                        entity.position(),
                        entity.velocity(),
                        entity.rotation(),
                        entity.hp(),
                        clock_.game_time()};
    state.clear();
    const bool written = objects_.guard().run(entity.entity_name(), [&] { entity.write_save(state); });
    out.clear();
    // A save that failed stopped somewhere in the middle: the entity is kept, with no state.
    record.write(out, written ? state.written() : std::string_view());
}

}  // namespace tessalune

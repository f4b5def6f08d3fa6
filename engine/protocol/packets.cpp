/*
 * Turns messages into bytes and back. Encoder and Decoder mirror each other: what one writes, the
 * other reads in the same order, and structs recurse through the field lists in layouts.h down to
 * single numbers and strings. A packet from a client is one message; one from the server is a run
 * of them without separators, closed by a byte that tells whether the rest is compressed. Inbox
 * remembers how many node ids the Definitions named, so the packets of a connection have to pass
 * through one Inbox in order.
 */
#include "engine/protocol/packets.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/content/node_meta.h"
#include "engine/core/error.h"
#include "engine/protocol/layouts.h"

namespace tessalune {
namespace {

/// Of one collection, and of a packet's messages.
constexpr std::size_t max_elements = 1 << 16;
/// Well outside the world, and still safe to calculate with.
constexpr int max_coordinate = 1 << 16;
/// Below this, compression gains nothing.
constexpr std::size_t least_bytes_to_compress = 200;

/// A number takes no more room than it needs to arrive exactly.
enum class Width : std::uint8_t { zero, single, full };

template <class T>
concept Described = requires(T& value) {
    layout::fields(value);
};
template <class T>
concept Collection = requires(T& value) {
    value.begin();
};

// Stands for a value of any type. It appears only inside a `requires`, which evaluates nothing, so
// the conversion needs no body.
struct AnyField {
    template <class T>
    operator T() const;
};

// Tests whether T can be initialised with one value more than its layout lists. Vitals lists two,
// so three are tried; that does not compile, and the check passes. Were a third member added to
// the struct but not to the list, three would fit and the assertion in `fields_of` would fire.
template <class T, std::size_t... index>
constexpr bool takes_one_more(std::index_sequence<index...>) {
    return requires {
        T{(void(index), AnyField{})..., AnyField{}};
    };
}

template <Described T>
auto fields_of(T& value) {
    auto fields = layout::fields(value);
    if constexpr (std::is_aggregate_v<T> && !layout::is_partial<T>) {
        static_assert(!takes_one_more<T>(std::make_index_sequence<std::tuple_size_v<decltype(fields)>>()),
                      "a field of this struct is missing from engine/protocol/layouts.h");
    }
    return fields;
}

struct Encoder {
    ByteWriter& bytes;

    void put(const std::string& text) { bytes.text(text); }
    void put(const Block& block) { block.write(bytes); }

    template <std::integral T>
    void put(T number) {
        if constexpr (std::is_signed_v<T>) {
            bytes.signed_varint(number);
        } else {
            bytes.varint(number);
        }
    }

    // A package's slip in arithmetic must not cost every player who sees it their connection.
    void put(double number) {
        constexpr double largest = std::numeric_limits<float>::max();
        // NaN becomes 0 and infinity the largest float. The range is cut before the cast to float,
        // which is undefined for values beyond it. Then 0 takes one byte, 0.5 takes five since a
        // float holds it exactly, and 0.1 takes nine.
        number = std::isnan(number) ? 0 : std::clamp(number, -largest, largest);
        const auto narrow = static_cast<float>(number);
        const Width width = number == 0 ? Width::zero : narrow == number ? Width::single : Width::full;
        put(width);
        if (width == Width::single) {
            bytes.f32(narrow);
        } else if (width == Width::full) {
            bytes.f64(number);
        }
    }

    void put(Pos pos) {
        for (const int coordinate : {pos.x, pos.y, pos.z}) {
            put(coordinate);
        }
    }

    void put(const ItemStack& stack) {
        // An empty name marks an empty stack and ends it; the reader relies on that and looks for
        // nothing more.
        put(stack.name());
        if (!stack.empty()) {
            put(stack.count());
            put(stack.wear());
            write_metadata(bytes, stack.meta);
        }
    }

    template <class T>
    requires std::is_enum_v<T>
    void put(T value) { bytes.u8(static_cast<std::uint8_t>(value)); }

    // No length goes ahead, as the type fixes it: 32 bytes for a key, 64 for a signature.
    template <std::size_t size>
    void put(const std::array<std::uint8_t, size>& octets) {
        bytes.raw({reinterpret_cast<const char*>(octets.data()), size});
    }

    template <class... Args>
    void put(const std::function<void(Args...)>& callback) {
        put(callback != nullptr);
    }

    template <class T>
    void put(const std::optional<T>& value) {
        put(value.has_value());
        if (value) {
            put(*value);
        }
    }

    template <class... Kinds>
    void put(const std::variant<Kinds...>& value) {
        // The index is a message's number on the wire, so the order of the variants in messages.h
        // is part of the protocol: a kind put in the middle shifts all that follow.
        put(value.index());
        // `this` serves the call to `put`, which clang does not see through the generic lambda.
        std::visit([this](const auto& kind) { put(kind); },  // NOLINT(clang-diagnostic-unused-lambda-capture)
                   value);
    }

    template <Collection T>
    void put(const T& elements) {
        bytes.varint(std::distance(elements.begin(), elements.end()));
        for (const auto& element : elements) {
            put(element);
        }
    }

    // The layouts take mutable references for the sake of reading; nothing is written through them here.
    template <Described T>
    void put(const T& value) {
        // A fold over the comma operator runs strictly from left to right, so the fields go out in
        // the order of their list.
        std::apply([&](const auto&... field) { (put(field), ...); }, fields_of(const_cast<T&>(value)));
    }
};

struct Decoder {
    ByteReader bytes;
    // Needed by `Block::read`. It stays 0 for packets from a client, whose messages hold no Block.
    std::size_t id_count = 0;

    static void require(bool holds, std::string_view otherwise) {
        if (!holds) {
            throw BadData("{}", otherwise);
        }
    }

    template <class T>
    T next() {
        T value{};
        get(value);
        return value;
    }

    template <class Element, class Add>
    void get_each(Add add) {
        const std::size_t count = bytes.count();
        // Checked before anything is read, so a count that is too large ends here: 65536 elements
        // pass, 65537 do not.
        require(count <= max_elements, "a list is too long");
        for (std::size_t index = 0; index < count; ++index) {
            add(next<Element>());
        }
    }

    void get(std::string& text) { text = bytes.text(); }
    void get(Block& block) { block = Block::read(bytes, id_count); }

    template <std::integral T>
    void get(T& number) {
        const auto narrow_down = [&](auto wide) {
            // Casts down and back, and refuses what has changed on the way: in a 32-bit int,
            // 5000000000 becomes 705032704. A bool takes only 0 and 1, as 2 would come back as 1.
            number = static_cast<T>(wide);
            require(static_cast<decltype(wide)>(number) == wide, "a number is out of range");
        };
        if constexpr (std::is_signed_v<T>) {
            narrow_down(bytes.signed_varint());
        } else {
            narrow_down(bytes.varint());
        }
    }

    void get(double& number) {
        const auto width = static_cast<Width>(bytes.u8());
        require(width <= Width::full, "a number has no known width");
        number = width == Width::zero ? 0 : width == Width::single ? bytes.f32() : bytes.f64();
    }

    void get(Pos& pos) {
        for (int axis = 0; axis < 3; ++axis) {
            get(pos[axis]);
            require(pos[axis] >= -max_coordinate && pos[axis] <= max_coordinate,
                    "a position lies outside the world");
        }
    }

    void get(ItemStack& stack) {
        if (const std::string_view name = bytes.text(); !name.empty()) {
            // Read into a local first: the order in which arguments are evaluated is not fixed,
            // and the count has to be read before the wear.
            const int count = next<int>();
            stack = ItemStack(name, count, next<int>());
            read_metadata(bytes, stack.meta);
        }
    }

    template <class T>
    requires std::is_enum_v<T>
    void get(T& value) {
        value = static_cast<T>(bytes.u8());
        require(value <= layout::last(value), "a choice is out of range");
    }

    template <std::size_t size>
    void get(std::array<std::uint8_t, size>& octets) {
        std::copy_n(bytes.raw(size).begin(), size, octets.begin());
    }

    template <class... Args>
    void get(std::function<void(Args...)>& callback) {
        if (next<bool>()) {
            callback = [](Args...) {};
        }
    }

    template <class T>
    void get(std::optional<T>& value) {
        if (next<bool>()) {
            get(value.emplace());
        }
    }

    template <class... Kinds>
    void get(std::variant<Kinds...>& value) {
        const auto wanted = next<std::size_t>();
        require(wanted < sizeof...(Kinds), "a message is of no known kind");
        // The fold below counts through the kinds and acts on one. For `wanted` 2, the first two
        // do nothing, and the third is put into the variant and read in place.
        std::size_t index = 0;
        ((index++ == wanted ? get(value.template emplace<Kinds>()) : void()), ...);
    }

    template <class T>
    void get(std::vector<T>& elements) {
        get_each<T>([&](T element) { elements.push_back(std::move(element)); });
    }

    template <class T, class Order>
    void get(std::set<T, Order>& elements) {
        get_each<T>([&](T element) { elements.insert(std::move(element)); });
    }

    template <class Key, class T, class Order>
    void get(std::map<Key, T, Order>& entries) {
        // The pair has a plain key, since a map's own entries have a const one that could not be
        // read into. Of two entries with the same key the first stays.
        get_each<std::pair<Key, T>>([&](std::pair<Key, T> entry) { entries.insert(std::move(entry)); });
    }

    void get(Groups& groups) {
        get_each<Groups::Entry>([&](const Groups::Entry& entry) { groups.set(entry.first, entry.second); });
    }

    template <Described T>
    void get(T& value) {
        std::apply([&](auto&... field) { (get(field), ...); }, fields_of(value));
    }
};

}  // namespace

std::string write_client_packet(const ClientMessage& message) {
    ByteWriter writer;
    Encoder{writer}.put(message);
    return writer.take();
}

ClientMessage read_client_packet(std::string_view packet) {
    Decoder::require(packet.size() <= max_client_packet_bytes, "a message is too large");
    Decoder decoder{ByteReader(packet)};
    // A copy looks ahead, so that `decoder` still starts at the first byte. From another version
    // only `version` is taken, as the rest may be laid out otherwise; the other fields of the
    // returned Hello keep their defaults.
    if (Decoder ahead = decoder; ahead.next<std::size_t>() == ClientMessage(message::Hello{}).index()) {
        if (const int version = ahead.next<int>(); version != protocol_version) {
            return message::Hello{.version = version};
        }
    }
    auto message = decoder.next<ClientMessage>();
    // A client's packet holds exactly one message, so bytes left over are an error.
    Decoder::require(decoder.bytes.at_end(), "a message runs on past its end");
    return message;
}

void Outbox::add(const ServerMessage& message) {
    Encoder{writer_}.put(message);
}

std::string encode_message(const ServerMessage& message) {
    ByteWriter writer;
    Encoder{writer}.put(message);
    return writer.take();
}

std::string Outbox::take_packet(bool compressed) {
    return pack_packet(take_messages(), compressed);
}

// The messages leave with their bytes, and a step's messages tend to be about as many as the last step's:
// the next ones start in room of that size, where growing would copy them again and again.
std::string Outbox::take_messages() {
    // 4 MiB. After one huge step the next writer starts with no more room than this.
    constexpr std::size_t most_room = 4 << 20;
    std::string messages = writer_.take();
    writer_ = ByteWriter(std::min(messages.size(), most_room));
    return messages;
}

// The last byte tells whether those before it are compressed.
std::string pack_packet(std::string packet, bool compressed) {
    // From here on the flag says what is done, not what was asked: 199 bytes stay plain even if
    // compression was wanted, and 200 are compressed.
    compressed = compressed && packet.size() >= least_bytes_to_compress;
    if (compressed) {
        packet = zstd_compress(packet);
    }
    packet.push_back(static_cast<char>(compressed));
    return packet;
}

std::vector<ServerMessage> Inbox::read_packet(std::string_view packet) {
    Decoder::require(!packet.empty(), "a packet is empty");
    const bool compressed = packet.back() != 0;
    packet.remove_suffix(1);
    // Has to outlive `decoder`, which reads from a view of it. A plain packet is read where it
    // lies.
    const std::string unpacked = compressed ? zstd_decompress(packet, max_server_packet_bytes) : "";

    Decoder decoder{ByteReader(compressed ? std::string_view(unpacked) : packet), id_count_};
    std::vector<ServerMessage> messages;
    while (!decoder.bytes.at_end()) {
        Decoder::require(messages.size() < max_elements, "a packet holds too many messages");
        ServerMessage& message = messages.emplace_back();
        decoder.get(message);
        if (const auto* definitions = std::get_if<message::Definitions>(&message)) {
            Decoder::require(id_count_ == 0, "the definitions came twice");
            // Set in both places: `decoder` needs it for blocks later in this packet, `id_count_`
            // for the packets after it.
            decoder.id_count = id_count_ = definitions->node_names.size();
        } else if (const auto* added = std::get_if<message::AddParticles>(&message)) {
            // Without a node, 0 is compared, so particles ahead of the definitions are refused in
            // either case, as 0 is not below 0.
            Decoder::require(added->particles.node.value_or(0) < id_count_, "particles are of no known node");
        }
    }
    return messages;
}

}  // namespace tessalune

// Room on a definition for what packages agree on among themselves, found by its type:
//
//     using OnIgnite = Callback<struct OnIgniteTag, void(Pos, Actor&)>;
//     def.slots.set(OnIgnite([](Pos, Actor&) { ... }));
//     if (const auto* ignite = node.def().find<OnIgnite>()) { (*ignite)(pos, user); }
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <vector>

namespace tessalune {

/// A function with a type of its own, so that two callbacks of one signature take different slots.
template <class Tag, class Signature>
struct Callback : std::function<Signature> {
    using std::function<Signature>::function;
};

class Slots {
public:
    struct Entry {
        template <class T>
        Entry(T content) : type(&typeid(T)), value(std::make_shared<const T>(std::move(content))) {}

        const std::type_info* type;
        std::shared_ptr<const void> value;
    };

    Slots() = default;
    Slots(std::initializer_list<Entry> entries) : entries_(entries) {}

    template <class T>
    const T* find() const {
        return static_cast<const T*>(find(typeid(T)));
    }
    template <class T>
    void set(T content) {
        erase<T>();
        entries_.emplace_back(std::move(content));
    }
    template <class T>
    void erase() {
        erase(typeid(T));
    }

private:
    const void* find(const std::type_info& type) const;
    void erase(const std::type_info& type);

    std::vector<Entry> entries_;
};

}  // namespace tessalune

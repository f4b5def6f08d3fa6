// A wooden shelf that takes only the items of one group, and tells whoever points at it what it holds.
#pragma once

#include "mods/default/default.h"

namespace tessalune::default_ {

struct Shelf {
    std::string description;
    /// What the action log calls it.
    std::string log_name;
    /// The name of its inventory list, and the group of the items that it takes.
    std::string list, group;
    /// For the front and the back, and for each empty slot of the form.
    std::string front_image, slot_image;
    std::function<std::string(const std::vector<ItemStack>& stacks)> info_text;
};

void register_shelf(Default& base, const std::string& name, const Shelf& shelf);

}  // namespace tessalune::default_

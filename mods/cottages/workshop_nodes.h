// What the threshing floor and the hand mill share: a node that its placer owns, with a public switch on its
// form, and inventory tests that follow the workshops' access rule.
#pragma once

#include "mods/cottages/cottages.h"

namespace tessalune::cottages {

struct WorkshopLists {
    /// The list that takes the input, and the test of what it takes.
    std::string input;
    std::function<bool(const ItemStack&)> accepts;
    std::vector<std::string> outputs;
};

/// The top line of a workshop's form: its title, the owner, if any, and the public switch.
Form workshop_header(const Cottages& cottages, std::string_view title, const std::string& owner);

/// Placing, the form's switch, the dig test and the inventory tests of a workshop called `thing`. `form`
/// writes the form, with the owner line if it is given one.
void make_workshop(Cottages& cottages, NodeDef& def, const std::string& thing, const WorkshopLists& lists,
                   std::function<Form(const std::string& owner)> form);

}  // namespace tessalune::cottages

// Buckets take up the source of a liquid and set it down elsewhere. Any package may add one for its liquid.
#pragma once

#include "engine/server/package.h"

namespace tessalune::bucket {

struct LiquidRecord {
    std::string source, flowing;
    /// The filled bucket. Empty for a liquid that cannot be taken.
    std::string itemname;
    /// Whether a source that is taken stays, as long as another lies next to it.
    bool force_renew = false;
};

class Bucket : public Package {
public:
    explicit Bucket(const Services& services);

    /// `filled` gives the filled bucket's description, image and groups.
    void register_liquid(const LiquidRecord& liquid, ItemDef filled = {});

    /// Under the names of both their nodes.
    std::map<std::string, LiquidRecord, std::less<>> liquids;

private:
    void register_empty_bucket();
    void register_base_liquids();

    void use_empty(ItemStack& stack, Actor& user, const PointedThing& pointed);
    void take_liquid(const LiquidRecord& liquid, ItemStack& stack, Actor& user, Pos pos);
    void pour(const std::string& source, ItemStack& stack, Actor& user, const PointedThing& pointed);
    /// Tells whether the action is refused.
    bool check_protection(Pos pos, const Actor& actor, const std::string& action);
};

}  // namespace tessalune::bucket

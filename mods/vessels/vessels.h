// Empty bottles and glasses, the fragments that they are melted down from, and a shelf to keep them on.
#pragma once

#include "engine/server/package.h"

namespace tessalune::vessels {

class Vessels : public Package {
public:
    explicit Vessels(const Services& services);

private:
    void register_shelf();
    void register_vessels();
    void register_fragments();
};

}  // namespace tessalune::vessels

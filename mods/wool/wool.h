// A block of wool in each colour of dye. Any wool can be dyed again.
#pragma once

#include "engine/server/package.h"

namespace tessalune::wool {

class Wool : public Package {
public:
    explicit Wool(const Services& services);
};

}  // namespace tessalune::wool

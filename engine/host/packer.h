// Compresses the packets of a step side by side: with many players, compression would otherwise be a good
// part of every step.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/workers.h"

namespace tessalune {

class Packer {
public:
    /// How many threads help the caller's.
    explicit Packer(int helpers) : helpers_(helpers), workers_(helpers) {}

    /// Each packet is the messages and whether to compress them, and becomes what `pack_packet` makes of
    /// them. The caller's thread works too, and waits for no helper that has not begun.
    void pack(std::vector<std::pair<std::string, bool>>& packets);

private:
    int helpers_;
    Workers workers_;
};

}  // namespace tessalune

// The outside trader package, where it is installed: a lumberjack for each wood of the world and a farmer
// for each crop, who trade in their material.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessalune::plandrel {

class TraderPackage {
public:
    /// Each row of `goods` is what the trader offers, then what it takes in payment, as item strings.
    virtual void add_trader(std::string_view description, std::string_view name,
                            const std::vector<std::vector<std::string>>& goods,
                            const std::vector<std::string>& occupations,
                            const std::vector<std::string>& textures) = 0;

protected:
    ~TraderPackage() = default;
};

}  // namespace tessalune::plandrel

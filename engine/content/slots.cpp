/*
 * Finds and removes entries by comparing type_info objects, not their addresses. A lookup for an
 * absent type gives null.
 */
#include "engine/content/slots.h"

namespace tessalune {

const void* Slots::find(const std::type_info& type) const {
    for (const Entry& entry : entries_) {
        if (*entry.type == type) {
            return entry.value.get();
        }
    }
    return nullptr;
}

void Slots::erase(const std::type_info& type) {
    std::erase_if(entries_, [&](const Entry& entry) { return *entry.type == type; });
}

}  // namespace tessalune

/*
 * Turns the use of an empty or outlived handle into an Error.
 */
#include "engine/content/object_ref.h"

#include "engine/core/error.h"

namespace tessalune {

Object& ObjectRef::operator*() const {
    if (!get()) {
        throw Error("object {} is used after it has gone", id());
    }
    return *get();
}

}  // namespace tessalune

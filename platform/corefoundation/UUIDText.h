// UUIDText.h - private: reading the text form of a UUID,
// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" with hex digits of either case.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <array>
#include <cstddef>
#include <optional>

namespace cf {

using UUIDBytes = std::array<UInt8, 16>;

// The sixteen bytes of the text, or nullopt unless it is exactly of that form. Makes no
// objects, so callers that must not fail for lack of memory can use it.
std::optional<UUIDBytes> parseUUIDText(const UniChar* units, size_t count);

}  // namespace cf

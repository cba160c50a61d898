// UserNameRule.h - the held job's user name: its length, its characters, when it is blank.
#pragma once

#include <cstddef>
#include <string_view>

namespace routing {

// The user-name field admits 32 UTF-16 units; the filter keeps at most 32 characters,
// which never cuts a name that the field admitted.
inline constexpr size_t kUserNameMaxLength = 32;

// 'IsBlankCharacter()' - Unicode's white space: tab to carriage return, space, NEL,
// no-break space, the Ogham space mark, the spaces U+2000 to U+200A, the line and
// paragraph separators, the narrow no-break, medium mathematical and ideographic spaces.
bool IsBlankCharacter(char32_t c);

// 'IsControlCharacter()' - C0 and C1 controls and DEL: no field takes them, no PJL string
// carries them.
bool IsControlCharacter(char32_t c);

// 'IsBlankUserName()' - True for a UTF-8 name that is empty or holds only blanks: the
// printer's panel could not list a held job by it. A byte that is not UTF-8 is no blank.
bool IsBlankUserName(std::string_view name);

}  // namespace routing

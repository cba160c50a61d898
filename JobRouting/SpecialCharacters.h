// SpecialCharacters.h - escape six special characters as "<XX>" (their code in
// uppercase hexadecimal) and back: space ' , < = >.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

// 'encodeSpecialCharacters()' - The escaped text (new), or null for null or without memory.
CFStringRef encodeSpecialCharacters(CFStringRef source);
// 'decodeSpecialCharacters()' - The unescaped text (new), or null; a source of 3
// characters or fewer comes back itself, with a reference for the caller.
CFStringRef decodeSpecialCharacters(CFStringRef source);

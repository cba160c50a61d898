// StringEncoding.h - private: conversion between UTF-16 and the supported text encodings.
//
// Conversions go through iconv and are strict: a byte sequence that is not valid in the
// encoding, or a character that the encoding cannot hold exactly, fails the conversion.
#pragma once

#include <CoreFoundation/CFString.h>

#include <string>

#include "StringObject.h"

namespace cf::encoding {

// Whether encoding is one this platform converts.
bool isSupported(CFStringEncoding encoding);
// Bytes in encoding to UTF-16 units (appended to out); false when they do not convert.
bool decode(const UInt8* bytes, size_t length, CFStringEncoding encoding, Units& out);
// UTF-16 units to bytes in encoding (replacing out); false when they do not convert.
bool encode(const UniChar* units, size_t length, CFStringEncoding encoding, std::string& out);

}  // namespace cf::encoding

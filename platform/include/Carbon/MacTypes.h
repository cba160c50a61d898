/* MacTypes.h - geometry and small types shared by the toolbox headers. */
#ifndef PLATFORM_MACTYPES_H
#define PLATFORM_MACTYPES_H

#include <CoreFoundation/CFBase.h>

/* Declares the geometry structs, integer aliases and opaque handle types that the toolbox headers
   build on. */
CF_EXTERN_C_BEGIN

typedef struct Rect {
  SInt16 top;
  SInt16 left;
  SInt16 bottom;
  SInt16 right;
} Rect;
typedef Rect* RectPtr;

/* The vertical coordinate comes first, so a positional initialiser {10, 20} means v 10, h 20. */
typedef struct Point {
  SInt16 v;
  SInt16 h;
} Point;

typedef unsigned char Style;
typedef UInt16 EventModifiers;
typedef UInt32 TextEncoding;

typedef struct OpaqueWindowPtr* WindowRef;
typedef struct OpaqueControlRef* ControlRef;
typedef ControlRef ControlHandle;
typedef struct OpaqueMenuRef* MenuRef;

CF_EXTERN_C_END

#endif

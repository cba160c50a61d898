/*
 * Controls.h - the control manager: windows, controls and their data, keyboard focus.
 * A control is shown only while it and every embedder are visible.
 */
#ifndef PLATFORM_CONTROLS_H
#define PLATFORM_CONTROLS_H

#include <Carbon/MacTypes.h>
#include <Carbon/Menus.h>
#include <CoreFoundation/CFString.h>

CF_EXTERN_C_BEGIN

typedef SInt16 ControlPartCode;
typedef ControlPartCode ControlFocusPart;
typedef SInt16 ControlKeyFilterResult;
enum { kControlKeyFilterBlockKey = 0, kControlKeyFilterPassKey = 1 };
enum {
  kControlNoPart = 0,
  kControlFocusNoPart = 0,
  kControlMenuPart = 2,
  kControlEditTextPart = 5,
  kControlButtonPart = 10,
  kControlCheckBoxPart = 11,
  kControlRadioButtonPart = 12
};
enum { kControlCheckBoxUncheckedValue = 0, kControlCheckBoxCheckedValue = 1, kControlCheckBoxMixedValue = 2 };

/* Key filter: judges one key before the focused edit field applies it. */
typedef ControlKeyFilterResult (*ControlKeyFilterProcPtr)(ControlRef theControl, SInt16* keyCode,
                                                          SInt16* charCode, EventModifiers* modifiers);
typedef ControlKeyFilterProcPtr ControlKeyFilterUPP;

/* Control data tags. Sizes are those of the data: a CFStringRef or a procedure pointer
 * takes sizeof(void*) bytes. */
enum {
  kControlEditTextCFStringTag =
      'cfst', /* CFStringRef: the text (masked for password fields); Get gives a new string */
  kControlStaticTextCFStringTag = 'cfst',
  kControlEditTextPasswordCFStringTag = 'pwcf', /* CFStringRef: a password field's clear text */
  kControlEditTextKeyFilterTag = 'fltr',        /* ControlKeyFilterUPP */
  kControlEditTextSelectionTag = 'sele',        /* ControlEditTextSelectionRec */
  kControlFontStyleTag = 'font'                 /* ControlFontStyleRec */
};

typedef struct {
  SInt16 selStart;
  SInt16 selEnd;
} ControlEditTextSelectionRec;

enum {
  kControlUseFontMask = 0x0001,
  kControlUseFaceMask = 0x0002,
  kControlUseSizeMask = 0x0004,
  kControlUseJustMask = 0x0040
};
enum { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2 };

typedef struct ControlFontStyleRec {
  SInt16 flags;
  SInt16 font;
  SInt16 size;
  SInt16 style;
  SInt16 mode;
  SInt16 just;
  UInt16 foreColor[3];
  UInt16 backColor[3];
} ControlFontStyleRec;

/* Control kinds, as GetControlKind reports them (signature 'appl'). */
typedef struct ControlKind {
  OSType signature;
  OSType kind;
} ControlKind;
enum {
  kControlKindSignatureApple = 'appl',
  kControlKindUserPane = 'upan',
  kControlKindRadioGroup = 'rgrp',
  kControlKindRadioButton = 'rdio',
  kControlKindCheckBox = 'cbox',
  kControlKindPushButton = 'push',
  kControlKindStaticText = 'stxt',
  kControlKindEditUnicodeText = 'eutx',
  kControlKindPasswordText = 'pwtx',
  kControlKindPopupButton = 'popb'
};

/* NewControl procIDs. */
enum { pushButProc = 0, checkBoxProc = 1, radioButProc = 2, kControlCheckBoxProc = 3 };

enum {
  errControlDoesntSupportFocus = -30729,
  errInvalidPartCode = -30739,
  errDataNotSupported = -30741,
  errControlIsNotEmbedder = -30590,
  errNeedsCompositedWindow = -30596
};
enum { errUnknownControl = -30584, controlHandleInvalidErr = -30599 };
/* errDataSizeMismatch: control data of another size than the tag's; errCantEmbedIntoSelf:
 * a container inside the control; errCantEmbedRoot: the root control moved. */
enum { errDataSizeMismatch = -30591, errCantEmbedIntoSelf = -30594, errCantEmbedRoot = -30595 };

/* Windows. */
typedef UInt32 WindowClass;
typedef UInt32 WindowAttributes;
enum { kDocumentWindowClass = 6, kMovableModalWindowClass = 4 };
CF_EXPORT OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes,
                                   const Rect* contentBounds, WindowRef* outWindow);
/* Disposes of the window's controls and handlers too. */
CF_EXPORT void DisposeWindow(WindowRef window);
CF_EXPORT OSErr GetRootControl(WindowRef inWindow, ControlRef* outControl);
CF_EXPORT OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl);
CF_EXPORT OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl);
CF_EXPORT OSErr SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart);
CF_EXPORT OSErr GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl);
CF_EXPORT OSErr ClearKeyboardFocus(WindowRef inWindow);

/* Creation. */
CF_EXPORT ControlRef GetNewControl(SInt16 resourceID, WindowRef owningWindow);
CF_EXPORT ControlRef NewControl(WindowRef owningWindow, const Rect* boundsRect, ConstStr255Param controlTitle,
                                Boolean initiallyVisible, SInt16 initialValue, SInt16 minimumValue,
                                SInt16 maximumValue, SInt16 procID, SInt32 controlReference);
CF_EXPORT OSStatus CreateUserPaneControl(WindowRef window, const Rect* boundsRect, UInt32 features,
                                         ControlRef* outControl);
CF_EXPORT OSStatus CreatePushButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                           ControlRef* outControl);
CF_EXPORT OSStatus CreateCheckBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                         SInt32 initialValue, Boolean autoToggle, ControlRef* outControl);
CF_EXPORT OSStatus CreateRadioGroupControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl);
CF_EXPORT OSStatus CreateRadioButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                            SInt32 initialValue, Boolean autoToggle, ControlRef* outControl);
CF_EXPORT OSStatus CreateStaticTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                           const ControlFontStyleRec* style, ControlRef* outControl);
CF_EXPORT OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                                Boolean isPassword, const ControlFontStyleRec* style,
                                                ControlRef* outControl);
CF_EXPORT OSStatus CreatePopupButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                            SInt16 menuID, Boolean variableWidth, SInt16 titleWidth,
                                            SInt16 titleJustification, Style titleStyle,
                                            ControlRef* outControl);

/* Hierarchy. A control belongs to its window until disposed of; DisposeControl also
 * disposes of what it embeds and removes their installed handlers. */
CF_EXPORT OSErr EmbedControl(ControlRef inControl, ControlRef inContainer);
CF_EXPORT void DisposeControl(ControlRef theControl);
CF_EXPORT WindowRef GetControlOwner(ControlRef control);
CF_EXPORT OSErr GetSuperControl(ControlRef inControl, ControlRef* outParent);
CF_EXPORT OSErr CountSubControls(ControlRef inControl, UInt16* outNumChildren);
/* inIndex is 1-based. */
CF_EXPORT OSErr GetIndexedSubControl(ControlRef inControl, UInt16 inIndex, ControlRef* outSubControl);
CF_EXPORT OSStatus GetControlKind(ControlRef inControl, ControlKind* outControlKind);

/* Geometry and state. */
CF_EXPORT Rect* GetControlBounds(ControlRef control, Rect* bounds);
CF_EXPORT void SetControlBounds(ControlRef control, const Rect* bounds);
CF_EXPORT OSErr SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean inDoDraw);
/* True only while the control and every embedder are visible. */
CF_EXPORT Boolean IsControlVisible(ControlRef inControl);
CF_EXPORT OSStatus EnableControl(ControlRef inControl);
CF_EXPORT OSStatus DisableControl(ControlRef inControl);
CF_EXPORT Boolean IsControlEnabled(ControlRef inControl);
/* False for a null or never-created control. */
CF_EXPORT Boolean IsControlActive(ControlRef inControl);

/* Values. A radio group's value is the 1-based position of its selected button, 0 for none. */
CF_EXPORT SInt16 GetControlValue(ControlRef theControl);
CF_EXPORT void SetControlValue(ControlRef theControl, SInt16 newValue);
CF_EXPORT SInt16 GetControlMinimum(ControlRef theControl);
CF_EXPORT void SetControlMinimum(ControlRef theControl, SInt16 newMinimum);
CF_EXPORT SInt16 GetControlMaximum(ControlRef theControl);
CF_EXPORT void SetControlMaximum(ControlRef theControl, SInt16 newMaximum);
CF_EXPORT SInt32 GetControlReference(ControlRef theControl);

/* Titles: length-prefixed, up to 255 bytes, kept byte for byte. */
CF_EXPORT void GetControlTitle(ControlRef theControl, Str255 title);
CF_EXPORT void SetControlTitle(ControlRef theControl, ConstStr255Param title);
CF_EXPORT OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString);
CF_EXPORT OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outString);

/* Control data; see the tags above. Control part code 0 (or 5 for edit fields). A bad control gives
 * controlHandleInvalidErr, a tag the control lacks errDataNotSupported, a size other than
 * the tag's errDataSizeMismatch. Get: outActualSize may be null. Set: a null key filter
 * removes the filter; a text must be a CFString. */
CF_EXPORT OSErr GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName,
                               Size inBufferSize, void* inBuffer, Size* outActualSize);
CF_EXPORT OSErr SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inSize,
                               const void* inData);
CF_EXPORT OSErr GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTagName,
                                   Size* outMaxSize);

/* Popup menus: the popup takes over the caller's menu reference and disposes of the
 * menu with itself. */
CF_EXPORT OSStatus SetControlPopupMenuHandle(ControlRef inControl, MenuRef inMenu);
CF_EXPORT MenuRef GetControlPopupMenuHandle(ControlRef inControl);

/* User input, as the host delivers it. HIViewSimulateClick runs the control's own
 * tracking (a radio button selects itself in its group, a check box toggles, a popup
 * takes the item of its value), then sends the control-hit event ('cntl', 1) to the
 * control's target and up its embedders, the window and the application. outPartCode
 * may be null. HandleControlKey gives one key to an edit field: its key filter first,
 * then the edit (printable characters, backspace 8, forward delete 127, arrows 28-31).
 * HIViewSimulateClick on a disabled or hidden control does nothing and reports
 * kControlNoPart; its result is noErr or controlHandleInvalidErr. HandleControlKey answers
 * kControlEditTextPart when the field applied the key, kControlNoPart when the filter
 * blocked it or the control is not an enabled, visible edit field. */
CF_EXPORT OSStatus HIViewSimulateClick(ControlRef inControl, ControlPartCode inPartToClick,
                                       UInt32 inModifiers, ControlPartCode* outPartClicked);
CF_EXPORT ControlPartCode HandleControlKey(ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode,
                                           EventModifiers inModifiers);

CF_EXTERN_C_END

#endif

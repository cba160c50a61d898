// PrintDialog.cpp - the dialog's window, its panes' lifecycle and the user's actions.
#include "PrintDialog.h"

#include "CFText.h"
#include "JobSubmitter.h"
#include "Presets.h"
#include "PrivateFile.h"
#include "SamplePrinter.h"

#include <algorithm>

namespace host {

using cf::CFRef;

namespace {

// Runs a print dialog: a window with Print and Cancel buttons, the panes of loaded plug-ins, and
// actions that a caller drives by title, key or text. open() applies the host settings, makes the
// window, loads plug-ins and preset, then starts the panes; close() takes it all down. Clicks
// travel as toolbox events, and WindowEventHandler notes the result in outcome_. Panes and print()
// exchange data through the session's settings ticket. print() does not look at outcome_, so the
// caller decides when to call it.
constexpr OSStatus kPaneRefused = -9533;
constexpr SInt32 kDefaultSystemVersion = 0x1049;  // 10.4.9
constexpr SInt32 kFirstVersionForUSB = 0x1030;    // 10.3.0
constexpr TextEncoding kMacJapanese = 1;
constexpr size_t kMaxDocumentBytes = 512u * 1024 * 1024;
constexpr Rect kCancelBounds{196, 290, 216, 370};
constexpr Rect kPrintBounds{196, 380, 216, 460};
constexpr Rect kWindowBounds{0, 0, 226, 470};

// These two kinds take real keyboard focus from the toolbox; for other controls focus() only
// remembers them in hostFocus_.
bool IsEditField(ControlRef control) {
  OSType kind = ControlKindOf(control);
  return kind == kControlKindEditUnicodeText || kind == kControlKindPasswordText;
}

// The separator after "ja" keeps other codes that merely begin with those letters from matching.
bool IsJapanese(const std::string& language) { return language == "Japanese" || language == "ja" || language.starts_with("ja_") || language.starts_with("ja-"); }

void ApplyHostSettings(const HostOptions& options) {
  SInt32 version = options.systemVersion ? HostParseSystemVersion(options.systemVersion->c_str()) : kDefaultSystemVersion;
  HostSetSystemVersion(version);
  // With no languages given, both settings are still set explicitly, so values from an earlier
  // call do not linger.
  if (options.languages.empty()) {
    HostSetPreferredLanguages(nullptr);
    HostSetApplicationTextEncoding(0);
    return;
  }
  auto languages = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  for (const std::string& language : options.languages) {
    if (auto name = FromUtf8(language)) CFArrayAppendValue(languages.get(), name.get());
  }
  HostSetPreferredLanguages(languages.get());
  // Only the most preferred language picks the encoding: "ja_JP,en" gives kMacJapanese, "en,ja"
  // gives 0.
  HostSetApplicationTextEncoding(IsJapanese(options.languages.front()) ? kMacJapanese : 0);
}

}  // namespace

PrintDialog::PrintDialog(const HostOptions& options, DialogSession& session, DialogPresenter& presenter)
    : options_(options), session_(session), presenter_(presenter) {}

// Does nothing after an explicit close(). A caller that wants the panes to get another status must
// call close() with it first.
PrintDialog::~PrintDialog() { close(kDialogCancelledStatus); }

DialogItemIndex PrintDialog::PresentAlert(AlertType, CFStringRef message, CFStringRef explanation, void* context) {
  static_cast<PrintDialog*>(context)->presenter_.alert(ToUtf8(message), ToUtf8(explanation));
  return kAlertStdAlertOKButton;
}

void PrintDialog::PresentBeep(short, void* context) { static_cast<PrintDialog*>(context)->presenter_.beep(); }

// Only records the outcome; the window and panes stay alive until close(). Hits on other controls
// are reported as not handled, so that event handling can go on.
OSStatus PrintDialog::WindowEventHandler(EventHandlerCallRef, EventRef event, void* userData) {
  // Reached only when every handler nearer the control (the pane's Print check among
  // them) let the click go on.
  auto* dialog = static_cast<PrintDialog*>(userData);
  ControlRef control = nullptr;
  if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control) != noErr)
    return eventNotHandledErr;
  if (control && control == dialog->printButton_) {
    dialog->outcome_ = DialogOutcome::PrintRequested;
    return noErr;
  }
  if (control && control == dialog->cancelButton_) {
    dialog->outcome_ = DialogOutcome::Cancelled;
    return noErr;
  }
  return eventNotHandledErr;
}

bool PrintDialog::makeWindow(std::string& error) {
  if (CreateNewWindow(kMovableModalWindowClass, 0, &kWindowBounds, &window_) != noErr || !window_) {
    // Keeps close() from disposing of a window that was never made.
    window_ = nullptr;
    error = "cannot make the dialog's window";
    return false;
  }
  ControlRef root = nullptr;
  GetRootControl(window_, &root);
  auto cancelTitle = FromUtf8("Cancel");
  auto printTitle = FromUtf8("Print");
  // From here on a failure returns with the window half built; close() releases whatever exists,
  // since it tests the window and handler members before freeing them.
  if (CreatePushButtonControl(window_, &kCancelBounds, cancelTitle.get(), &cancelButton_) != noErr ||
      CreatePushButtonControl(window_, &kPrintBounds, printTitle.get(), &printButton_) != noErr) {
    error = "cannot make the dialog's buttons";
    return false;
  }
  if (root) {
    EmbedControl(cancelButton_, root);
    EmbedControl(printButton_, root);
  }
  SetWindowDefaultButton(window_, printButton_);

  static const EventTypeSpec kHit{kEventClassControl, kEventControlHit};
  // The handler gets this dialog as its user data, so the object must stay at the same address
  // until close() removes the handler.
  handlerUPP_ = NewEventHandlerUPP(&PrintDialog::WindowEventHandler);
  if (!handlerUPP_ || InstallEventHandler(GetWindowEventTarget(window_), handlerUPP_, 1, &kHit, this, &handlerRef_) != noErr) {
    error = "cannot install the dialog's event handler";
    return false;
  }
  return true;
}

// The USB reason needs both a system older than 10.3 and a "usb:" device URI. With 0x1028 and such
// a URI it is given; with 0x1049 the general refusal is returned instead.
std::string PrintDialog::refusalReason(OSStatus status) const {
  std::string title = "The pane";
  if (status == kPaneRefused) {
    SInt32 version = 0;
    bool oldSystem = Gestalt(gestaltSystemVersion, &version) == noErr && version < kFirstVersionForUSB;
    if (oldSystem && session_.deviceURI().starts_with("usb:"))
      return "not shown: a printer connected by USB needs system 10.3 or later";
    return "not shown: it refused this printer or session (status -9533)";
  }
  return "not shown: it could not be built (status " + std::to_string(status) + ")";
}

// Takes one pane through Prologue, a user pane control and Initialize. A failure at any step is
// noted in the pane's refusal and initializeStatus and leaves it not shown, so one bad pane does
// not keep the others from starting.
void PrintDialog::startPane(DialogPane& pane) {
  const PlugInIntfVTable* table = pane.plugIn.table();
  OSType creator = 0;
  CFStringRef kind = nullptr;
  CFStringRef title = nullptr;
  UInt32 maxH = 0, maxV = 0;
  OSStatus status = table->Prologue(&pane.context, &creator, &kind, &title, &maxH, &maxV);
  auto titleHolder = CFRef<CFStringRef>::adopt(title);  // handed over; kind is borrowed
  if (status != noErr) {
    pane.initializeStatus = status;
    pane.refusal = "not shown: it could not start (status " + std::to_string(status) + ")";
    return;
  }
  // Set as soon as Prologue succeeds, because from then on the pane is owed a Terminate, even if a
  // later step fails.
  pane.prologued = true;
  pane.title = title ? ToUtf8(title) : pane.plugIn.name();

  ControlRef root = nullptr;
  GetRootControl(window_, &root);
  if (CreateUserPaneControl(window_, &kUserPaneBounds, 0, &pane.userPane) != noErr || !pane.userPane) {
    pane.userPane = nullptr;
    pane.initializeStatus = memFullErr;
    pane.refusal = "not shown: no user pane could be made for it";
    return;
  }
  if (root) EmbedControl(pane.userPane, root);

  PMPDEFlags flags = 0;
  pane.initializeStatus = table->Initialize(pane.context, &flags, 0, pane.userPane, session_.get());
  pane.shown = pane.initializeStatus == noErr;
  if (!pane.shown) {
    pane.refusal = refusalReason(pane.initializeStatus);
    // The user pane of a refused pane stays in the window, so it is hidden to keep it from
    // covering the pane on view.
    SetControlVisibility(pane.userPane, false, false);
  }
}

// False means the window or the preset failed; a pane that is refused does not make it fail. What
// was built before a failure is left for close() or the destructor.
bool PrintDialog::open(std::string& error) {
  ApplyHostSettings(options_);
  // The presenters go in before any pane runs, so an alert or beep raised during Prologue or
  // Initialize already reaches this dialog.
  HostSetAlertPresenter(&PrintDialog::PresentAlert, this);
  HostSetBeepPresenter(&PrintDialog::PresentBeep, this);
  if (!makeWindow(error)) return false;

  std::string dir = options_.pluginsDir.empty() ? PRINTDIALOG_DEFAULT_PLUGINS : options_.pluginsDir;
  std::vector<LoadedPlugIn> plugIns = LoadPlugIns(dir, loadProblems_);

  // The preset goes into the ticket before any Initialize, so that the panes load it.
  if (!options_.presetPath.empty() && !LoadPreset(options_.presetPath, session_.settingsTicket(), error)) return false;

  // Every pane is stored before the first one starts, so panes_ no longer grows once a pane has
  // live state.
  for (LoadedPlugIn& plugIn : plugIns) {
    DialogPane pane;
    pane.plugIn = std::move(plugIn);
    panes_.push_back(std::move(pane));
  }
  for (DialogPane& pane : panes_) startPane(pane);

  // Only the first shown pane is on view.
  bool first = true;
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    SetControlVisibility(pane.userPane, first, false);
    first = false;
  }
  if (DialogPane* pane = currentPane()) {
    PaneControls controls = CollectPaneControls(pane->userPane);
    // The group's value counts from 1 and radioCursor_ from 0: value 3 gives cursor 2, and value
    // 0, no choice, also gives 0.
    if (controls.radioGroup) radioCursor_ = std::max(0, GetControlValue(controls.radioGroup) - 1);
  }
  return true;
}

bool PrintDialog::hasShownPane() const {
  return std::any_of(panes_.begin(), panes_.end(), [](const DialogPane& pane) { return pane.shown; });
}

DialogPane* PrintDialog::currentPane() {
  for (DialogPane& pane : panes_)
    if (pane.shown) return &pane;
  return nullptr;
}

PaneControls PrintDialog::controls() const {
  for (const DialogPane& pane : panes_)
    if (pane.shown) return CollectPaneControls(pane.userPane);
  return {};
}

// Acts only on a change, so Open and Close alternate for a pane. The open flag also tells close()
// whether a Close is still owed.
void PrintDialog::showPane(bool shown) {
  DialogPane* pane = currentPane();
  if (!pane || pane->open == shown) return;
  const PlugInIntfVTable* table = pane->plugIn.table();
  if (shown) table->Open(pane->context);
  else table->Close(pane->context);
  pane->open = shown;
}

// The toolbox's own focus wins; hostFocus_ counts only when the toolbox reports none.
ControlRef PrintDialog::focusedControl() const {
  ControlRef focused = nullptr;
  if (window_ && GetKeyboardFocus(window_, &focused) == noErr && focused) return focused;
  return hostFocus_;
}

// Built afresh for each move, because fields can be hidden or disabled between key presses. The
// order is radio group, fields, Print, Cancel.
std::vector<ControlRef> PrintDialog::focusRing() const {
  std::vector<ControlRef> ring;
  PaneControls pane = controls();
  if (pane.radioGroup && IsShownAndEnabled(pane.radioGroup)) ring.push_back(pane.radioGroup);
  for (const FieldControl& field : pane.fields)
    if (IsShownAndEnabled(field.field)) ring.push_back(field.field);
  if (printButton_) ring.push_back(printButton_);
  if (cancelButton_) ring.push_back(cancelButton_);
  return ring;
}

// An empty result means success, as in the other actions that return a string; otherwise it is the
// reason.
std::string PrintDialog::focus(ControlRef control) {
  if (!window_ || !control) return "nothing to focus";
  if (IsEditField(control)) {
    if (!IsShownAndEnabled(control)) return "the field is not shown";
    OSErr status = SetKeyboardFocus(window_, control, kControlEditTextPart);
    if (status != noErr) return "the field takes no focus (status " + std::to_string(status) + ")";
    hostFocus_ = nullptr;
    return "";
  }
  // Without this, focusedControl() would go on returning the old edit field and hostFocus_ would
  // be ignored.
  ClearKeyboardFocus(window_);
  hostFocus_ = control;
  if (ControlKindOf(control) == kControlKindRadioGroup) radioCursor_ = std::max(0, GetControlValue(control) - 1);
  return "";
}

void PrintDialog::moveFocus(int step) {
  std::vector<ControlRef> ring = focusRing();
  if (ring.empty()) return;
  int n = static_cast<int>(ring.size());
  auto found = std::find(ring.begin(), ring.end(), focusedControl());
  // A focus outside the ring enters at an end. With four entries, a step forward gives -1 + 1 = 0,
  // the first; a step back gives -1, which the double modulo turns into 3, the last.
  int index = found == ring.end() ? (step > 0 ? -1 : 0) : static_cast<int>(found - ring.begin());
  focus(ring[static_cast<size_t>(((index + step) % n + n) % n)]);
}

// Applies the limits a user would meet: a hidden or disabled control is not clicked and the reason
// comes back. An edit field is focused instead of clicked.
std::string PrintDialog::clickControl(ControlRef control) {
  if (!control) return "no such control";
  if (!IsControlVisible(control)) return "\"" + ControlTitle(control) + "\" is not shown";
  if (!IsControlEnabled(control)) return "\"" + ControlTitle(control) + "\" is disabled";
  OSType kind = ControlKindOf(control);
  if (IsEditField(control)) return focus(control);
  ControlPartCode part = kind == kControlKindCheckBox ? kControlCheckBoxPart : kControlButtonPart;
  OSStatus status = HIViewSimulateClick(control, part, 0, nullptr);
  if (status != noErr) return "the click was not delivered (status " + std::to_string(status) + ")";
  // Keeps the arrow keys' starting point in step with the radio button just clicked.
  if (kind == kControlKindRadioButton) {
    PaneControls pane = controls();
    auto found = std::find(pane.radios.begin(), pane.radios.end(), control);
    if (found != pane.radios.end()) radioCursor_ = static_cast<int>(found - pane.radios.begin());
  }
  return "";
}

std::string PrintDialog::click(const std::string& title) {
  if (!window_) return "the dialog is closed";
  ControlRef root = nullptr;
  GetRootControl(window_, &root);
  PaneControls all = CollectPaneControls(root);
  std::vector<ControlRef> candidates = all.radios;
  for (ControlRef other : all.others) {
    OSType kind = ControlKindOf(other);
    if (kind == kControlKindPushButton || kind == kControlKindCheckBox) candidates.push_back(other);
  }
  ControlRef match = nullptr;
  for (ControlRef candidate : candidates) {
    if (ControlTitle(candidate) != title) continue;
    // Titles can repeat across panes, so a visible match replaces a hidden one. If only hidden
    // ones match, clickControl() reports that the control is not shown.
    if (!match || (IsControlVisible(candidate) && !IsControlVisible(match))) match = candidate;
  }
  if (!match) return "no button titled \"" + title + "\"";
  return clickControl(match);
}

// Tab codes, Return, Enter and Escape act on the dialog before the focused control is considered,
// so an edit field never receives them. Other codes go to the focused control and are dropped when
// there is none.
std::string PrintDialog::key(int code) {
  if (!window_) return "the dialog is closed";
  switch (code) {
    case 9: moveFocus(1); return "";
    case -1: moveFocus(-1); return "";
    case 13:
    case 3: return clickControl(printButton_);
    case 27: return clickControl(cancelButton_);
    default: break;
  }
  ControlRef focused = focusedControl();
  if (!focused) return "";
  if (IsEditField(focused)) {
    HandleControlKey(focused, 0, static_cast<SInt16>(code), 0);
    return "";
  }
  OSType kind = ControlKindOf(focused);
  if (kind == kControlKindRadioGroup) {
    PaneControls pane = controls();
    int count = static_cast<int>(pane.radios.size());
    if (count == 0) return "";
    // The arrow codes move only the cursor and stop at the ends: with three radio buttons it stays
    // within 0 to 2. The choice changes only when a space clicks the button under the cursor.
    if (code == 28 || code == 30) radioCursor_ = std::max(0, radioCursor_ - 1);
    else if (code == 29 || code == 31) radioCursor_ = std::min(count - 1, radioCursor_ + 1);
    else if (code == ' ') return clickControl(pane.radios[static_cast<size_t>(std::clamp(radioCursor_, 0, count - 1))]);
    return "";
  }
  if (kind == kControlKindPushButton && code == ' ') return clickControl(focused);
  return "";
}

std::string PrintDialog::typeText(const std::string& utf8) {
  if (!window_) return "the dialog is closed";
  ControlRef focused = focusedControl();
  if (!focused || !IsEditField(focused)) return "no text field has the keyboard focus";
  // Each UTF-16 unit passes through key(), so a tab in the text moves the focus and a carriage
  // return clicks Print. The focus is checked only once, before the loop.
  for (char16_t unit : ToUtf16(utf8)) {
    std::string problem = key(static_cast<int>(unit));
    if (!problem.empty()) return problem;
    // Once Print or Cancel has gone through, the rest of the text is dropped.
    if (outcome_ != DialogOutcome::Running) break;
  }
  return "";
}

std::string PrintDialog::paste(const std::string& utf8) {
  if (!window_) return "the dialog is closed";
  auto text = FromUtf8(utf8);
  if (!text) return "the text is not UTF-8";
  // Replaces the host clipboard's text, which stays there after the paste.
  HostSetClipboardText(text.get());
  HICommand command{};
  command.commandID = kHICommandPaste;
  // The pane's paste guard may refuse the command (with a beep): that is its answer,
  // not an error of the script.
  ProcessHICommandInWindow(window_, &command);
  return "";
}

// True carries the ticket's values into the panes, false the panes' values into the ticket. The
// status is the last shown pane's, or noErr when no pane is shown.
OSStatus PrintDialog::sync(bool ticketIntoPane) {
  OSStatus last = noErr;
  for (DialogPane& pane : panes_)
    if (pane.shown) last = pane.plugIn.table()->Sync(pane.context, session_.get(), ticketIntoPane);
  return last;
}

std::string PrintDialog::setTicketEntry(const std::string& keyText, const std::string& valueText) {
  auto keyString = FromUtf8(keyText);
  auto value = FromUtf8(valueText);
  if (!keyString || !value) return "the key or value is not UTF-8";
  // Stored under the client "printdialog", apart from the "JobRouting" client whose job options
  // print() asks for.
  OSStatus status = PMTicketSetCFString(session_.settingsTicket(), CFSTR("printdialog"), keyString.get(), value.get(), false);
  if (status != noErr) return "the ticket refused the entry (status " + std::to_string(status) + ")";
  return "";
}

std::map<std::string, std::string> PrintDialog::ticketEntries() const {
  std::map<std::string, std::string> entries;
  CFDictionaryRef dict = nullptr;
  if (PMTicketCopyEntries(session_.settingsTicket(), nullptr, &dict) != noErr || !dict) return entries;
  auto holder = CFRef<CFDictionaryRef>::adopt(dict);
  CFIndex count = CFDictionaryGetCount(dict);
  // CFDictionaryGetKeysAndValues fills plain arrays without knowing their size, so both must hold
  // count entries beforehand.
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    auto keyRef = static_cast<CFTypeRef>(keys[static_cast<size_t>(i)]);
    auto valueRef = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
    if (CFGetTypeID(keyRef) != CFStringGetTypeID() || CFGetTypeID(valueRef) != CFStringGetTypeID()) continue;
    entries[ToUtf8(static_cast<CFStringRef>(keyRef))] = ToUtf8(static_cast<CFStringRef>(valueRef));
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> PrintDialog::summary() {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    CFArrayRef titles = nullptr, values = nullptr;
    pane.plugIn.table()->GetSummaryText(pane.context, &titles, &values);
    // Both arrays are adopted before the null test, so that one returned without the other is
    // still released.
    auto titlesHolder = CFRef<CFArrayRef>::adopt(titles);
    auto valuesHolder = CFRef<CFArrayRef>::adopt(values);
    if (!titles || !values) continue;
    // Three titles with two values give two pairs, so neither array is read past its end.
    CFIndex count = std::min(CFArrayGetCount(titles), CFArrayGetCount(values));
    for (CFIndex i = 0; i < count; ++i) {
      auto title = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(titles, i));
      auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(values, i));
      // An entry that is not a string becomes empty text, which keeps its partner in the list.
      auto text = [](CFTypeRef ref) { return ref && CFGetTypeID(ref) == CFStringGetTypeID() ? ToUtf8(static_cast<CFStringRef>(ref)) : std::string(); };
      pairs.emplace_back(text(title), text(value));
    }
  }
  return pairs;
}

DialogState PrintDialog::state() {
  DialogState state;
  PaneControls pane = controls();
  if (pane.radioGroup) {
    state.value = GetControlValue(pane.radioGroup);
    // The value counts from 1, so 2 names radios[1]. Zero, or a value beyond the radio buttons
    // found, leaves choice unset.
    if (state.value >= 1 && static_cast<size_t>(state.value) <= pane.radios.size())
      state.choice = ControlTitle(pane.radios[static_cast<size_t>(state.value - 1)]);
  }
  ControlRef focused = focusedControl();
  for (const FieldControl& field : pane.fields) {
    FieldState fieldState;
    fieldState.label = ControlText(field.label);
    fieldState.visible = IsControlVisible(field.field);
    fieldState.enabled = IsControlEnabled(field.field);
    fieldState.text = ControlText(field.field);
    // Only a field of the pane can supply the focus label; focus on the radio group or a button
    // does not set it.
    if (focused == field.field) {
      state.hasFocusLabel = true;
      state.focusLabel = fieldState.label;
    }
    state.fields.push_back(std::move(fieldState));
  }
  return state;
}

PrintResult PrintDialog::print() {
  PrintResult result;
  result.destination = session_.offline() ? session_.printerID() : options_.printerQueue;
  // Must come first: the preset, the job options and the ticket file are all read from the ticket,
  // which would otherwise lack the panes' latest values.
  sync(false);
  PMTicketRef ticket = session_.settingsTicket();

  if (!options_.savePresetPath.empty() && !SavePreset(options_.savePresetPath, ticket, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }

  int numOptions = 0;
  void* rawOptions = nullptr;
  OSStatus status = PMSessionCopyJobOptions(session_.get(), CFSTR("JobRouting"), &numOptions, &rawOptions);
  auto* options = static_cast<cups_option_t*>(rawOptions);
  if (status != noErr) {
    result.exitStatus = kExitNotSent;
    result.error = "the ticket's job options could not be read (status " + std::to_string(status) + ")";
    return result;
  }
  // The strings are copied because the option array is freed before the result is returned.
  for (int i = 0; i < numOptions; ++i) result.options.emplace_back(options[i].name, options[i].value ? options[i].value : "");

  // A ticket file that cannot be written stops the job from being sent. For an offline printer
  // nothing is submitted in either case.
  if (!options_.ticketOutPath.empty() && !WriteTicketFile(options_.ticketOutPath, ticket, result.error)) {
    result.exitStatus = kExitNotSent;
  } else if (!session_.offline()) {
    std::string fileBytes;
    PrintJob job;
    job.queue = options_.printerQueue;
    job.numOptions = numOptions;
    job.options = options;
    if (options_.documentPath.empty()) {
      job.title = kTestPageTitle;
      job.document = TestPageDocument();
      job.format = kTestPageFormat;
    } else if (ReadSmallFile(options_.documentPath, kMaxDocumentBytes, fileBytes, result.error)) {
      // The title is the path's last part: "/tmp/a.pdf" gives "a.pdf", and a path without a slash
      // is used whole.
      size_t slash = options_.documentPath.find_last_of('/');
      job.title = slash == std::string::npos ? options_.documentPath : options_.documentPath.substr(slash + 1);
      job.document = fileBytes;
      job.format = CUPS_FORMAT_AUTO;
    } else {
      result.exitStatus = kExitNotSent;
    }
    // False here only when the document could not be read, so no job is created for it.
    if (result.exitStatus == kExitPrinted) {
      result.jobID = SubmitJob(job, result.error);
      if (result.jobID <= 0) result.exitStatus = kExitNotSent;
    }
  }
  // The job borrows this array, so it is freed only after SubmitJob() has returned.
  cupsFreeOptions(numOptions, options);
  return result;
}

// Runs once; later calls return at the closed_ test. The status goes to each started pane's
// Terminate.
void PrintDialog::close(OSStatus status) {
  if (closed_) return;
  closed_ = true;
  // For each pane the order is Close, Terminate, release, since the first two run the plug-in's
  // own code. The window is still there, so the panes can reach their controls while they shut
  // down.
  for (DialogPane& pane : panes_) {
    const PlugInIntfVTable* table = pane.plugIn.table();
    if (table && pane.open) table->Close(pane.context);
    pane.open = false;
    if (table && pane.prologued) table->Terminate(pane.context, status);
    pane.prologued = false;
    pane.plugIn.release();
  }
  // The handler is removed before its UPP is disposed of below, so no event can arrive through a
  // dead pointer.
  if (handlerRef_) RemoveEventHandler(handlerRef_);
  handlerRef_ = nullptr;
  if (window_) DisposeWindow(window_);
  window_ = nullptr;
  // These controls went away with the window. With window_ null, click(), key(), typeText() and
  // paste() answer that the dialog is closed.
  printButton_ = cancelButton_ = hostFocus_ = nullptr;
  if (handlerUPP_) DisposeEventHandlerUPP(handlerUPP_);
  handlerUPP_ = nullptr;
  // Cleared last, so alerts raised during Terminate still reach the presenter, and none can reach
  // this object after it is gone.
  HostSetAlertPresenter(nullptr, nullptr);
  HostSetBeepPresenter(nullptr, nullptr);
}

}  // namespace host

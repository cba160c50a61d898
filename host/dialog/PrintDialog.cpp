// PrintDialog.cpp - the dialog's window, the panes' lifecycle, and closing.
#include "PrintDialog.h"

#include <algorithm>

#include "CFText.h"
#include "DeviceURI.h"
#include "HostText.h"
#include "InstalledPaths.h"
#include "Presets.h"
#include "StartingChoices.h"
#include "UserMessages.h"

namespace host {

using cf::CFRef;

namespace {

// Builds the dialog's window and controls, runs the pane plug-ins through their interface tables
// and takes everything down again. open() applies the host settings, makes the window, fills the
// ticket and only then starts the panes. They sit in panes_, and onView_ points to the one whose
// tab is or was last selected; selectTab() and showPane() keep its Open and Close calls paired.
// Clicks that reach the window's handler are recorded as an outcome or a request for the owner to
// read. close() ends the panes before the window and does its work once.
constexpr OSStatus kPaneRefused = -9533;
constexpr SInt32 kDefaultSystemVersion = 0x1049;  // 10.4.9
constexpr SInt32 kFirstVersionForUSB = 0x1030;    // 10.3.0
constexpr TextEncoding kMacJapanese = 1;
constexpr Rect kCancelBounds{196, 290, 216, 370};
constexpr Rect kPrintBounds{196, 380, 216, 460};
constexpr Rect kWindowBounds{0, 0, 226, 470};
constexpr Rect kPrinterBounds{-20, 60, 0, 300};
constexpr Rect kCopiesBounds{196, 50, 216, 90};
constexpr Rect kPagesBounds{196, 150, 216, 260};

bool IsJapanese(const std::string& language) {
  // Takes "ja", "ja_JP" and "ja-JP". The separator is required so that a longer code such as "jav"
  // does not match.
  return language == "Japanese" || language == "ja" || language.starts_with("ja_") ||
         language.starts_with("ja-");
}

void ApplyHostSettings(const DialogSettings& options) {
  SInt32 version =
      options.systemVersion ? HostParseSystemVersion(options.systemVersion->c_str()) : kDefaultSystemVersion;
  HostSetSystemVersion(version);
  if (options.languages.empty()) {
    HostSetPreferredLanguages(nullptr);
    HostSetApplicationTextEncoding(0);
    return;
  }
  auto languages =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  for (const std::string& language : options.languages) {
    if (auto name = FromUtf8(language)) CFArrayAppendValue(languages.get(), name.get());
  }
  HostSetPreferredLanguages(languages.get());
  // Only the first language picks the encoding: Japanese then English gives 1, English then
  // Japanese gives 0.
  HostSetApplicationTextEncoding(IsJapanese(options.languages.front()) ? kMacJapanese : 0);
}

}  // namespace

PrintDialog::PrintDialog(const DialogSettings& options, DialogSession& session, DialogPresenter& presenter)
    : options_(options), session_(session), presenter_(presenter), outputPath_(options.outputPath) {}

PrintDialog::~PrintDialog() {
  close(kDialogCancelledStatus);
}

DialogItemIndex PrintDialog::PresentAlert(AlertType, CFStringRef message, CFStringRef explanation,
                                          void* context) {
  static_cast<PrintDialog*>(context)->presenter_.alert(ToUtf8(message), ToUtf8(explanation));
  return kAlertStdAlertOKButton;
}

void PrintDialog::PresentBeep(short, void* context) {
  static_cast<PrintDialog*>(context)->presenter_.beep();
}

OSStatus PrintDialog::WindowEventHandler(EventHandlerCallRef, EventRef event, void* userData) {
  // Reached only when every handler nearer the control (the pane's Print check among
  // them) let the click go on.
  auto* dialog = static_cast<PrintDialog*>(userData);
  ControlRef control = nullptr;
  if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                        &control) != noErr)
    return eventNotHandledErr;
  // The button members are null after close(), hence the test of control before each comparison: a
  // null control must not match a null button.
  if (control && control == dialog->printButton_) {
    // A bad Copies or Pages text leaves outcome_ as it was, so no print is requested; the click
    // still counts as handled.
    if (dialog->commitJobFields()) dialog->outcome_ = DialogOutcome::PrintRequested;
    return noErr;
  }
  if (control && control == dialog->printerButton_) {
    dialog->printerMenuRequested_ = true;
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
    window_ = nullptr;
    error = "cannot make the dialog's window";
    return false;
  }
  ring_.attach(window_);
  ControlRef root = nullptr;
  GetRootControl(window_, &root);
  auto cancelTitle = FromUtf8(HostText("Cancel"));
  auto printTitle = FromUtf8(HostText("Print"));
  if (CreatePushButtonControl(window_, &kCancelBounds, cancelTitle.get(), &cancelButton_) != noErr ||
      CreatePushButtonControl(window_, &kPrintBounds, printTitle.get(), &printButton_) != noErr) {
    error = "cannot make the dialog's buttons";
    return false;
  }
  auto printerTitle = FromUtf8(printerName());
  if (CreatePushButtonControl(window_, &kPrinterBounds, printerTitle.get(), &printerButton_) != noErr ||
      CreateEditUnicodeTextControl(window_, &kCopiesBounds, nullptr, false, nullptr, &copiesField_) !=
          noErr ||
      CreateEditUnicodeTextControl(window_, &kPagesBounds, nullptr, false, nullptr, &pagesField_) != noErr) {
    error = "cannot make the dialog's Printer, Copies and Pages controls";
    return false;
  }
  if (root) {
    for (ControlRef control : {cancelButton_, printButton_, printerButton_, copiesField_, pagesField_})
      EmbedControl(control, root);
  }
  SetWindowDefaultButton(window_, printButton_);

  static const EventTypeSpec kHit{kEventClassControl, kEventControlHit};
  handlerUPP_ = NewEventHandlerUPP(&PrintDialog::WindowEventHandler);
  if (!handlerUPP_ || InstallEventHandler(GetWindowEventTarget(window_), handlerUPP_, 1, &kHit, this,
                                          &handlerRef_) != noErr) {
    error = "cannot install the dialog's event handler";
    return false;
  }
  return true;
}

std::string PrintDialog::refusalReason(OSStatus status) const {
  std::string title = "The pane";
  if (status == kPaneRefused) {
    SInt32 version = 0;
    // Versions compare as hexadecimal digits: 0x1028 (10.2.8) is below 0x1030 and gives the USB
    // reason for a USB printer, 0x1049 does not. If Gestalt fails, the general reason is used.
    bool oldSystem = Gestalt(gestaltSystemVersion, &version) == noErr && version < kFirstVersionForUSB;
    if (oldSystem && IsUSBDeviceURI(session_.deviceURI()))
      return "not shown: a printer connected by USB needs system 10.3 or later";
    return "not shown: it refused this printer or session (status -9533)";
  }
  return Describe(Failure::PaneNotBuilt, {DescribeStatus(status)});
}

// A pane that fails at one of the steps stays in panes_ with its status and refusal set, so that
// the reason can be shown and endPanes() can still finish it. The caller gets no result and goes
// on with the next pane.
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
    pane.refusal = Describe(Failure::PaneNotStarted, {DescribeStatus(status)});
    return;
  }
  // Set as soon as Prologue succeeds, so that Terminate is called even when the user pane or
  // Initialize fails later. A failed Prologue gets no Terminate.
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
    SetControlVisibility(pane.userPane, false, false);
  }
}

bool PrintDialog::open(std::string& error) {
  ApplyHostSettings(options_);
  HostSetAlertPresenter(&PrintDialog::PresentAlert, this);
  HostSetBeepPresenter(&PrintDialog::PresentBeep, this);
  if (!makeWindow(error)) return false;

  // What the user chose goes into the ticket before any Initialize, so that the panes
  // start from it: the destination's saved options, the preset, then -o on top.
  if (!seedTicket(true, error)) return false;
  if (!options_.presetPath.empty() && !LoadPreset(options_.presetPath, session_.settingsTicket(), error))
    return false;
  // Without -o options the second pass would only mark the defaults again, as the first
  // left them (a preset writes the ticket alone).
  std::map<std::string, std::string> derived;
  if (!options_.jobOptions.empty() && !SeedTicket(options_.jobOptions, PMSessionGetPPD(session_.get()),
                                                  session_.settingsTicket(), true, derived, error))
    return false;
  for (auto& [keyword, choice] : derived) derivedEntries_[keyword] = choice;
  if (!loadJobSettings(error)) return false;
  showJobSettings();
  startPanes();
  return true;
}

void PrintDialog::startPanes() {
  std::string dir = options_.pluginsDir.empty() ? DefaultPluginsFolder() : options_.pluginsDir;
  loadProblems_.clear();
  for (LoadedPlugIn& plugIn : LoadPlugIns(dir, loadProblems_, skippedCopies_)) {
    DialogPane pane;
    pane.plugIn = std::move(plugIn);
    panes_.push_back(std::move(pane));
  }
  // Starts only after all panes are added: Prologue is given the address of pane.context and
  // onView_ will point at an element, and both would dangle if the vector grew and moved its
  // elements.
  for (DialogPane& pane : panes_) startPane(pane);

  // Only the first shown pane is on view.
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    // !onView_ is true only for the first shown pane: if pane one was refused, pane two becomes
    // visible and pane three is hidden. Open is not called here; showPane(true) does that.
    SetControlVisibility(pane.userPane, !onView_, false);
    if (!onView_) onView_ = &pane;
  }
  ring_.setRadioCursor(0);
  if (DialogPane* pane = currentPane()) {
    PaneControls controls = CollectPaneControls(pane->userPane);
    // The group's value counts from 1 and the cursor from 0: value 3 gives cursor 2, and value 0
    // (no button chosen) is held at 0.
    if (controls.radioGroup) ring_.setRadioCursor(std::max(0, GetControlValue(controls.radioGroup) - 1));
  }
}

void PrintDialog::endPanes(OSStatus status) {
  for (DialogPane& pane : panes_) {
    // Close and Terminate must come before release(), after which table() is null. The flags
    // decide which calls are owed, so a pane that was never opened or whose Prologue failed is
    // only released.
    const PlugInIntfVTable* table = pane.plugIn.table();
    if (table && pane.open) table->Close(pane.context);
    pane.open = false;
    if (table && pane.prologued) table->Terminate(pane.context, status);
    pane.prologued = false;
    pane.plugIn.release();
    if (pane.userPane) DisposeControl(pane.userPane);
    pane.userPane = nullptr;
  }
  panes_.clear();
  // The pane it pointed to has just been destroyed with the vector's elements.
  onView_ = nullptr;
  summaryOnView_ = false;
  ring_.clear();
}

bool PrintDialog::hasShownPane() const {
  return std::any_of(panes_.begin(), panes_.end(), [](const DialogPane& pane) { return pane.shown; });
}

DialogPane* PrintDialog::currentPane() {
  // Points into panes_, so it is valid only until endPanes() clears the vector; do not keep it
  // across a change of printer or a close.
  return onView_;
}

PaneControls PrintDialog::controls() const {
  // While the Summary is on view these are still the controls of the pane selected last, as
  // onView_ does not change then.
  return onView_ ? controlsCache_.controls(onView_->userPane) : PaneControls{};
}

PaneControls PrintDialog::controlsInRows(int top, int bottom) const {
  return onView_ ? controlsCache_.inRows(onView_->userPane, top, bottom) : PaneControls{};
}

int PrintDialog::paneContentBottom() const {
  return onView_ ? controlsCache_.contentBottom(onView_->userPane) : 0;
}

void PrintDialog::showPane(bool shown) {
  DialogPane* pane = currentPane();
  // A pane already in the wanted state is left alone, so repeated calls do not send a second Open
  // or Close. Behind the Summary a pane is not opened, but it can be closed.
  if (!pane || pane->open == shown || (shown && summaryOnView_)) return;
  const PlugInIntfVTable* table = pane->plugIn.table();
  if (shown)
    table->Open(pane->context);
  else
    table->Close(pane->context);
  pane->open = shown;
}

std::vector<std::string> PrintDialog::tabTitles() const {
  std::vector<std::string> titles;
  for (const DialogPane& pane : panes_)
    if (pane.shown) titles.push_back(pane.title);
  // Without a shown pane the list stays empty, so selecting "Summary" by title fails too.
  if (!titles.empty()) titles.push_back(kSummaryTabTitle);
  return titles;
}

int PrintDialog::currentTab() const {
  int index = 0;
  for (const DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    // Refused panes take no index, as in tabTitles(). With A shown, B refused and C shown, A is 0,
    // C is 1 and the Summary is 2.
    if (&pane == onView_ && !summaryOnView_) return index;
    ++index;
  }
  return index;  // the Summary, after the panes
}

void PrintDialog::selectTab(int index) {
  std::vector<DialogPane*> shown;
  for (DialogPane& pane : panes_)
    if (pane.shown) shown.push_back(&pane);
  if (shown.empty() || index < 0 || index > static_cast<int>(shown.size())) return;
  if (index == currentTab()) return;
  // Has to run while onView_ still points at the old pane, or that pane would miss its Close.
  showPane(false);
  if (index == static_cast<int>(shown.size())) {
    summaryOnView_ = true;
    dropHiddenFocus();
    return;
  }
  // Cleared before the showPane(true) below, which opens nothing while it is set. On a return from
  // the Summary to the same pane, that call is all that remains to do.
  summaryOnView_ = false;
  if (onView_ != shown[static_cast<size_t>(index)]) {
    if (onView_) SetControlVisibility(onView_->userPane, false, false);
    onView_ = shown[static_cast<size_t>(index)];
    SetControlVisibility(onView_->userPane, true, true);
    // The focus stays with the dialog's buttons; a field of the hidden pane loses it.
    dropHiddenFocus();
    ring_.keepOnly({printButton_, cancelButton_});
    PaneControls controls = CollectPaneControls(onView_->userPane);
    if (controls.radioGroup) ring_.setRadioCursor(std::max(0, GetControlValue(controls.radioGroup) - 1));
  }
  showPane(true);
}

std::string PrintDialog::selectTab(const std::string& title) {
  std::vector<std::string> titles = tabTitles();
  auto found = std::find(titles.begin(), titles.end(), title);
  if (found == titles.end()) return "no pane titled \"" + title + "\"";
  selectTab(static_cast<int>(found - titles.begin()));
  return "";
}

void PrintDialog::close(OSStatus status) {
  if (closed_) return;
  // Set before the teardown, so a later call returns at once: after an explicit close() the
  // destructor sends no second Terminate with the cancelled status.
  closed_ = true;
  // The user panes are controls of the window, so they are disposed of before DisposeWindow takes
  // the window and the controls left in it.
  endPanes(status);
  if (handlerRef_) RemoveEventHandler(handlerRef_);
  handlerRef_ = nullptr;
  if (window_) DisposeWindow(window_);
  window_ = nullptr;
  printButton_ = cancelButton_ = nullptr;
  ring_.attach(nullptr);
  printerButton_ = copiesField_ = pagesField_ = nullptr;
  if (handlerUPP_) DisposeEventHandlerUPP(handlerUPP_);
  handlerUPP_ = nullptr;
  // Both presenters were registered with this object as their context; left in place, they would
  // call into a destroyed dialog.
  HostSetAlertPresenter(nullptr, nullptr);
  HostSetBeepPresenter(nullptr, nullptr);
}

}  // namespace host

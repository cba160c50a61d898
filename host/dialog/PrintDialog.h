// PrintDialog.h - the Print dialog as the printing system runs it.
//
// It makes the dialog's window with a user pane for each dialog-extension pane, the
// Print (default) and Cancel buttons, and its own handler at the window level, so that
// a click on Print reaches the host only after the pane's Print check let it go on.
// Each pane is driven through its interface table in the expected order: Prologue,
// Initialize, then Sync, GetSummaryText, Open and Close as needed, Terminate, Release.
// The terminal dialog and the script runner both work through this class.
//
// host/dialog/ - the dialog model the presenters share: panes, focus, tickets, job settings, printer.
#pragma once

#include <Carbon/Carbon.h>
#include <HostServices.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ControlsCache.h"
#include "DialogControls.h"
#include "DialogKeys.h"
#include "DialogPresenter.h"
#include "DialogSession.h"
#include "DialogSettings.h"
#include "DialogState.h"
#include "FocusRing.h"
#include "JobSettings.h"
#include "PaneLoader.h"
#include "PrintResult.h"

namespace host {

// One pane in the dialog.
struct DialogPane {
  LoadedPlugIn plugIn;
  PMPDEContext context = 0;
  bool prologued = false;  // Prologue succeeded; Terminate is owed
  bool shown = false;      // Initialize accepted the pane
  bool open = false;       // Open was called, Close is owed
  OSStatus initializeStatus = 0;
  ControlRef userPane = nullptr;
  std::string title;    // from Prologue
  std::string refusal;  // one line: why the pane is not shown
};

enum class DialogOutcome { Running, PrintRequested, Cancelled };

// The status that Terminate gets when the dialog was cancelled.
inline constexpr OSStatus kDialogCancelledStatus = -128;
// Pane user-pane bounds given to every pane.
inline constexpr Rect kUserPaneBounds{0, 0, 186, 460};
// The title of the Summary's tab.
inline constexpr const char* kSummaryTabTitle = "Summary";

class PrintDialog {
 public:
  PrintDialog(const DialogSettings& settings, DialogSession& session, DialogPresenter& presenter);
  ~PrintDialog();
  PrintDialog(const PrintDialog&) = delete;
  PrintDialog& operator=(const PrintDialog&) = delete;

  // 'open()' - Window, buttons, plug-ins, Prologue, the preset, Initialize. False when
  // the dialog cannot be made at all (error says why). A dialog without any shown pane
  // is still open: hasShownPane() tells.
  bool open(std::string& error);
  bool hasShownPane() const;
  const std::vector<DialogPane>& panes() const { return panes_; }
  // Problems met while loading bundles, one line each.
  const std::vector<std::string>& loadProblems() const { return loadProblems_; }
  // One line naming the bundles skipped as copies of one already loaded ("" for none).
  const std::string& skippedCopies() const { return skippedCopies_; }
  // The pane on view, or (while the Summary is on view) the one shown last; null when
  // no pane is shown.
  DialogPane* currentPane();

  // Tabs: one per shown pane, then the Summary. Selecting one closes the pane that was
  // on view and opens the new one (the Summary opens none).
  std::vector<std::string> tabTitles() const;
  int currentTab() const;
  bool summaryOnView() const { return summaryOnView_; }
  void selectTab(int index);
  // The tab titled title (a pane's title or "Summary"); "" or a one-line error.
  std::string selectTab(const std::string& title);

  // User actions. Each returns "" or a one-line error (nothing happened then).
  std::string click(const std::string& title);
  std::string clickControl(ControlRef control);
  std::string typeText(const std::string& utf8);
  // One key (DialogKeys.h): tab/backtab move the focus, return/enter click Print, escape Cancel;
  // arrows and space choose among radio buttons; everything else goes to the field.
  std::string key(int code);
  std::string paste(const std::string& utf8);
  std::string focus(ControlRef control);
  // Choose item (1-based) of a popup: a disabled item is refused.
  std::string choosePopupItem(ControlRef popup, int item);
  // Choose item of the popup labelled label on the pane on view; text holds both,
  // "LABEL ITEM", split where the pane has such a popup and item. A disabled item (or
  // popup) is refused with a beep, and that is no error.
  std::string select(const std::string& text);
  // Toggle the check box titled title on the pane on view; disabled: a beep.
  std::string check(const std::string& title);
  // The popup's item by step (-1 up, +1 down) to the next enabled one; a beep at the end.
  std::string stepPopup(ControlRef popup, int step);

  // Sync every shown pane: false = controls into the ticket, true = ticket into controls.
  // The first pane's failure, or noErr.
  OSStatus sync(bool ticketIntoPane);
  // A ticket entry under another client, as another pane would write it.
  std::string setTicketEntry(const std::string& key, const std::string& value);
  // The print-settings ticket's entries (all clients).
  std::map<std::string, std::string> ticketEntries() const;
  // The Summary pairs of every shown pane, in pane order.
  std::vector<std::pair<std::string, std::string>> summary();
  // The same, each pane's pairs under its title.
  std::vector<PaneSummary> summaryByPane();
  DialogState state();
  // Open / Close of the current pane as the dialog is shown and hidden.
  void showPane(bool shown);

  // The dialog's own job settings, shown beside the panes.
  int copies() const { return copies_; }
  const std::string& pageRanges() const { return pageRanges_; }
  // Each returns "" or the field's own message (nothing changed then).
  std::string setCopies(const std::string& text);
  // Print to a file: Print writes the job to the file instead of sending it, as the
  // printer would receive it (the maker's filter's stream), as the PostScript document
  // itself, or as a PDF (a PDF document as it is, PostScript made into PDF; one document
  // for both). An empty path sends the job again. "" or a one-line error.
  enum class OutputFormat { PrinterStream, PostScript, PDF };
  std::string setOutputFile(const std::string& path, OutputFormat format);
  const std::string& outputFile() const { return outputPath_; }
  OutputFormat outputFormat() const { return outputFormat_; }
  // The standard job settings (collate, orientation, hold, cover pages...: JobSettings.h),
  // from the job's options first. setJobSetting() returns "" or the setting's message.
  const JobSettings& jobSettings() const { return jobSettings_; }
  std::string setJobSetting(const std::string& attribute, const std::string& value);
  // 'jobSettingsSummary()' - The Summary's "Job Settings": every standard setting as it
  // will be, and the file printed to, when there is one.
  std::vector<std::pair<std::string, std::string>> jobSettingsSummary() const;
  std::string setPageRanges(const std::string& text);

  // The Printer choice: every CUPS destination, the default first. An empty list with
  // problem set when the server failed or the user stopped the wait (cancelRequested and
  // terminalFd as for choosePrinter()); problem "" when the server has none.
  std::vector<Destination> destinations(std::string& problem,
                                        const std::function<bool()>& cancelRequested = {},
                                        int terminalFd = -1) const;
  // 'choosePrinter()' - Move the dialog to the destination "NAME" or "NAME/INSTANCE": the
  // panes end (Terminate) and are built again on its queue's session, the ticket's
  // entries carried over. "" or a one-line error (the dialog stays as it was then).
  // While the server is waited for, cancelRequested (when given) is asked whether the
  // user gave up, and terminalFd, when not -1, is a raw terminal watched for Esc, Ctrl-C
  // and its going away; either ends the switch, as a signal held by an InterruptCatcher
  // does.
  std::string choosePrinter(const std::string& spelling, const std::function<bool()>& cancelRequested = {},
                            int terminalFd = -1);
  // The printer the dialog is on (the destination, or the offline printer's ID).
  std::string printerName() const;

  DialogOutcome outcome() const { return outcome_; }
  // After PrintRequested: sync, save the preset, write the ticket file, send the job.
  // Any failure on the way stops the print (exit status 4, nothing sent). While the
  // server is waited for, cancelRequested (when given) is asked whether the user gave up.
  // terminalFd, when not -1, is a raw terminal watched during the waits for Esc, Ctrl-C and
  // its going away. A wait ended by SIGTERM, SIGHUP or a lost terminal is Cancel (exit 1).
  PrintResult print(const std::function<bool()>& cancelRequested = {}, int terminalFd = -1);
  // Where the job's document comes from when the command line names none and the test
  // page is not wanted: the print portal hands over the application's rendered document
  // once it has the dialog's settings. Given the job so far (its options hold no
  // secret), it fills document, or returns false with a reason (nothing is sent then).
  using DocumentSource =
      std::function<bool(const PrintResult& job, std::string& document, std::string& error)>;
  void setDocumentSource(DocumentSource source) { documentSource_ = std::move(source); }
  // 'previewSource()' - Where a preview of the job finds what it prints first: the first
  // file named (path), else the test page (bytes). False with the reason when that is not
  // at hand before Print (standard input, the application's document).
  bool previewSource(std::string& path, std::string& bytes, std::string& error) const;
  // Terminate and Release every pane, dispose of the window (idempotent).
  void close(OSStatus status);

  // The window and the host's controls, for views.
  WindowRef window() const { return window_; }
  ControlRef printButton() const { return printButton_; }
  ControlRef cancelButton() const { return cancelButton_; }
  // The Printer popup's button (titled with the printer's name) and the Copies and Pages
  // fields: the dialog's own controls beside the panes, in the focus ring after the
  // panes' fields (Copies, Pages) and after Cancel (Printer).
  ControlRef printerButton() const { return printerButton_; }
  ControlRef copiesField() const { return copiesField_; }
  ControlRef pagesField() const { return pagesField_; }
  // 'takePrinterMenuRequest()' - True once after the Printer button was clicked: the view
  // then offers destinations() and calls choosePrinter().
  bool takePrinterMenuRequest();
  // The focused control: the window's keyboard focus, else the host's own focus.
  ControlRef focusedControl() const;
  // The focus ring: radio group, shown fields, enabled popups and check boxes, Print, Cancel.
  std::vector<ControlRef> focusRing() const;
  // Index of the radio button under the keyboard cursor while the radio group has focus.
  int radioCursor() const { return ring_.radioCursor(); }
  PaneControls controls() const;
  // The controls of the pane on view whose middle lies in [top, bottom) of its column
  // (ControlsCache::inRows), for a view that draws only what is in sight.
  PaneControls controlsInRows(int top, int bottom) const;
  // PaneContentBottom(controls()), kept while the layout stays.
  int paneContentBottom() const;

 private:
  static OSStatus WindowEventHandler(EventHandlerCallRef call, EventRef event, void* userData);
  static DialogItemIndex PresentAlert(AlertType type, CFStringRef message, CFStringRef explanation,
                                      void* context);
  static void PresentBeep(short duration, void* context);
  bool makeWindow(std::string& error);
  // The Copies and Pages fields' texts into the settings. False for a bad value: its
  // message is shown as an alert and the field keeps the focus.
  bool commitJobFields();
  // The settings into the fields' texts, the printer's name into its button.
  void showJobSettings();
  void startPane(DialogPane& pane);
  // Load the bundles, Prologue and Initialize each, show the first shown pane.
  void startPanes();
  // Close, Terminate and Release every pane, dispose of their user panes.
  void endPanes(OSStatus status);
  void moveFocus(int step);
  // Clear the window's keyboard focus when the pane has hidden or disabled its field.
  void dropHiddenFocus();
  std::string refusalReason(OSStatus status) const;
  // 'seedTicket()' - The destination's saved options (never its job password) and, with
  // commandLine, -o on top, into the ticket as the panes' starting entries.
  bool seedTicket(bool commandLine, std::string& error);
  // Copies and pages from -n and -o, else the destination's saved options.
  bool loadJobSettings(std::string& error);
  // The job's options (BuildJobOptions): the destination's saved options, -o, then every
  // pane's entries, then copies and pages, each later one replacing an earlier one of its
  // name, with the PIN apart as the job password of a Confidential job only. Not noErr
  // when the entries cannot be read (nothing may be sent then).
  OSStatus collectJobOptions(struct JobOptionSet& job);
  // The job's password for pin: sealed for the queue's seal key (read over the job's
  // encrypted connection when the server is remote), or in clear with a notice (shown,
  // and kept in notice).
  bool sealJobPassword(struct PrintJob& job, const std::string& pin, bool remote,
                       const struct SubmitWaits& waits, std::string& notice, std::string& error);

  const DialogSettings& options_;
  DialogSession& session_;
  DialogPresenter& presenter_;
  std::vector<DialogPane> panes_;
  std::vector<std::string> loadProblems_;
  std::string skippedCopies_;
  WindowRef window_ = nullptr;
  ControlRef printButton_ = nullptr;
  ControlRef cancelButton_ = nullptr;
  ControlRef printerButton_ = nullptr;
  ControlRef copiesField_ = nullptr;
  ControlRef pagesField_ = nullptr;
  bool printerMenuRequested_ = false;
  FocusRing ring_;  // the keyboard focus and the Print To group's cursor
  EventHandlerUPP handlerUPP_ = nullptr;
  EventHandlerRef handlerRef_ = nullptr;
  DialogOutcome outcome_ = DialogOutcome::Running;
  int copies_ = 1;
  JobSettings jobSettings_;
  std::string outputPath_;  // print to this file ("" sends the job); from --output at first
  OutputFormat outputFormat_ = OutputFormat::PrinterStream;
  std::string pageRanges_;        // "" : every page
  DialogPane* onView_ = nullptr;  // the pane whose tab is (or was last) selected
  bool summaryOnView_ = false;
  bool closed_ = false;
  // PPD entries that only lp's names gave (SeedTicket): not sent while unchanged.
  std::map<std::string, std::string> derivedEntries_;
  DocumentSource documentSource_;
  // What controls() found last, kept while the layout stays.
  mutable ControlsCache controlsCache_;
};

}  // namespace host

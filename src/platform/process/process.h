#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Other programs and this process: starting programs, the single-instance lock,
// ending the program, terminating another program, and the help pages.
namespace platform::process {

// The executable a program name means: a name written with ".exe" is the
// executable without the suffix in the program directory ("tessup.exe" is
// <program dir>/tessup); a name with a folder part is resolved like any path; a
// bare name is looked up in the program directory first, then on PATH.
QString program_path(const QString& program);

// Starts a program without waiting for it (working folder: the program directory).
bool start_program(const QString& program, const QStringList& arguments = {});

// Starts a command line as the system writes it ("tessup.exe", "hh.exe
// 软件说明\\澜禾软件说明书.chm::/1.htm"). The help viewer "hh.exe" becomes
// open_help() with the file and page of its argument.
bool run_program(const QString& command_line);

// Claims the single-instance lock `name` of this program directory, for every
// user of the directory alike (the lock file lies in it). kRunning when another
// running process holds it; kFailed, with last_error(), when the lock file cannot
// be made, opened or locked. The lock lives as long as the process (or until
// release_single_instance()); the system drops it when the process dies in any
// way, so a later start succeeds.
enum class InstanceClaim { kClaimed, kRunning, kFailed };
// The claim records this process's id in the lock file, so another program (the
// updater) can tell which process holds it.
InstanceClaim claim_single_instance(const QString& name);
void release_single_instance();
// Releases the one lock `name` (nothing when this process does not hold it).
void release_single_instance(const QString& name);

// Holds the lock `name` for its own lifetime; a lock this process held already
// is left held, as it was. claim() says how the claim went.
class InstanceClaimScope {
 public:
  explicit InstanceClaimScope(const QString& name);
  ~InstanceClaimScope();
  InstanceClaimScope(const InstanceClaimScope&) = delete;
  InstanceClaimScope& operator=(const InstanceClaimScope&) = delete;
  InstanceClaim claim() const { return claim_; }

 private:
  QString name_;
  InstanceClaim claim_;
  bool release_ = false;
};

// The main program's lock: the name tessaro claims and the updater looks for.
inline constexpr const char* kMainProgramLock = "myappname";
// The updater's lock: one update at a time in a program directory. The main
// program looks for it before it clears the updater's version table.
inline constexpr const char* kUpdaterLock = "tessup";

// Whether a running process holds the single-instance lock `name` of this program
// directory, and which: 0 when the lock is free, the holder's process id when it
// is held, -1 when it is held but the holder's id cannot be read (an older
// program, or one that is only now claiming it).
qint64 single_instance_holder(const QString& name);

// The process the system's table of file locks names as the holder of the lock
// `name` of this program directory, whether or not the lock file says its id; 0
// when the lock is free or the table names no process (one of another process
// namespace, or a lock the table does not show).
qint64 lock_table_holder(const QString& name);

// The executable file a running process was started from (its absolute path,
// also when the file has since been replaced); empty when it cannot be read.
QString process_executable(qint64 pid);

// Ends the process that holds the lock `name`: asks it to terminate, and kills it
// when it is still there after half of `wait_ms`. True once the lock is free
// (also when it was free already); false, with last_error(), when it is still
// held after `wait_ms` or the holder may not be ended by this user.
[[nodiscard]] bool end_single_instance_holder(const QString& name, int wait_ms);

// Runs the handlers registered with at_program_end() (newest first), then ends
// the process at once with `code`.
[[noreturn]] void end_program(int code);
// Work that must happen before end_program() ends the process (committing open
// table files, for one).
void at_program_end(std::function<void()> handler);

// Terminates the running processes of this user whose executable file is named
// `executable` (ASCII case ignored, a ".exe" suffix ignored); never this process.
// With `folder`, only those whose executable lies directly in that folder.
// Waits briefly for them to go. Returns how many were terminated.
int terminate_processes(const QString& executable, const QString& folder = QString());

// Asks the system to power the computer off (through the login manager); true
// when the request was handed over. Tests replace it with set_power_off_handler.
[[nodiscard]] bool request_power_off();
// Replaces the power-off request; an empty handler restores it.
void set_power_off_handler(std::function<bool()> handler);

// Help pages live in the folder "软件说明" of the program directory as
// "软件说明/<name>/<page or topic>.html", where <name> is the help file's name
// without ".chm" or ".hlp" and the topic is a page ("1.htm", "/1.htm", "1") or a
// topic number (65). The page is opened with the desktop's browser when it
// exists; otherwise nothing happens. An empty topic means the page "index".
void open_help(const QString& help_file, const QString& topic);
void open_help(const QString& help_file, int topic);
// The page open_help() would open, or an empty text when it does not exist.
QString help_page_path(const QString& help_file, const QString& topic);
// Replaces the browser start (tests); an empty handler restores it. The handler
// receives the full path of the existing page.
void set_help_handler(std::function<void(const QString& page)> handler);

// The text of the last failure (this thread).
QString last_error();

}  // namespace platform::process

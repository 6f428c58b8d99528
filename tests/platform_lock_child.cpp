// A second process for the process tests. Its program directory comes from
// TESSARO_HOME.
//   claim: exit 0 when the single-instance lock was claimed, 3 when another
//          process holds it, 4 when it could not be taken at all
//   hold:  claim, print "claimed" and wait until asked to terminate (then exit 15)
//          or killed (3 when refused)
//   stubborn: as hold, but ignores the request to terminate
//   wait:  print "ready" and wait until killed
//   end:   end the program with code 7; its end handler writes "ended" beside it
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <cstring>

#include "platform/files/program_dir.h"
#include "platform/process/process.h"

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "claim";
  if (std::strcmp(mode, "end") == 0) {
    platform::process::at_program_end([] {
      QFile f(platform::files::program_dir() + "/ended");
      if (f.open(QIODevice::WriteOnly)) f.write("first");
    });
    platform::process::at_program_end([] {
      QFile f(platform::files::program_dir() + "/ended");
      if (f.open(QIODevice::WriteOnly)) f.write("second");  // runs first: newest first
    });
    platform::process::end_program(7);
  }
  if (std::strcmp(mode, "stubborn") == 0) ::signal(SIGTERM, SIG_IGN);
  if (std::strcmp(mode, "hold") == 0) ::signal(SIGTERM, [](int) { _exit(15); });
  if (std::strcmp(mode, "wait") != 0) {
    switch (platform::process::claim_single_instance("myappname")) {
      case platform::process::InstanceClaim::kClaimed:
        break;
      case platform::process::InstanceClaim::kRunning:
        return 3;
      case platform::process::InstanceClaim::kFailed:
        return 4;
    }
    if (std::strcmp(mode, "claim") == 0) return 0;
    std::puts("claimed");
  } else {
    std::puts("ready");
  }
  std::fflush(stdout);
  for (;;) pause();
}

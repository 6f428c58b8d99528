#pragma once

#include <QString>

namespace maintenance {

// How a message of the maintenance tools is shown.
enum class Notice { kInformation, kWarning, kError };

// What a tool did and the message the window shows for it; an empty message shows
// nothing.
struct Outcome {
  bool ok = false;
  QString message;
  Notice notice = Notice::kInformation;
};

inline Outcome done(const QString& message) { return {true, message, Notice::kInformation}; }
inline Outcome refused(const QString& message, Notice notice = Notice::kInformation) { return {false, message, notice}; }
// A failure's message: the system's text, the cause on the next line.
inline Outcome failed(const QString& message, const QString& cause, Notice notice = Notice::kError) {
  return {false, cause.isEmpty() ? message : message + QLatin1Char('\n') + cause, notice};
}

}  // namespace maintenance

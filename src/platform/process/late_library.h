#pragma once

#include <QString>
#include <QStringList>

// A library loaded at its first use rather than with the program: the start and
// the login do without it (the dynamic loader's work grows with every library
// the program names). Loaded once, never unloaded.
namespace platform::process {

class LateLibrary {
 public:
  // Loads the first of `paths` that loads: a file path, or a name the system's
  // loader looks for. None loading leaves the loader's reason as error().
  explicit LateLibrary(const QStringList& paths);

  // Looks a function up by its name. A missing one leaves the pointer empty and
  // the library not ok(), with the name in error().
  template <typename Function>
  void resolve(Function*& function, const char* symbol) {
    function = reinterpret_cast<Function*>(address_of(symbol));
  }

  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }

 private:
  void* address_of(const char* symbol);

  void* handle_ = nullptr;
  QString error_;
};

}  // namespace platform::process

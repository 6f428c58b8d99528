#pragma once

// A power cut, simulated (in the way of CrashMonkey and ALICE). A child process
// runs one operation of the program with the recorder loaded (power_cut/
// io_recorder.cpp), which logs every write, truncation, sync, rename and unlink it
// makes in the program folder. The replay then puts into that same folder, one
// after the other, what a disk could hold after a power cut at each point of the
// log: a file's data is safe up to its last sync, a name (made, renamed, removed)
// once its folder was synced. For every point it tries the unsynced part dropped,
// kept and torn (the last unsynced write of each file cut in half), each with the
// unsynced names kept or lost. Each state must open: every table file passes
// PRAGMA integrity_check and holds exactly what it held before the operation or
// what it held after it; every other file is one or the other byte for byte.
#include <sqlite3.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/power_cut_log.h"

namespace power_cut {

// Every regular file under `folder` by absolute path, with its bytes.
inline std::map<std::string, std::string> read_folder(const QString& folder) {
  std::map<std::string, std::string> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) files[QFile::encodeName(path).toStdString()] = f.readAll().toStdString();
  }
  return files;
}

// What a file holds, for comparing states: a table file its fields and records as
// SQLite reads them at the next start (a hot journal rolled back), after an
// integrity check; any other file its bytes. "<missing>" for no file.
inline std::string file_state(const std::string& path) {
  const QString name = QString::fromStdString(path);
  if (!QFileInfo::exists(name)) return "<missing>";
  if (!name.endsWith(".edb", Qt::CaseInsensitive)) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<unreadable>";
  }
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "<no database>";
  }
  auto rows = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      out += std::string("<error> ") + sqlite3_errmsg(db) + "\n";
      return;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        out += t ? reinterpret_cast<const char*>(t) : "<null>";
        out += '|';
      }
      out += '\n';
    }
    if (rc != SQLITE_DONE) out += std::string("<error> ") + sqlite3_errmsg(db) + "\n";
    sqlite3_finalize(st);
  };
  // A hot journal is rolled back on the first read; the replay needs no sync of it.
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  rows("PRAGMA integrity_check");
  rows("SELECT * FROM fields ORDER BY pos");
  rows("SELECT rowid, * FROM data ORDER BY rowid");
  sqlite3_close(db);
  return out;
}

struct Outcome {
  int states = 0;                // disk states checked
  std::vector<std::string> faults;  // one line per file found neither before nor after
};

class Replay {
 public:
  // `before`: the folder's files as the operation found them (all on disk).
  Replay(std::map<std::string, std::string> before, std::vector<Record> log)
      : before_(std::move(before)), log_(std::move(log)) {
    for (const Record& r : log_) {
      touched_.insert(r.path);
      if (r.op == Op::kRename) touched_.insert(r.other);
    }
  }

  // Checks every state; the folder is left holding the last one.
  Outcome run() {
    Outcome outcome;
    // What each touched file must be: as before, or as after the whole log.
    std::map<std::string, std::set<std::string>> allowed;
    write_state(materialize(0, false, Data::kDropped));
    for (const std::string& path : touched_) allowed[path].insert(file_state(path));
    write_state(materialize(log_.size(), true, Data::kKept));
    for (const std::string& path : touched_) allowed[path].insert(file_state(path));
    // Files that are there neither before nor after (journals, files written
    // beside) only serve the others.
    std::set<std::string> checked;
    for (const auto& [path, states] : allowed) {
      if (!(states.size() == 1 && *states.begin() == "<missing>")) checked.insert(path);
    }
    std::set<size_t> seen;
    for (size_t k = 0; k <= log_.size(); ++k) {
      const bool boundary = k == 0 || k == log_.size() || log_[k - 1].op != Op::kWrite || log_[k].op != Op::kWrite;
      if (!boundary) continue;
      for (bool names_kept : {false, true}) {
        for (Data data : {Data::kDropped, Data::kKept, Data::kTorn}) {
          const std::map<std::string, std::string> state_files = materialize(k, names_kept, data);
          // Most points leave the same disk whichever way the unsynced part went.
          if (!seen.insert(std::hash<std::string>()(flatten(state_files))).second) continue;
          write_state(state_files);
          ++outcome.states;
          for (const std::string& path : checked) {
            const std::string state = file_state(path);
            if (allowed[path].count(state)) continue;
            outcome.faults.push_back(path + " after record " + std::to_string(k) + " of " +
                                     std::to_string(log_.size()) + (names_kept ? ", names kept" : ", names lost") +
                                     (data == Data::kDropped ? ", unsynced data dropped"
                                      : data == Data::kKept  ? ", unsynced data kept"
                                                             : ", last unsynced write torn") +
                                     ": " + state.substr(0, 200));
          }
        }
      }
    }
    return outcome;
  }

 private:
  enum class Data { kDropped, kKept, kTorn };
  struct Change {
    bool truncate = false;
    int64_t offset = 0;
    std::string data;
  };
  struct Inode {
    std::string synced;
    std::vector<Change> unsynced;
  };

  static void apply(std::string* text, const Change& c) {
    if (c.truncate) {
      text->resize(static_cast<size_t>(c.offset));
      return;
    }
    const size_t end = static_cast<size_t>(c.offset) + c.data.size();
    if (text->size() < end) text->resize(end);
    text->replace(static_cast<size_t>(c.offset), c.data.size(), c.data);
  }

  static std::string flatten(const std::map<std::string, std::string>& files) {
    std::string all;
    for (const auto& [path, text] : files) all += path + '\0' + std::to_string(text.size()) + '\0' + text;
    return all;
  }

  static std::string parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

  // The touched files' contents after a power cut once `count` records were made.
  std::map<std::string, std::string> materialize(size_t count, bool names_kept, Data data) const {
    std::vector<Inode> inodes;
    std::map<std::string, int> names, synced_names;
    for (const std::string& path : touched_) {
      auto it = before_.find(path);
      if (it == before_.end()) continue;
      names[path] = synced_names[path] = static_cast<int>(inodes.size());
      inodes.push_back({it->second, {}});
    }
    for (size_t i = 0; i < count; ++i) {
      const Record& r = log_[i];
      auto inode = names.find(r.path);
      switch (r.op) {
        case Op::kCreate:
          if (inode == names.end()) {
            names[r.path] = static_cast<int>(inodes.size());
            inodes.push_back({});
          }
          break;
        case Op::kWrite:
        case Op::kTruncate:
          if (inode != names.end())
            inodes[inode->second].unsynced.push_back({r.op == Op::kTruncate, r.offset, r.data});
          break;
        case Op::kSync:
          if (inode != names.end()) {
            Inode& n = inodes[inode->second];
            for (const Change& c : n.unsynced) apply(&n.synced, c);
            n.unsynced.clear();
          } else {
            // A folder synced: its names as they are now become safe.
            for (auto s = synced_names.begin(); s != synced_names.end();) {
              s = parent(s->first) == r.path && !names.count(s->first) ? synced_names.erase(s) : std::next(s);
            }
            for (const auto& [path, n] : names) {
              if (parent(path) == r.path) synced_names[path] = n;
            }
          }
          break;
        case Op::kRename:
          if (inode != names.end()) {
            names[r.other] = inode->second;
            names.erase(r.path);
          }
          break;
        case Op::kUnlink:
          names.erase(r.path);
          break;
        case Op::kMkdir:
          break;
      }
    }
    std::map<std::string, std::string> files;
    for (const auto& [path, n] : names_kept ? names : synced_names) {
      const Inode& inode = inodes[n];
      std::string text = inode.synced;
      for (size_t c = 0; c < inode.unsynced.size() && data != Data::kDropped; ++c) {
        Change change = inode.unsynced[c];
        if (data == Data::kTorn && c + 1 == inode.unsynced.size() && !change.truncate)
          change.data.resize(change.data.size() / 2);
        apply(&text, change);
      }
      files[path] = text;
    }
    return files;
  }

  void write_state(const std::map<std::string, std::string>& files) const {
    for (const std::string& path : touched_) {
      QFile::remove(QString::fromStdString(path));
      auto it = files.find(path);
      if (it == files.end()) continue;
      QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
      QFile f(QString::fromStdString(path));
      if (f.open(QIODevice::WriteOnly)) f.write(it->second.data(), static_cast<qint64>(it->second.size()));
    }
  }

  std::map<std::string, std::string> before_;
  std::vector<Record> log_;
  std::set<std::string> touched_;
};

}  // namespace power_cut

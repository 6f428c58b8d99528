#pragma once

// A power cut, simulated (in the way of CrashMonkey and ALICE). A child process
// runs one operation of the program with the recorder loaded
// (power_cut_child/io_recorder.cpp), which logs every write, truncation, sync,
// rename, unlink and folder made or removed in the program folder. The replay then
// puts into that same folder what a disk could hold after a power cut at any point
// of the log, and judges each such state as the next start finds it.
//
// The disk: a file's data are safe up to its last sync; of what was written since,
// each file independently keeps none, all, a subset (later writes kept without
// earlier ones), or all with its last write torn (cut short, its second half
// zeroed, or garbage). A name (made, renamed, removed; of a folder too) is safe
// once the folder it lives in was synced; each name change since is independently
// kept or lost (a rename whole: the file under its new name or its old one).
//
// The judging: the state is first opened as the next start opens it (the
// `recover` the test gives: the program's own start-up recovery), then every file
// the operation touched must be whole, with exactly what it held before the
// operation or after it (a table file passes PRAGMA integrity_check and holds the
// same fields and records; any other file the same bytes), AND the files must
// agree: all of them as before, or all as after (but those named `independent`,
// which every opening makes anew and which are judged alone).
//
// Every prefix of the log (or of a stretch of it the test names) is a point of
// the cut. The states of all prefixes are told apart by what they hold (the same
// disk is judged once); when there are more than `max_states`, a deterministic
// sample of `sampled_states` is judged, spread over every prefix: a plain state
// (the durable part alone; everything the page cache held) of each prefix first,
// the other plain states next, then the states that differ from those in one file
// or one name, then random mixtures.
#include <sqlite3.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/power_cut_log.h"

namespace power_cut {

// Every regular file under `folder` by absolute path, with its bytes, and every
// folder under it by its path and a slash (empty ones too), with nothing.
inline std::map<std::string, std::string> read_folder(const QString& folder) {
  std::map<std::string, std::string> files;
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (it.fileInfo().isDir()) {
      files[QFile::encodeName(path).toStdString() + "/"];
      continue;
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) files[QFile::encodeName(path).toStdString()] = f.readAll().toStdString();
  }
  return files;
}

// In a table file's state, what stands between its fields and its records.
inline const std::string kRecordsFollow = "<records>\n";

// What a file holds, for comparing states: a table file its fields and records as
// SQLite reads them (a hot journal rolled back), after an integrity check; any
// other file its bytes. "<missing>" for no file.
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
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  rows("PRAGMA integrity_check");
  rows("SELECT * FROM fields ORDER BY pos");
  out += kRecordsFollow;
  rows("SELECT rowid, * FROM data ORDER BY rowid");
  sqlite3_close(db);
  return out;
}

struct Options {
  // The next start's recovery, run over each state before it is judged.
  std::function<void()> recover;
  // Files (a regular expression over the path) that every opening makes anew:
  // each must be whole, before or after, but need not agree with the others.
  QStringList independent;
  // Files not judged at all: work tables that every use builds anew before
  // reading them, placed without syncs (a power cut may leave one cut off).
  QStringList scratch = {"/lsk/[^/]*$"};
  // Every distinct state is judged when there are at most `max_states`; beyond
  // that, `sampled_states` of them, sampled deterministically.
  size_t max_states = 300;
  size_t sampled_states = 300;
  // What a file holds when bytes are not the measure (an enciphered file, written
  // with a new nonce each time: its lines); nothing to compare its bytes.
  std::function<std::optional<std::string>(const std::string& path)> contents;
  uint64_t seed = 1;
  // Only the cuts after record `first_cut` up to after record `last_cut` are
  // looked at: a run that judges one stretch of the log thoroughly.
  size_t first_cut = 0;
  size_t last_cut = SIZE_MAX;
};

struct Outcome {
  int prefixes = 0;                 // points of the cut (records + 1)
  int candidates = 0;               // distinct states found
  int states = 0;                   // states judged
  std::vector<std::string> faults;  // one line per state judged wrong
  std::vector<std::string> unseen;  // changes the recorder could not record as made
  std::vector<std::string> model;   // where the record, replayed whole, differs from the disk the operation left
};

class Replay {
 public:
  // `folder`: the recorded folder. `before`: its files as the operation found them
  // (all on disk). `after`: its files as the operation left them.
  Replay(std::string folder, std::map<std::string, std::string> before, std::vector<Record> log,
         std::map<std::string, std::string> after, Options options)
      : folder_(std::move(folder)),
        before_(std::move(before)),
        after_(std::move(after)),
        log_(std::move(log)),
        options_(std::move(options)) {}

  Outcome run() {
    Outcome outcome;
    outcome.prefixes = static_cast<int>(log_.size()) + 1;
    for (const Record& r : log_) {
      if (r.op == Op::kUnseen) outcome.unseen.push_back(r.path + ": " + r.other);
    }
    // The record replayed whole must give the disk the operation left.
    {
      Model m(this);
      for (size_t i = 0; i < log_.size(); ++i) m.apply(i);
      const std::map<std::string, std::string> modelled = m.files(Choice::everything(m));
      for (const auto& [path, text] : after_) {
        if (path.back() == '/') continue;
        auto it = modelled.find(path);
        if (it == modelled.end())
          outcome.model.push_back(path + " is on disk but missing from the record");
        else if (it->second != text)
          outcome.model.push_back(path + " holds " + std::to_string(text.size()) + " bytes, the record " +
                                  std::to_string(it->second.size()));
      }
      for (const auto& [path, text] : modelled) {
        if (path.back() != '/' && !after_.count(path)) outcome.model.push_back(path + " is in the record but not on disk");
      }
    }

    // Candidates: every prefix, its plain states, single deviations, mixtures.
    std::vector<Candidate> candidates;
    std::set<uint64_t> seen;
    {
      Model m(this);
      std::mt19937_64 random(options_.seed);
      for (size_t k = 0; k <= log_.size(); ++k) {
        if (k > 0) m.apply(k - 1);
        if (k < options_.first_cut || k > options_.last_cut) continue;
        std::vector<std::pair<int, Choice>> choices = m.variants(&random);
        for (auto& [rank, choice] : choices) {
          const uint64_t sig = m.signature(choice);
          if (!seen.insert(sig).second) continue;
          candidates.push_back({k, rank, std::move(choice), random()});
        }
      }
    }
    outcome.candidates = static_cast<int>(candidates.size());
    std::vector<Candidate> chosen = sample(std::move(candidates));

    // The two ends judge the others: the state before and the state after, each
    // opened by the next start. Only what the operation touched is judged; a file
    // missing at both ends (a journal, a file written beside) only serves the others.
    std::map<std::string, std::string> ends[2];
    {
      Model m(this);
      const std::map<std::string, std::string> first = m.files(Choice::durable(m));
      for (size_t i = 0; i < log_.size(); ++i) m.apply(i);
      const std::map<std::string, std::string> last = m.files(Choice::everything(m));
      std::set<std::string> present;
      for (const auto* state : {&first, &last}) {
        write_state(*state);
        recover();
        for (const std::string& path : all_paths()) present.insert(path);
      }
      judged_.clear();
      for (const std::string& path : present) {
        if (touched(path) && !matches(options_.scratch, path)) judged_.insert(path);
      }
      write_state(first);
      recover();
      ends[0] = judge_files();
      write_state(last);
      recover();
      ends[1] = judge_files();
    }

    std::sort(chosen.begin(), chosen.end(), [](const Candidate& a, const Candidate& b) { return a.k < b.k; });
    Model m(this);
    size_t at = 0;
    for (const Candidate& c : chosen) {
      while (at < c.k) m.apply(at++);
      write_state(m.files(c.choice));
      recover();
      ++outcome.states;
      const std::map<std::string, std::string> state = judge_files();
      std::vector<std::string> as_before, as_after, neither;
      bool all_before = true, all_after = true;
      for (const auto& [path, text] : state) {
        const std::string& was = value_or_missing(ends[0], path);
        // A table file the save made counts as not made while it holds no record:
        // the next use makes a missing one just so (make_table_if_missing).
        const bool b = text == was || (was == "<missing>" && is_empty_table(text));
        const bool a = text == value_or_missing(ends[1], path);
        if (!a && !b) {
          neither.push_back(short_path(path) + " (" + text.substr(0, 160) + ")");
          continue;
        }
        if (independent(path) || (a && b)) continue;
        if (a) as_after.push_back(short_path(path)), all_before = false;
        if (b) as_before.push_back(short_path(path)), all_after = false;
      }
      if (neither.empty() && (all_before || all_after)) continue;
      std::string line = "cut after record " + std::to_string(c.k) + " of " + std::to_string(log_.size()) + " (" +
                         c.choice.describe(m) + "): ";
      if (!neither.empty()) line += "neither before nor after: " + join(neither) + ". ";
      if (!all_before && !all_after) line += "after: " + join(as_after) + "; before: " + join(as_before);
      outcome.faults.push_back(line);
    }
    return outcome;
  }

 private:
  enum class Keep : uint8_t { kNone, kAll, kSubset, kTorn, kZeroed, kGarbage };
  static constexpr Keep kKeeps[] = {Keep::kNone, Keep::kAll, Keep::kSubset, Keep::kTorn, Keep::kZeroed, Keep::kGarbage};

  struct Change {
    size_t record;  // the write or truncation in the log
  };
  struct Inode {
    bool folder = false;
    size_t version = 0;                       // counts syncs that changed `synced`
    std::string synced;                       // a file's data safe on disk
    std::vector<Change> unsynced;             // written since
    std::map<std::string, int> names;         // a folder's names safe on disk
    std::map<std::string, int> current;       // a folder's names as the program sees them
  };
  // One change of names (a made name, a rename, a removal): safe once `sync_folder`
  // was synced, else kept or lost as a whole.
  struct NameChange {
    size_t record;
    int sync_folder;
    // Folder, name, inode (-1: gone), and the inode the name had before (-1: none).
    std::vector<std::tuple<int, std::string, int, int>> entries;
  };

  class Model;
  // What a cut kept of the unsafe part: per name change kept or not, per file how.
  struct Choice {
    std::vector<bool> names;          // per pending name change, in order
    std::map<int, Keep> data;         // per inode with unsynced data; absent: kNone
    uint64_t seed = 0;                // the subset and the garbage
    static Choice durable(const Model& m) {
      Choice c;
      c.names.assign(m.pending.size(), false);
      return c;
    }
    static Choice everything(const Model& m) {
      Choice c;
      c.names.assign(m.pending.size(), true);
      for (int i : m.dirty()) c.data[i] = Keep::kAll;
      return c;
    }
    std::string describe(const Model& m) const {
      std::string out;
      int lost = 0;
      for (bool kept : names) lost += !kept;
      out += std::to_string(names.size() - lost) + " of " + std::to_string(names.size()) + " unsynced name changes kept";
      static const char* kWords[] = {"none", "all", "some", "torn", "zero tail", "garbage tail"};
      for (int i : m.dirty()) {
        auto it = data.find(i);
        out += "; " + m.name_of(i) + ": " + kWords[static_cast<int>(it == data.end() ? Keep::kNone : it->second)] +
               " of " + std::to_string(m.inodes[i].unsynced.size()) + " unsynced writes";
      }
      return out;
    }
  };
  struct Candidate {
    size_t k;
    int rank;  // 0 plain, 1 one deviation, 2 mixture
    Choice choice;
    uint64_t order;
  };

  class Model {
   public:
    explicit Model(const Replay* replay) : r_(replay) {
      inodes.push_back(folder_inode());
      for (const auto& [path, text] : r_->before_) {
        if (path.back() == '/') {
          locate(path + ".", true);  // the folder and those above it
          continue;
        }
        auto [folder, name] = locate(path, true);
        if (folder < 0) continue;
        const int id = static_cast<int>(inodes.size());
        inodes.push_back(file_inode(text));
        inodes[folder].names[name] = inodes[folder].current[name] = id;
      }
    }

    void apply(size_t i) {
      const Record& r = r_->log_[i];
      switch (r.op) {
        case Op::kCreate: {
          auto [folder, name] = locate(r.path, false);
          if (folder < 0 || inodes[folder].current.count(name)) break;
          const int id = static_cast<int>(inodes.size());
          inodes.push_back(file_inode({}));
          change(i, folder, {{folder, name, id}});
          break;
        }
        case Op::kMkdir: {
          auto [folder, name] = locate(r.path, false);
          if (folder < 0 || inodes[folder].current.count(name)) break;
          const int id = static_cast<int>(inodes.size());
          inodes.push_back(folder_inode());
          change(i, folder, {{folder, name, id}});
          break;
        }
        case Op::kWrite:
        case Op::kTruncate: {
          const int id = find(r.path);
          if (id >= 0 && !inodes[id].folder) inodes[id].unsynced.push_back({i});
          break;
        }
        case Op::kSync: {
          const int id = find(r.path);
          if (id < 0) break;
          Inode& n = inodes[id];
          if (!n.folder) {
            for (const Change& c : n.unsynced) put(&n.synced, c, Keep::kAll, 0);
            if (!n.unsynced.empty()) ++n.version;
            n.unsynced.clear();
            break;
          }
          // A folder synced: its name changes become safe, and with them every one
          // made before (a journaling file system keeps them in the order made).
          size_t last = 0;
          for (size_t j = 0; j < pending.size(); ++j) {
            if (pending[j].sync_folder == id) last = j + 1;
          }
          for (size_t j = 0; j < last; ++j) {
            for (const auto& [folder, name, target, was] : pending[j].entries)
              set_name(&inodes[folder].names, name, target);
          }
          pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(last));
          break;
        }
        case Op::kRename: {
          auto [from_folder, from_name] = locate(r.path, false);
          auto [to_folder, to_name] = locate(r.other, false);
          if (from_folder < 0 || to_folder < 0) break;
          auto it = inodes[from_folder].current.find(from_name);
          if (it == inodes[from_folder].current.end()) break;
          const int id = it->second;
          change(i, to_folder, {{to_folder, to_name, id}, {from_folder, from_name, -1}});
          break;
        }
        case Op::kLink: {
          const int id = find(r.path);
          auto [to_folder, to_name] = locate(r.other, false);
          if (id < 0 || to_folder < 0 || inodes[id].folder) break;
          change(i, to_folder, {{to_folder, to_name, id}});
          break;
        }
        case Op::kUnlink: {
          auto [folder, name] = locate(r.path, false);
          if (folder < 0 || !inodes[folder].current.count(name)) break;
          change(i, folder, {{folder, name, -1}});
          break;
        }
        case Op::kUnseen:
          break;
      }
    }

    // Inodes with unsynced data reachable now.
    std::vector<int> dirty() const {
      std::vector<int> out;
      for (size_t i = 0; i < inodes.size(); ++i) {
        if (!inodes[i].folder && !inodes[i].unsynced.empty()) out.push_back(static_cast<int>(i));
      }
      return out;
    }

    std::string name_of(int id) const {
      std::string found;
      walk(current_names(), 0, r_->folder_, [&](const std::string& path, int n) {
        if (n == id) found = path;
      });
      return found.empty() ? "an unnamed file" : r_->short_path(found);
    }

    // The states worth judging at this point, each with its rank.
    std::vector<std::pair<int, Choice>> variants(std::mt19937_64* random) const {
      std::vector<std::pair<int, Choice>> out;
      const std::vector<int> files = dirty();
      const size_t names = pending.size();
      auto make = [&](bool names_kept, Keep keep) {
        Choice c;
        c.names.assign(names, names_kept);
        for (int f : files) c.data[f] = keep;
        c.seed = (*random)();
        return c;
      };
      for (bool names_kept : {false, true}) {
        for (Keep keep : {Keep::kNone, Keep::kAll}) out.push_back({0, make(names_kept, keep)});
      }
      for (int f : files) {
        for (Keep keep : kKeeps) {
          if (keep == Keep::kAll) continue;
          Choice c = make(true, Keep::kAll);
          c.data[f] = keep;
          out.push_back({1, c});
        }
      }
      for (size_t j = 0; j < names; ++j) {
        Choice lost = make(true, Keep::kAll), kept = make(false, Keep::kNone);
        lost.names[j] = false;
        kept.names[j] = true;
        out.push_back({1, lost});
        out.push_back({1, kept});
      }
      if (!files.empty() || names > 0) {
        for (int n = 0; n < 6; ++n) {
          Choice c = make(false, Keep::kNone);
          for (size_t j = 0; j < names; ++j) c.names[j] = (*random)() & 1;
          for (int f : files) c.data[f] = kKeeps[(*random)() % std::size(kKeeps)];
          out.push_back({2, c});
        }
      }
      return out;
    }

    // Tells states apart by what they hold, without building them.
    uint64_t signature(const Choice& c) const {
      uint64_t h = 1469598103934665603ull;
      auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
      walk(names_of(c), 0, r_->folder_, [&](const std::string& path, int id) {
        mix(std::hash<std::string>()(path));
        mix(static_cast<uint64_t>(id));
        const Inode& n = inodes[id];
        mix(n.version);
        auto it = c.data.find(id);
        const Keep keep = it == c.data.end() ? Keep::kNone : it->second;
        if (keep == Keep::kNone || n.unsynced.empty()) return;
        mix(static_cast<uint64_t>(keep));
        mix(n.unsynced.back().record);
        if (keep == Keep::kSubset || keep == Keep::kGarbage) mix(c.seed);
        mix(n.unsynced.size());
      });
      return h;
    }

    // The files of a state, by absolute path.
    std::map<std::string, std::string> files(const Choice& c) const {
      std::map<std::string, std::string> out;
      walk(names_of(c), 0, r_->folder_, [&](const std::string& path, int id) {
        const Inode& n = inodes[id];
        std::string text = n.synced;
        auto it = c.data.find(id);
        const Keep keep = it == c.data.end() ? Keep::kNone : it->second;
        std::mt19937_64 random(c.seed ^ static_cast<uint64_t>(id));
        for (size_t i = 0; i < n.unsynced.size() && keep != Keep::kNone; ++i) {
          const bool last = i + 1 == n.unsynced.size();
          if (keep == Keep::kSubset && !last && (random() & 1)) continue;
          put(&text, n.unsynced[i], last ? keep : Keep::kAll, random());
        }
        out[path] = std::move(text);
      });
      // Folders as well, so that empty ones are made: marked by a trailing slash.
      walk_folders(names_of(c), 0, r_->folder_, [&](const std::string& path) { out[path + "/"]; });
      return out;
    }

    std::vector<Inode> inodes;
    std::vector<NameChange> pending;

   private:
    using Names = std::map<int, std::map<std::string, int>>;

    static Inode folder_inode() {
      Inode n;
      n.folder = true;
      return n;
    }
    static Inode file_inode(const std::string& text) {
      Inode n;
      n.synced = text;
      return n;
    }

    static void set_name(std::map<std::string, int>* names, const std::string& name, int target) {
      if (target < 0)
        names->erase(name);
      else
        (*names)[name] = target;
    }

    void change(size_t record, int sync_folder, std::vector<std::tuple<int, std::string, int>> changes) {
      std::vector<std::tuple<int, std::string, int, int>> entries;
      for (const auto& [folder, name, target] : changes) {
        auto it = inodes[folder].current.find(name);
        entries.emplace_back(folder, name, target, it == inodes[folder].current.end() ? -1 : it->second);
        set_name(&inodes[folder].current, name, target);
      }
      pending.push_back({record, sync_folder, std::move(entries)});
    }

    // The folder inode and the last name of a path (by the current names).
    std::pair<int, std::string> locate(const std::string& path, bool make) {
      const std::string& root = r_->folder_;
      if (path.compare(0, root.size(), root) != 0 || path.size() <= root.size() + 1 || path[root.size()] != '/')
        return {-1, {}};
      int folder = 0;
      size_t at = root.size() + 1;
      for (;;) {
        const size_t slash = path.find('/', at);
        if (slash == std::string::npos) return {folder, path.substr(at)};
        const std::string part = path.substr(at, slash - at);
        auto it = inodes[folder].current.find(part);
        if (it == inodes[folder].current.end()) {
          if (!make) return {-1, {}};
          const int id = static_cast<int>(inodes.size());
          inodes.push_back(folder_inode());
          inodes[folder].names[part] = inodes[folder].current[part] = id;
          folder = id;
        } else {
          if (!inodes[it->second].folder) return {-1, {}};
          folder = it->second;
        }
        at = slash + 1;
      }
    }

    int find(const std::string& path) const {
      if (path == r_->folder_) return 0;
      auto [folder, name] = const_cast<Model*>(this)->locate(path, false);
      if (folder < 0) return -1;
      auto it = inodes[folder].current.find(name);
      return it == inodes[folder].current.end() ? -1 : it->second;
    }

    Names current_names() const {
      Names out;
      for (size_t i = 0; i < inodes.size(); ++i) {
        if (inodes[i].folder) out[static_cast<int>(i)] = inodes[i].current;
      }
      return out;
    }

    Names names_of(const Choice& c) const {
      Names out;
      for (size_t i = 0; i < inodes.size(); ++i) {
        if (inodes[i].folder) out[static_cast<int>(i)] = inodes[i].names;
      }
      for (size_t j = 0; j < pending.size(); ++j) {
        if (j >= c.names.size() || !c.names[j]) continue;
        // A change kept after a later one was lost (or made safe) applies where
        // the name is still as the change found it.
        for (const auto& [folder, name, target, was] : pending[j].entries) {
          auto it = out[folder].find(name);
          if ((it == out[folder].end() ? -1 : it->second) == was) set_name(&out[folder], name, target);
        }
      }
      return out;
    }

    template <class Visit>
    void walk(const Names& names, int folder, const std::string& path, Visit visit, int depth = 0) const {
      auto it = names.find(folder);
      if (it == names.end() || depth > 32) return;
      for (const auto& [name, id] : it->second) {
        if (inodes[id].folder)
          walk(names, id, path + "/" + name, visit, depth + 1);
        else
          visit(path + "/" + name, id);
      }
    }

    template <class Visit>
    void walk_folders(const Names& names, int folder, const std::string& path, Visit visit, int depth = 0) const {
      auto it = names.find(folder);
      if (it == names.end() || depth > 32) return;
      for (const auto& [name, id] : it->second) {
        if (!inodes[id].folder) continue;
        visit(path + "/" + name);
        walk_folders(names, id, path + "/" + name, visit, depth + 1);
      }
    }

    void put(std::string* text, const Change& c, Keep keep, uint64_t noise) const {
      const Record& r = r_->log_[c.record];
      if (r.op == Op::kTruncate) {
        text->resize(static_cast<size_t>(r.offset));
        return;
      }
      std::string data = r.data;
      const size_t half = data.size() / 2;
      if (keep == Keep::kTorn) data.resize(half);
      if (keep == Keep::kZeroed) std::fill(data.begin() + static_cast<std::ptrdiff_t>(half), data.end(), '\0');
      if (keep == Keep::kGarbage) {
        std::mt19937_64 random(noise);
        for (size_t i = half; i < data.size(); ++i) data[i] = static_cast<char>(random());
      }
      const size_t end = static_cast<size_t>(r.offset) + data.size();
      if (text->size() < end) text->resize(end);
      text->replace(static_cast<size_t>(r.offset), data.size(), data);
    }

    const Replay* r_;
  };

  // The candidates judged: all when they fit, else a plain state of every prefix
  // first (spread evenly over the prefixes when even those are too many), the
  // other plain states next, then the others in a fixed random order.
  std::vector<Candidate> sample(std::vector<Candidate> all) const {
    if (all.size() <= options_.max_states) return all;
    const size_t wanted = options_.sampled_states;
    std::vector<Candidate> out, rest;
    std::vector<Candidate> firsts, plain;
    // Candidates come in the order of their prefixes.
    for (Candidate& c : all) {
      if (c.rank != 0)
        rest.push_back(std::move(c));
      else if (firsts.empty() || firsts.back().k != c.k)
        firsts.push_back(std::move(c));
      else
        plain.push_back(std::move(c));
    }
    auto spread = [](std::vector<Candidate>& from, size_t n, std::vector<Candidate>* to) {
      const double step = static_cast<double>(from.size()) / static_cast<double>(n);
      for (size_t i = 0; i < n; ++i) to->push_back(std::move(from[static_cast<size_t>(static_cast<double>(i) * step)]));
    };
    if (firsts.size() >= wanted) {
      spread(firsts, wanted, &out);
      return out;
    }
    out = std::move(firsts);
    if (plain.size() >= wanted - out.size()) {
      spread(plain, wanted - out.size(), &out);
      return out;
    }
    for (Candidate& c : plain) out.push_back(std::move(c));
    std::sort(rest.begin(), rest.end(), [](const Candidate& a, const Candidate& b) {
      return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
    });
    // Half of what is left for single deviations, the rest for mixtures.
    const size_t room = wanted - out.size();
    std::vector<Candidate> one, mixed;
    for (Candidate& c : rest) (c.rank == 1 ? one : mixed).push_back(std::move(c));
    const size_t take_one = std::min(one.size(), std::max(room / 2, room - std::min(room, mixed.size())));
    for (size_t i = 0; i < take_one; ++i) out.push_back(std::move(one[i]));
    for (size_t i = 0; i < mixed.size() && out.size() < wanted; ++i) out.push_back(std::move(mixed[i]));
    return out;
  }

  void recover() const {
    if (options_.recover) options_.recover();
  }

  static bool matches(const QStringList& patterns, const std::string& path) {
    const QString p = QString::fromStdString(path);
    for (const QString& pattern : patterns) {
      if (QRegularExpression(pattern).match(p).hasMatch()) return true;
    }
    return false;
  }
  bool independent(const std::string& path) const { return matches(options_.independent, path); }

  std::string short_path(const std::string& path) const {
    return path.compare(0, folder_.size(), folder_) == 0 ? path.substr(folder_.size() + 1) : path;
  }

  static std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out.empty() ? "-" : out;
  }

  static const std::string& value_or_missing(const std::map<std::string, std::string>& map, const std::string& key) {
    static const std::string missing = "<missing>";
    auto it = map.find(key);
    return it == map.end() ? missing : it->second;
  }

  // Whether the log names the path, or a folder above it that it made, renamed
  // or removed.
  bool touched(const std::string& path) const {
    if (touched_.empty()) {
      for (const Record& r : log_) {
        touched_.insert(r.path);
        if (r.op == Op::kRename) touched_.insert(r.other), touched_folders_.insert(r.path), touched_folders_.insert(r.other);
        if (r.op == Op::kLink) touched_.insert(r.other);
        if (r.op == Op::kUnlink || r.op == Op::kMkdir) touched_folders_.insert(r.path);
      }
    }
    if (touched_.count(path)) return true;
    for (const std::string& f : touched_folders_) {
      if (path.size() > f.size() && path.compare(0, f.size(), f) == 0 && path[f.size()] == '/') return true;
    }
    return false;
  }

  std::vector<std::string> all_paths() const {
    std::vector<std::string> out;
    QDirIterator it(QString::fromStdString(folder_), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out.push_back(QFile::encodeName(it.next()).toStdString());
    return out;
  }

  std::map<std::string, std::string> judge_files() const {
    std::map<std::string, std::string> out;
    for (const std::string& path : judged_) {
      std::optional<std::string> contents;
      if (options_.contents && QFileInfo::exists(QString::fromStdString(path))) contents = options_.contents(path);
      out[path] = contents ? *contents : file_state(path);
    }
    return out;
  }

  // A whole table file's state with its fields and no record.
  static bool is_empty_table(const std::string& state) {
    const size_t at = state.find(kRecordsFollow);
    return state.compare(0, 4, "ok|\n") == 0 && at != std::string::npos && at + kRecordsFollow.size() == state.size();
  }

  struct OnDisk {
    size_t hash;
    int64_t size;
  };

  static std::optional<int64_t> size_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
  }

  // Puts the state into the folder: files and folders it lacks removed, the
  // others written, but for a file the operation never touched that holds what
  // was written last (nothing but the operation's files changes it).
  void write_state(const std::map<std::string, std::string>& files) {
    const QString root = QString::fromStdString(folder_);
    std::vector<std::string> gone_files, gone_folders;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const std::string p = QFile::encodeName(path).toStdString();
      if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
        if (!files.count(p + "/")) gone_folders.push_back(p);
      } else if (!files.count(p)) {
        gone_files.push_back(p);
      }
    }
    for (const std::string& p : gone_files) QFile::remove(QString::fromStdString(p)), on_disk_.erase(p);
    std::sort(gone_folders.rbegin(), gone_folders.rend());
    for (const std::string& p : gone_folders) QDir(QString::fromStdString(p)).removeRecursively();
    for (const auto& [path, text] : files) {
      if (!path.empty() && path.back() == '/') {
        QDir().mkpath(QString::fromStdString(path));
        continue;
      }
      const size_t hash = std::hash<std::string>()(text);
      auto known = on_disk_.find(path);
      const auto now = size_of(path);
      if (!touched(path) && known != on_disk_.end() && now && known->second.hash == hash && known->second.size == *now)
        continue;
      QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
      QFile f(QString::fromStdString(path));
      if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.data(), static_cast<qint64>(text.size()));
      f.close();
      const auto written = size_of(path);
      if (written) on_disk_[path] = {hash, *written};
    }
  }

  std::string folder_;
  std::map<std::string, std::string> before_, after_;
  std::vector<Record> log_;
  Options options_;
  std::set<std::string> judged_;
  mutable std::set<std::string> touched_, touched_folders_;
  std::map<std::string, OnDisk> on_disk_;
};

}  // namespace power_cut

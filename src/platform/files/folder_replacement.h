#pragma once

#include <QString>
#include <QStringList>

// Replacing several files and folders of one folder (the data folders of the
// program directory) as one step that a stop at any moment leaves either wholly
// done or not done at all.
//
// The new members are built in a staging folder inside that folder; commit()
// makes them durable, writes the list of members (the point of no return), then
// moves every old member aside and, once that is durable, every new one into its
// place, and finally removes the old ones. A stop before the list is written
// leaves the old members as they were (the staging folder is dropped at the next
// start); a stop after it is finished at the next start by
// finish_interrupted_replacement(), which the program runs before any table opens.
namespace platform::files {

class FolderReplacement {
 public:
  // `root`: the folder whose members are replaced.
  explicit FolderReplacement(const QString& root);
  // Drops the staging folder unless commit() succeeded.
  ~FolderReplacement();
  FolderReplacement(const FolderReplacement&) = delete;
  FolderReplacement& operator=(const FolderReplacement&) = delete;

  // Finishes what an interrupted replacement left, then makes an empty staging
  // folder.
  [[nodiscard]] bool begin();
  // Where the new members are built: `staging()/<member>`.
  QString staging() const;
  // A folder beside the staging folder for work that is no member (an archive
  // unpacked before its members move to staging()); removed with it.
  QString scratch() const;
  // Puts every member listed (names directly in staging()) in place of the
  // root's member of that name (a member the root lacks is simply added), then
  // removes the replaced ones. Closes every table first. A failure before the
  // point of no return leaves the root as it was; a move that fails after it
  // (a member the system will not move) is turned back, leaving the root as it
  // was too. Only a stop, or a turning back that fails, leaves the replacement
  // for the next start to finish.
  [[nodiscard]] bool commit(const QStringList& members);
  QString error() const { return error_; }

 private:
  QString root_;
  QString error_;
  bool committed_ = false;
};

// Finishes a replacement under `root` that a stop interrupted, or drops one that
// had not reached its point of no return. True when nothing is left to do;
// otherwise `error` says why (a linked member whose disk is not attached: which,
// and what the shop can do).
[[nodiscard]] bool finish_interrupted_replacement(const QString& root, QString* error = nullptr);

// What the start does before any table opens, over the program directory `home`:
// finishes (or drops) an interrupted replacement of its data folders, then puts
// right what a stop in the middle of a change or of a whole-file write left in it
// and in each of its folders (platform::db::recover_table_folder). False when the replacement could not be
// finished (`error` says why); the folders are recovered all the same.
[[nodiscard]] bool recover_after_stop(const QString& home, QString* error = nullptr);

}  // namespace platform::files

#pragma once

// Files named after a subject: a multi-column book in the books folder
// (<S>fzpz.edb, its template <S>fzpzmb.edb), the allocation work table of the
// voucher being entered (ftk\<S>lspz.edb) and the ledgers' work tables. The
// subject's name becomes part of a file name, so every such path is formed here
// and a name that would leave its folder or cannot be a file name is refused.

#include <QString>
#include <optional>

namespace accounting {

inline const QString kBookSuffix = QStringLiteral("fzpz.edb");
inline const QString kBookTemplateSuffix = QStringLiteral("fzpzmb.edb");
inline const QString kAllocationWorkSuffix = QStringLiteral("lspz.edb");

// The message naming the subject when its name cannot be part of a file name
// (empty, "..", a path separator, a character file names cannot hold); empty
// when it can.
QString subject_file_refusal(const QString& subject);

// folder + "/" + subject + suffix, or nullopt (and the refusal in *refusal) when
// the subject's name cannot be part of a file name.
std::optional<QString> subject_file_path(const QString& folder, const QString& subject, const QString& suffix,
                                         QString* refusal = nullptr);

}  // namespace accounting

/*
 * Builds a file path from a subject's name only once the name has passed a character check, an
 * empty refusal message being the sign that it passed.
 */
#include "accounting/books/subject_files.h"

namespace accounting {

QString subject_file_refusal(const QString& subject) {
  static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
  // Two dots are refused anywhere, so "a..b" fails too, and a name of blanks alone counts as
  // empty.
  bool refused = subject.trimmed().isEmpty() || subject.contains(QStringLiteral(".."));
  for (const QChar c : subject) {
    if (c.unicode() < 0x20 || kForbidden.contains(c)) refused = true;
  }
  if (!refused) return {};
  return QStringLiteral("科目名称“%1”不能用作文件名，请在科目设置中修改").arg(subject);
}

std::optional<QString> subject_file_path(const QString& folder, const QString& subject, const QString& suffix,
                                         QString* refusal) {
  const QString why = subject_file_refusal(subject);
  // Written on success as well, which clears a message left from an earlier call.
  if (refusal) *refusal = why;
  if (!why.isEmpty()) return std::nullopt;
  return folder + QStringLiteral("/") + subject + suffix;
}

}  // namespace accounting

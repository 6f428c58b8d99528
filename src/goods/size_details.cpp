/*
 * Keeps the five detail titles of each size class as one "/"-joined line in a settings file, keyed
 * by class title, and builds the rows of the size detail list. Reading falls back to the titles of
 * the industry, while saving refuses what could not be read back the same. When classes go, their
 * lines are dropped and handed to the caller, who can put them back if a later step fails. For the
 * list, read_sizes_with_details delivers the sizes sorted by class path, and
 * build_size_detail_rows relies on that order to group them.
 */
#include "goods/size_details.h"

#include <QSet>
#include <tuple>

#include "goods/goods_classes.h"
#include "goods/size_classes.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk_text.h"

namespace goods {

using platform::db::Table;

namespace {

QString titles_file() { return platform::files::program_dir() + "/" + kDetailTitlesFile; }

}  // namespace

// The defaults have the same "/"-joined form as a stored line, so both pass through
// split_detail_titles. Any industry other than 2 or 3 gets the last set.
QString default_detail_titles(int industry) {
  switch (industry) {
    case 2:
      return QStringLiteral("长度/焦油/烟气烟碱/一氧化碳/烤烟");
    case 3:
      return QStringLiteral("型号/重量/长/宽/高");
    default:
      return QStringLiteral("型号/身高/胸围/腰围/臀围");
  }
}

// The result has exactly five items, which lets callers index it without a check: "a/b" gives a, b
// and three empty titles, and a sixth piece is dropped.
QStringList split_detail_titles(const QString& value) {
  QStringList titles = platform::text::split_text(value, QStringLiteral("/")).mid(0, kDetailCount);
  while (titles.size() < kDetailCount) titles << QString();
  return titles;
}

// Empty titles keep their place, so the positions survive a round trip: a, "", c becomes "a//c//".
QString join_detail_titles(const QStringList& titles) {
  QStringList five = titles.mid(0, kDetailCount);
  while (five.size() < kDetailCount) five << QString();
  return five.join(u'/');
}

QString detail_titles_refusal(const QString& class_title, const QStringList& titles) {
  for (const QString& title : titles) {
    // A "/" inside a title would split it in two on reading and push the later titles one column
    // along.
    if (title.contains(u'/') || title.contains(u'\r') || title.contains(u'\n'))
      return QStringLiteral("明细标题“%1”不能含有“/”或换行").arg(title);
  }
  // The key stands before "=" on its line, and a line starting with "[" opens a section, so such a
  // class title would not be found again.
  const QString key = platform::text::trim_blanks(class_title);
  if (key.contains(u'=') || key.startsWith(u'[') || key.contains(u'\r') || key.contains(u'\n'))
    return QStringLiteral("类别名称“%1”不能含有“=”、换行，也不能以“[”开头，无法保存明细标题").arg(class_title);
  return QString();
}

// Blanks at the ends are ignored, so " 明细 " is reserved too. Reading gives such a title the
// defaults, and saving refuses it.
bool is_reserved_title_key(const QString& class_title) {
  const QString key = platform::text::trim_blanks(class_title);
  return key == QStringLiteral("明细") || key == QStringLiteral("一级");
}

QString size_class_title_refusal(const QString& title) {
  const QString refusal = axis_class_title_refusal(title);
  if (!refusal.isEmpty()) return refusal;
  return is_reserved_title_key(title) ? kReservedTitleKeyMessage : QString();
}

// Stops at the first class that cannot be taken and names it along with the reason. Both texts go
// into one arg call, so a "%2" within a class title is not replaced.
QString imported_size_classes_refusal(const QList<ClassItem>& items) {
  for (const ClassItem& item : items) {
    if (const QString refusal = size_class_title_refusal(item.text); !refusal.isEmpty())
      return QStringLiteral("分类“%1”不能作为尺码分类导入：%2").arg(item.text, refusal);
  }
  return QString();
}

// The fallback stands in for the whole line, not for single titles: a stored "A/B" shows three
// empty titles, not three defaults.
QStringList read_detail_titles(const QString& class_title, int industry) {
  const QString fallback = default_detail_titles(industry);
  // An empty key cannot be stored, so it has no titles of its own.
  if (platform::text::trim_blanks(class_title).isEmpty() || is_reserved_title_key(class_title))
    return split_detail_titles(fallback);
  return split_detail_titles(
      platform::settings::ini_read(titles_file(), kDetailTitlesSection, class_title, fallback,
                                   platform::settings::KeyMatch::kExact));
}

bool save_detail_titles(const QString& class_title, const QStringList& titles) {
  if (is_reserved_title_key(class_title) || !detail_titles_refusal(class_title, titles).isEmpty()) return false;
  // Blanks at the ends of the line would not be read back; those around a title
  // inside it are (a title stored so by an older version stays as it was).
  return platform::settings::ini_write(titles_file(), kDetailTitlesSection, class_title,
                                       join_detail_titles(titles).trimmed(), platform::settings::KeyMatch::kExact);
}

// Tells a class without a line of its own from one with stored titles, which read_detail_titles
// hides behind the defaults.
std::optional<QString> stored_detail_titles(const QString& class_title) {
  if (platform::text::trim_blanks(class_title).isEmpty() || is_reserved_title_key(class_title))
    return std::nullopt;
  // A line break cannot be stored, so it tells a missing key from any value.
  const QString missing = QStringLiteral("\n");
  const QString value = platform::settings::ini_read(titles_file(), kDetailTitlesSection, class_title,
                                                     missing, platform::settings::KeyMatch::kExact);
  if (value == missing) return std::nullopt;
  return value;
}

// Writes the line as given, without the checks and trimming of save_detail_titles, so a value from
// stored_detail_titles goes back unchanged.
bool write_stored_detail_titles(const QString& class_title, const QString& value) {
  return platform::settings::ini_write(titles_file(), kDetailTitlesSection, class_title, value,
                                       platform::settings::KeyMatch::kExact);
}

// Lines are keyed by title alone, so classes of the same title in different places share one. A
// title still among the remaining ones therefore keeps its line: with S, S and M gone and M
// remaining, only S is dropped, and once.
bool drop_detail_titles(const QStringList& gone, const QStringList& remaining, StoredDetailTitles* removed) {
  removed->clear();
  QSet<QString> kept;
  for (const QString& title : remaining) kept.insert(title.trimmed());
  QStringList keys;
  for (const QString& title : gone) {
    const QString key = title.trimmed();
    if (kept.contains(key) || keys.contains(key)) continue;
    if (const std::optional<QString> value = stored_detail_titles(key)) {
      keys << key;
      // The value is saved before the removal, as afterwards it could no longer be read.
      removed->append({key, *value});
    }
  }
  // With no stored line to drop, the call succeeds without touching the file.
  if (keys.isEmpty()) return true;
  if (platform::settings::ini_remove_keys(titles_file(), kDetailTitlesSection, keys,
                                          platform::settings::KeyMatch::kExact))
    return true;
  // After a failed removal the caller gets an empty list, so it has nothing to put back.
  removed->clear();
  return false;
}

void put_back_detail_titles(const StoredDetailTitles& removed) {
  // A line that fails to write does not stop the others from being restored.
  for (const auto& [key, value] : removed) std::ignore = write_stored_detail_titles(key, value);
}

// Sizes under A/B, A/B and A/C give: titles of A, class B, two sizes, class C, one size. The rows
// have six cells each.
QList<SizeDetailRow> build_size_detail_rows(const QList<SizeWithDetails>& sizes, int industry) {
  QList<SizeDetailRow> rows;
  // Title rows are tracked in a set and appear once per top-level class, but only the last class
  // path is remembered, so sizes of one class must be adjacent or its row would repeat.
  QSet<QString> seen_top_titles;
  QString previous_class;
  for (const SizeWithDetails& size : sizes) {
    const QStringList parts = platform::text::split_text(size.class_path, QString(kAxisPathSeparator));
    if (!parts.isEmpty() && !seen_top_titles.contains(parts.first())) {
      seen_top_titles.insert(parts.first());
      rows << SizeDetailRow{SizeDetailRow::Kind::kTitles,
                            QStringList{parts.first()} + read_detail_titles(parts.first(), industry)};
    }
    // A class row wherever the class changes; two classes of one title under
    // different top-level classes still get one each.
    if (!parts.isEmpty() && size.class_path != previous_class) {
      previous_class = size.class_path;
      rows << SizeDetailRow{SizeDetailRow::Kind::kClass, QStringList{parts.last(), "", "", "", "", ""}};
    }
    rows << SizeDetailRow{SizeDetailRow::Kind::kSize,
                          QStringList{size.name} + parse_details_text(size.details)};
  }
  return rows;
}

// An empty list can mean that no size qualifies or that a table could not be opened or copied;
// callers cannot tell which.
QList<SizeWithDetails> read_sizes_with_details(const QString& size_table, const QString& work_table,
                                               const QString& password) {
  QList<SizeWithDetails> sizes;
  {
    // The block ends the life of source before the work table is opened for reading.
    Table source;
    if (!source.open(size_table, password)) return sizes;
    // Sorting by class path puts the sizes of a class next to each other, as the grouping needs.
    if (!source.copy_to(work_table, platform::db::ne(kFieldDetails, QString()), {},
                        {platform::db::SortKey{kFieldOwnerPath}})) {
      return sizes;
    }
  }
  Table work;
  if (!work.open(work_table, password)) return sizes;
  for (work.first(); !work.eof(); work.next())
    sizes << SizeWithDetails{work.text(kFieldOwnerPath), work.text(kFieldEntryName),
                             work.text(kFieldDetails)};
  return sizes;
}

}  // namespace goods

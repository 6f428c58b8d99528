/*
 * Works out what the user may do in the settings window and supplies some of its lists.
 * settings_rights_at_opening turns the session's shared `state` into a SettingsRights once;
 * page_right and is_builtin_first_level then answer from that copy alone, so a later change of
 * `state` does not reach them.
 */
#include "accounting/setup/settings_frame.h"

#include "core/shared/detail_subjects.h"
#include "core/shared/rights.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/distinct_set.h"
#include "platform/text/gbk_text.h"

namespace accounting {

namespace {

const QString kBuiltinFile = QStringLiteral("cspz.ini");
const QString kBuiltinSection = QStringLiteral("配置");

}  // namespace

QString settings_page_caption(int page) {
  static const char* const kCaptions[kSettingsPageCount] = {"科目设置", "一级科目余额结转", "明细科目余额结转",
                                                             "往来单位信息设置"};
  if (page < 0 || page >= kSettingsPageCount) return {};
  return QString::fromUtf8(kCaptions[page]);
}

// "现金,1/银行" gives the rows (现金, 1, empty) and (银行, empty, empty); parts after the third are
// dropped.
QList<BuiltinSubject> parse_builtin_subjects(const QString& text) {
  QList<BuiltinSubject> rows;
  for (const QString& entry : platform::text::split_text(text, QStringLiteral("/"))) {
    const QStringList parts = platform::text::split_text(entry, QStringLiteral(","));
    rows.append({parts.value(0), parts.value(1), parts.value(2)});
  }
  return rows;
}

SettingsRights settings_rights_at_opening() {
  SettingsRights rights;
  rights.mode_flag = state.mode_flag;
  if (state.mode_flag == 1) {
    // The pointers stand in page order, because the same index picks the caption whose right is
    // looked up. A page added or moved has to change both arrays.
    int* const page_rights[kSettingsPageCount] = {&rights.may_change_settings, &rights.may_edit_first_level_balances,
                                                  &rights.may_edit_detail_balances,
                                                  &rights.may_edit_partner_information};
    for (int page = 0; page < kSettingsPageCount; ++page) {
      // The answer also stays in the shared `state`, which after the loop holds the last page's
      // result. Only exactly 1 grants a page.
      state.right_check_result = core::check_right(state.rights, settings_page_caption(page));
      *page_rights[page] = state.right_check_result == 1 ? 1 : 0;
    }
    return rights;
  }
  rights.may_change_settings = 1;
  rights.may_edit_first_level_balances = 1;
  rights.may_edit_detail_balances = 1;
  rights.may_edit_partner_information = 1;
  const QString file = platform::files::resolve_path(kBuiltinFile);
  rights.builtin_first_level_subjects =
      parse_builtin_subjects(platform::settings::ini_read(file, kBuiltinSection, QStringLiteral("一级")));
  rights.builtin_detail_subjects =
      parse_builtin_subjects(platform::settings::ini_read(file, kBuiltinSection, QStringLiteral("明细")));
  return rights;
}

// The lists are also read in a mode other than 0 and 1, but they protect nothing there.
bool is_builtin_first_level(const SettingsRights& rights, const QString& name) {
  if (rights.mode_flag != 0) return false;
  for (const BuiltinSubject& subject : rights.builtin_first_level_subjects) {
    if (subject.part1 == name) return true;
  }
  return false;
}

// Page 0 can be entered even when may_change_settings is 0; that right is not consulted here. A
// number outside the four pages falls through to 0.
int page_right(const SettingsRights& rights, int page) {
  switch (static_cast<SettingsPage>(page)) {
    case SettingsPage::kSubjects:
      return 1;
    case SettingsPage::kFirstLevelBalances:
      return rights.may_edit_first_level_balances;
    case SettingsPage::kDetailBalances:
      return rights.may_edit_detail_balances;
    case SettingsPage::kPartnerInformation:
      return rights.may_edit_partner_information;
  }
  return 0;
}

QStringList partner_subject_list(const QString& books_folder, const QString& password) {
  platform::db::Table table;
  if (!table.open(books_folder + u'\\' + core::kDetailSubjectTableName, password)) return {};
  platform::text::DistinctTextSet seen;
  table.for_each({}, [&](const platform::db::Record& record) {
    seen.add(record.text(core::detail_subject_field::kSubject));
    return true;
  });
  return seen.items();
}

// With A, B, C and 2 selected the list becomes A, C, B and the result is 1, so the selection stays
// on the moved item.
int move_item_up(QStringList& items, int selected) {
  if (selected < 1 || selected >= items.size()) return selected;
  items.swapItemsAt(selected, selected - 1);
  return selected - 1;
}

int move_item_down(QStringList& items, int selected) {
  // size() is signed, so an empty list gives the bound -1 and every selection is returned
  // unchanged.
  if (selected < 0 || selected >= items.size() - 1) return selected;
  items.swapItemsAt(selected, selected + 1);
  return selected + 1;
}

}  // namespace accounting

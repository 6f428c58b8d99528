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

QList<BuiltinSubject> parse_builtin_subjects(const QString& text) {
  QList<BuiltinSubject> rows;
  for (const QString& entry : platform::text::split_text(text, QStringLiteral("/"))) {
    const QStringList parts = platform::text::split_text(entry, QStringLiteral(","));
    rows.append({parts.value(0), parts.value(1), parts.value(2)});
  }
  return rows;
}

void load_builtin_subject_lists() {
  const QString file = platform::files::resolve_path(kBuiltinFile);
  state.builtin_first_level_subjects =
      parse_builtin_subjects(platform::settings::ini_read(file, kBuiltinSection, QStringLiteral("一级")));
  state.builtin_detail_subjects =
      parse_builtin_subjects(platform::settings::ini_read(file, kBuiltinSection, QStringLiteral("明细")));
}

void check_page_rights() {
  int* const rights[kSettingsPageCount] = {&state.may_change_settings, &state.may_edit_first_level_balances,
                                           &state.may_edit_detail_balances, &state.may_edit_partner_information};
  for (int page = 0; page < kSettingsPageCount; ++page) {
    state.right_check_result = core::check_right(state.rights, settings_page_caption(page));
    *rights[page] = state.right_check_result == 1 ? 1 : 0;
  }
}

void set_up_settings_rights() {
  if (state.mode_flag == 1) {
    check_page_rights();
    state.builtin_first_level_subjects.clear();
    state.builtin_detail_subjects.clear();
    return;
  }
  state.may_change_settings = 1;
  state.may_edit_first_level_balances = 1;
  state.may_edit_detail_balances = 1;
  state.may_edit_partner_information = 1;
  load_builtin_subject_lists();
}

bool is_builtin_first_level(const QString& name) {
  if (state.mode_flag != 0) return false;
  for (const BuiltinSubject& subject : state.builtin_first_level_subjects) {
    if (subject.part1 == name) return true;
  }
  return false;
}

int page_right(int page) {
  switch (static_cast<SettingsPage>(page)) {
    case SettingsPage::kSubjects:
      return 1;
    case SettingsPage::kFirstLevelBalances:
      return state.may_edit_first_level_balances;
    case SettingsPage::kDetailBalances:
      return state.may_edit_detail_balances;
    case SettingsPage::kPartnerInformation:
      return state.may_edit_partner_information;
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

int move_item_up(QStringList& items, int selected) {
  if (selected < 1 || selected >= items.size()) return selected;
  items.swapItemsAt(selected, selected - 1);
  return selected - 1;
}

int move_item_down(QStringList& items, int selected) {
  if (selected < 0 || selected >= items.size() - 1) return selected;
  items.swapItemsAt(selected, selected + 1);
  return selected + 1;
}

}  // namespace accounting

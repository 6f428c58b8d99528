#pragma once

// The three-column detail subjects of slkm.edb under the subject chosen on page
// 科目设置: add, rename (the vouchers, the carried-forward detail balances and the
// partner information following, in one atomic change) and delete while unused.
// The partner sub-accounts and the built-in detail subjects stay protected.

#include <QString>
#include <optional>

#include "accounting/setup/settings_frame.h"

namespace accounting {

inline const QString kPartnerSubjectMessage = QStringLiteral(
    "往来单位名称不能在此添加，如果是客户，请从客户设置中添加，如果是供应商，请从供应设置中添加，系统会自动在此添加科目明细");

// 应收账款, 应付账款 and 其他应收款: their details are the partners' sub-accounts.
bool is_partner_subject(const QString& subject);
// Whether (subject, detail) is a built-in detail subject (only mode 0 protects).
bool is_builtin_detail_subject(const SettingsRights& rights, const QString& subject, const QString& detail);

// What the page holds when a button of 外形框6 is pressed: the chosen first-level
// subject (none when no row of 科目表 is current), the selected item of 列表框7
// (none when nothing is selected), 编辑框8 and the fund type the page shows for
// the subject ("真", "假" or empty; a detail takes its subject's own where the
// chart holds the subject).
struct DetailEntry {
  std::optional<QString> subject;
  std::optional<QString> selected;
  QString name;
  QString direction = {};
};

struct DetailOutcome {
  bool done = false;
  std::optional<Notice> notice;
  QString name = {};  // of an add or a rename, the name stored
};

// Each refuses with kNoPageRightMessage without the settings window's right to
// change the settings. The add is refused while the subject has multi-column
// details in dlkm.edb. The add and the rename give the detail its subject's own
// fund type (the one zzkm.edb holds), never one another page showed last. The
// name is stored without the blanks typed around it (core::name_to_store): the
// detail's own name typed so is no rename, and a name stored with blanks stays.
DetailOutcome add_three_column_detail(const SettingsRights& rights, const DetailEntry& entry);
DetailOutcome rename_three_column_detail(const SettingsRights& rights, const DetailEntry& entry);
DetailOutcome delete_three_column_detail(const SettingsRights& rights, const DetailEntry& entry);

}  // namespace accounting

#pragma once

// The frame of the accounting settings window, without widgets: the page rights
// and the mode, the built-in subject lists of cspz.ini, the partner subject list,
// and the order of the multi-column detail list.

#include <QList>
#include <QString>
#include <QStringList>

#include "accounting/setup/accounting_state.h"

namespace accounting {

inline const QString kNoPageRightMessage = QStringLiteral("你没有操作权限！");

// How a message of the accounting settings shows.
enum class NoticeIcon { kNone, kWarning, kError, kInformation };
struct Notice {
  QString text;
  NoticeIcon icon = NoticeIcon::kNone;
  friend bool operator==(const Notice&, const Notice&) = default;
};
// A notice without an icon, from a UTF-8 literal.
inline Notice plain_notice(const char* text) { return {QString::fromUtf8(text), NoticeIcon::kNone}; }
// What a save that was done says: every save of the settings says so.
inline Notice done_notice(const char* text) { return {QString::fromUtf8(text), NoticeIcon::kInformation}; }
inline const char* const kSavedText = "保存完成";
inline const char* const kModifiedText = "修改完成";

// The pages of 会计设置选择夹.
enum class SettingsPage { kSubjects = 0, kFirstLevelBalances = 1, kDetailBalances = 2, kPartnerInformation = 3 };
inline constexpr int kSettingsPageCount = 4;
// The captions of the pages, which are also the names of their rights.
QString settings_page_caption(int page);

// A "/"-separated list of ","-separated entries: one row per entry, its first three
// parts (a missing part empty). An empty text has no rows.
QList<BuiltinSubject> parse_builtin_subjects(const QString& text);

// The settings window's rights as it opens, in the mode and with the rights of the
// module's session: in mode 1 the page rights are looked up by the page captions
// and no subject is built in; otherwise every page is granted and the built-in
// lists are read from the program directory's cspz.ini [配置].
SettingsRights settings_rights_at_opening();

// Whether `name` is part 1 of an entry of the built-in list (only mode 0 protects).
bool is_builtin_first_level(const SettingsRights& rights, const QString& name);

// The right a page needs: 1 when the user may enter it (page 0 needs none).
int page_right(const SettingsRights& rights, int page);

// The first-level subjects that have three-column details (partner sub-accounts
// among them), each once, in order of first appearance in slkm.edb. A missing or
// unreadable table gives none.
QStringList partner_subject_list(const QString& books_folder, const QString& password);

// "↑上移" and "↓下移" of the multi-column detail list: the item at `selected`
// changes places with its neighbour; the result is the new selection. No selection
// (-1), the first item for up and the last for down change nothing.
int move_item_up(QStringList& items, int selected);
int move_item_down(QStringList& items, int selected);

}  // namespace accounting

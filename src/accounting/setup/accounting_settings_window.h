#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>
#include <optional>

#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/opening_balances.h"
#include "accounting/setup/partner_information.h"
#include "core/shared/references.h"
#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/units.h"

class QGroupBox;

namespace platform::print {
class Report;
struct PageSetup;
}  // namespace platform::print

namespace accounting {

inline const QString kAccountingSettingsTitle = QStringLiteral("会计设置");

// Shows an engine's notice with its icon (a done save with the information icon).
void show_settings_notice(const Notice& notice);

// "会计设置": the chart of subjects (first-level, three-column and multi-column
// detail subjects), the opening balances of first-level and detail subjects, and
// the partner information, on the four pages of 会计设置选择夹. Its page rights
// and built-in subjects are set in the module state each time it opens.
class AccountingSettingsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit AccountingSettingsWindow(QWidget* parent = nullptr);
  ~AccountingSettingsWindow() override;

  // What the window may do and protects, as set when it opened.
  const SettingsRights& rights() const { return rights_; }
  // The fund type page 科目设置 shows for its subject ("真", "假" or empty).
  const QString& subject_direction() const { return subject_direction_; }

  QTabWidget* 会计设置选择夹;
  // Runs while a change of the chart runs: the busy window watches it.
  QTimer* 时钟1;

  // Page 0, 科目设置.
  platform::ui::Grid* 科目表;
  QLineEdit* 编辑框37;
  QPushButton* 按钮18;  // 查找
  QLineEdit* 编辑框38;
  QGroupBox* 外形框5;
  QLineEdit* 编辑框1;   // 科目名称
  QLineEdit* 编辑框14;  // 快捷方式
  QRadioButton* 单选框1;  // 资产类
  QRadioButton* 单选框2;  // 负债权益类
  QPushButton* 按钮1;   // 保存
  QPushButton* 按钮14;  // 修改
  QPushButton* 按钮4;   // 删除
  QPushButton* 按钮22;  // 导入
  QPushButton* 按钮8;   // 打印设置
  QPushButton* 按钮5;   // 打印
  QLabel* 标签10;
  platform::ui::List* 列表框7;  // three-column details
  QGroupBox* 外形框6;
  QLineEdit* 编辑框8;
  QPushButton* 按钮10;  // 保存
  QPushButton* 按钮27;  // 修改
  QPushButton* 按钮11;  // 删除
  QLabel* 标签2;
  QListWidget* 多栏列表框;  // multi-column details, in column order
  platform::ui::SuperButton* 超级按钮1;  // ↑上移
  platform::ui::SuperButton* 超级按钮2;  // ↓下移
  platform::ui::SuperButton* 超级按钮3;  // -删除
  QGroupBox* 外形框7;
  QLineEdit* 编辑框2;
  QPushButton* 按钮2;  // 添加
  QPushButton* 按钮3;  // 保存

  // Page 1, 一级科目余额结转.
  QRadioButton* 上总单选框;
  QRadioButton* 本总单选框;
  QLineEdit* 编辑框4;  // year
  QLineEdit* 编辑框5;  // month
  QPushButton* 按钮12;  // 重新设置
  QPushButton* 按钮9;   // 打开
  QPushButton* 按钮21;  // 打印设置
  QPushButton* 按钮20;  // 打印
  platform::ui::Grid* 上年借方表;
  QLabel* 标签6;  // the asset subject of the current row
  QLineEdit* 编辑框31;  // debit
  QLineEdit* 编辑框32;  // credit
  QLineEdit* 编辑框6;   // balance
  QPushButton* 按钮6;   // 添加
  QPushButton* 按钮23;  // ↑
  QPushButton* 按钮24;  // ↓
  QLabel* 标签7;  // the liability or equity subject of the current row
  QLineEdit* 编辑框34;
  QLineEdit* 编辑框35;
  QLineEdit* 编辑框7;
  QPushButton* 按钮7;
  QPushButton* 按钮25;
  QPushButton* 按钮26;
  QLabel* 一级核对标签;  // where the opened period's two levels disagree

  // Page 2, 明细科目余额结转.
  QRadioButton* 上明单选框;
  QRadioButton* 本明单选框;
  QLineEdit* 编辑框11;  // year
  QLineEdit* 编辑框12;  // month
  QPushButton* 按钮15;  // 打开
  platform::ui::List* 总账列表框;
  QListWidget* 明细列表框;
  QListWidget* 借方列表框;
  QListWidget* 贷方列表框;
  QListWidget* 余额列表框;
  QLabel* 标签35;  // the chosen detail subject
  QLineEdit* 编辑框51;
  QLineEdit* 编辑框52;
  QLineEdit* 编辑框53;
  QPushButton* 按钮13;  // 合计
  QLineEdit* 合计编辑框;
  QGroupBox* 外形框2;
  QRadioButton* 单选框3;  // 资产类
  QRadioButton* 单选框4;  // 负债权益类
  QPushButton* 按钮19;   // 添加修改
  QLabel* 明细核对标签;  // where the loaded period's two levels disagree

  // Page 3, 往来单位信息设置.
  platform::ui::List* 列表框12;  // first-level subjects with three-column details
  platform::ui::List* 列表框13;  // their units
  QGroupBox* 分组框10;
  // The ten boxes of a unit's details: 编辑框15 (单位编码), then 编辑框17 to 编辑框25.
  QLineEdit* 编辑框15;
  QLineEdit* 编辑框17;
  QLineEdit* 编辑框18;
  QLineEdit* 编辑框19;
  QLineEdit* 编辑框20;
  QLineEdit* 编辑框21;
  QLineEdit* 编辑框22;
  QLineEdit* 编辑框23;
  QLineEdit* 编辑框24;
  QLineEdit* 编辑框25;
  QComboBox* 组合框1;  // first query field
  QLineEdit* 编辑框26;
  QComboBox* 组合框2;  // optional second query field
  QLineEdit* 编辑框27;
  QPushButton* 按钮16;  // 保存
  QPushButton* 按钮17;  // 查询

  // Page 0's routines, as their units run them.
  void layout_subject_grid();
  void hide_unprinted_subject_columns();
  void fill_subject_grid();
  void show_subject_row();
  void list_multi_column_details();
  void list_three_column_details();
  void add_subject();
  void change_subject();
  // A saved subject in `row` of 科目表, the boxes emptied for the next one and
  // `current` made the current row.
  void show_saved_subject(int row, const SubjectEntry& entry, const SubjectOutcome& outcome, int current);
  void delete_subject();
  void find_subject();
  // A subject typed in the boxes and not stored yet: asked before another row of
  // 科目表, a find, or closing.
  bool subject_typing_pending() const { return subject_leave_->pending(); }
  void print_subjects();
  void open_subject_print_setup();
  // "导入": another unit's chart of subjects, the grid refilled when the import
  // window closes.
  void open_settings_import();
  // The subject list laid out as the print shows it; false (and said) when there
  // is nothing to print.
  bool lay_out_subject_report(platform::print::Report* report, platform::print::PageSetup* page);
  // 外形框6: the three-column details of the chosen subject; true when stored.
  bool add_three_column_detail_item();
  bool rename_three_column_detail_item();
  void delete_three_column_detail_item();
  // 外形框7 and "-删除": the multi-column details and the subject's book; true when
  // stored.
  bool add_multi_column_detail_item();
  void delete_multi_column_detail_item();
  bool save_multi_column_structure();
  void move_multi_column_item_up();
  void move_multi_column_item_down();
  void fill_partner_subject_list();
  // Page 3: the partner information of the chosen unit.
  void choose_partner_subject();
  void show_partner_unit();
  // True when the record was stored.
  bool save_partner_unit();
  void query_partner_unit();
  void show_partner_record(const QStringList& record);
  void clear_partner_fields();

  // Page 1: the first-level opening balances of the period opened.
  void choose_first_level_period(BalancePeriodKind kind);
  void open_first_level_period();
  void show_balance_row();
  void balance_row_up();
  void balance_row_down();
  void compute_balance_box(BalanceSide side);
  // 添加 of a side: true when its figures were stored (else said why).
  bool add_first_level_balance(BalanceSide side);
  void reset_first_level_period();
  void show_level_check(QLabel* label, const std::optional<BalancePeriod>& period);
  void print_first_level_balances();
  // The first-level grid laid out as printed: titles of the kind, the company and
  // the period as the boxes show them.
  bool lay_out_first_level_balance_report(platform::print::Report* report, platform::print::PageSetup* page);
  void first_level_balance_print_setup();
  // Page 2: the detail opening balances of the subject loaded.
  void choose_detail_period(BalancePeriodKind kind);
  void list_detail_subjects();
  void load_detail_subject();
  void sync_detail_balance_rows(int row);
  // The four lists on `row` without their events.
  void place_detail_balance_rows(int row);
  void compute_detail_balance();
  // 添加修改: true when the figures were stored (else said why).
  bool save_detail_row();
  void total_detail_balances();

  // The tab's page change: a page without its right returns to page 0.
  void page_changed(int page);

 protected:
  void on_created() override;
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool may_close() override { return settle_typing(); }

 private:
  // Every record's typing not saved yet settled (保存 / 不保存 / 取消), as closing
  // asks; false when the user stays.
  bool settle_typing() {
    return subject_leave_->settle() && detail_leave_->settle() && multi_column_leave_->settle() &&
           partner_leave_->settle() && first_level_balance_leave_->settle() &&
           detail_balance_leave_->settle();
  }
  // The subject typed over `row` (< 1: a new one) stored, `current` the row made
  // current after; false when refused (said why).
  bool add_subject_at(int current);
  bool change_subject_at(int row, int current);
  void build_subject_page(QWidget* page);
  void build_first_level_balance_page(QWidget* page);
  void build_detail_balance_page(QWidget* page);
  void build_partner_page(QWidget* page);
  QString subject_print_file() const;
  void show_fund_type(const QString& caption);
  void reorder_multi_column_list(int (*reorder)(QStringList&, int));
  // The subject of the current row of 科目表; none on the caption row or no row.
  std::optional<QString> chosen_subject() const;
  // The text of the list's current item when it is selected (what a button acts on).
  std::optional<QString> selected_text(QListWidget* list) const;
  // The text of the list's current item, selected or not: what follows the list as
  // its current row changes (a click makes a row current before it selects it).
  static std::optional<QString> current_text(QListWidget* list);

  void build_balance_entry_units(QWidget* page);
  void connect_detail_balance_units();
  bool first_level_page_refused();
  bool detail_page_refused();
  void clear_detail_lists(bool with_subjects);
  QList<QLineEdit*> partner_boxes() const;

  platform::ui::RowLeave* subject_leave_ = nullptr;
  // A name typed in 编辑框8 over a detail of 列表框7 (a rename) or into it emptied (an
  // add), under the subject of 科目表's row.
  platform::ui::RowLeave* detail_leave_ = nullptr;
  // A unit's information typed in page 3's boxes, for the unit of 列表框13 under the
  // subject of 列表框12.
  // An order of 多栏列表框 changed by ↑/↓ (stored by 保存) or a name typed in 编辑框2
  // (stored by 添加), under the subject of 科目表's row.
  platform::ui::RowLeave* multi_column_leave_ = nullptr;
  bool multi_column_order_changed_ = false;
  // The multi-column typing settled (stored or let go) for the subject typed under.
  void multi_column_settled();
  platform::ui::RowLeave* partner_leave_ = nullptr;
  int partner_subject_row_ = -1;
  // A rename the run carried: the units 列表框13 lists and the record a query
  // found take the name it gives them.
  void follow_partner_rename(core::RecordKind kind, const core::RecordKey& before,
                             const core::RecordKey& after);
  int rename_listener_ = 0;
  // The record a query put into the boxes, until a unit chosen in the lists shows
  // its own: a save stores the boxes only under the pair they were read from.
  std::optional<PartnerRecord> partner_found_;

  // The figure boxes of the balance pages: what the page filled a box with passes
  // as stored, only a text typed over it is held to the money rule
  // (read_figure_box).
  void fill_figure_box(QLineEdit* box, const QString& text);
  platform::text::MoneyEntry read_figure(const QLineEdit* box, int caption) const;
  // The first of the debit and credit boxes whose typed text is no amount, as its
  // refusal; empty when both pass.
  QString figure_refusal(const QLineEdit* debit, const QLineEdit* credit) const;
  double figure_of(const QLineEdit* box) const;

  // Holds the balance pages' files open while they are in use (a kind chosen,
  // until another page is shown).
  void hold_balance_files();

  bool changing_page_ = false;
  // What the window may do and protects, set when it opens: the window's own, so
  // that the hub opened again (which starts the module's state afresh) changes
  // nothing of it.
  SettingsRights rights_;
  QString subject_direction_;
  // The period kinds chosen on the two balance pages.
  BalancePeriodKind first_level_balance_mode_ = BalancePeriodKind::kNone;
  BalancePeriodKind detail_balance_mode_ = BalancePeriodKind::kNone;
  // The fund type page 明细科目余额结转 works with: its subject's, or its radio
  // buttons'; never the subject page's.
  QString detail_balance_direction_;
  // dlkm.edb's change count when 多栏列表框 was listed from it: the save of the
  // multi-column book is refused when the table changed since.
  platform::db::LoadedCounts multi_column_loaded_;
  std::unique_ptr<platform::db::HeldTables> held_balance_files_;
  std::optional<BalancePeriod> opened_first_level_;
  // The subject tables as page 1 listed them: a write relies on its subject's record.
  platform::db::LoadedCounts first_level_subjects_loaded_;
  std::optional<BalancePeriod> opened_detail_;
  QStringList detail_directions_;  // parallel to 总账列表框
  // The subject tables' change counts when 总账列表框 was listed: a detail figure
  // is not written under a pair renamed or deleted since.
  platform::db::LoadedCounts detail_subjects_loaded_;
  bool syncing_detail_rows_ = false;
  // Figures typed in either side's boxes for the row of 上年借方表 they show.
  platform::ui::RowLeave* first_level_balance_leave_ = nullptr;
  bool asset_figures_typed_ = false;
  bool liability_figures_typed_ = false;
  // Figures typed in 编辑框51…53 for the detail of 明细列表框 the boxes show.
  platform::ui::RowLeave* detail_balance_leave_ = nullptr;
  int detail_subject_row_ = -1;  // 总账列表框's row the details are listed for
  // The text each figure box was last filled with by the page.
  QHash<const QLineEdit*, QString> filled_figures_;
};

// Opens "会计设置" non-modal over `parent` (the main window).
void open_accounting_settings_window(QWidget* parent);

}  // namespace accounting

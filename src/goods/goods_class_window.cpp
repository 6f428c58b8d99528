#include "goods/goods_class_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/shared/busy_window.h"
#include "core/shared/document_separators.h"
#include "core/shared/messages.h"
#include "core/shared/references.h"
#include "core/shared/tree_table.h"
#include "goods/default_classes.h"
#include "goods/goods_table.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/print/grid_print.h"
#include "platform/text/gbk_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace goods {

using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using platform::ui::Tree;

void end_tree_edit(Tree* tree, bool keep_text) {
  QWidget* editor = tree->indexWidget(tree->currentIndex());
  if (editor == nullptr) return;
  if (keep_text) QMetaObject::invokeMethod(tree, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
  QMetaObject::invokeMethod(tree, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

QList<ClassItem> tree_class_items(const Tree* tree) {
  QList<ClassItem> items;
  for (const platform::ui::TreeItemData& data : tree->items())
    items << ClassItem{data.text, data.image, data.selected_image, data.value, data.depth};
  return items;
}

namespace {

// What stands in the comparison list for a class that has no code yet.
const QString kNoCodeYet = QStringLiteral("新项目");

}  // namespace

GoodsClassWindow::GoodsClassWindow(QWidget* parent)
    : FormWindow(kClassWindowLabel.trimmed(), QSize(600, 450), parent) {
  标签1 = platform::ui::unit<QLabel>(this, "标签1", QRect(), kClassWindowLabel);
  分类设置框 = new Tree(this);
  分类设置框->setObjectName("分类设置框");
  高级表格1 = new platform::ui::Grid(this);
  高级表格1->setObjectName("高级表格1");
  高级表格1->hide();
  // Never shown; its width sets the printed column widths.
  高级表格1->resize(560, 400);
  时钟1 = new QTimer(this);
  时钟1->setObjectName("时钟1");
  同级按钮 = platform::ui::unit<QPushButton>(this, "同级按钮", QRect(), "添加同级(&S)");
  下级按钮 = platform::ui::unit<QPushButton>(this, "下级按钮", QRect(), "添加下级(&Q)");
  删除按钮 = platform::ui::unit<QPushButton>(this, "删除按钮", QRect(), "删除(&D)");
  恢复分类按钮 = platform::ui::unit<QPushButton>(this, "恢复分类按钮", QRect(), "恢复默认");
  清空按钮 = platform::ui::unit<QPushButton>(this, "清空按钮", QRect(), "清空重填");
  按钮1 = platform::ui::unit<QPushButton>(this, "按钮1", QRect(), "编号打印");
  按钮2 = platform::ui::unit<QPushButton>(this, "按钮2", QRect(), "保存(&W)");
  排序框 = new QGroupBox(QStringLiteral("排序"), this);
  排序框->setObjectName("排序框");
  上钮 = platform::ui::unit<QPushButton>(排序框, "上钮", QRect(), "上");
  下钮 = platform::ui::unit<QPushButton>(排序框, "下钮", QRect(), "下");
  左钮 = platform::ui::unit<QPushButton>(排序框, "左钮", QRect(), "左");
  右钮 = platform::ui::unit<QPushButton>(排序框, "右钮", QRect(), "右");

  auto* moves = new QGridLayout(排序框);
  moves->addWidget(上钮, 0, 1);
  moves->addWidget(左钮, 1, 0);
  moves->addWidget(右钮, 1, 2);
  moves->addWidget(下钮, 2, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {同级按钮, 下级按钮, 删除按钮, 恢复分类按钮, 清空按钮, 按钮1, 按钮2})
    buttons->addWidget(b);
  buttons->addWidget(排序框);
  buttons->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(分类设置框, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标签1);
  layout->addLayout(body, 1);
  resize(design_size());

  connect(同级按钮, &QPushButton::clicked, this, &GoodsClassWindow::add_sibling);
  connect(下级按钮, &QPushButton::clicked, this, &GoodsClassWindow::add_child);
  connect(删除按钮, &QPushButton::clicked, this, &GoodsClassWindow::delete_class);
  connect(恢复分类按钮, &QPushButton::clicked, this, &GoodsClassWindow::restore_defaults);
  connect(清空按钮, &QPushButton::clicked, this, &GoodsClassWindow::clear_class_tree);
  connect(按钮1, &QPushButton::clicked, this, &GoodsClassWindow::print_class_codes);
  connect(按钮2, &QPushButton::clicked, this, [this] {
    if (!tree_modified_ || !save_class_tree_saying()) return;
    tree_modified_ = false;
    platform::ui::message_box(QStringLiteral("完成"), QString(), MessageIcon::kInformation);
  });
  connect(上钮, &QPushButton::clicked, this, [this] { move_selected(MoveDirection::kUp); });
  connect(下钮, &QPushButton::clicked, this, [this] { move_selected(MoveDirection::kDown); });
  connect(左钮, &QPushButton::clicked, this, [this] { move_selected(MoveDirection::kLeft); });
  connect(右钮, &QPushButton::clicked, this, [this] { move_selected(MoveDirection::kRight); });
  connect(分类设置框, &Tree::double_clicked, this, [this](int) { rename_selected(); });
  connect(分类设置框, &Tree::enter_pressed, this, [this](int) { rename_selected(); });
}

void GoodsClassWindow::on_created() {
  const int industry = class_tables().industry;
  if (industry == 3) {
    恢复分类按钮->hide();
  } else if (!has_default_classes(industry)) {
    恢复分类按钮->setEnabled(false);
  }
  load_trees();
  分类设置框->select(-1);
  if (分类设置框->count() > 0) 分类设置框->select(0);
  tree_modified_ = false;
}

bool GoodsClassWindow::modified() const { return tree_modified_; }

void GoodsClassWindow::on_about_to_destroy() {
  // Every change was written when it was made: only a tree whose write failed is
  // written again. One written already would go over what another window saved since.
  if (write_failed_) save_class_tree_saying();
  tree_modified_ = false;
}

bool GoodsClassWindow::save_class_tree_saying() {
  QString why;
  switch (write_tree_change({class_tables().classes}, &loaded_, kGoodsClassesChangedMessage,
                            [this](QString* failure) { return save_class_tree(failure); }, &why)) {
    case TreeChangeOutcome::kWritten:
      write_failed_ = false;
      return true;
    case TreeChangeOutcome::kMovedElsewhere:
      return refuse_moved_tree();
    case TreeChangeOutcome::kFailed:
      break;
  }
  write_failed_ = true;
  platform::ui::message_box(tree_save_failed_message(why), QString(), MessageIcon::kError);
  return false;
}

bool GoodsClassWindow::refuse_moved_tree() {
  platform::ui::message_box(kGoodsClassesChangedMessage, QString(), MessageIcon::kError);
  load_trees();
  load_class_codes();
  tree_modified_ = false;
  write_failed_ = false;
  return false;
}

void GoodsClassWindow::load_trees() {
  loaded_ = platform::db::LoadedCounts({class_tables().classes});
  // The titles, depths and codes in order, as the tree shows them: what a whole-tree
  // save writes back from what the window loaded (the rest is numbered afresh by
  // every such save; a damaged depth is written as the tree took it).
  loaded_.rely_on_rows_in_order(class_tables().classes, class_tables().password,
                                {core::kTreeFieldTitle, core::kTreeFieldDepth, core::kTreeFieldNumber},
                                core::tree_texts_as_loaded);
  分类设置框->clear_items();
  Table table(class_tables().classes, class_tables().password);
  core::load_category_tree(分类设置框, table);
  comparison_ = tree_class_items(分类设置框);
  load_comparison_codes();
}

void GoodsClassWindow::load_comparison_codes() {
  Table table(class_tables().classes, class_tables().password);
  const QList<core::TreeTableRow> rows = core::read_tree_table(table);
  for (int i = 0; i < comparison_.size() && i < rows.size(); ++i)
    comparison_[i].text = QString::number(rows[i].number);
}

QStringList GoodsClassWindow::comparison_codes() const {
  QStringList codes;
  for (const ClassItem& item : comparison_) codes << item.text;
  return codes;
}

QList<ClassItem> GoodsClassWindow::class_items() const { return tree_class_items(分类设置框); }

QString GoodsClassWindow::selected_path() const { return core::tree_item_path(分类设置框); }

void GoodsClassWindow::prompt_class_name(NameMode mode, const QString& current_name) {
  const std::optional<QString> answer =
      platform::ui::input_box(kRenameClassPrompt + current_name, kRenameGoodsClassTitle, current_name);
  if (!answer) return;
  // A title answered as it is shown, stored by whatever version, passes as stored:
  // nothing to rename.
  if (mode == NameMode::kRename && *answer == current_name) return;
  // The name becomes part of the goods' class paths, and of the size class paths
  // 导入商品分类 makes of them, which are read without blanks at their ends.
  const QString name = platform::text::trim_blanks(*answer);
  if (!is_valid_axis_name(name)) {
    platform::ui::message_box(kInvalidNameMessage, QString(), MessageIcon::kQuestion);
    return;
  }
  // The class table and the goods must hold the same path; the path goes into
  // the documents' line texts too.
  QString refusal = core::tree_title_refusal(name);
  if (refusal.isEmpty()) refusal = core::document_separator_refusal(name, kClassNameCaption);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kQuestion);
    return;
  }
  Tree* tree = 分类设置框;
  const int selected = tree->selected();
  if (mode != NameMode::kChild || selected >= 0) {
    const QList<ClassItem> items = class_items();
    const int parent = mode == NameMode::kChild ? selected : parent_of(items, selected);
    if (sibling_named(items, parent, name, mode == NameMode::kRename ? selected : -1)) {
      platform::ui::message_box(duplicate_class_name_message(name), QString(), MessageIcon::kQuestion);
      return;
    }
  }
  switch (mode) {
    case NameMode::kSibling: {
      int index = -1;
      if (selected < 0) {
        index = tree->add_beside(-1, name);
      } else {
        index = core::tree_add_sibling_item(tree);
        end_tree_edit(tree);
        if (index >= 0) tree->set_text(index, name);
      }
      if (index < 0) return;
      // The new class stands at `index` in the tree; the comparison list gets a
      // placeholder at the same position, so every later class keeps its code.
      comparison_.insert(index, ClassItem{kNoCodeYet, 0, 0, 0, tree->depth(index)});
      tree_modified_ = true;
      save_class_change({});
      break;
    }
    case NameMode::kChild: {
      if (selected < 0) return;
      const QString parent_path = selected_path();
      const int index = core::tree_add_child_item(tree);
      end_tree_edit(tree);
      if (index < 0) return;
      tree->set_text(index, name);
      comparison_.insert(index, ClassItem{kNoCodeYet, 0, 0, 0, tree->depth(index)});
      tree_modified_ = true;
      save_class_change([&](const ClassTables& t) { return carry_into_child(t, parent_path, name); });
      break;
    }
    case NameMode::kRename: {
      if (selected < 0) return;
      const QString old_path = selected_path();
      const QString parent_path =
          class_path_at(class_items(), tree->parent_index(selected), kGoodsPathSeparator);
      const QString new_path = parent_path.isEmpty() ? name : parent_path + kGoodsPathSeparator + name;
      tree->set_text(selected, name);
      tree_modified_ = true;
      save_class_change([&](const ClassTables& t) { return carry_class_path(t, old_path, new_path); });
      break;
    }
  }
}

void GoodsClassWindow::add_sibling() {
  if (分类设置框->selected() < 0 && 分类设置框->count() > 0) return;
  prompt_class_name(NameMode::kSibling, QString());
}

void GoodsClassWindow::add_child() {
  if (分类设置框->selected() < 0) return;
  prompt_class_name(NameMode::kChild, QString());
}

void GoodsClassWindow::rename_selected() {
  const int selected = 分类设置框->selected();
  if (selected < 0) return;
  prompt_class_name(NameMode::kRename, 分类设置框->text(selected));
}

void GoodsClassWindow::delete_class() {
  const int selected = 分类设置框->selected();
  if (selected < 0) return;
  const ClassTables& tables = class_tables();
  const QString path = selected_path();
  std::function<bool(const ClassTables&)> carry;
  const int parent = 分类设置框->parent_index(selected);
  if (parent >= 0) {
    const QString parent_path = class_path_at(class_items(), parent, kGoodsPathSeparator);
    // The sub-classes go with the class: their goods, and the kept lines filed
    // under them (with goods or without), move up to the parent, never under a
    // path that no class has any more.
    carry = [path, parent_path](const ClassTables& t) { return lift_class_goods(t, path, parent_path); };
  } else if (goods_exist_under(tables.goods, tables.password, path)) {
    // Goods a kept document names stay, and so does their class.
    if (const QString refusal = goods_delete_refusal(tables, path); !refusal.isEmpty()) {
      platform::ui::message_box(refusal, QString(), MessageIcon::kError);
      return;
    }
    if (platform::ui::message_box(QStringLiteral("分类中有商品，删除分类将删除分类中的商品，继续删除吗？"),
                                  QString(), MessageIcon::kWarning,
                                  MessageButtons::kYesNo) != MessageAnswer::kYes) {
      return;
    }
    carry = [path](const ClassTables& t) { return delete_class_goods(t, path); };
  }
  const QList<ClassItem> items = class_items();
  const int removed = subtree_end(items, selected) - selected;
  分类设置框->remove(selected);
  comparison_.remove(selected, std::min<int>(removed, comparison_.size() - selected));
  tree_modified_ = true;
  save_class_change(carry);
}

void GoodsClassWindow::move_selected(MoveDirection direction) {
  const int selected = 分类设置框->selected();
  if (selected < 0) return;
  core::set_timer_period(时钟1, core::kBusyFlagPeriod);
  core::open_busy_window(时钟1, this);
  const QString old_path = selected_path();
  const QList<ClassItem> before = class_items();
  // Nothing moves, so nothing is hidden: the goods of the class it would go under stay in view.
  if (const QString refusal = move_under_goods_refusal(class_tables(), before, selected, direction);
      !refusal.isEmpty()) {
    core::set_timer_period(时钟1, 0);
    platform::ui::message_box(refusal, QStringLiteral("提示"), MessageIcon::kWarning);
    return;
  }
  QList<ClassItem> items = before;
  const std::optional<int> moved = move_class(&items, selected, direction);
  if (!moved) {
    tree_modified_ = true;
    core::set_timer_period(时钟1, 0);
    platform::ui::message_box(move_refusal_message(direction), QStringLiteral("提示"),
                              MessageIcon::kWarning);
    return;
  }
  // A class moved among siblings of its name would take their goods as its own.
  if (sibling_named(items, parent_of(items, *moved), items[*moved].text, *moved)) {
    core::set_timer_period(时钟1, 0);
    platform::ui::message_box(duplicate_class_name_message(items[*moved].text), QString(),
                              MessageIcon::kQuestion);
    return;
  }
  tree_modified_ = true;
  QList<platform::ui::TreeItemData> tree_items;
  for (const ClassItem& item : items)
    tree_items << platform::ui::TreeItemData{item.text, item.image, item.selected_image, item.value,
                                             item.depth};
  // Every class takes its own code along; a later delete at the class's new
  // position then removes its code, not another class's.
  comparison_ = move_class_codes(before, comparison_, selected, direction);
  分类设置框->set_items(tree_items);
  分类设置框->make_visible(*moved);
  分类设置框->select(*moved);
  分类设置框->expand(*moved);
  const QString new_path = selected_path();
  save_class_change([&](const ClassTables& t) { return carry_class_path(t, old_path, new_path); });
  core::set_timer_period(时钟1, 0);
}

bool GoodsClassWindow::save_class_change(const std::function<bool(const ClassTables&)>& carry) {
  const ClassTables& tables = class_tables();
  QStringList files{tables.classes, tables.goods};
  if (platform::db::table_file_exists(tables.rates)) files << tables.rates;
  // The tables the map says name the classes take part in every class edit.
  for (const QString& table : core::reference_files(core::RecordKind::kGoodsClass, false)) {
    if (!files.contains(table)) files << table;
  }
  QString why;
  switch (write_tree_change(files, &loaded_, kGoodsClassesChangedMessage,
                            [&](QString* failure) { return (!carry || carry(tables)) && save_class_tree(failure); },
                            &why)) {
    case TreeChangeOutcome::kWritten:
      return true;
    case TreeChangeOutcome::kMovedElsewhere:
      return refuse_moved_tree();
    case TreeChangeOutcome::kFailed:
      break;
  }
  platform::ui::message_box(QStringLiteral("保存失败\n") + why, QString(), MessageIcon::kError);
  load_trees();
  load_class_codes();
  return false;
}

bool GoodsClassWindow::save_class_tree(QString* why) {
  const ClassTables& tables = class_tables();
  const QList<ClassItem> items = class_items();
  // A new class is numbered at the depth it stands at when saved.
  QStringList codes = class_codes_to_save(items, comparison_);
  // Read inside the change, the table is as the window loaded it: what the save
  // frees or moves is this program's own edit, which windows that chose a class by
  // its code follow (a change the failed commit undoes only makes them refuse).
  const QHash<QString, QString> before = class_paths_by_code(tables.classes, tables.password);
  // Each class keeps its record: a window that chose it by its record finds it.
  if (!write_tree_table(tables.classes, tables.password, items, &codes, why, TreeRecords::kKept)) return false;
  // The table holds the tree in its order now: each item's place there, as a load
  // numbers them (a failed commit reloads the tree).
  for (int i = 0; i < 分类设置框->count(); ++i) 分类设置框->set_value(i, i + 1);
  QHash<QString, QString> after;
  for (int i = 0; i < codes.size() && i < items.size(); ++i) {
    if (!after.contains(codes[i])) after.insert(codes[i], class_path_at(items, i, kGoodsPathSeparator));
  }
  note_class_changes(before, after);
  for (int i = 0; i < comparison_.size(); ++i) comparison_[i].text = codes[i];
  load_class_codes();
  return true;
}

void GoodsClassWindow::clear_class_tree() {
  const QString text = QStringList{QStringLiteral("将要清空："), QStringLiteral("1、商品分类"),
                                   QStringLiteral("2、仓库所有商品"), QStringLiteral("确认要清空吗？")}
                           .join(QStringLiteral("\r\n"));
  if (const QString refusal = goods_delete_refusal(class_tables()); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  if (platform::ui::message_box(text, QStringLiteral("危险操作，请慎重"), MessageIcon::kWarning,
                                MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return;
  }
  分类设置框->clear_items();
  comparison_.clear();
  tree_modified_ = true;
  save_class_change([](const ClassTables& t) { return delete_all_goods(t); });
}

void GoodsClassWindow::restore_defaults() {
  const QString text =
      QStringList{QStringLiteral("将要清空"), QStringLiteral("1、商品分类"), QStringLiteral("2、型号设置"),
                  QStringLiteral("3、仓库所有商品"), QStringLiteral("且不可恢复，请确认！")}
          .join(QStringLiteral("\r\n"));
  if (const QString refusal = goods_delete_refusal(class_tables()); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  if (platform::ui::message_box(text, QStringLiteral("危险操作，请慎重！"), MessageIcon::kNone,
                                MessageButtons::kYesNo) != MessageAnswer::kYes) {
    return;
  }
  // The hub can close this window while a box shows or events are pumped: after
  // either, the window is touched only while it is still there.
  const QPointer<GoodsClassWindow> alive(this);
  if (!alive) return;
  const ClassTables tables = class_tables();
  load_default_templates(tables.industry);
  // The sizes are replaced too: none a kept document names may go.
  if (const QString refusal = sizes_in_use_refusal(warehouse.default_templates.sizes, tables.password);
      !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  // The goods (and their commission rates) go with the classes they stood under,
  // in the same change: never classes of the default set over goods of the old.
  QStringList goods_files{tables.goods};
  if (platform::db::table_file_exists(tables.rates)) goods_files << tables.rates;
  if (!restore_default_classes(
          {tables.classes, tables.size_classes, tables.sizes, tables.password},
          [alive] {
            if (alive) alive->load_trees();
          },
          open_warehouse_tables, goods_files, [&tables] { return delete_all_goods(tables); }))
    return;
  if (alive) alive->tree_modified_ = false;
}

void GoodsClassWindow::fill_class_code_grid() {
  platform::ui::Grid* grid = 高级表格1;
  grid->clear_grid();
  grid->set_column_count(2);
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  grid->set_text(0, 0, QStringLiteral("分类名称"));
  grid->set_text(0, 1, QStringLiteral("分类编号"));
  grid->set_column_width(0, grid->width() * 64 / 100);
  grid->set_column_width(1, grid->width() * 30 / 100);
  const ClassTables& tables = class_tables();
  for (const QStringList& cells : class_code_list(tables.classes, tables.password, class_items())) {
    const int row = grid->append_row();
    grid->set_text(row, 0, cells[0]);
    grid->set_text(row, 1, cells[1]);
  }
}

void GoodsClassWindow::print_class_codes() {
  fill_class_code_grid();
  platform::print::GridPrintOptions options;
  options.title = kClassCodeListTitle;
  options.title_font_name = QStringLiteral("宋体");
  options.title_font_size = 24;
  options.heading_rows = 1;
  options.setup.left = 100;
  options.setup.right = 100;
  platform::print::print_grid(*高级表格1, options, kClassCodeListTitle);
}

}  // namespace goods

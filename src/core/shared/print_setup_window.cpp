/*
 * Lets the user edit one section of print settings and stores only what may be stored without
 * undoing changes made elsewhere. The constructor builds the widgets, then on_created fills the
 * field list and the boxes. Filling keeps two snapshots: loaded_, the section as read, and shown_,
 * the boxes as they then stood. A save takes the boxes again through boxes_settings, checks the
 * numbers that differ from shown_, and hands all three to core::save_print_settings. Closing
 * compares the boxes with shown_, and the final step can hide grid columns by the flags in the
 * file.
 */
#include "core/shared/print_setup_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/settings/ini_file.h"
#include "platform/text/number_entry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace core {


using platform::ui::unit;

namespace {

// A number box's text as the settings keep it: as loaded when the user left it so,
// whatever its form (what an older set-up stored passes as stored); typed, in the
// one plain form a number is stored in ("２０", " 20", "+20" and "20.000" are "20"),
// which the printing reads. A text that is no number stays as typed, for the save
// to refuse naming the box.
QString number_box_text(const QLineEdit* box, const QString& loaded) {
  // The comparison with `loaded` is what keeps an untouched "20.000" as it is, while "20.000"
  // typed over "25" becomes "20".
  const QString text = box->text();
  return text == loaded ? text
                        : platform::text::plain_number(text, platform::text::ExponentForm::kKeptAsTyped);
}

// A font box's text as the settings keep it: as loaded when the user left it so;
// typed, in the form the printing reads ("黑体，２０" is "黑体,20").
QString font_box_setting(const QLineEdit* box, const QString& loaded) {
  // The box is trimmed before the comparison, so a stored text with outer blanks does not match
  // and is put in plain form. That happens for shown_ and for a later save alike, so it does not
  // count as a change by the user.
  const QString text = box->text().trimmed();
  return text == loaded ? text : plain_font_text(text);
}

// Takes two grid columns, the label in `column` and the box in the next one, which is why the
// second pair of margin boxes starts at column 2.
QLineEdit* labelled_edit(QGridLayout* layout, int row, int column, const QString& label, const char* name) {
  layout->addWidget(new QLabel(label), row, column);
  auto* edit = unit<QLineEdit>(nullptr, name, QRect());
  layout->addWidget(edit, row, column + 1);
  return edit;
}

}  // namespace

// Only builds and connects; no setting is read here. The job is copied into a const member, so
// later changes to the caller's job do not reach the window, though the grid it points to is still
// the caller's.
PrintSetupWindow::PrintSetupWindow(const PrintSetupJob& job, QWidget* parent)
    : FormWindow(QStringLiteral("打印设置"), QSize(560, 430), parent), job_(job) {
  auto* fields_group = new QGroupBox(QStringLiteral("选择需要打印栏"));
  选择列表框 = unit<platform::ui::CheckList>(nullptr, "选择列表框", QRect());
  全部选择框 = unit<QCheckBox>(nullptr, "全部选择框", QRect(), QStringLiteral("全选"));
  全部选择框1 = unit<QCheckBox>(nullptr, "全部选择框1", QRect(), QStringLiteral("默认"));
  auto* fields_layout = new QVBoxLayout(fields_group);
  fields_layout->addWidget(选择列表框);
  auto* ticks = new QHBoxLayout;
  ticks->addWidget(全部选择框);
  ticks->addWidget(全部选择框1);
  fields_layout->addLayout(ticks);

  auto* form = new QGridLayout;
  标题编辑框 = labelled_edit(form, 0, 0, QStringLiteral("打印标题"), "标题编辑框");
  字体编辑框 = labelled_edit(form, 1, 0, QStringLiteral("标题字体"), "字体编辑框");
  按钮3 = unit<QPushButton>(nullptr, "按钮3", QRect(), QStringLiteral("…"));
  form->addWidget(按钮3, 1, 2);
  字体大小 = labelled_edit(form, 2, 0, QStringLiteral("表格字体"), "字体大小");
  按钮1 = unit<QPushButton>(nullptr, "按钮1", QRect(), QStringLiteral("…"));
  form->addWidget(按钮1, 2, 2);
  按钮3->setFixedWidth(32);
  按钮1->setFixedWidth(32);
  行数编辑框 = labelled_edit(form, 3, 0, QStringLiteral("每页行数"), "行数编辑框");
  行高 = labelled_edit(form, 4, 0, QStringLiteral("打印行高"), "行高");
  form->addWidget(new QLabel(QStringLiteral("打印纸型")), 5, 0);
  纸型组合框 = unit<QComboBox>(nullptr, "纸型组合框", QRect());
  纸型组合框->addItems(print_paper_entries());
  form->addWidget(纸型组合框, 5, 1);
  form->addWidget(new QLabel(QStringLiteral("打印方向")), 6, 0);
  打印方向组合框 = unit<QComboBox>(nullptr, "打印方向组合框", QRect());
  打印方向组合框->addItems(print_orientation_entries());
  form->addWidget(打印方向组合框, 6, 1);

  auto* margins_group = new QGroupBox(QStringLiteral("边距"));
  auto* margins = new QGridLayout(margins_group);
  上编辑框 = labelled_edit(margins, 0, 0, QStringLiteral("上"), "上编辑框");
  下编辑框 = labelled_edit(margins, 0, 2, QStringLiteral("下"), "下编辑框");
  左编辑框 = labelled_edit(margins, 1, 0, QStringLiteral("左"), "左编辑框");
  右编辑框 = labelled_edit(margins, 1, 2, QStringLiteral("右"), "右编辑框");

  auto* lines_group = new QGroupBox(QStringLiteral("线条类别:"));
  auto* lines = new QGridLayout(lines_group);
  线型1 = unit<QRadioButton>(nullptr, "线型1", QRect(), QStringLiteral("全部线条"));
  线型2 = unit<QRadioButton>(nullptr, "线型2", QRect(), QStringLiteral("外框和表头线"));
  线型3 = unit<QRadioButton>(nullptr, "线型3", QRect(), QStringLiteral("外框和行线"));
  线型4 = unit<QRadioButton>(nullptr, "线型4", QRect(), QStringLiteral("外框、表头框和列线"));
  line_styles_ = new QButtonGroup(this);
  QRadioButton* styles[] = {线型1, 线型2, 线型3, 线型4};
  for (int i = 0; i < 4; ++i) {
    // The ids 1 to 4 are the stored line style numbers, which line_style_text reads back through
    // checkedId. Reordering the array changes what each button stores.
    line_styles_->addButton(styles[i], i + 1);
    lines->addWidget(styles[i], i / 2, i % 2);
  }

  序号 = unit<QCheckBox>(nullptr, "序号", QRect(), QStringLiteral("加序号"));
  单选框1 = unit<QCheckBox>(nullptr, "单选框1", QRect(), QStringLiteral("是否启用打印预览画面"));
  保存按钮 = unit<QPushButton>(nullptr, "保存按钮", QRect(), QStringLiteral("保存设置"));
  推出按钮 = unit<QPushButton>(nullptr, "推出按钮", QRect(), QStringLiteral("退出(&E)"));

  auto* right = new QVBoxLayout;
  right->addLayout(form);
  right->addWidget(margins_group);
  right->addWidget(lines_group);
  right->addWidget(序号);
  right->addWidget(单选框1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(保存按钮);
  buttons->addWidget(推出按钮);
  right->addLayout(buttons);
  // Installing this layout on the window makes the widgets in the nested layouts its children, so
  // Qt deletes them with it.
  auto* top = new QHBoxLayout(this);
  top->addWidget(fields_group, 1);
  top->addLayout(right, 2);

  // The ticks are connected to clicked, which setChecked does not emit. Filling the boxes, or one
  // handler clearing the other's tick, therefore does not run these handlers and overwrite the
  // field list.
  connect(全部选择框, &QCheckBox::clicked, this, &PrintSetupWindow::print_fields_select_all);
  connect(全部选择框1, &QCheckBox::clicked, this, &PrintSetupWindow::print_default_fields);
  connect(按钮3, &QPushButton::clicked, this, &PrintSetupWindow::print_font_button);
  connect(按钮1, &QPushButton::clicked, this, &PrintSetupWindow::print_font_size_button);
  connect(保存按钮, &QPushButton::clicked, this, &PrintSetupWindow::save_print_settings);
  connect(推出按钮, &QPushButton::clicked, this, &PrintSetupWindow::close_print_window);
}

void PrintSetupWindow::on_created() {
  setWindowTitle(job_.window_caption);
  // The list needs its items first: show_print_settings ticks them by position and then takes the
  // shown_ snapshot, which includes them.
  load_print_field_flags();
  show_print_settings();
}

void PrintSetupWindow::load_print_field_flags() {
  const PrintSetupJob& job = job_;
  const QStringList parts = split_print_fields(
      platform::settings::ini_read(job.settings_file, job.section, kPrintKeyFields, job.defaults.fields));
  platform::ui::Grid* grid = job.grid;
  // Without exactly one flag per column the flags cannot be matched to captions, so the list stays
  // empty. The same test keeps parts[k] in range below. The grid is a QPointer and reads as null
  // once the grid has been destroyed.
  if (!grid || parts.size() != grid->column_count()) return;
  const int caption_row = job.caption_row == 1 ? 1 : 0;
  for (int k = 0; k < grid->column_count(); ++k) {
    // Only "0" leaves a column unticked; any other text ticks it.
    选择列表框->add_item(grid->text(caption_row, k), parts[k] != QStringLiteral("0"));
  }
}

void PrintSetupWindow::show_print_settings() {
  const PrintSetupJob& job = job_;
  const PrintSettings s = read_print_settings_for_window(job.settings_file, job.section, job.defaults);
  // Must be set before boxes_settings runs at the end, because the number boxes, font boxes and
  // line style are compared with it or fall back to it.
  loaded_ = s;
  // Anything but "假" ticks the preview, while the serial number and select-all boxes below are
  // ticked only by "真".
  单选框1->setChecked(s.preview != kPrintFalse);
  标题编辑框->setText(s.title);
  字体编辑框->setText(s.title_font);
  字体大小->setText(s.table_font);
  纸型组合框->setCurrentIndex(paper_position_of_text(s.paper));
  const int orientation = print_setting_whole(s.orientation);
  // The list has two entries, so "0" and "1" select one, and "5" or "-3" selects none.
  打印方向组合框->setCurrentIndex(orientation >= 0 && orientation < 打印方向组合框->count() ? orientation
                                                                                            : -1);
  行数编辑框->setText(s.rows);
  // The printers draw a style by its stored text "1" to "4" and none for any other
  // ("2.0" an older set-up wrote): such a text ticks no style, and stays as stored
  // until the user picks one.
  QRadioButton* styles[] = {线型1, 线型2, 线型3, 线型4};
  // An exclusive group does not let its ticked button be unticked, so exclusivity is lifted while
  // the four are set; otherwise a style that matches none could not clear an earlier tick.
  line_styles_->setExclusive(false);
  for (int i = 0; i < 4; ++i) styles[i]->setChecked(s.line_style == QString::number(i + 1));
  line_styles_->setExclusive(true);
  序号->setChecked(s.serial == kPrintTrue);
  行高->setText(s.row_height);
  上编辑框->setText(s.top);
  下编辑框->setText(s.bottom);
  左编辑框->setText(s.left);
  右编辑框->setText(s.right);
  全部选择框->setChecked(s.select_all == kPrintTrue);
  标题编辑框->setEnabled(job.title_lock != 1);
  fill_print_field_list();
  // Taken last and from the boxes, not copied from loaded_. Trimming and normalising thus affect
  // this snapshot and later ones equally, and only the user's edits make them differ.
  shown_ = boxes_settings();
}

void PrintSetupWindow::fill_print_field_list() {
  const PrintSetupJob& job = job_;
  const QStringList parts = split_print_fields(
      platform::settings::ini_read(job.settings_file, job.section, kPrintKeyFields, job.defaults.fields));
  // With five items and four flags, the ticks set when the items were added stay as they are.
  if (parts.isEmpty() || parts.size() != 选择列表框->count()) return;
  for (int i = 0; i < parts.size(); ++i) 选择列表框->set_checked(i, parts[i] != QStringLiteral("0"));
}

// Works both ways: ticking selects each field, unticking clears them all.
void PrintSetupWindow::print_fields_select_all(bool checked) {
  if (checked) 全部选择框1->setChecked(false);
  for (int i = 0; i < 选择列表框->count(); ++i) 选择列表框->set_checked(i, checked);
}

// Unticking leaves the list alone. This tick is not among the saved settings; only its effect on
// the list is.
void PrintSetupWindow::print_default_fields(bool checked) {
  if (!checked) return;
  全部选择框->setChecked(false);
  const QStringList parts = split_print_fields(job_.defaults.fields);
  // Default flags that do not match the list's length leave the fields as they were, although the
  // select-all tick is already cleared by then.
  if (parts.size() != 选择列表框->count()) return;
  for (int i = 0; i < parts.size(); ++i) 选择列表框->set_checked(i, parts[i] != QStringLiteral("0"));
}

void PrintSetupWindow::print_font_button() { choose_font_into(字体编辑框); }

void PrintSetupWindow::print_font_size_button() { choose_font_into(字体大小); }

void PrintSetupWindow::choose_font_into(QLineEdit* edit) {
  // A text without a size presets the dialog with the name alone.
  const PrintFont font = parse_print_font(edit->text(), QString(), 0);
  const auto chosen = platform::ui::choose_font(font.name, font.size);
  // Without a chosen font the box keeps its text, so it does not count as changed.
  if (!chosen) return;
  edit->setText(chosen->name + u',' + QString::number(chosen->size));
}

QString PrintSetupWindow::line_style_text() const {
  // checkedId is -1 when no style is ticked; the loaded text is then returned, so a stored "2.0"
  // survives a save until a style is picked.
  const int id = line_styles_->checkedId();
  return id >= 1 && id <= 4 ? QString::number(id) : loaded_.line_style;
}

QString PrintSetupWindow::print_fields_text() const {
  QStringList parts;
  for (int i = 0; i < 选择列表框->count(); ++i) {
    parts.append(选择列表框->is_checked(i) ? QStringLiteral("1") : QStringLiteral("0"));
  }
  return parts.join(u',');
}

// Serves for the shown_ snapshot, the save and the closing check, so all of them compare texts
// made by the same rules.
PrintSettings PrintSetupWindow::boxes_settings() const {
  PrintSettings s;
  s.preview = 单选框1->isChecked() ? kPrintTrue : kPrintFalse;
  s.title = 标题编辑框->text().trimmed();
  s.fields = print_fields_text();
  s.title_font = font_box_setting(字体编辑框, loaded_.title_font);
  // With nothing selected currentIndex is -1, which gives "0" for the paper here and "-1" for the
  // orientation on the next line.
  s.paper = paper_text_of_position(纸型组合框->currentIndex());
  s.orientation = QString::number(打印方向组合框->currentIndex());
  s.rows = number_box_text(行数编辑框, loaded_.rows);
  s.line_style = line_style_text();
  s.table_font = font_box_setting(字体大小, loaded_.table_font);
  s.serial = 序号->isChecked() ? kPrintTrue : kPrintFalse;
  s.select_all = 全部选择框->isChecked() ? kPrintTrue : kPrintFalse;
  s.top = number_box_text(上编辑框, loaded_.top);
  s.bottom = number_box_text(下编辑框, loaded_.bottom);
  s.left = number_box_text(左编辑框, loaded_.left);
  s.right = number_box_text(右编辑框, loaded_.right);
  s.row_height = number_box_text(行高, loaded_.row_height);
  return s;
}

void PrintSetupWindow::save_print_settings() {
  // Closing after a failed save would look like a save: the window stays.
  if (store_print_settings()) close();
}

bool PrintSetupWindow::store_print_settings() {
  const PrintSettings typed = boxes_settings();
  // Only what the user typed is judged: a number box left as shown passes as stored.
  // A font's size is a whole number a font can have: any other the printing reads
  // as another size (the default's, or the whole part), without a word.
  const struct {
    QString entry;
    bool typed;
    QString box;
    bool font_size = false;
  } numbers[] = {
      {typed.rows, typed.rows != shown_.rows, QStringLiteral("每页行数")},
      {typed.row_height, typed.row_height != shown_.row_height, QStringLiteral("打印行高")},
      {typed.top, typed.top != shown_.top, QStringLiteral("上边距")},
      {typed.bottom, typed.bottom != shown_.bottom, QStringLiteral("下边距")},
      {typed.left, typed.left != shown_.left, QStringLiteral("左边距")},
      {typed.right, typed.right != shown_.right, QStringLiteral("右边距")},
      {font_size_part(typed.title_font), typed.title_font != shown_.title_font, QStringLiteral("标题字体的字号"),
       true},
      {font_size_part(typed.table_font), typed.table_font != shown_.table_font, QStringLiteral("表格字体的字号"),
       true}};
  // Stops at the first refusal, in table order, so the user sees one message at a time and nothing
  // has been written yet.
  for (const auto& n : numbers) {
    if (!n.typed) continue;
    QString refusal;
    if (n.font_size) {
      // A font without a size prints at the default's, as it always did.
      if (!n.entry.trimmed().isEmpty())
        refusal = platform::text::read_whole(n.entry, n.box, 1, kLargestFontSize).refusal;
    } else if (!platform::text::is_number_entry(n.entry)) {
      refusal = platform::text::number_entry_refusal(n.box);
    }
    if (refusal.isEmpty()) continue;
    platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kWarning);
    return false;
  }
  const platform::settings::SectionSave saved =
      core::save_print_settings(job_.settings_file, job_.section, job_.defaults, loaded_, shown_, typed);
  if (!saved.ok) {
    platform::ui::message_box(saved.message, saved.refused ? QString() : QStringLiteral("错误"),
                              platform::ui::MessageIcon::kError);
    // shown_ is left alone on this path, so the user's edits still count as changes at the next
    // attempt.
    return false;
  }
  // From here the boxes equal the snapshot, so may_close finds nothing pending when the window
  // closes after a save.
  shown_ = typed;
  return true;
}

bool PrintSetupWindow::may_close() {
  // Compares contents, not keystrokes: a text typed and then put back lets the window close
  // without a question.
  if (boxes_settings() == shown_) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), QString(),
                                            [this] { return store_print_settings(); });
}

void PrintSetupWindow::close_print_window() { close(); }

void PrintSetupWindow::on_about_to_destroy() {
  const PrintSetupJob& job = job_;
  platform::ui::Grid* grid = job.grid;
  if (job.apply_flag != 1 || !grid) return;
  // Read from the file and not from the ticks, so edits the user let go do not reach the grid,
  // while flags stored earlier apply even if nothing was saved this time.
  const QStringList parts = split_print_fields(
      platform::settings::ini_read(job.settings_file, job.section, kPrintKeyFields, job.defaults.fields));
  // Bounded by both counts, since the flags may be fewer or more than the columns. Only "0" acts,
  // by setting the width to 0; a column flagged "1" keeps its width and is not widened again.
  for (int k = 0; k < parts.size() && k < grid->column_count(); ++k) {
    if (parts[k] == QStringLiteral("0")) grid->set_column_width(k, 0);
  }
}

PrintSetupWindow* print_setup_launcher(const PrintSetupJob& job, QWidget* opener) {
  auto* window = new PrintSetupWindow(job);
  window->open_window_modal(opener);
  // The window deletes itself on closing, so a caller must not delete it, nor use this pointer
  // after that.
  return window;
}

}  // namespace core

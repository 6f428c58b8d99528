/*
 * Edits one cell at a time of a grid handed in by open_on; until then there is nothing to load,
 * write or move over. The cell is loaded into state_, terms picked from the lists are appended
 * there and shown in the result box, and write_cell puts the text back. The boxes may be blank
 * while state_ keeps its choices, so signals are blocked where only the display changes.
 * loaded_result_ holds the box text as last loaded or written, by which pending typing is
 * recognised before a move or a close.
 */
#include "accounting/reports/formula_editor_window.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <tuple>

#include "accounting/reports/report_items.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace accounting {

using platform::ui::unit;

// Sets the choice boxes to "nothing chosen" before any signal is connected, so building the window
// does not touch state_. The starting choices follow in open_on.
FormulaEditorWindow::FormulaEditorWindow(const QString& books_folder, const QString& password, QWidget* parent)
    : FormWindow(kFormulaEditorCaption, QSize(800, 213), parent), books_folder_(books_folder), password_(password) {
  结果编辑框 = unit<QLineEdit>(this, "结果编辑框", QRect(8, 8, 784, 26));
  快捷标签 = unit<QLabel>(this, "快捷标签", QRect(8, 42, 60, 22), QStringLiteral("快捷方式"));
  快捷编辑框 = unit<QLineEdit>(this, "快捷编辑框", QRect(70, 42, 130, 22));
  项目显示列表框 = unit<QListWidget>(this, "项目显示列表框", QRect(8, 70, 192, 134));
  一级科目标签 = unit<QLabel>(this, "一级科目标签", QRect(212, 42, 60, 22), QStringLiteral("一级科目"));
  一级科目 = unit<QComboBox>(this, "一级科目", QRect(274, 42, 170, 22));
  二级科目标签 = unit<QLabel>(this, "二级科目标签", QRect(212, 72, 60, 22), QStringLiteral("二级科目"));
  二级科目 = unit<platform::ui::ComboBox>(this, "二级科目", QRect(274, 72, 170, 22));
  明细列表框 = unit<QListWidget>(this, "明细列表框", QRect(212, 100, 232, 104));
  明细列表框->hide();
  加减符号标签 = unit<QLabel>(this, "加减符号标签", QRect(456, 42, 60, 22), QStringLiteral("加减符号"));
  加减符号框 = unit<QComboBox>(this, "加减符号框", QRect(518, 42, 80, 22));
  加减符号框->addItems(kSignChoices);
  统计形式标签 = unit<QLabel>(this, "统计形式标签", QRect(456, 72, 60, 22), QStringLiteral("统计形式"));
  // A new form starts the formula anew: a key that only moves over the closed box
  // would drop the terms composed so far.
  auto* forms = unit<platform::ui::ComboBox>(this, "统计形式框", QRect(518, 72, 120, 22));
  forms->take_choices_only_from_list();
  统计形式框 = forms;
  统计形式框->addItems({kSubjectFormCaption, kInTableFormCaption});
  方向标签 = unit<QLabel>(this, "方向标签", QRect(456, 102, 60, 22), QStringLiteral("借贷类型"));
  方向框 = unit<QComboBox>(this, "方向框", QRect(518, 102, 120, 22));
  方向框->addItems(kKindChoices);
  for (QComboBox* box : {一级科目, static_cast<QComboBox*>(二级科目), 加减符号框, 统计形式框, 方向框})
    box->setCurrentIndex(-1);
  未知科目标签 = unit<QLabel>(this, "未知科目标签", QRect(456, 130, 196, 76));
  未知科目标签->setWordWrap(true);
  未知科目标签->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  未知科目标签->setStyleSheet(QStringLiteral("color: red"));
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(660, 42, 132, 30), QStringLiteral("添加(F5)"));
  按钮1->setAutoDefault(true);
  按钮2 = unit<QPushButton>(this, "按钮2", QRect(660, 80, 132, 30), QStringLiteral("重设"));
  按钮3 = unit<QPushButton>(this, "按钮3", QRect(700, 126, 40, 24), QStringLiteral("↑"));
  按钮5 = unit<QPushButton>(this, "按钮5", QRect(700, 178, 40, 24), QStringLiteral("↓"));
  按钮4 = unit<QPushButton>(this, "按钮4", QRect(656, 152, 40, 24), QStringLiteral("←"));
  按钮6 = unit<QPushButton>(this, "按钮6", QRect(744, 152, 40, 24), QStringLiteral("→"));

  connect(按钮1, &QPushButton::clicked, this, [this] { add(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { reset(); });
  connect(按钮3, &QPushButton::clicked, this, [this] { move_cell(-1, 0); });
  connect(按钮5, &QPushButton::clicked, this, [this] { move_cell(1, 0); });
  connect(按钮4, &QPushButton::clicked, this, [this] { move_cell(0, -1); });
  connect(按钮6, &QPushButton::clicked, this, [this] { move_cell(0, 1); });
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(f5, &QShortcut::activated, this, [this] {
    按钮1->setFocus();
    add();
  });
  // currentIndexChanged also fires when code sets the index, which show_form_choice relies on;
  // code that only changes what the box shows has to block it.
  connect(统计形式框, &QComboBox::currentIndexChanged, this, [this] { statistic_form_changed(); });
  // An emptied box also empties the sign in the state, which is why reset blocks this signal.
  connect(加减符号框, &QComboBox::currentIndexChanged, this,
          [this] { state_.sign = 加减符号框->currentIndex() < 0 ? QString() : 加减符号框->currentText(); });
  connect(方向框, &QComboBox::currentIndexChanged, this,
          [this] { state_.kind = kind_of_caption(方向框->currentText()); });
  // textEdited comes from typing alone; after a setText the state holds what the calling method
  // put there.
  connect(结果编辑框, &QLineEdit::textEdited, this, [this](const QString& text) { state_.result = text; });
  // Whatever put the text there (a load, a pick, typing), a term the chart lacks is said.
  connect(结果编辑框, &QLineEdit::textChanged, this, [this] { show_unknown_terms(); });
  connect(快捷编辑框, &QLineEdit::textChanged, this, [this](const QString& text) { shortcut_search(text); });
  connect(快捷编辑框, &QLineEdit::returnPressed, this, [this] {
    项目显示列表框->setFocus();
    if (项目显示列表框->count() > 0) 项目显示列表框->setCurrentRow(0);
  });
  connect(项目显示列表框, &QListWidget::itemDoubleClicked, this, [this] { pick_from_list(false); });
  connect(明细列表框, &QListWidget::itemDoubleClicked, this, [this] { pick_detail(); });
  // Enter picks too; a double click is no Enter (itemActivated would be both).
  项目显示列表框->installEventFilter(this);
  明细列表框->installEventFilter(this);
  // A detail belongs to one first-level subject, so another subject drops it. The details
  // themselves are read when the box is opened.
  connect(一级科目, &QComboBox::activated, this, [this] {
    二级科目->setEnabled(true);
    二级科目->setCurrentIndex(-1);
  });
  // A detail taken adds a term: an arrow key over the closed box only opens its list.
  二级科目->take_choices_only_from_list();
  connect(二级科目, &platform::ui::ComboBox::aboutToDropDown, this, [this] { fill_detail_drop_down(); });
  connect(二级科目, &QComboBox::activated, this, [this] { pick_detail_from_drop_down(); });
  rename_listener_ = core::listen_to_formula_renames(
      [this](core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after) {
        carry_rename(kind, before, after);
      });
}

// Ends the rename calls, which would otherwise reach a window that no longer exists.
FormulaEditorWindow::~FormulaEditorWindow() { core::stop_listening_to_formula_renames(rename_listener_); }

// Returning true ends the key press here, so Enter in a list does not travel on to the rest of the
// window. Both the main Enter key and the one on the keypad count.
bool FormulaEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == 项目显示列表框) {
        pick_from_list(true);
        return true;
      }
      if (watched == 明细列表框) {
        pick_detail();
        return true;
      }
    }
  }
  return FormWindow::eventFilter(watched, event);
}

void FormulaEditorWindow::on_created() {
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QStringLiteral("76"));
  read_chart(QString());
}

// Reads the first-level names and the chart together, so the subjects offered and the check for
// unknown terms rest on the same state of the books. A name that is not found gives index -1, no
// choice.
void FormulaEditorWindow::read_chart(const QString& chosen) {
  {
    QSignalBlocker block(一级科目);
    一级科目->clear();
    一级科目->addItems(first_level_subject_names(books_folder_, password_));
    一级科目->setCurrentIndex(一级科目->findText(chosen));
    if (一级科目->currentIndex() < 0 && !chosen.isEmpty()) 一级科目->setEditText(chosen);
  }
  chart_ = read_subject_chart(books_folder_, password_);
}

// The chosen name is taken from the box before read_chart empties it. After that the open formula,
// the remembered text and the lists on show follow the rename, and the notice comes last.
void FormulaEditorWindow::carry_rename(core::RecordKind kind, const core::RecordKey& before,
                                       const core::RecordKey& after) {
  // The subject chosen keeps being chosen, under its new name.
  QString chosen = 一级科目->currentText();
  if (kind == core::RecordKind::kFirstLevelSubject && chosen == before.name) chosen = after.name;
  read_chart(chosen);
  // The list may hold row captions for an in-table sum instead; a caption that equals the old
  // subject name must not be changed here.
  if (kind == core::RecordKind::kFirstLevelSubject && subjects_listed_) {
    for (int i = 0; i < 项目显示列表框->count(); ++i) {
      if (项目显示列表框->item(i)->text() == before.name) 项目显示列表框->item(i)->setText(after.name);
    }
  }
  if (state_.formula_mode) {
    // The form is put in front because the carry works on a whole cell text, then cut off again:
    // for "$" and "+现金y" the text "$+现金y" goes in, and what follows position 1 is kept.
    state_.result = core::carry_formula_text(kind, before, after, state_.form + state_.result).mid(state_.form.size());
    结果编辑框->setText(state_.result);
    // The carry is no typing of the user's.
    loaded_result_ =
        core::carry_formula_text(kind, before, after, state_.form + loaded_result_).mid(state_.form.size());
  }
  // The detail lists are filled again from the chart when they are next shown.
  const QSignalBlocker block(二级科目);
  二级科目->clear();
  if (明细列表框->isVisible()) {
    明细列表框->clear();
    明细列表框->addItems(detail_choices(books_folder_, password_, 一级科目->currentText()));
    明细列表框->setCurrentRow(0);
  }
  // The box signals only a changed text, but the chart may have changed while the text did not, so
  // the notice is renewed here.
  show_unknown_terms();
}

// Checks a copy of the state with the text now in the box, so looking for unknown terms changes
// nothing in state_.
void FormulaEditorWindow::show_unknown_terms() {
  FormulaEditorState shown = state_;
  shown.result = 结果编辑框->text();
  未知科目标签->setText(unknown_terms_notice(shown, chart_));
}

// Sets the statement before loading the cell, because the statement and the column together decide
// between text and formula mode.
void FormulaEditorWindow::open_on(platform::ui::Grid* grid, StatementKind statement, const QStringList& left_captions,
                                  const QStringList& right_captions) {
  grid_ = grid;
  left_captions_ = left_captions;
  right_captions_ = right_captions;
  state_.statement = statement;
  setWindowTitle(kFormulaEditorCaption + statement_section(statement).title);
  一级科目->setCurrentIndex(-1);
  二级科目->setCurrentIndex(-1);
  // The starting choices, once, when the editor first meets a formula cell.
  if (!choices_set_ && is_formula_column(statement, grid->current_column())) {
    choices_set_ = true;
    // The signals are blocked, so the state is set by hand below and has to match the indexes: 0
    // is "+", 0 is the subject form, 2 is 余额数 with the letter y.
    const QSignalBlocker b1(加减符号框), b2(统计形式框), b3(方向框);
    加减符号框->setCurrentIndex(0);
    统计形式框->setCurrentIndex(0);
    方向框->setCurrentIndex(2);
    state_.sign = QStringLiteral("+");
    state_.form = kSubjectFormula;
    state_.kind = QStringLiteral("y");
  }
  load_current_cell();
}

void FormulaEditorWindow::load_current_cell() {
  if (!grid_) return;
  // Rows count from 0 with the captions on top: a grid of 20 rows has 19 as its last row.
  state_.last_row = grid_->row_count() - 1;
  state_.last_column = grid_->column_count() - 1;
  load_editor_cell(&state_, grid_->current_row(), grid_->current_column(),
                   grid_->text(grid_->current_row(), grid_->current_column()));
  结果编辑框->setText(state_.result);
  // Remembered from the box and not from the state, since typing_pending compares it with the box.
  loaded_result_ = 结果编辑框->text();
  // Enables all the choice boxes for a formula cell; show_form_choice comes after it because an
  // in-table formula disables some of them again.
  apply_mode();
  show_form_choice();
}

void FormulaEditorWindow::apply_mode() {
  // A formula is composed from picked terms, so its box takes no typing; on a text cell the box is
  // open and the choices are disabled.
  结果编辑框->setReadOnly(state_.formula_mode);
  for (QWidget* w : std::initializer_list<QWidget*>{快捷编辑框, 一级科目, 二级科目, 加减符号框, 统计形式框, 方向框})
    w->setEnabled(state_.formula_mode);
}

// 统计形式框 shows the form of the cell: the in-table rows are listed for "%".
void FormulaEditorWindow::show_form_choice() {
  if (!state_.formula_mode) return;
  const int index = state_.form == kSubjectFormula ? 0 : state_.form == kInTableFormula ? 1 : -1;
  if (统计形式框->currentIndex() != index) {
    统计形式框->setCurrentIndex(index);  // runs statistic_form_changed
  } else if (index >= 0) {
    // Setting the same index again would send no signal, so the handler is called directly. Moving
    // from a left to a right column under "%" needs this to list the other captions.
    statistic_form_changed();
  }
}

// Runs for the user's choice and for a load. On a load state_.form already equals the form shown,
// so choose_form sees no change and the loaded result stays.
void FormulaEditorWindow::statistic_form_changed() {
  const QString form = form_of_caption(统计形式框->currentIndex() < 0 ? QString() : 统计形式框->currentText());
  if (choose_form(&state_, form)) 结果编辑框->setText(state_.result);
  const bool subjects = state_.form != kInTableFormula;
  if (state_.form.isEmpty()) return;
  // An in-table term has neither subject nor kind letter, so the boxes for these are enabled for
  // subject terms only.
  for (QWidget* w : std::initializer_list<QWidget*>{一级科目, 二级科目, 快捷编辑框, 方向框}) w->setEnabled(subjects);
  if (!subjects) {
    项目显示列表框->clear();
    // pick_from_list takes the position in this list plus one as the grid row, so the captions
    // have to be given row by row, blank ones included.
    项目显示列表框->addItems(state_.column < 3 ? left_captions_ : right_captions_);
    // Tells carry_rename that the entries are captions now and not subject names.
    subjects_listed_ = false;
  }
}

// Clearing the shortcut box also arrives here; the early return then leaves the list as it is.
void FormulaEditorWindow::shortcut_search(const QString& typed) {
  if (typed.isEmpty()) return;
  项目显示列表框->clear();
  项目显示列表框->addItems(subjects_by_typed_shortcut(books_folder_, password_, typed));
  subjects_listed_ = true;
}

void FormulaEditorWindow::show_message(const QString& text) {
  platform::ui::message_box(text, QString(), platform::ui::MessageIcon::kWarning);
}

// For a subject formula this only chooses the subject and opens the detail list, and pick_detail
// adds the term. For an in-table formula the term is added at once. A blank entry adds nothing,
// though it keeps its place in the row count.
void FormulaEditorWindow::pick_from_list(bool by_enter) {
  QListWidgetItem* item = 项目显示列表框->currentItem();
  if (!item || item->text().isEmpty()) return;
  const QString picked = item->text();
  if (state_.form == kSubjectFormula) {
    // A double click passes without a sign at this point; pick_detail asks for it before a term is
    // made.
    if (by_enter && state_.sign.isEmpty()) return show_message(kChooseSignMessage);
    // A term is composed of a subject the chart holds, never of an empty choice.
    if (一级科目->findText(picked) < 0) return show_message(kNotAFirstLevelSubjectMessage.arg(picked));
    // pick_detail reads the subject from this box, so it has to be set before the detail list
    // takes over.
    一级科目->setCurrentIndex(一级科目->findText(picked));
    明细列表框->clear();
    明细列表框->addItems(detail_choices(books_folder_, password_, picked));
    明细列表框->show();
    明细列表框->setFocus();
    明细列表框->setCurrentRow(0);
  } else if (state_.form == kInTableFormula) {
    show_kept_choices();
    // The third entry is at position 2 and stands for grid row 3, which gives a term such as "+03"
    // followed by its caption.
    const QString refusal = add_in_table_term(&state_, 项目显示列表框->row(item) + 1, picked);
    if (!refusal.isEmpty()) return show_message(refusal);
    结果编辑框->setText(state_.result);
  }
}

void FormulaEditorWindow::pick_detail() {
  if (state_.sign.isEmpty()) return show_message(kChooseSignMessage);
  QListWidgetItem* item = 明细列表框->currentItem();
  if (!item || item->text().isEmpty()) return;
  show_kept_choices();
  // Position 0 is the blank entry and means the subject as a whole, without a slash in the term.
  const QString detail = 明细列表框->row(item) == 0 ? QString() : item->text();
  const QString refusal = add_subject_term(&state_, 一级科目->currentText(), detail);
  if (!refusal.isEmpty()) return show_message(refusal);
  结果编辑框->setText(state_.result);
  // Reached only once the term is in; after a refusal the detail list stays open for another pick.
  明细列表框->hide();
  快捷编辑框->clear();
  快捷编辑框->setFocus();
}

// Reads the details anew each time the box opens, for the subject chosen at that moment, and
// leaves no entry chosen.
void FormulaEditorWindow::fill_detail_drop_down() {
  if (一级科目->currentText().isEmpty()) return show_message(kChooseFirstLevelMessage);
  const QSignalBlocker block(二级科目);
  二级科目->clear();
  二级科目->addItems(detail_choices(books_folder_, password_, 一级科目->currentText()));
  二级科目->setCurrentIndex(-1);
}

void FormulaEditorWindow::pick_detail_from_drop_down() {
  if (state_.form.isEmpty()) return show_message(kChooseFormMessage);
  if (state_.sign.isEmpty()) return show_message(kChooseSignMessage);
  if (state_.form == kSubjectFormula && 方向框->currentText().isEmpty())
    return show_message(kChooseSignOrKindMessage);
  // The values are read back from the boxes below. After a reset the form and sign boxes are blank
  // while state_ still holds the choices, and reading them blank would lose both.
  show_kept_choices();
  std::ignore = choose_form(&state_, form_of_caption(统计形式框->currentText()));
  state_.sign = 加减符号框->currentText();
  state_.kind = kind_of_caption(方向框->currentText());
  if (二级科目->currentText().isEmpty()) return;
  const QString detail = 二级科目->currentIndex() == 0 ? QString() : 二级科目->currentText();
  const QString refusal = add_subject_term(&state_, 一级科目->currentText(), detail);
  if (!refusal.isEmpty()) return show_message(refusal);
  结果编辑框->setText(state_.result);
}

void FormulaEditorWindow::show_kept_choices() {
  // The state already holds these values; without the block, showing them would run the handlers
  // of a new choice.
  const QSignalBlocker b1(统计形式框), b2(加减符号框);
  if (统计形式框->currentIndex() < 0 && !state_.form.isEmpty())
    统计形式框->setCurrentIndex(state_.form == kSubjectFormula ? 0 : 1);
  if (加减符号框->currentIndex() < 0 && !state_.sign.isEmpty())
    加减符号框->setCurrentIndex(static_cast<int>(kSignChoices.indexOf(state_.sign)));
}

// Returns true only when the cell was written. False means that there is no grid, or that the text
// was refused and the cell is unchanged.
bool FormulaEditorWindow::write_cell() {
  if (!grid_) return false;
  // On a text cell the box holds what is to be written; a formula is taken from the state that its
  // terms were appended to.
  if (!state_.formula_mode) state_.result = 结果编辑框->text();
  const QString text = editor_cell_text(state_);
  const QString refusal =
      state_.formula_mode ? QString() : item_cell_refusal(state_.statement, state_.row, state_.column, text);
  if (!refusal.isEmpty()) {
    show_message(refusal);
    return false;
  }
  // Unknown subjects do not stop the writing: the cell is set first, then the message says which
  // terms will count as 0.
  const QString unknown = unknown_terms_notice(state_, chart_);
  grid_->set_text(state_.row, state_.column, text);
  // The written text becomes the new starting point, so it is no longer pending.
  loaded_result_ = 结果编辑框->text();
  if (!unknown.isEmpty()) show_message(QStringLiteral("第%1行：").arg(state_.row) + unknown + QStringLiteral("，生成时按0计算"));
  return true;
}

void FormulaEditorWindow::add() {
  if (!write_cell()) return;
  grid_->set_current_cell(row_after_add(state_), state_.column);
  load_current_cell();
  // The load has just filled the box from the next row; on a text column it is emptied for the
  // next entry. The remembered text is emptied along with it, while the grid cell keeps its text
  // until the next write.
  if (!state_.formula_mode) {
    结果编辑框->clear();
    state_.result.clear();
    loaded_result_.clear();
    结果编辑框->setFocus();
  } else {
    快捷编辑框->clear();
    快捷编辑框->setFocus();
  }
}

// Typing is pending when the box is not empty, differs from what was loaded or written, and would
// change the cell. The last test compares the whole cell text, form included, as the grid holds
// it.
bool FormulaEditorWindow::typing_pending() const {
  if (!grid_) return false;
  const QString shown = 结果编辑框->text();
  // An emptied box (a new form started, nothing composed yet) writes nothing worth asking about.
  if (shown.isEmpty() || shown == loaded_result_) return false;
  FormulaEditorState typed = state_;
  typed.result = shown;
  return editor_cell_text(typed) != grid_->text(state_.row, state_.column);
}

// True means the caller may go on. The question counts columns from 1, while rows already do: row
// 3, column 0 is asked about as 第3行第1列.
bool FormulaEditorWindow::settle_typing() {
  if (!typing_pending()) return true;
  return platform::ui::settle_pending_typing(
      platform::ui::pending_typing_question(QStringLiteral("第%1行第%2列").arg(state_.row).arg(state_.column + 1)),
      QStringLiteral("询问?"), [this] { return write_cell(); });
}

bool FormulaEditorWindow::may_close() { return settle_typing(); }

// Empties the box and the cell at once, without a question. Form, sign and kind stay in state_, so
// a new term can be composed straight away, and show_kept_choices fills the two blank boxes again
// at the next pick.
void FormulaEditorWindow::reset() {
  快捷编辑框->clear();
  一级科目->setCurrentIndex(-1);
  结果编辑框->clear();
  state_.result.clear();
  // The cell is emptied below: what it held when the editor came to it is no longer
  // what it holds, so the same formula composed again is typing to ask about.
  loaded_result_.clear();
  {
    // The choices keep their values; only what the lists show is emptied.
    const QSignalBlocker b1(统计形式框), b2(加减符号框);
    统计形式框->setCurrentIndex(-1);
    加减符号框->setCurrentIndex(-1);
  }
  if (grid_) grid_->set_text(state_.row, state_.column, QString());
  快捷编辑框->setFocus();
}

// The pending text is settled while state_ still names the old cell, because write_cell writes to
// the row and column held there.
void FormulaEditorWindow::move_cell(int rows, int columns) {
  if (!grid_) return;
  // What the box holds belongs to the cell it was typed for.
  if (!settle_typing()) return;
  一级科目->setCurrentIndex(-1);
  二级科目->setCurrentIndex(-1);
  // Entries listed for the old cell are dropped; for an in-table formula, load_current_cell lists
  // the captions of the new column again.
  项目显示列表框->clear();
  // The grid may have gained or lost rows since the last load, and moved_cell checks the step
  // against these limits.
  state_.last_row = grid_->row_count() - 1;
  state_.last_column = grid_->column_count() - 1;
  const auto [row, column] = moved_cell(state_, rows, columns);
  grid_->set_current_cell(row, column);
  load_current_cell();
  结果编辑框->setFocus();
}

}  // namespace accounting

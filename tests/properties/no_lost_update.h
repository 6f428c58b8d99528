// What every window's case of the no-lost-update property shares: the model, the
// steps, the fixture over the sample data and the run of one window's cases. Each
// file of tests/properties adds its windows (a `WindowKind` each) and instantiates
// the property over them under a prefix of its own.
#pragma once

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/books/allocation_schemes.h"
#include "accounting/books/scheme_window.h"
#include "accounting/books/voucher_table.h"
#include "accounting/books/voucher_window.h"
#include "accounting/finance_docs/finance_document_window.h"
#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_print_settings.h"
#include "accounting/finance_docs/finance_print_setup_window.h"
#include "accounting/reports/formula_editor_window.h"
#include "accounting/reports/report_items.h"
#include "accounting/reports/report_items_window.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_settings_window.h"
#include "core/commission_rates.h"
#include "core/commission_rates_window.h"
#include "core/commission_scheme_window.h"
#include "core/commission_schemes.h"
#include "core/commission_tier_table.h"
#include "core/commission_tiers_window.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/matrix_text.h"
#include "core/shared/print_settings.h"
#include "core/shared/print_setup_window.h"
#include "documents/printing/document_print_settings.h"
#include "documents/printing/document_setup_window.h"
#include "documents/printing/handler_filter.h"
#include "documents/printing/handler_filter_window.h"
#include "goods/goods_browser_window.h"
#include "goods/goods_editor.h"
#include "goods/goods_editor_window.h"
#include "goods/goods_table.h"
#include "goods/goods_test_support.h"
#include "goods/stock_matrix.h"
#include "goods/stock_matrix_window.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods/warehouse_list_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "partners/card_top_up_window.h"
#include "partners/customer_editor_window.h"
#include "partners/customer_list_window.h"
#include "partners/customer_module.h"
#include "partners/customer_table.h"
#include "partners/customers_state.h"
#include "partners/level_window.h"
#include "partners/member_levels.h"
#include "partners/other_receivables.h"
#include "partners/other_receivables_window.h"
#include "partners/points_rule.h"
#include "partners/points_rule_window.h"
#include "partners/sales_area_window.h"
#include "partners/sales_areas.h"
#include "partners/stored_value_card_window.h"
#include "partners/stored_value_cards.h"
#include "partners/supplier_class_window.h"
#include "partners/supplier_hub_window.h"
#include "partners/supplier_records.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"
#include "properties/property_run.h"
#include "support/text_literal.h"
#include "support/typing.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"
#include "wages/payroll/wage_window.h"

namespace lost_update {

using core::MatrixText;
using platform::db::eq;
using platform::db::Table;
using Fields = std::map<std::string, std::string>;

inline std::string s(const QString& text) { return text.toStdString(); }
inline QString q(const std::string& text) { return QString::fromStdString(text); }

// A field of the record a window shows.
struct FieldKind {
  std::string name;
  bool editable = true;  // typed into by the window (else only the other writer moves it)
  bool count = false;    // a count: a save moves it by what was typed over what was loaded
  std::vector<std::string> values;  // what is typed, and what the other writer writes
  std::vector<std::string> steps;   // of a count, what the other writer moves it by
  bool added = false;  // of a count, an amount typed that a save adds to what is stored (a top-up)
  bool set_anew = false;  // a value typed is the user's change even when it is the one loaded (a password)
  // Forms people type for a value (separators, full-width digits, blanks, a sign):
  // {what is typed, the value it stands for}. A save stores the value.
  std::vector<std::pair<std::string, std::string>> typed_forms = {};
  // Values of odd forms the data set holds (fractions of points, three decimals,
  // an old text), written only by the other writer: a save that did not type the
  // field keeps them, and is not refused for them.
  std::vector<std::string> stored_forms = {};
  // Written by the other writer too (else only by the window: a document's own lines).
  bool written_elsewhere = true;
  // Kept by the model alone, never read back: what the user did that the record
  // does not show (a price typed, which the goods' price of now no longer reaches).
  bool model_only = false;
  // How many times as often as a field of weight 1 a typing step draws it (a money
  // cell whose typed forms a fault meets).
  int weight = 1;
  // Of a field whose typed forms the kind's rules judge as typed (a name typed with
  // blanks, with a separator, onto a sibling's): its typing stands in the model as
  // typed, for WindowKind::refuses to judge, and a save stores what this gives of
  // it over what the window loaded (equal to the loaded value: nothing written).
  std::function<std::string(const std::string& typed, const std::string& loaded)> stored_as = {};
};

// The user's answer to "保存 / 不保存 / 取消" when a list's row moves off a record
// with typing pending.
enum class MoveAnswer { kSave, kDiscard, kStay };

inline const char* move_answer_name(MoveAnswer answer) {
  return answer == MoveAnswer::kSave ? "保存" : answer == MoveAnswer::kDiscard ? "不保存" : "取消";
}

// What a move off the record's row showed: whether the window asked about the
// typing, and the messages of a save it made then (none, or its done message:
// saved).
struct RowMoveOutcome {
  bool asked = false;
  bool saved = true;
  QString message;
};

// One instance of a window over the record.
class Instance {
 public:
  virtual ~Instance() = default;
  // Shows the record as stored now.
  virtual void open() = 0;
  virtual void edit(const std::string& field, const std::string& value) = 0;
  // True when saved; else the refusal in `message`.
  virtual bool save(QString* message) = 0;
  // Of a window whose write is a delete: deletes the record it shows; true when
  // deleted, else the refusal in `message`.
  virtual bool remove(QString* /*message*/) {
    RC_FAIL("this window deletes nothing");
    return false;
  }
  // Keys that only move (arrows in a box's popup, then Escape; a step of a date
  // box, then Escape): nothing is stored, what was typed stays pending. Chosen
  // from `choice`.
  virtual void stray(int /*choice*/) {}
  // Leaves the record with its typing pending (another row, another record) and
  // comes back: the typing is taken as a save takes it (true when stored, else
  // the refusal in `message`).
  virtual bool leave(QString* /*message*/) {
    RC_FAIL("this window has no leaving step");
    return false;
  }
  // Moves the list off the record's row with a key or a button, as a user goes to
  // another record, answers the question about pending typing with `answer` when
  // it is asked, and comes back to the record when the move went through.
  virtual RowMoveOutcome move_row(MoveAnswer /*answer*/) {
    RC_FAIL("this window has no list of records");
    return {};
  }
};

// ---- numbers as people type them ---------------------------------------------------

// What a box or a cell does with what is typed into it.
enum class Entry {
  // A number cell of a grid (platform::ui::take_numbers_only): a key it cannot take
  // is not taken, a paste that is no number is not taken at all; full-width digits,
  // blanks at the ends and a pasted "1,000" are taken in their plain form.
  kNumberCell,
  // A text cell or box read as a number at the save: anything stands in it, and
  // the save refuses, naming the cell, what cannot be a number.
  kTextCell,
  // A text cell checked as it is typed (the detail window's lines): a text that is
  // no number (an exponent, "…元") is refused at once, naming the cell, which keeps
  // what it held.
  kCheckedCell,
};

// The value of a typed form the box does not take (the cell keeps what it held),
// and of one the save must refuse (a text that cannot be a number).
inline const std::string kNotTaken = "(not taken)";
inline const std::string kNotANumber = "(not a number)";
// Typed forms pasted into the box at once rather than typed key by key.
inline const std::string kPastedPrefix = "(pasted)";

inline std::string full_width(const std::string& text) {
  QString out;
  for (const QChar c : q(text)) {
    out += c.isDigit() ? QChar(0xFF10 + c.digitValue()) : c == u'.' ? QChar(0xFF0E) : c == u'-' ? QChar(0xFF0D) : c;
  }
  return s(out);
}

// The forms people type for `value` (a plain decimal, as a save stores it), each
// with the value it stands for in a box of `entry`: group separators (typed, and
// pasted), full-width digits, blanks around, a "+", many decimals (trailing
// zeros), an exponent and a text that cannot be a number (both refused). The
// kinds that type numbers into cells draw their forms from here.
inline std::vector<std::pair<std::string, std::string>> people_forms(const std::string& value, Entry entry) {
  const QString v = q(value);
  const bool negative = v.startsWith(u'-');
  const QString digits = negative ? v.mid(1) : v;
  const QString whole = digits.section(u'.', 0, 0);
  const bool has_point = digits.contains(u'.');
  std::vector<std::pair<std::string, std::string>> forms;
  if (whole.size() > 3) {
    QString grouped = whole;
    for (qsizetype i = grouped.size() - 3; i > 0; i -= 3) grouped.insert(i, u',');
    const std::string separated = s((negative ? u("-") : QString()) + grouped +
                                    (has_point ? u(".") + digits.section(u'.', 1) : QString()));
    forms.push_back({separated, value});                 // the separator key is not taken
    forms.push_back({kPastedPrefix + separated, value});  // pasted, taken in its plain form
  }
  forms.push_back({full_width(value), value});
  forms.push_back({" " + value, value});
  forms.push_back({kPastedPrefix + " " + value + " ", value});
  if (!negative) forms.push_back({"+" + value, value});
  forms.push_back({value + (has_point ? "000" : ".000"), value});
  // An exponent is no form of a number people type: a number cell does not take
  // the "e", a text cell's save refuses it naming the cell.
  forms.push_back({kPastedPrefix + value + "e0", entry == Entry::kTextCell ? kNotANumber : kNotTaken});
  forms.push_back({kPastedPrefix + value + "元", entry == Entry::kTextCell ? kNotANumber : kNotTaken});
  return forms;
}

// Every value's forms as people type them, for a field of `values`.
inline std::vector<std::pair<std::string, std::string>> forms_of(const std::vector<std::string>& values, Entry entry) {
  std::vector<std::pair<std::string, std::string>> forms;
  for (const std::string& value : values) {
    for (auto& form : people_forms(value, entry)) forms.push_back(std::move(form));
  }
  return forms;
}

// Types a form into an open editor as people do: key by key (full-width digits as
// an input method sends them), or pasted over what it holds.
inline void type_form(QLineEdit* line, const std::string& typed) {
  line->setFocus();
  line->selectAll();
  if (typed.starts_with(kPastedPrefix)) {
    line->insert(q(typed.substr(kPastedPrefix.size())));
  } else {
    tessaro_test::type_keys(line, q(typed));
  }
}

// Reaches a grid's cell, opens its editor, types a form into it as type_form does
// and leaves it with Enter.
inline void type_into_cell(platform::ui::Grid* grid, int row, int column, const std::string& typed) {
  grid->set_current_cell(row, column);
  RC_ASSERT(grid->open_editor(row, column));
  auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
  RC_ASSERT(line != nullptr);
  type_form(line, typed);
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// A window in the table: how it is made and driven, and the record it works on.
struct WindowKind {
  std::string name;
  std::string window;  // its class, as tests/properties/writing_windows.txt names it
  std::vector<FieldKind> fields;
  std::function<void()> reset;  // the record as every case starts
  std::function<std::unique_ptr<Instance>()> make;
  std::function<Fields()> read;              // the record's fields as stored
  std::function<std::string()> others;       // the records no window shows, as a digest
  std::function<void(const std::string& field, const std::string& value)> other_write;
  // A window that writes its whole table: a save is refused when anything of the
  // table moved since the window read it, whatever its user changed.
  bool whole_table = false;
  // A window with a rule of its own for when a save is refused (instead of: a
  // field its user changed was changed elsewhere).
  std::function<bool(const Fields& stored, const Fields& loaded, const Fields& typed)> refuses;
  // A window the program opens once (its module state is one): one instance of it,
  // beside the other writer.
  bool open_once = false;
  // What a save that is not refused stores besides its user's changes (a posting's
  // stock movement and points earned), given what it typed.
  std::function<void(Fields& stored, const Fields& typed)> also_saved;
  // A window that, refusing a save, shows the record as stored again (its typing
  // gone), or closes and is opened again on it.
  bool shows_stored_after_refusal = false;
  // A window whose write is the delete of the record it shows (a list's 删除): its
  // steps are open, delete and the other writer's, who besides changing fields
  // deletes the record and enters it again as it began. `read` gives no fields
  // while the record is gone, and a window opened then shows none.
  bool deletes = false;
  // Windows with keys that only move (Instance::stray), and with a leaving step
  // (Instance::leave).
  bool strays = false;
  bool leaves = false;
  // Windows showing one record of a list beside boxes: a move to another row with
  // typing pending asks 保存 / 不保存 / 取消 (Instance::move_row).
  bool moves_rows = false;
  // Of such a window: it asks whenever its boxes were typed in, even when typed
  // back to what they showed (else only when they differ from it).
  bool asks_when_typed_back = true;
  // Of such a window: coming back to the record shows it as stored now (else as
  // the list read it).
  bool rereads_on_move = false;
  // CI's cases for a window whose faults put back need more than the common count
  // (0: the common count).
  int ci_cases = 0;
  // A window whose faults lie in what a typed cell meets next (the save, the line
  // read again by keys that only move): typing and those steps drawn twice as often
  // as opening and the other writer.
  bool typing_weighted = false;
};

// What the other writer does to the record of a window that deletes, besides
// writing a field.
inline const std::string kDeleteRecord = "(deleted)";
inline const std::string kEnterAgain = "(entered again)";

struct Model {
  const WindowKind* kind = nullptr;
  Fields stored;  // empty while the record is gone
  Fields start;   // the record as the case began
  struct Window {
    bool open = false;
    Fields loaded;
    Fields typed;
    bool touched = false;  // typed into since it showed the record or last saved
  };
  Window windows[2];

  const FieldKind& field(const std::string& name) const {
    for (const FieldKind& f : kind->fields) {
      if (f.name == name) return f;
    }
    static const FieldKind none;
    return none;
  }
};

struct Sut {
  const WindowKind* kind = nullptr;
  std::unique_ptr<Instance> windows[2];
  std::string others;
};

using Command = rc::state::Command<Model, Sut>;

inline long long as_count(const std::string& text) {
  return static_cast<long long>(platform::text::to_number(q(text)));
}

// Whether two readings of the record are the same (counts as numbers).
inline bool same_record(const Model& m, const Fields& a, const Fields& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, value] : a) {
    const auto other = b.find(name);
    if (other == b.end()) return false;
    if (m.field(name).count ? as_count(value) != as_count(other->second) : value != other->second) return false;
  }
  return true;
}

inline void check_stored(const Model& m, const Sut& sut) {
  const Fields now = sut.kind->read();
  RC_ASSERT(now.empty() == m.stored.empty());
  for (const auto& [name, value] : m.stored) {
    const FieldKind& f = m.field(name);
    if (f.model_only) continue;
    if (f.count) {
      if (as_count(now.at(name)) != as_count(value)) RC_LOG() << name << ": stored " << now.at(name) << std::endl;
      RC_ASSERT(as_count(now.at(name)) == as_count(value));
    } else {
      RC_ASSERT(now.at(name) == value);
    }
  }
  RC_ASSERT(sut.kind->others() == sut.others);
}

// A number drawn evenly from [min, max). rapidcheck's inRange narrows its range
// with the case's size, rounding to the nearest: in cases of at most 20 steps
// (sizes up to 20) it drew the first window only, one answer of three and the
// first two values of a field, so the second window, 取消 and most typed forms
// never came.
inline int evenly(int min, int max) { return *rc::gen::resize(100, rc::gen::inRange(min, max)); }

inline int any_window(const Model& m) { return m.kind->open_once ? 0 : evenly(0, 2); }

struct Open : Command {
  int window;
  explicit Open(const Model& m) : window(any_window(m)) {}
  void apply(Model& m) const override { m.windows[window] = {true, m.stored, {}}; }
  void run(const Model& m, Sut& sut) const override {
    sut.windows[window] = sut.kind->make();
    sut.windows[window]->open();
    check_stored(m, sut);
  }
  void show(std::ostream& os) const override { os << "open window " << window; }
};

struct Edit : Command {
  int window;
  std::string field;
  std::string value;
  std::string typed;  // as the user types the value
  explicit Edit(const Model& m) : window(any_window(m)) {
    std::vector<const FieldKind*> editable;
    std::vector<const FieldKind*> moved;  // changed elsewhere since this window loaded them
    const Model::Window& w = m.windows[window];
    for (const FieldKind& f : m.kind->fields) {
      if (!f.editable) continue;
      for (int i = 0; i < f.weight; ++i) editable.push_back(&f);
      const auto stored = m.stored.find(f.name);
      const auto loaded = w.loaded.find(f.name);
      if (w.open && stored != m.stored.end() && loaded != w.loaded.end() && stored->second != loaded->second)
        moved.push_back(&f);
    }
    // Half the time a field changed elsewhere since the window showed it, when there
    // is one: a save meets a change made elsewhere only where both fall on one field,
    // which a window of many fields seldom draws by chance.
    const bool onto_moved = !moved.empty() && *rc::gen::arbitrary<bool>();
    const FieldKind& f = **rc::gen::elementOf(onto_moved ? moved : editable);
    field = f.name;
    const int forms = static_cast<int>(f.typed_forms.size());
    const int pick = evenly(0, static_cast<int>(f.values.size()) + forms);
    if (pick < forms) {
      typed = f.typed_forms[pick].first;
      value = f.typed_forms[pick].second;
    } else {
      value = f.values[pick - forms];
      typed = value;
    }
  }
  void checkPreconditions(const Model& m) const override { RC_PRE(m.windows[window].open); }
  void apply(Model& m) const override {
    Model::Window& w = m.windows[window];
    w.touched = true;
    if (value == kNotTaken) return;  // the box holds what it held
    if (value == kNotANumber) {
      w.typed[field] = value;  // stands in the box until typed over; every save refuses it
      return;
    }
    if (m.field(field).added) {
      w.typed[field] = value;
    } else if (w.loaded.at(field) == value && !m.field(field).set_anew) {
      w.typed.erase(field);
    } else {
      w.typed[field] = value;
    }
  }
  void run(const Model& m, Sut& sut) const override {
    sut.windows[window]->edit(field, typed);
    check_stored(m, sut);
  }
  void show(std::ostream& os) const override {
    os << "window " << window << " types " << field << " = \"" << typed << "\"";
    if (typed != value) os << " (" << value << ")";
  }
};

struct Save : Command {
  int window;
  explicit Save(const Model& m) : window(any_window(m)) {}
  void checkPreconditions(const Model& m) const override { RC_PRE(m.windows[window].open); }
  // Refused when a field the user changed was changed elsewhere since it was loaded.
  static bool refused(const Model& m, const Model::Window& w) {
    for (const auto& typed : w.typed) {
      if (typed.second == kNotANumber) return true;
    }
    if (m.kind->refuses) return m.kind->refuses(m.stored, w.loaded, w.typed);
    if (m.kind->whole_table) return m.stored != w.loaded;
    for (const auto& [name, typed] : w.typed) {
      if (m.field(name).count) continue;
      const std::string& now = m.stored.at(name);
      if (now != w.loaded.at(name) && now != typed) return true;
    }
    return false;
  }
  void apply(Model& m) const override { store(m, m.windows[window]); }
  // What a save of `w` does to the model.
  static void store(Model& m, Model::Window& w) {
    if (refused(m, w)) {
      if (m.kind->shows_stored_after_refusal) w = {true, m.stored, {}};
      return;
    }
    for (const auto& [name, typed] : w.typed) {
      if (m.field(name).stored_as) {
        const std::string value = m.field(name).stored_as(typed, w.loaded.at(name));
        if (value != w.loaded.at(name)) m.stored[name] = value;
      } else if (m.field(name).added) {
        m.stored[name] = std::to_string(as_count(m.stored[name]) + as_count(typed));
      } else if (m.field(name).count) {
        m.stored[name] = std::to_string(as_count(m.stored[name]) + as_count(typed) - as_count(w.loaded.at(name)));
      } else {
        m.stored[name] = typed;
      }
    }
    if (m.kind->also_saved) m.kind->also_saved(m.stored, w.typed);
    w.loaded = m.stored;
    w.typed.clear();
    w.touched = false;
  }
  virtual bool act(Instance& w, QString* message) const { return w.save(message); }
  void run(const Model& m, Sut& sut) const override {
    const bool refuse = refused(m, m.windows[window]);
    QString message;
    const bool saved = act(*sut.windows[window], &message);
    if (!saved) RC_LOG() << "window " << window << " refused: " << s(message) << std::endl;
    // A save refused while nothing its user typed was changed elsewhere is a
    // refusal for nothing (a stored value judged again as if typed, say).
    RC_ASSERT(saved == !refuse);
    if (!saved) {
      RC_ASSERT(!message.isEmpty());
    }
    check_stored(nextState(m), sut);
  }
  void show(std::ostream& os) const override { os << "window " << window << " saves"; }
};

// The user leaves the record with typing pending and comes back: the typing is
// taken as a save takes it.
struct Leave : Save {
  explicit Leave(const Model& m) : Save(m) {}
  void checkPreconditions(const Model& m) const override {
    RC_PRE(m.kind->leaves);
    Save::checkPreconditions(m);
  }
  // Refused, the window still comes back to the record: it shows it as stored,
  // and the refusal told the user that the typing was not taken.
  // Nothing typed, nothing is taken: the window shows the record as stored, and
  // what a save writes besides the typing (also_saved) is not written.
  void apply(Model& m) const override {
    Model::Window& w = m.windows[window];
    if (refused(m, w) || w.typed.empty()) {
      w = {true, m.stored, {}};
      return;
    }
    Save::apply(m);
  }
  bool act(Instance& w, QString* message) const override { return w.leave(message); }
  void show(std::ostream& os) const override { os << "window " << window << " leaves the record and comes back"; }
};

// The list moves off the record with typing pending and the user answers: 保存
// stores the typing as a save does (refused, the list stays on the record with
// the typing), 不保存 drops it, 取消 keeps the typing and the row. With nothing
// typed over what the window showed, no question is needed; the window may still
// ask when its boxes were typed back to what they showed, so the answer then is
// one that leaves what is stored alone either way (不保存 or 取消).
struct RowMove : Command {
  int window;
  MoveAnswer answer;
  // With nothing typed over what it showed, a window that may ask when its boxes were
  // typed back is let go (不保存) rather than kept (取消): were it not to ask, it would
  // show the record as stored now, which the model cannot tell from a kept one.
  explicit RowMove(const Model& m)
      : window(any_window(m)),
        answer(static_cast<MoveAnswer>(evenly(
            m.windows[window].typed.empty() ? 1 : 0,
            m.windows[window].typed.empty() && m.kind->asks_when_typed_back && m.kind->rereads_on_move ? 2 : 3))) {}
  void checkPreconditions(const Model& m) const override {
    RC_PRE(m.kind->moves_rows && m.windows[window].open);
    RC_PRE(answer != MoveAnswer::kSave || !m.windows[window].typed.empty());
    RC_PRE(answer != MoveAnswer::kStay || !m.windows[window].typed.empty() || !m.kind->asks_when_typed_back ||
           !m.kind->rereads_on_move);
  }
  static bool asks(const Model& m, const Model::Window& w) {
    return !w.typed.empty() || (m.kind->asks_when_typed_back && w.touched);
  }
  void apply(Model& m) const override {
    Model::Window& w = m.windows[window];
    // Not asked, or let go: the window shows the record again.
    const auto shown_again = [&m, &w] {
      w.typed.clear();
      w.touched = false;
      if (m.kind->rereads_on_move) w.loaded = m.stored;
    };
    if (w.typed.empty()) {
      if (answer == MoveAnswer::kDiscard || !w.touched || !m.kind->asks_when_typed_back) shown_again();
      return;
    }
    if (answer == MoveAnswer::kSave) {
      Save::store(m, w);
    } else if (answer == MoveAnswer::kDiscard) {
      shown_again();
    }
  }
  void run(const Model& m, Sut& sut) const override {
    const Model::Window& w = m.windows[window];
    const RowMoveOutcome outcome = sut.windows[window]->move_row(answer);
    if (!outcome.saved) RC_LOG() << "window " << window << " refused: " << s(outcome.message) << std::endl;
    // Typing is never left without a word.
    if (!w.typed.empty()) RC_ASSERT(outcome.asked);
    if (!asks(m, w)) RC_ASSERT(!outcome.asked);
    if (outcome.asked && answer == MoveAnswer::kSave) {
      RC_ASSERT(outcome.saved == !Save::refused(m, w));
      if (!outcome.saved) {
        RC_ASSERT(!outcome.message.isEmpty());
      }
    } else {
      RC_ASSERT(outcome.saved);
    }
    check_stored(nextState(m), sut);
  }
  void show(std::ostream& os) const override {
    os << "window " << window << " moves to another row, answering " << move_answer_name(answer);
  }
};

// Keys that only move: nothing stored, the typing still pending.
struct Stray : Command {
  int window;
  int choice;
  explicit Stray(const Model& m) : window(any_window(m)), choice(evenly(0, 1000)) {}
  void checkPreconditions(const Model& m) const override { RC_PRE(m.kind->strays && m.windows[window].open); }
  void apply(Model&) const override {}
  void run(const Model& m, Sut& sut) const override {
    sut.windows[window]->stray(choice);
    check_stored(m, sut);
  }
  void show(std::ostream& os) const override { os << "window " << window << " stray keys " << choice; }
};

struct Elsewhere : Command {
  std::string field;
  std::string value;
  explicit Elsewhere(const Model& m) {
    if (m.kind->deletes && (m.stored.empty() || evenly(0, 4) == 0)) {
      field = m.stored.empty() ? kEnterAgain : kDeleteRecord;
      return;
    }
    // Half the time a field a window has typed and not saved yet, as above.
    std::vector<const FieldKind*> pending;
    for (const Model::Window& w : m.windows) {
      for (const auto& typed : w.typed) {
        if (m.field(typed.first).written_elsewhere) pending.push_back(&m.field(typed.first));
      }
    }
    std::vector<const FieldKind*> written;
    for (const FieldKind& f : m.kind->fields) {
      if (f.written_elsewhere) written.push_back(&f);
    }
    const bool onto_pending = !pending.empty() && *rc::gen::arbitrary<bool>();
    const FieldKind& f = **rc::gen::elementOf(onto_pending ? pending : written);
    field = f.name;
    std::vector<std::string> values = f.count ? f.steps : f.values;
    values.insert(values.end(), f.stored_forms.begin(), f.stored_forms.end());
    value = *rc::gen::elementOf(values);
  }
  // A gone record is only entered again; a record there is never entered twice.
  void checkPreconditions(const Model& m) const override { RC_PRE((field == kEnterAgain) == m.stored.empty()); }
  void apply(Model& m) const override {
    if (field == kDeleteRecord) {
      m.stored.clear();
    } else if (field == kEnterAgain) {
      m.stored = m.start;
    } else if (m.field(field).count) {
      m.stored[field] = std::to_string(as_count(m.stored[field]) + as_count(value));
    } else {
      m.stored[field] = value;
    }
  }
  void run(const Model& m, Sut& sut) const override {
    sut.kind->other_write(field, value);
    check_stored(nextState(m), sut);
  }
  void show(std::ostream& os) const override { os << "elsewhere " << field << " <- " << value; }
};

// The window deletes the record it shows: deleted when nothing of the record
// changed since the window showed it, else refused with a message and nothing
// written. A window whose record is gone shows no row of it and deletes nothing
// more; no other record moves.
struct Delete : Command {
  int window;
  explicit Delete(const Model&) : window(evenly(0, 2)) {}
  void checkPreconditions(const Model& m) const override {
    RC_PRE(m.windows[window].open && !m.windows[window].loaded.empty());
  }
  static bool refused(const Model& m, const Model::Window& w) { return !same_record(m, m.stored, w.loaded); }
  void apply(Model& m) const override {
    Model::Window& w = m.windows[window];
    if (refused(m, w)) return;
    m.stored.clear();
    w.loaded.clear();
  }
  void run(const Model& m, Sut& sut) const override {
    const bool refuse = refused(m, m.windows[window]);
    QString message;
    const bool deleted = sut.windows[window]->remove(&message);
    if (!deleted) RC_LOG() << "window " << window << " refused: " << s(message) << std::endl;
    RC_ASSERT(deleted == !refuse);
    if (!deleted) {
      RC_ASSERT(!message.isEmpty());
    }
    check_stored(nextState(m), sut);
  }
  void show(std::ostream& os) const override { os << "window " << window << " deletes"; }
};

inline int setting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

// ---- the goods table ---------------------------------------------------------

namespace cf = partners::customer_field;

// The wage files of the fixture's shop (set by its SetUp).
inline wages::WageFiles g_wage_files;

inline Table customer_table() { return Table(partners::customers_table_path(), partners::customers.table_password); }

// A digest of the records `skip` does not take.
inline std::string table_digest(Table& table, const std::function<bool()>& skip) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (table.first(); !table.eof(); table.next()) {
    if (skip()) continue;
    for (int i = 1; i <= table.field_count(); ++i) {
      h.addData(table.text(i).toUtf8());
      h.addData(QByteArrayView("\x1f", 1));
    }
  }
  return h.result().toHex().toStdString();
}

// Moves a list's current row with the keys to the row naming `name` (column 1).
inline void key_to_row(platform::ui::Grid* grid, const QString& name, int column = 1) {
  grid->set_current_cell(1, 0);
  grid->setFocus();
  for (int guard = 0; guard < grid->row_count() && grid->text(grid->current_row(), column) != name; ++guard) {
    QTest::keyClick(grid, Qt::Key_Down);
  }
  RC_ASSERT(grid->text(grid->current_row(), column) == name);
}

using tessaro_test::type_keys;

inline void type_into(QLineEdit* box, const std::string& value) {
  box->setFocus();
  box->selectAll();
  box->insert(q(value));
}

// The outcome of a click answered by `script`: saved when it showed nothing but
// `done` (empty: nothing at all).
inline bool outcome(const platform::ui::DialogScript& script, const QString& done, QString* message) {
  RC_ASSERT(!script.failed());
  const QStringList shown = script.shown_texts();
  if (shown.isEmpty() || (!done.isEmpty() && shown == QStringList{done})) return true;
  *message = shown.join(u("；"));
  return false;
}

// Runs `move` (a key or a button that goes to another record) with the question
// `question` answered `answer` and every later message answered OK. Saved unless
// a message other than `done` (empty: none) came last.
inline RowMoveOutcome answer_move(const QString& question, MoveAnswer answer, const std::function<void()>& move,
                                  const QString& done) {
  platform::ui::DialogScript script;
  script.press_on(question, answer == MoveAnswer::kSave      ? platform::ui::MessageAnswer::kSave
                            : answer == MoveAnswer::kDiscard ? platform::ui::MessageAnswer::kDiscard
                                                             : platform::ui::MessageAnswer::kCancel);
  for (int i = 0; i < 4; ++i) script.press(platform::ui::MessageAnswer::kOk);
  move();
  QApplication::processEvents();  // a list put back on the record's row after the click
  if (script.failed()) RC_LOG() << "messages: " << s(script.shown_texts().join(u("；"))) << std::endl;
  RC_ASSERT(!script.failed());
  QStringList shown = script.shown_texts();
  RowMoveOutcome out;
  out.asked = shown.removeAll(question) > 0;
  out.saved = shown.isEmpty() || (!done.isEmpty() && shown.last() == done);
  out.message = shown.join(u("；"));
  return out;
}

// Moves `grid` off `row` with the arrow keys (down, or up from the last row),
// answering as answer_move, and back with the other arrow when the row moved:
// nothing is asked then, the typing having been settled.
inline RowMoveOutcome move_off_row(platform::ui::Grid* grid, int row, const QString& question, MoveAnswer answer,
                                   const QString& done = QString()) {
  RC_ASSERT(grid->current_row() == row);
  RC_ASSERT(grid->row_count() > 2);  // another record to move to
  const bool down = row + 1 < grid->row_count();
  grid->setFocus();
  const RowMoveOutcome out =
      answer_move(question, answer, [grid, down] { QTest::keyClick(grid, down ? Qt::Key_Down : Qt::Key_Up); }, done);
  if (grid->current_row() != row) {
    platform::ui::DialogScript script;
    QTest::keyClick(grid, down ? Qt::Key_Up : Qt::Key_Down);
    QApplication::processEvents();
    RC_ASSERT(script.shown_texts().isEmpty());
  }
  RC_ASSERT(grid->current_row() == row);
  return out;
}

// The same for a list box (a structure list, an operator list): off `row` with the
// arrow keys and back, the question answered as answer_move.
inline RowMoveOutcome move_off_list_row(QListWidget* list, int row, const QString& question, MoveAnswer answer,
                                        const QString& done = QString()) {
  RC_ASSERT(list->currentRow() == row);
  RC_ASSERT(list->count() > 1);  // another record to move to
  const bool down = row + 1 < list->count();
  list->setFocus();
  const RowMoveOutcome out =
      answer_move(question, answer, [list, down] { QTest::keyClick(list, down ? Qt::Key_Down : Qt::Key_Up); }, done);
  if (list->currentRow() != row) {
    platform::ui::DialogScript script;
    QTest::keyClick(list, down ? Qt::Key_Up : Qt::Key_Down);
    QApplication::processEvents();
    RC_ASSERT(script.shown_texts().isEmpty());
  }
  RC_ASSERT(list->currentRow() == row);
  return out;
}

// Drops `box`'s list down, goes to `text` with the arrow keys and takes it with
// Enter, as a user picks from the list.
inline void pick_in_popup(QComboBox* box, const QString& text) {
  const int target = box->findText(text, Qt::MatchExactly);
  RC_ASSERT(target >= 0);
  box->setFocus();
  box->showPopup();
  QApplication::processEvents();
  QAbstractItemView* view = box->view();
  RC_ASSERT(view->isVisible());
  for (int guard = 0; guard <= box->count() && view->currentIndex().row() != target; ++guard) {
    QTest::keyClick(view, view->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
  }
  RC_ASSERT(view->currentIndex().row() == target);
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  RC_ASSERT(!view->isVisible());
  RC_ASSERT(box->currentText() == text);
}

// Drops `box`'s list down, moves in it with `moves` arrow keys and leaves it with
// Escape: nothing is picked.
inline void browse_popup(QComboBox* box, int moves) {
  const int before = box->currentIndex();
  box->setFocus();
  box->showPopup();
  QApplication::processEvents();
  QAbstractItemView* view = box->view();
  RC_ASSERT(view->isVisible());
  for (int i = 0; i < moves; ++i) QTest::keyClick(view, i % 3 == 2 ? Qt::Key_Up : Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  RC_ASSERT(!view->isVisible());
  RC_ASSERT(box->currentIndex() == before);
}

// As answer_move, with the receipt question of a top-up answered 否 (a yes-or-no
// question, which an OK does not answer).
inline RowMoveOutcome answer_leave(const QString& question, MoveAnswer answer, const std::function<void()>& move,
                                   const QStringList& done) {
  platform::ui::DialogScript script;
  script.press_on(question, answer == MoveAnswer::kSave      ? platform::ui::MessageAnswer::kSave
                            : answer == MoveAnswer::kDiscard ? platform::ui::MessageAnswer::kDiscard
                                                             : platform::ui::MessageAnswer::kCancel);
  script.press_on(partners::kPrintReceiptQuestion, platform::ui::MessageAnswer::kNo);
  for (int i = 0; i < 4; ++i) script.press(platform::ui::MessageAnswer::kOk);
  move();
  QApplication::processEvents();
  if (script.failed()) RC_LOG() << "messages: " << s(script.shown_texts().join(u("；"))) << std::endl;
  RC_ASSERT(!script.failed());
  QStringList shown = script.shown_texts();
  RowMoveOutcome out;
  out.asked = shown.removeAll(question) > 0;
  out.saved = shown.isEmpty() || shown == done;
  out.message = shown.join(u("；"));
  return out;
}

// A second wage structure (营业人员: one member, one pay item) beside the sample's
// 管理人员, for the windows whose structure list moves off 管理人员 and back.
inline void add_second_wage_structure() {
  const QString name = u("营业人员");
  for (const wages::WageStructure& st : wages::list_wage_structures(g_wage_files)) {
    if (st.name == name) return;
  }
  const QStringList staff = wages::staff_names(g_wage_files);
  EXPECT_TRUE(
      wages::save_structure_members(g_wage_files, wages::posting_subjects(name, QString(), QString()), {staff.value(0)})
          .done);
  EXPECT_TRUE(wages::save_structure_items(g_wage_files, name, {u("基本工资")}, {}).done);
}

// A session over the program folder's data folders, as the hubs set one: what each
// area's windows are given, before the area adds its own entries.
inline core::Session program_dir_session() {
  const QString dir = platform::files::program_dir();
  core::Session c;
  c.table_password = platform::settings::table_password();
  c.settings_password = platform::settings::settings_password();
  c.settings_name = u("vmd");
  c.goods_folder = dir + u("/spk");
  c.sales_folder = dir + u("/xsk");
  c.purchase_folder = dir + u("/cgk");
  c.books_folder = dir + u("/hsk");
  c.customer_folder = dir + u("/khk");
  c.supplier_folder = dir + u("/gyk");
  c.staff_folder = dir + u("/rsk");
  c.commission_folder = dir + u("/tck");
  c.jgk_folder = dir + u("/jgk");
  c.finance_documents_folder = dir + u("/cwk");
  return c;
}

// ---- the customer list's print set-up ("客户打印设置") ---------------------------------

inline QString print_setup_file() { return platform::files::resolve_path(u("khk/dycc.ini")); }
inline const QString kPrintSection = u("客户高级表");

inline core::PrintSettingsDefaults print_setup_defaults() {
  core::PrintSettingsDefaults d;
  d.title = u("客户资料一览表");
  d.paper = u("2");
  d.orientation = u("1");
  d.title_font = u("黑体,14");
  d.table_font = u("宋体,11");
  d.row_height = u("60");
  d.fields = u("1,1");
  return d;
}

// A customer list's report grid and window, over which its print set-up opens.
class PrintSetupOpener {
 public:
  PrintSetupOpener() {
    grid_.set_column_count(2);
    grid_.set_row_count(2);
    grid_.set_text(0, 0, u("单位编号"));
    grid_.set_text(0, 1, u("单位名称"));
  }
  // The set-up of the customer list's section, window-modal over the list.
  core::PrintSetupWindow* open() {
    core::PrintSetupJob job;
    job.grid = &grid_;
    job.settings_file = print_setup_file();
    job.window_caption = u("客户打印设置");
    job.caller_caption = u("客户资料");
    job.section = kPrintSection;
    job.defaults = print_setup_defaults();
    core::PrintSetupWindow* window = core::print_setup_launcher(job, &opener_);
    RC_ASSERT(window != nullptr);
    return window;
  }

 private:
  platform::ui::Grid grid_;
  platform::ui::FormWindow opener_{u("客户资料"), QSize(400, 300)};
};

// ---- records more than one kind of a window works on ------------------------------

// Adds `step` (a number, of any form the table takes) to the number field `field` of
// the record `table` is on.
inline void add_to(Table& table, const QString& field, const std::string& step) {
  RC_ASSERT(table.set(field, QVariant(platform::text::to_number(table.text(field)) + platform::text::to_number(q(step)))));
}

// The finance documents over the program folder, as the finance hub hands them out.
inline accounting::FinanceBook sample_finance_book() {
  accounting::FinanceBook book;
  book.session = program_dir_session();
  book.session.company_name = u("澜禾服饰");
  book.session.operator_name = u("yyy");
  book.run_dir = platform::files::program_dir();
  return book;
}

// The debtor a staff loan (职工借款) is made out to, and its table.
inline const QString kDebtor = u("备用金");

inline Table debtor_table() {
  return Table(sample_finance_book().debtor_table(), platform::settings::table_password());
}

inline void find_debtor(Table& t) {
  t.first();
  RC_ASSERT(t.find(eq(u("单位名称"), kDebtor)));
}

// The card tables of the customer windows, and the card holder the top-up kinds book to.
inline const QString kCardHolder = u("王丽华");

inline partners::CardTables card_tables() {
  return {partners::customers_table_path(), partners::customers.goods_folder,
          partners::customers.books_folder + u("/pz.edb"), platform::settings::table_password()};
}

inline void find_card_holder(Table& t) {
  t.first();
  RC_ASSERT(t.find(eq(partners::customer_field::kName, kCardHolder)));
}

// A kind's record that is one number field of one record (a balance): the table, how
// the record is found, the field, and the field and value that name the record.
struct BalanceOf {
  Table (*table)();
  void (*find)(Table&);
  QString field;
  QString key_field;
  QString key;
};

inline BalanceOf debtor_balance() { return {debtor_table, find_debtor, u("上次余额"), u("单位名称"), kDebtor}; }
inline BalanceOf card_balance() {
  return {customer_table, find_card_holder, partners::customer_field::kCardBalance, partners::customer_field::kName,
          kCardHolder};
}

// `k`'s record is the balance `b` (its one field "balance"): each case starts it at
// `start` (else at the balance stored when the kind was made), the other writer adds
// a step to it, and the table's other records must not move.
inline void over_balance(WindowKind& k, const BalanceOf& b, std::optional<double> start = std::nullopt) {
  k.read = [b] {
    Table t = b.table();
    b.find(t);
    return Fields{{"balance", s(t.text(b.field))}};
  };
  const QVariant begin = start ? QVariant(*start) : QVariant(as_count(k.read().at("balance")));
  k.reset = [b, begin] {
    Table t = b.table();
    b.find(t);
    RC_ASSERT(t.set(b.field, begin));
  };
  k.others = [b] {
    Table t = b.table();
    return table_digest(t, [&t, &b] { return t.text(b.key_field) == b.key; });
  };
  k.other_write = [b](const std::string&, const std::string& step) {
    Table t = b.table();
    b.find(t);
    add_to(t, b.field, step);
  };
}

// The report templates, and the balance sheet's cells the report kinds type into.
inline QString report_file() { return platform::files::program_dir() + u("/hsk/bbbj.ini"); }

// A report items window over the program folder's books, shown.
inline accounting::ReportItemsWindow* open_report_items_window() {
  auto* window = new accounting::ReportItemsWindow(platform::files::program_dir() + u("/hsk"),
                                                   platform::settings::table_password());
  window->open_non_modal(nullptr);
  QApplication::processEvents();
  return window;
}

// The formula editor ("当前设置对象：") over the balance sheet of "会计报表项目设置", on
// the cells of one column: what the kinds that type into it or pick terms in it
// share. A save adds what the box holds (添加), closes the editor and saves the
// statement. Leaving is the editor's ↓ with the box pending (the cell asks: add,
// drop, stay), then, moved on, ↑ back, the editor closed and the statement window
// closed (it asks for the statement) and opened again on the row.
class FormulaEditorCase : public Instance {
 public:
  explicit FormulaEditorCase(int column) : column_(column) {}
  ~FormulaEditorCase() override { close_all(); }
  void open() override {
    close_all();
    window_ = open_report_items_window();
    open_editor(3);
  }
  bool save(QString* message) override {
    if (pending()) {
      platform::ui::DialogScript script;
      QTest::mouseClick(editor()->按钮1, Qt::LeftButton);
      RC_ASSERT(script.shown_texts().isEmpty());
    }
    close_editor();
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->工具条1->button(2)->click();
    const bool saved = outcome(script, accounting::kSaveDoneMessage, message);
    open_editor(3);
    return saved;
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    accounting::FormulaEditorWindow* e = editor();
    const platform::ui::Grid* grid = window_->资产表;
    const int row = grid->current_row();
    const QString cell = u("第%1行第%2列").arg(row).arg(grid->current_column() + 1);
    RowMoveOutcome out = answer_leave(platform::ui::pending_typing_question(cell), answer,
                                      [e] { QTest::mouseClick(e->按钮5, Qt::LeftButton); }, {});
    if (grid->current_row() == row) return out;  // stayed with the typing
    {
      platform::ui::DialogScript script;
      QTest::mouseClick(e->按钮3, Qt::LeftButton);
      RC_ASSERT(script.shown_texts().isEmpty());
    }
    close_editor();
    const QString title =
        accounting::statement_section(accounting::StatementKind::kBalanceSheet).template_title;
    const RowMoveOutcome closed = answer_leave(platform::ui::pending_typing_question(title), answer,
                                               [this] { window_->close(); }, {accounting::kSaveDoneMessage});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!window_ || !window_->isVisible()) window_ = open_report_items_window();
    open_editor(row);
    out.asked = out.asked || closed.asked;
    out.saved = out.saved && closed.saved;
    out.message += closed.message;
    return out;
  }

 protected:
  // The result box holds what the cell does not hold.
  virtual bool pending() const = 0;
  accounting::FormulaEditorWindow* editor() const {
    RC_ASSERT(window_->formula_editor() != nullptr && window_->editing());
    return window_->formula_editor();
  }
  // The editor opened on the cell of `row`, as a double click opens it.
  void open_editor(int row) {
    platform::ui::Grid* grid = window_->资产表;
    grid->set_current_cell(row, column_);
    emit grid->double_clicked(row, column_);
    QApplication::processEvents();
    RC_ASSERT(window_->editing());
  }
  void close_editor() {
    platform::ui::DialogScript script;
    window_->formula_editor()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RC_ASSERT(script.shown_texts().isEmpty());
    RC_ASSERT(!window_->editing());
  }
  void close_all() {
    if (window_) {
      if (window_->formula_editor()) window_->formula_editor()->force_close();
      window_->force_close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QPointer<accounting::ReportItemsWindow> window_;

 private:
  const int column_;
};

// The other statements' keys and the balance sheet but for `cells` ({row, column}),
// as a digest: what a report kind's windows must leave as it was.
inline std::string report_digest_but(const std::vector<std::pair<int, int>>& cells) {
  QStringList all;
  for (accounting::StatementKind kind : accounting::kStatementKinds) {
    if (kind != accounting::StatementKind::kBalanceSheet) all << accounting::stored_template_keys(report_file(), kind);
  }
  QList<QStringList> rows = accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
  for (const auto& [row, column] : cells) {
    if (row <= rows.size()) rows[row - 1][column].clear();
  }
  for (const QStringList& row : rows) all << row.join(QChar(0x1f));
  return s(QString::fromLatin1(QCryptographicHash::hash(all.join(u("\n")).toUtf8(), QCryptographicHash::Sha1).toHex()));
}

// The templates as shipped, as every report kind's case starts.
inline void reset_report_templates() {
  QString error;
  RC_ASSERT(accounting::write_default_report_template(report_file(), &error));
}

// The balance sheet saved elsewhere with `value` in its cell at `row`, `column`.
inline void write_balance_sheet_cell(int row, int column, const std::string& value) {
  QList<QStringList> rows = accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
  rows[row - 1][column] = q(value);
  RC_ASSERT(accounting::save_report_template(report_file(), accounting::StatementKind::kBalanceSheet, rows).saved);
}

class NoLostUpdateTest : public goods_test::WarehouseDataTest {
 protected:
  // A dialog no step answers is a failure, never a wait.
  platform::ui::DialogScript script_;

  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    WarehouseDataTest::TearDown();
  }
  void SetUp() override {
    WarehouseDataTest::SetUp();
    goods::prepare_warehouse_module();
    ASSERT_TRUE(goods_test::make_stock_work_table());
    g_wage_files = wages::wage_files(path(u("gzk")), path(u("hsk")), path(u("rsk")),
                                     platform::settings::table_password());
    // The partner windows' session as the hub sets it, with the sub-accounts the
    // first run makes and one for each customer.
    partners::customers.reset();
    core::Session session = program_dir_session();
    const QStringList rights = {u("级别设置"), u("储值卡充值"), u("积分设置"), u("供应商管理"), u("其他应收管理")};
    session.rights = {rights, QList<int>(rights.size(), 1)};
    partners::set_customer_session(session);
    ASSERT_TRUE(partners::prepare_customer_hub().ok);
    core::commission_settings.reset();
    core::commission_settings.table_password = session.table_password;
    core::commission_settings.goods_folder = session.goods_folder;
    core::commission_settings.customer_folder = session.customer_folder;
    core::commission_settings.commission_folder = session.commission_folder;
    const QString subjects = core::detail_subject_table_path(path(u("hsk")));
    if (!QFile::exists(subjects)) {
      ASSERT_TRUE(platform::db::create_table(subjects, core::detail_subject_fields(), session.table_password));
    }
    Table slkm(subjects, session.table_password);
    const QString list = platform::settings::ini_read(path(u("cspz.ini")), u("配置"), u("明细"));
    for (const QString& entry : list.split(u'/')) {
      const QStringList parts = entry.split(u',');
      if (parts.size() == 3 && slkm.count(eq(u("明细科目"), parts[1])) == 0) {
        ASSERT_TRUE(slkm.append({QVariant(), QVariant(), parts[0], parts[1], QVariant(), parts[2]}));
      }
    }
    Table khsz = customer_table();
    for (khsz.first(); !khsz.eof(); khsz.next()) {
      if (slkm.count(eq(u("明细科目"), khsz.text(cf::kName))) == 0) {
        ASSERT_TRUE(slkm.append({QVariant(), QVariant(), u("应收账款"), khsz.text(cf::kName), QVariant(), u("真")}));
      }
    }
  }
};

// A window of the table: the name its cases print under and how its kind is made
// (over the fixture's data).
struct WindowEntry {
  const char* name;
  WindowKind (*make)();
};

// Runs `kind`'s cases (TESSARO_PROPERTY_CASES, TESSARO_PROPERTY_STEPS), says how
// many ran and their seed, and fails the running test with the shrunk steps of a
// failing one.
inline void check_no_lost_update(const WindowKind& kind) {
  // A save over a change made elsewhere was found by case 58 at the latest, a
  // stale delete by case 35 (faults put back, six seeds: docs/architecture.md,
  // "Tests"); 63 is three rounds of the 21 sequence lengths, so CI's cases are the
  // first 63 of any longer run with the same seed.
  const int ci_cases = kind.ci_cases > 0 ? kind.ci_cases : 63;
  const int steps = setting("TESSARO_PROPERTY_STEPS", 20);
  property_run::check("no lost update/" + kind.name, ci_cases, steps, [&kind] {
    kind.reset();
    Model initial;
    initial.kind = &kind;
    initial.stored = kind.read();
    initial.start = initial.stored;
    Sut sut;
    sut.kind = &kind;
    sut.others = kind.others();
    if (kind.deletes) {
      rc::state::check(initial, sut, rc::state::gen::execOneOfWithArgs<Open, Delete, Elsewhere>());
    } else {
      if (kind.moves_rows && kind.strays) {
        // Keys that only move beside moves off the record: a window that types as
        // people type meets both.
        rc::state::check(initial, sut,
                         rc::state::gen::execOneOfWithArgs<Open, Edit, Edit, Save, Elsewhere, RowMove, RowMove, Stray>());
      } else if (kind.moves_rows && kind.typing_weighted) {
        rc::state::check(initial, sut,
                         rc::state::gen::execOneOfWithArgs<Open, Edit, Edit, Save, Save, Elsewhere, RowMove, RowMove>());
      } else if (kind.moves_rows) {
        // Moves drawn as often as saves: a move is the user's other way to save.
        rc::state::check(initial, sut,
                         rc::state::gen::execOneOfWithArgs<Open, Edit, Edit, Save, Elsewhere, RowMove, RowMove>());
      } else if ((kind.strays || kind.leaves) && kind.typing_weighted) {
        rc::state::check(initial, sut,
                         rc::state::gen::execOneOfWithArgs<Open, Edit, Edit, Save, Save, Elsewhere, Stray, Stray,
                                                           Leave, Leave>());
      } else if (kind.strays || kind.leaves) {
        rc::state::check(initial, sut,
                         rc::state::gen::execOneOfWithArgs<Open, Edit, Save, Elsewhere, Stray, Leave>());
      } else if (kind.typing_weighted) {
        rc::state::check(initial, sut, rc::state::gen::execOneOfWithArgs<Open, Edit, Edit, Save, Save, Elsewhere>());
      } else {
        rc::state::check(initial, sut, rc::state::gen::execOneOfWithArgs<Open, Edit, Save, Elsewhere>());
      }
    }
  });
}

}  // namespace lost_update

// The cashier handover ("收银交班") driven as people drive it, against a model of the
// statement and the archive: the outgoing cashier and the successor chosen in the
// cells' lists with the keys (Escape after a few arrows taking nothing), the date
// typed in every form people use, sales checked out meanwhile with amounts of any
// form (three decimals, a return, a fraction of a cent), operators renamed between
// the steps, and 交班 pressed, the successor's password given when asked. After
// every step the statement and the archive hold what the model holds: a handover
// moves exactly the outgoing cashier's records, carries his exact sums to the
// successor under his name of now, dated as typed; a refused one writes nothing and
// says why; one whose sums moved since they were shown is refused and shows the
// new ones; one shown with nothing is judged by his takings of now (handed over,
// then sold again). The 交班人 list is the statement's cashiers of now.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/operator_rights.h"
#include "core/operator_table.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/session.h"
#include "documents/posting/statement_records.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/text/money_total.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "properties/property_run.h"
#include "statistics/cashier_handover.h"
#include "statistics/cashier_windows.h"
#include "support/program_dir_fixture.h"
#include "support/typing.h"

// A namespace of its own: the unity build puts this file beside the others of the
// folder.
namespace handover_typing {
namespace {

using platform::db::Table;
using platform::ui::MessageAnswer;

QString u(const char* text) { return QString::fromUtf8(text); }

// A sum as the summary shows it, to the cent.
double cents(double amount) { return platform::text::money_total(amount); }

// Drawn evenly whatever the case's size: rapidcheck narrows a range with the size,
// and short cases would then choose the first item and Escape only.
int evenly(int min, int max) { return *rc::gen::resize(100, rc::gen::inRange(min, max)); }
template <typename T>
T one_of(const std::vector<T>& items) {
  return items[evenly(0, static_cast<int>(items.size()))];
}

// A record of the statement or the archive as the property compares them.
struct Line {
  QString number;
  QString partner;
  QString payee;
  double due = 0;
  double cash = 0;
  bool carry_over = false;
  QDate date;
};

bool same_line(const Line& a, const Line& b) {
  return a.number == b.number && a.partner == b.partner && a.payee == b.payee && a.carry_over == b.carry_over &&
         std::abs(a.due - b.due) < 1e-6 && std::abs(a.cash - b.cash) < 1e-6 && a.date == b.date;
}

std::string line_text(const Line& l) {
  return (l.number + u(" ") + l.partner + u(" ") + l.payee + u(" ") + QString::number(l.due, 'g', 12) + u(" ") +
          QString::number(l.cash, 'g', 12) + u(" ") + l.date.toString(Qt::ISODate))
      .toStdString();
}

// A cashier's sums as the summary and the handover take them.
struct Sums {
  double due = 0;
  double balance = 0;
};

Sums sums_of(const std::vector<Line>& statement, const QString& cashier) {
  Sums s;
  for (const Line& l : statement) {
    if (l.payee != cashier) continue;
    if (!l.carry_over) s.due += l.due;
    s.balance += l.cash;
  }
  return s;
}

const QDate kToday(2026, 3, 31);
const QString kLoggedIn = u("yyy");
const QString kOther = u("王五");
const QString kOtherPassword = u("w5");

struct Model {
  std::vector<Line> statement;
  std::vector<Line> archive;
  // The summary the window shows: per cashier with a balance, his sums to the cent.
  std::map<QString, Sums> shown;
  QString outgoing;           // the cells as they stand
  QString successor;
  QDate date;
  // The logged-in operator's names since his login, his name of now last; the other
  // operator's name of now.
  QStringList logged_in_names{kLoggedIn};
  QString other = kOther;
  // The operator table's names in table order (the 接班人 list): a renamed operator's
  // records are written anew after the others.
  QStringList operators{kLoggedIn, kOther};
  int sales = 0;

  QString logged_in() const { return logged_in_names.last(); }
  // The 交班人 list, read as the cell opens: every 收款人 of the statement in the
  // order of his first record.
  QStringList cashier_items() const {
    QStringList items;
    for (const Line& l : statement) {
      if (!items.contains(l.payee)) items << l.payee;
    }
    return items;
  }
  void show_summary() {
    shown.clear();
    std::map<QString, Sums> all;
    for (const Line& l : statement) {
      Sums& s = all[l.payee];
      if (!l.carry_over) s.due += l.due;
      s.balance += l.cash;
    }
    for (const auto& [cashier, s] : all) {
      if (std::abs(s.balance) > 1e-7) shown[cashier] = {cents(s.due), cents(s.balance)};
    }
  }
  Sums shown_of(const QString& cashier) const {
    const auto it = shown.find(cashier);
    return it == shown.end() ? Sums{} : it->second;
  }
};

struct Sut {
  QPointer<statistics::CashierHandoverWindow> window;
  core::Session session;
  QString statement;
  QString archive;
};

using Command = rc::state::Command<Model, Sut>;

std::vector<Line> read_lines(const QString& path) {
  std::vector<Line> lines;
  Table t(path, platform::settings::table_password());
  RC_ASSERT(t.is_open());
  for (t.first(); !t.eof(); t.next()) {
    Line l;
    l.date = t.date(1).date();
    l.number = t.text(2);
    l.partner = t.text(3);
    l.payee = t.text(4);
    l.due = t.number(5);
    l.cash = t.number(6);
    l.carry_over = t.logical(11);
    lines.push_back(l);
  }
  return lines;
}

void expect_lines(const std::vector<Line>& stored, const std::vector<Line>& model, const char* what) {
  std::vector<Line> rest = model;
  bool same = stored.size() == model.size();
  for (const Line& l : stored) {
    const auto it = std::find_if(rest.begin(), rest.end(), [&](const Line& m) { return same_line(l, m); });
    if (it == rest.end()) {
      same = false;
      break;
    }
    rest.erase(it);
  }
  if (!same) {
    RC_LOG() << what << " holds:" << std::endl;
    for (const Line& l : stored) RC_LOG() << "  " << line_text(l) << std::endl;
    RC_LOG() << "the model:" << std::endl;
    for (const Line& l : model) RC_LOG() << "  " << line_text(l) << std::endl;
  }
  RC_ASSERT(same);
}

void check(const Model& m, const Sut& sut) {
  expect_lines(read_lines(sut.statement), m.statement, "the statement");
  expect_lines(read_lines(sut.archive), m.archive, "the archive");
  platform::ui::Grid* grid = sut.window->交班表;
  RC_ASSERT(grid->text(1, 1) == m.outgoing);
  RC_ASSERT(grid->text(1, 8) == m.successor);
  const Sums shown = m.shown_of(m.outgoing);
  if (!platform::text::num_equal(platform::text::to_number(grid->text(1, 3)), shown.balance))
    RC_LOG() << "现金余额 shows " << grid->text(1, 3).toStdString() << ", the model " << shown.balance << std::endl;
  RC_ASSERT(platform::text::num_equal(platform::text::to_number(grid->text(1, 3)), shown.balance));
}

void write_sale(const Sut& sut, const QString& number, const QString& cashier, double amount) {
  documents::StatementRecord r;
  r.date = kToday;
  r.document_number = number;
  r.partner = u("零售客户");
  r.payee = cashier;
  r.amount_due = amount;
  r.cash = amount;
  RC_ASSERT(documents::write_statement_record(sut.statement, platform::settings::table_password(), r).ok);
}

// ---- the steps ----------------------------------------------------------------------

// Another till checks a sale out: an amount as the data set may hold it.
struct Sale : Command {
  QString cashier;
  double amount;
  explicit Sale(const Model&)
      : cashier(one_of(std::vector<QString>{u("张三"), u("李四")})),
        amount(one_of(std::vector<double>{80, 29.995, 10.101, -5, 0.004, 1234.5})) {}
  void apply(Model& m) const override {
    ++m.sales;
    m.statement.push_back({u("LS") + QString::number(m.sales), u("零售客户"), cashier, amount, amount, false, kToday});
  }
  void run(const Model& m, Sut& sut) const override {
    write_sale(sut, u("LS") + QString::number(m.sales + 1), cashier, amount);
    check(nextState(m), sut);
  }
  void show(std::ostream& os) const override { os << "a sale of " << cashier.toStdString() << ": " << amount; }
};

// Opens the cell's list with the keys: Home, `downs` times Down, then Enter (taken)
// or Escape (nothing taken).
void choose_by_keys(Sut& sut, int column, int downs, bool escape) {
  statistics::CashierHandoverWindow* w = sut.window;
  if (!w->图片框1->isVisible()) QTest::mouseClick(w->按钮2, Qt::LeftButton);
  platform::ui::Grid* grid = w->交班表;
  grid->setFocus();
  grid->set_current_cell(1, column);
  RC_ASSERT(grid->open_editor(1, column));
  auto* box = qobject_cast<QComboBox*>(grid->active_editor());
  RC_ASSERT(box != nullptr);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Home);
  for (int i = 0; i < downs; ++i) QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, escape ? Qt::Key_Escape : Qt::Key_Return);
  QApplication::processEvents();
}

struct ChooseOutgoing : Command {
  int pick;
  bool escape;
  explicit ChooseOutgoing(const Model&) : pick(evenly(0, 8)), escape(evenly(0, 4) == 0) {}
  void checkPreconditions(const Model& m) const override { RC_PRE(!m.cashier_items().isEmpty()); }
  int index(const Model& m) const { return pick % static_cast<int>(m.cashier_items().size()); }
  void apply(Model& m) const override {
    if (!escape) m.outgoing = m.cashier_items()[index(m)];
  }
  void run(const Model& m, Sut& sut) const override {
    choose_by_keys(sut, 1, index(m), escape);
    check(nextState(m), sut);
  }
  void show(std::ostream& os) const override {
    os << "交班人: item " << pick << (escape ? ", then Escape" : ", Enter");
  }
};

// The 接班人 list: the operators as they are named now, in table order.
QStringList operators_now(const Model& m) { return m.operators; }

struct ChooseSuccessor : Command {
  int pick;
  bool escape;
  explicit ChooseSuccessor(const Model&) : pick(evenly(0, 2)), escape(evenly(0, 4) == 0) {}
  void apply(Model& m) const override {
    if (!escape) m.successor = operators_now(m)[pick];
  }
  void run(const Model& m, Sut& sut) const override {
    choose_by_keys(sut, 8, pick, escape);
    check(nextState(m), sut);
  }
  void show(std::ostream& os) const override {
    os << "接班人: item " << pick << (escape ? ", then Escape" : ", Enter");
  }
};

QString wide(const QString& text) {
  QString out;
  for (const QChar c : text) {
    out += c.isDigit() ? QChar(0xFF10 + c.digitValue())
           : c == u'-' ? QChar(0xFF0D)
           : c == u'.' ? QChar(0xFF0E)
           : c == u'/' ? QChar(0xFF0F)
                       : c;
  }
  return out;
}

// The date typed into its cell from the year on, as people type it, then Enter.
struct TypeDate : Command {
  QDate date;
  QString typed;
  explicit TypeDate(const Model&) {
    date = one_of(std::vector<QDate>{QDate(2026, 3, 5), QDate(2026, 12, 16), QDate(2025, 11, 30)});
    const QString y = QString::number(date.year()), mo = QString::number(date.month()),
                  d = QString::number(date.day());
    const QString mm = date.toString(u("MM")), dd = date.toString(u("dd"));
    typed = one_of(std::vector<QString>{
        y + u("-") + mm + u("-") + dd, y + u("-") + mo + u("-") + d, y + u("年") + mo + u("月") + d + u("日"), y + u(".") + mo + u(".") + d,
        y + mm + dd, wide(y + u("-") + mm + u("-") + dd), wide(y + u("/") + mo + u("/") + d), u(" ") + y + u("-") + mm + u("-") + dd});
  }
  void apply(Model& m) const override { m.date = date; }
  void run(const Model& m, Sut& sut) const override {
    statistics::CashierHandoverWindow* w = sut.window;
    if (!w->图片框1->isVisible()) QTest::mouseClick(w->按钮2, Qt::LeftButton);
    platform::ui::Grid* grid = w->交班表;
    grid->setFocus();
    grid->set_current_cell(1, 0);
    RC_ASSERT(grid->open_editor(1, 0));
    auto* box = qobject_cast<QDateEdit*>(grid->active_editor());
    RC_ASSERT(box != nullptr);
    box->setFocus();
    box->setSelectedSection(QDateTimeEdit::YearSection);
    tessaro_test::type_text(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    RC_ASSERT(grid->text(1, 0) == platform::text::date_text(QDateTime(date, QTime(0, 0))));
    check(nextState(m), sut);
  }
  void show(std::ostream& os) const override { os << "date typed \"" << typed.toStdString() << "\""; }
};

// An operator renamed in the rights module (the logged-in one or the other), back
// and forth between two names.
struct Rename : Command {
  bool logged_in;
  explicit Rename(const Model&) : logged_in(evenly(0, 2) == 0) {}
  QString new_name(const Model& m) const {
    if (logged_in) return m.logged_in() == kLoggedIn ? u("老板") : kLoggedIn;
    return m.other == kOther ? u("王六") : kOther;
  }
  void apply(Model& m) const override {
    const QString name = new_name(m);
    m.operators.removeAll(logged_in ? m.logged_in() : m.other);
    m.operators << name;
    if (logged_in) {
      m.logged_in_names.removeAll(name);
      m.logged_in_names << name;
    } else {
      m.other = name;
    }
  }
  void run(const Model& m, Sut& sut) const override {
    const QString from = logged_in ? m.logged_in() : m.other;
    // The logged-in operator is the shop's one administrator and stays so.
    QList<core::RightTick> ticks{{u("收银交班"), true}};
    if (logged_in) ticks << core::RightTick{u("管理员权"), true};
    const core::RightsChange change = core::modify_operator(from, new_name(m), QString(), ticks);
    for (const core::RightsMessage& said : change.messages) RC_LOG() << said.text.toStdString() << std::endl;
    RC_ASSERT(change.done);
    check(nextState(m), sut);
  }
  void show(std::ostream& os) const override { os << (logged_in ? "the logged-in operator" : "王五") << " renamed"; }
};

struct HandOver : Command {
  explicit HandOver(const Model&) {}
  // The successor the window takes: a name the logged-in operator bore since his
  // login is he under his name of now.
  static QString resolved(const Model& m) {
    return m.logged_in_names.contains(m.successor) ? m.logged_in() : m.successor;
  }
  // kShownAnew: nothing was shown, but the takings of now are something; they are
  // shown before anyone is asked for a password.
  enum class Outcome { kSame, kNoCashier, kNothing, kShownAnew, kChanged, kDone };
  static Outcome outcome(const Model& m) {
    const QString successor = resolved(m);
    const Sums shown = m.shown_of(m.outgoing);
    if (m.outgoing == successor) return Outcome::kSame;
    if (m.outgoing.isEmpty() || successor.isEmpty()) return Outcome::kNoCashier;
    if (std::abs(shown.due) <= 1e-7 && std::abs(shown.balance) <= 1e-7) {
      // Nothing shown: judged by the takings of now, which may have come since.
      const Sums now = sums_of(m.statement, m.outgoing);
      if (std::abs(now.balance) <= 1e-7 || (cents(now.due) == 0 && cents(now.balance) == 0)) return Outcome::kNothing;
      return Outcome::kShownAnew;
    }
    if (successor != m.logged_in() && successor != m.other) return Outcome::kNoCashier;
    const Sums now = sums_of(m.statement, m.outgoing);
    if (cents(now.due) != shown.due || cents(now.balance) != shown.balance) return Outcome::kChanged;
    return Outcome::kDone;
  }
  void apply(Model& m) const override {
    const Outcome o = outcome(m);
    const QString successor = resolved(m);
    m.successor = successor;
    if (o == Outcome::kChanged || o == Outcome::kShownAnew || o == Outcome::kNothing) m.show_summary();
    if (o != Outcome::kDone) return;
    const Sums carried = sums_of(m.statement, m.outgoing);
    std::vector<Line> kept;
    for (const Line& l : m.statement) (l.payee == m.outgoing ? m.archive : kept).push_back(l);
    kept.push_back({statistics::kHandoverNumber, m.outgoing, successor, carried.due, carried.balance, true,
                    m.date.isValid() ? m.date : kToday});
    m.statement = kept;
    m.show_summary();
    m.outgoing.clear();
    m.successor.clear();
    m.date = QDate();
  }
  void run(const Model& m, Sut& sut) const override {
    const Outcome o = outcome(m);
    const QString successor = resolved(m);
    const bool asked = o == Outcome::kChanged || o == Outcome::kDone ? successor != m.logged_in() : false;
    platform::ui::DialogScript script;
    if (asked) script.enter_on(statistics::kSuccessorPasswordPrompt, kOtherPassword);
    script.press(MessageAnswer::kOk);
    QTest::mouseClick(sut.window->按钮5, Qt::LeftButton);
    QApplication::processEvents();
    RC_ASSERT(!script.failed());
    QStringList said = script.shown_texts();
    if (asked) {
      RC_ASSERT(!said.isEmpty() && said.first() == statistics::kSuccessorPasswordPrompt);
      said.removeFirst();
    }
    const QString expected = o == Outcome::kSame       ? statistics::kSameCashiersMessage
                             : o == Outcome::kNoCashier ? statistics::kNoCashierMessage
                             : o == Outcome::kNothing   ? statistics::kNothingToHandOverMessage
                             : o == Outcome::kChanged || o == Outcome::kShownAnew ? statistics::kHandoverChangedMessage
                                                        : statistics::kHandoverDoneMessage;
    if (said != QStringList{expected}) RC_LOG() << "said: " << said.join(u(" / ")).toStdString() << std::endl;
    RC_ASSERT(said == QStringList{expected});
    check(nextState(m), sut);
  }
  void show(std::ostream& os) const override { os << "交班 pressed"; }
};

class HandoverTypingTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(kToday, QTime(9, 0)));
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    core::note_login(QString());
    core::operator_rights.reset();
    ProgramDirTest::TearDown();
  }
};

TEST_F(HandoverTypingTest, AHandoverTypedAsPeopleTypeMovesExactlyWhatItShowsToTheSuccessorOfNow) {
  const QString password = platform::settings::table_password();
  property_run::check("cashier handover typed as people type", 40, 20, [&] {
    // The shop as every case starts: the shipped operator yyy logged in, 王五 beside
    // him; two cashiers' takings in the statement, an empty archive.
    RC_ASSERT(QDir(dir_).mkpath(u("dzk")));
    RC_ASSERT(QDir(dir_).mkpath(u("vmd")));
    Sut sut;
    sut.statement = path(u("dzk/spdzd.edb"));
    sut.archive = path(u("dzk/cxdzd.edb"));
    for (const QString& table : {sut.statement, sut.archive}) {
      QFile::remove(table);
      RC_ASSERT(platform::db::create_table(table, documents::statement_record_fields(), password));
    }
    sut.session.table_password = password;
    sut.session.password_material = platform::settings::password_material();
    sut.session.operator_table = path(u("vmd/pswd.edb"));
    sut.session.operator_name = kLoggedIn;
    RC_ASSERT(core::write_operator_template(sut.session.operator_table, password));
    core::operator_rights.reset();
    core::operator_rights.password_material = sut.session.password_material;
    core::operator_rights.operator_table_path = sut.session.operator_table;
    core::operator_rights.operator_name = kLoggedIn;
    core::note_login(kLoggedIn);
    RC_ASSERT(core::add_operator(kOther, kOtherPassword, {{u("收银交班"), true}}).done);

    Model initial;
    write_sale(sut, u("LS1"), u("张三"), 80);
    write_sale(sut, u("LS2"), u("李四"), 29.995);
    initial.statement = {{u("LS1"), u("零售客户"), u("张三"), 80, 80, false, kToday},
                         {u("LS2"), u("零售客户"), u("李四"), 29.995, 29.995, false, kToday}};
    initial.sales = 2;
    initial.show_summary();
    sut.window = new statistics::CashierHandoverWindow(sut.session, false);
    // Closed and gone when the case ends, also when it failed.
    const std::unique_ptr<Sut, void (*)(Sut*)> closed(&sut, [](Sut* s) {
      if (s->window) s->window->force_close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      delete s->window.data();
    });
    sut.window->open_non_modal(nullptr);
    RC_ASSERT(sut.window->operator_names() == operators_now(initial));
    rc::state::check(initial, sut,
                     rc::state::gen::execOneOfWithArgs<Sale, ChooseOutgoing, ChooseOutgoing, ChooseSuccessor,
                                                       ChooseSuccessor, TypeDate, Rename, Rename, HandOver, HandOver>());
  });
}

}  // namespace
}  // namespace handover_typing
